// Received lines read aloud: one after another, an alert at once, the newest lines kept when they
// come faster than speech, nothing without a voice or while off.
#include "CLineSpeaker.h"
#include "RecordingVoice.h"

#include <QtTest>

// RecordingVoice lists in said what it was told to speak, and End() plays the end of an utterance,
// the moment when the speaker starts the next waiting line.
class TestLineSpeaker : public QObject
{
    Q_OBJECT

private slots:
    void linesOneAfterAnother()
    {
        RecordingVoice voice;
        CLineSpeaker speaker(voice);
        // A line added while the speaker is off is not kept for later: after switching on, "first"
        // is what is heard first.
        speaker.Add(QStringLiteral("not on yet"));
        QVERIFY(voice.said.isEmpty());
        speaker.SetEnabled(true);
        speaker.Add(QStringLiteral("  first\n"));
        speaker.Add(QStringLiteral("second"));
        speaker.Add(QStringLiteral("   "));
        QCOMPARE(voice.said, QStringList{"first"});
        voice.End();
        QCOMPARE(voice.said, (QStringList{"first", "second"}));
        voice.End();
        // The blank line was never queued, so the second End() finds nothing to say.
        QCOMPARE(voice.said.size(), 2);
        speaker.Add(QStringLiteral("third"));
        QCOMPARE(voice.said.last(), QStringLiteral("third"));
    }

    void alertCutsIn()
    {
        RecordingVoice voice;
        CLineSpeaker speaker(voice);
        speaker.SetEnabled(true);
        speaker.Add(QStringLiteral("a long description"));
        speaker.Add(QStringLiteral("waiting"));
        speaker.Add(QStringLiteral("a dragon!"), true);
        // The alert is spoken without an End() before it. The description it cut off is not taken
        // up again, but "waiting" keeps its place.
        QCOMPARE(voice.said, (QStringList{"a long description", "a dragon!"}));
        voice.End();
        QCOMPARE(voice.said.last(), QStringLiteral("waiting"));
    }

    void newestLinesKept()
    {
        RecordingVoice voice;
        CLineSpeaker speaker(voice);
        speaker.SetEnabled(true);
        for (int i = 0; i < 1 + CLineSpeaker::kQueueLimit + 5; ++i)
            speaker.Add(QStringLiteral("line %1").arg(i));
        QCOMPARE(speaker.Waiting(), CLineSpeaker::kQueueLimit);
        voice.End();
        QCOMPARE(voice.said.last(), QString::fromUtf8("5 行を飛ばしました"));
        voice.End();
        QCOMPARE(voice.said.last(), QStringLiteral("line 6"));
        while (speaker.Waiting() > 0)
            voice.End();
        QCOMPARE(voice.said.last(), QStringLiteral("line 25"));
        QCOMPARE(voice.said.size(), 2 + CLineSpeaker::kQueueLimit);
    }

    void nothingWithoutAVoiceOrWhenOff()
    {
        RecordingVoice voice;
        // Lines added without a voice are dropped, not queued: "one" is the first thing said
        // below.
        voice.available = false;
        CLineSpeaker speaker(voice);
        speaker.SetEnabled(true);
        speaker.Add(QStringLiteral("line"));
        speaker.Add(QStringLiteral("alert"), true);
        QVERIFY(voice.said.isEmpty());

        voice.available = true;
        speaker.Add(QStringLiteral("one"));
        speaker.Add(QStringLiteral("two"));
        speaker.SetEnabled(false);  // what waits is dropped
        voice.End();
        QCOMPARE(voice.said, QStringList{"one"});
        speaker.SetRate(5);
        // The setting reaches the voice as a tenth of its value.
        QCOMPARE(voice.rate, 0.5);
    }
};

QTEST_GUILESS_MAIN(TestLineSpeaker)
#include "TestLineSpeaker.moc"
