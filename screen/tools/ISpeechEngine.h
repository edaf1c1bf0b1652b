#pragma once
// A text-to-speech voice as the line speaker uses it. The desktop's is Qt TextToSpeech on
// speech-dispatcher (app/CSpeechEngine); tests use one that records what it is asked to say.
#include <QString>

#include <functional>

class ISpeechEngine
{
public:
    virtual ~ISpeechEngine() = default;

    // False when there is no voice to speak with: then nothing is ever said.
    virtual bool IsAvailable() const = 0;
    // Says the text now, cutting short whatever is being said.
    virtual void Say(const QString& text) = 0;
    // -1 (slowest) to 1 (fastest), 0 normal.
    virtual void SetRate(double rate) = 0;

    // Called when an utterance has been said to its end (not when a new one cut it short).
    void SetFinishedHandler(std::function<void()> handler) { m_finished = std::move(handler); }

protected:
    void Finished()
    {
        if (m_finished)
            m_finished();
    }

private:
    std::function<void()> m_finished;
};
