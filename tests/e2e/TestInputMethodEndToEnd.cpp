// Japanese input with a real input method (ibus with anthy, fcitx5 with anthy) and the real client on
// an X display: the input method is on and in Japanese input the whole time. In the log the number pad
// walks and nothing is composed over the log; in the command line a word is composed, converted and
// committed with Enter, and only the next Enter sends it, in Shift-JIS; the text-size keys pass the
// input method.
#include "CClientRun.h"
#include "CPrivateSession.h"

#include "core/Sjis.h"

#include <QImage>
#include <QtTest>

namespace {

const QString kSmallWorld = QStringLiteral(VORN_SMALL_WORLD);

// The game log's part of a main-window screenshot: right of the left column, above the command line.
QRect LogArea(const QSize& window) { return QRect(330, 30, window.width() - 340, window.height() * 2 / 3 - 60); }

}

class TestInputMethodEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void gameKeysAndJapaneseTyping_data()
    {
        QTest::addColumn<QString>("inputMethod");
        QTest::newRow("ibus") << "ibus";
        QTest::newRow("fcitx5") << "fcitx5";
    }
    void gameKeysAndJapaneseTyping()
    {
        QFETCH(QString, inputMethod);
        SKIP_WITHOUT_DISPLAY();
        const QString program = inputMethod == "ibus" ? "ibus-daemon" : "fcitx5";
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP(qPrintable(program + " is not installed (scripts/install-deps.sh installs it)"));
        CPrivateSession session;
        QString error;
        QVERIFY2(session.Start(&error), qPrintable(error));
        const bool started = inputMethod == "ibus" ? session.StartIbus(&error) : session.StartFcitx5(&error);
        QVERIFY2(started, qPrintable(error));

        START_WORLDS(kSmallWorld, {"play_bgm=False"});
        desk.SetEnvironment(session.Environment());
        START_CLIENT();
        CONNECT();
        const qulonglong main = desk.MainWindow();
        const QRect log = LogArea(desk.WindowSize(main));
        const QRect commandLine = MainWindowParts(desk.WindowSize(main)).commandLine.adjusted(4, 4, -20, -4);
        // The greeting is drawn when two shots in a row show the same log.
        const QImage before = desk.WaitSettled(main, log, ShotPath("70-" + inputMethod + "-before-walk"));
        QVERIFY(!before.isNull());

        // The focus is in the log: keypad 8 walks north, and nothing is composed over the log (once the
        // world's answer to the step is drawn, the log is as it was).
        QVERIFY(desk.Keys({"KP_8"}));
        QVERIFY2(worlds.WaitReceived(0, {"go N"}), worlds.Transcript(0).constData());
        QVERIFY(WaitFor([&] { return worlds.CountSent(0, "#m57 .") >= 2; }));
        const QImage after = desk.WaitSettled(main, log, ShotPath("71-" + inputMethod + "-after-walk"));
        QVERIFY(!after.isNull());
        QVERIFY2(Part(before, log) == Part(after, log), "something is drawn over the log");

        // In the command line the input method composes: Enter commits the conversion, the next one sends.
        // The keys reach the input method in order, so the shots only wait for what they show.
        QVERIFY(desk.Keys({"Tab"}));
        QVERIFY(desk.Type("kyou"));
        const QImage composing = desk.WaitChanged(main, commandLine, after);
        QVERIFY(desk.Keys({"space"}));
        desk.WaitChanged(main, commandLine, composing, ShotPath("72-" + inputMethod + "-converting"));
        QVERIFY(desk.Keys({"Return"}));
        QVERIFY(desk.Keys({"Return"}));
        // The first Enter sent nothing: the step is the line before the word.
        const QByteArray today = Sjis::fromUnicode(QStringLiteral("今日"));
        QVERIFY2(worlds.WaitReceived(0, {"go N", today}), worlds.Transcript(0).constData());
        QCOMPARE(worlds.CountReceived(0, "kyou"), 0);
        const QImage sent = desk.WaitSettled(main, commandLine, ShotPath("73-" + inputMethod + "-sent"));

        // The text-size keys reach the command line past the input method: 110, 125 %, kept.
        QVERIFY(desk.Keys({"ctrl+plus", "ctrl+equal"}));
        desk.WaitChanged(main, commandLine, sent, ShotPath("74-" + inputMethod + "-zoomed"));
        QVERIFY(desk.CloseClient());
        const QByteArray written = ReadFile(worlds.RunDir() + "/vorn2001.ini");
        QVERIFY2(written.contains("input_zoom=125\r\n"), written.constData());
    }
};

QTEST_GUILESS_MAIN(TestInputMethodEndToEnd)
#include "TestInputMethodEndToEnd.moc"
