#pragma once
// A voice that records what it is asked to say; an utterance ends when the test says so.
#include "ISpeechEngine.h"

#include <QStringList>

class RecordingVoice : public ISpeechEngine
{
public:
    bool available = true;
    QStringList said;
    double rate = 0;

    bool IsAvailable() const override { return available; }
    void Say(const QString& text) override { said << text; }
    void SetRate(double r) override { rate = r; }
    // The utterance under way ends.
    void End() { emit finished(); }
};
