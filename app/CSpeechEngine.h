#pragma once
// The desktop's voice: Qt TextToSpeech, on speech-dispatcher where it is installed. The voice is made
// the first time something is said, so a player who never turns speech on starts no speech service.
#include "screen/tools/ISpeechEngine.h"

#include <memory>

class QTextToSpeech;

class CSpeechEngine : public ISpeechEngine
{
public:
    CSpeechEngine();
    ~CSpeechEngine() override;

    // A Qt TextToSpeech engine is installed (speech-dispatcher's, on Debian).
    static bool VoiceInstalled();

    bool IsAvailable() const override;
    void Say(const QString& text) override;
    void SetRate(double rate) override;

private:
    QTextToSpeech* Voice();

    std::unique_ptr<QTextToSpeech> m_voice;
    double m_rate = 0;
    bool m_started = false;  // the utterance said last has begun (a cut-short one ends before)
};
