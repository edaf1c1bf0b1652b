#include "CSpeechEngine.h"

#include <QTextToSpeech>

CSpeechEngine::CSpeechEngine() = default;

CSpeechEngine::~CSpeechEngine() = default;

bool CSpeechEngine::VoiceInstalled() { return !QTextToSpeech::availableEngines().isEmpty(); }

bool CSpeechEngine::IsAvailable() const
{
    if (m_voice)
        return m_voice->state() != QTextToSpeech::Error;
    return VoiceInstalled();
}

QTextToSpeech* CSpeechEngine::Voice()
{
    if (!m_voice) {
        m_voice = std::make_unique<QTextToSpeech>();
        m_voice->setRate(m_rate);
        QObject::connect(m_voice.get(), &QTextToSpeech::stateChanged, [this](QTextToSpeech::State state) {
            // Saying a new text while one is said cancels the old one; its end comes before the new
            // one begins and is not the end of what was asked last.
            if (state == QTextToSpeech::Speaking) {
                m_started = true;
            } else if (state == QTextToSpeech::Ready && m_started) {
                m_started = false;
                emit finished();
            }
        });
    }
    return m_voice.get();
}

void CSpeechEngine::Say(const QString& text)
{
    if (!IsAvailable())
        return;
    m_started = false;
    Voice()->say(text);
}

void CSpeechEngine::SetRate(double rate)
{
    m_rate = rate;
    if (m_voice)
        m_voice->setRate(rate);
}
