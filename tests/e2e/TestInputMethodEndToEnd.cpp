// Japanese input with a real input method (ibus with anthy, fcitx5 with anthy) and the real client on
// an X display: the input method is on and in Japanese input the whole time. In the log the number pad
// walks and nothing is composed over the log; in the command line a word is composed, converted and
// committed with Enter, and only the next Enter sends it, in Shift-JIS; the text-size keys pass the
// input method.
#include "CDesktop.h"
#include "CPracticeWorlds.h"
#include "CPrivateSession.h"

#include "core/Sjis.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

namespace {

const QString kSmallWorld = QStringLiteral(VORN_TEST_DATA "/tools/practice-world.txt");

QString ShotPath(const QString& name)
{
    const QString dir = qEnvironmentVariableIsEmpty("VORN_E2E_SHOTS")
        ? QStringLiteral(VORN_BUILD_DIR "/e2e-screenshots")
        : qEnvironmentVariable("VORN_E2E_SHOTS");
    return dir + '/' + name + ".png";
}

// The game log's part of a main-window screenshot: right of the left column, above the command line.
QImage LogPart(const QString& shot)
{
    const QImage image(shot);
    return image.copy(QRect(330, 30, image.width() - 340, image.height() * 2 / 3 - 60))
        .convertToFormat(QImage::Format_RGB32);
}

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
        if (!CDesktop::HasDisplay())
            QSKIP("no X display (scripts/e2e.sh runs these tests under Xvfb)");
        const QString program = inputMethod == "ibus" ? "ibus-daemon" : "fcitx5";
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP(qPrintable(program + " is not installed (scripts/install-deps.sh installs it)"));
        CPrivateSession session;
        QString error;
        QVERIFY2(session.Start(&error), qPrintable(error));
        const bool started = inputMethod == "ibus" ? session.StartIbus(&error) : session.StartFcitx5(&error);
        QVERIFY2(started, qPrintable(error));

        QTemporaryDir dir;
        CPracticeWorlds worlds;
        CDesktop desk;
        desk.SetEnvironment(session.Environment());
        QVERIFY2(worlds.Start(dir.path(), kSmallWorld, {"play_bgm=False"}, &error), qPrintable(error));
        QVERIFY2(desk.StartClient(worlds.RunDir(), &error), qPrintable(error));
        QVERIFY(desk.Focus(desk.MainWindow()));
        QVERIFY(desk.Keys({"F1"}));
        QVERIFY2(worlds.WaitConnected(0, 15000), "the client did not connect");
        QVERIFY2(worlds.WaitReceived(0, {"see"}), worlds.Transcript(0).constData());
        QVERIFY(worlds.WaitSent(0, "#m57 ."));
        // The greeting is drawn when two shots in a row show the same log.
        const QString before = ShotPath("70-" + inputMethod + "-before-walk");
        QImage previous;
        for (int i = 0; i < 50; ++i) {
            QThread::msleep(300);
            QVERIFY(desk.Screenshot(desk.MainWindow(), before));
            const QImage shown = LogPart(before);
            if (shown == previous)
                break;
            previous = shown;
        }

        // The focus is in the log: keypad 8 walks north, and nothing is composed over the log.
        QVERIFY(desk.Keys({"KP_8"}));
        QVERIFY2(worlds.WaitReceived(0, {"go N"}), worlds.Transcript(0).constData());
        QThread::msleep(800);
        const QString after = ShotPath("71-" + inputMethod + "-after-walk");
        QVERIFY(desk.Screenshot(desk.MainWindow(), after));
        QVERIFY2(LogPart(before) == LogPart(after), qPrintable(after));

        // In the command line the input method composes: Enter commits the conversion, the next one sends.
        QVERIFY(desk.Keys({"Tab"}));
        QThread::msleep(300);
        QVERIFY(desk.Type("kyou"));
        QVERIFY(desk.Keys({"space"}));
        QThread::msleep(500);
        desk.Screenshot(desk.MainWindow(), ShotPath("72-" + inputMethod + "-converting"));
        const int sentBefore = worlds.Transcript(0).count('\n');
        QVERIFY(desk.Keys({"Return"}));
        QThread::msleep(1000);
        QCOMPARE(worlds.Transcript(0).count('\n'), sentBefore);
        QVERIFY(desk.Keys({"Return"}));
        const QByteArray today = Sjis::fromUnicode(QStringLiteral("今日"));
        QVERIFY2(worlds.WaitReceived(0, {today}), worlds.Transcript(0).constData());
        QCOMPARE(worlds.CountReceived(0, "kyou"), 0);
        desk.Screenshot(desk.MainWindow(), ShotPath("73-" + inputMethod + "-sent"));

        // The text-size keys reach the command line past the input method: 110, 125 %, kept.
        QVERIFY(desk.Keys({"ctrl+plus", "ctrl+equal"}));
        QThread::msleep(300);
        desk.Screenshot(desk.MainWindow(), ShotPath("74-" + inputMethod + "-zoomed"));
        QVERIFY(desk.CloseClient());
        QFile ini(worlds.RunDir() + "/vorn2001.ini");
        QVERIFY(ini.open(QIODevice::ReadOnly));
        const QByteArray written = ini.readAll();
        QVERIFY2(written.contains("input_zoom=125\r\n"), written.constData());
    }
};

QTEST_GUILESS_MAIN(TestInputMethodEndToEnd)
#include "TestInputMethodEndToEnd.moc"
