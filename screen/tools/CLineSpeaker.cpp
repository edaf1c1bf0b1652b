#include "CLineSpeaker.h"

CLineSpeaker::CLineSpeaker(ISpeechEngine& engine) : m_engine(engine)
{
    connect(&m_engine, &ISpeechEngine::finished, this, &CLineSpeaker::UtteranceFinished);
}

void CLineSpeaker::UtteranceFinished()
{
    m_speaking = false;
    SpeakNext();
}

void CLineSpeaker::SetEnabled(bool on)
{
    m_enabled = on;
    // What waits is dropped, but the engine is not told to stop.
    if (!on) {
        m_queue.clear();
        m_skipped = 0;
    }
}

void CLineSpeaker::SetRate(int rate)
{
    rate = qBound(-10, rate, 10);
    if (rate == m_rate)
        return;
    m_rate = rate;
    m_engine.SetRate(rate / 10.0);
}

void CLineSpeaker::Add(const QString& line, bool urgent)
{
    if (!m_enabled || !m_engine.IsAvailable())
        return;
    const QString text = line.trimmed();
    if (text.isEmpty())
        return;
    if (urgent) {
        m_speaking = true;
        m_engine.Say(text);
        return;
    }
    m_queue.push_back(text);
    if (int(m_queue.size()) > kQueueLimit) {
        m_queue.pop_front();
        ++m_skipped;
    }
    if (!m_speaking)
        SpeakNext();
}

void CLineSpeaker::SpeakNext()
{
    if (m_queue.empty() && m_skipped == 0)
        return;
    m_speaking = true;
    // The notice goes out alone; its own finished callback brings SpeakNext back for the line
    // still waiting.
    if (m_skipped > 0) {
        const int skipped = m_skipped;
        m_skipped = 0;
        m_engine.Say(QString::fromUtf8(kSkipped).arg(skipped));
        return;
    }
    const QString text = m_queue.front();
    m_queue.pop_front();
    m_engine.Say(text);
}
