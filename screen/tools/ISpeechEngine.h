#pragma once
// A text-to-speech voice as the line speaker uses it. The desktop's is Qt TextToSpeech on
// speech-dispatcher (app/CSpeechEngine); tests use one that records what it is asked to say.
#include <QObject>
#include <QString>

class ISpeechEngine : public QObject
{
    Q_OBJECT
public:
    // False when there is no voice to speak with: then nothing is ever said.
    virtual bool IsAvailable() const = 0;
    // Says the text now, cutting short whatever is being said.
    virtual void Say(const QString& text) = 0;
    // -1 (slowest) to 1 (fastest), 0 normal.
    virtual void SetRate(double rate) = 0;

signals:
    // An utterance has been said to its end (not when a new one cut it short).
    void finished();
};
