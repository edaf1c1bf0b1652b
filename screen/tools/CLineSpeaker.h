#pragma once
// Reads received lines aloud, one after another. When lines come faster than they can be said, the
// newest kQueueLimit wait and the older ones are left out, and before the next line the speaker
// says how many it left out. An urgent line (an alert) cuts short what is being said and is said at
// once. Off, or without a voice, it does nothing.
#include "ISpeechEngine.h"

#include <QObject>

#include <deque>

class CLineSpeaker : public QObject
{
    Q_OBJECT
public:
    static constexpr int kQueueLimit = 20;
    // Said before the next line when lines were left out; %1 is their number.
    static constexpr auto kSkipped = "%1 行を飛ばしました";

    explicit CLineSpeaker(ISpeechEngine& engine);

    void SetEnabled(bool on);
    bool IsEnabled() const { return m_enabled; }
    bool IsAvailable() const { return m_engine.IsAvailable(); }
    // -10 to 10 (0 the voice's normal rate).
    void SetRate(int rate);

    void Add(const QString& line, bool urgent = false);
    int Waiting() const { return int(m_queue.size()); }

private:
    void SpeakNext();
    void UtteranceFinished();

    ISpeechEngine& m_engine;
    bool m_enabled = false;
    bool m_speaking = false;
    int m_rate = 0;
    std::deque<QString> m_queue;
    int m_skipped = 0;
};
