#include "WholeClient.h"
#include "../protocol/ResetApp.h"
#include "app/CMidiPlayer.h"
#include "app/IMidiSequencer.h"

#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

// Nothing the server sends is ever run as a command: the client's sources hold no call that starts a
// program, and shell syntax in every directive and in text lines, fed through the whole client with
// traps on the PATH, starts nothing.
class TestNoCommandsRun : public QObject
{
    Q_OBJECT
private slots:
    void noProgramIsStartedInTheClient();
    void shellSyntaxFromTheServerRunsNothing();
};

namespace {

class SilentSequencer : public IMidiSequencer
{
public:
    int Open(const PreparedSong&, QString*) override { return 1; }
    bool Play(int, QString*) override { return true; }
    bool Stop(int, QString*) override { return true; }
    bool SeekToStart(int, QString*) override { return true; }
    bool Close(int, QString*) override { return true; }
};

}

// Comments and strings are not skipped, so merely mentioning QProcess in a client source counts as
// a hit. "system(" is matched at a line start, after a space or as "std::system(", but not after
// "." or ">", so a member call such as "p->system(" passes.
void TestNoCommandsRun::noProgramIsStartedInTheClient()
{
    // Calls that start programs, open addresses with the desktop's handler, or load code.
    const QRegularExpression launch(QStringLiteral(
        R"(\bQProcess\b|\bstartDetached\b|(^|[^\w.>])(std::)?system\s*\(|\bpopen\s*\(|\bexec[lv]p?e?\s*\(|)"
        R"(\bposix_spawnp?\b|\bfork\s*\(|\bQDesktopServices\b|\bShellExecute|\bdlopen\s*\(|\bQLibrary\b|)"
        R"(\bQPluginLoader\b)"));
    QStringList found;
    int files = 0;
    for (const char* folder : {"app", "core", "protocol", "screen", "map", "res"}) {
        // The tests folder is not in the list, so the pattern above cannot find itself.
        QDirIterator it(QStringLiteral(VORN_SOURCE_DIR "/") + folder, {"*.cpp", "*.h"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
            // The exceptions: our own profile folder shown in the file manager, as a local folder only, and
            // our own web page module, loaded from the program's folder or its installed place.
            const bool folderOpener = file.fileName().endsWith(QStringLiteral("/app/DesktopFolder.cpp"));
            const bool moduleLoader = file.fileName().endsWith(QStringLiteral("/app/WebEngineModule.cpp"));
            for (int i = 0; i < lines.size(); ++i) {
                // An exception needs both the file and the exact form of the line.
                // "QDesktopServices::openUrl(QUrl(x))" in this same file falls through to the
                // match below and is reported.
                if (folderOpener && lines[i].contains(QStringLiteral("QDesktopServices"))
                    && (lines[i].trimmed().startsWith(QStringLiteral("#include"))
                        || lines[i].contains(QStringLiteral("QDesktopServices::openUrl(QUrl::fromLocalFile("))))
                    continue;
                if (moduleLoader && lines[i].contains(QStringLiteral("QLibrary"))
                    && (lines[i].trimmed().startsWith(QStringLiteral("#include"))
                        || lines[i].contains(QStringLiteral("QLibrary library(file);"))))
                    continue;
                if (launch.match(lines[i]).hasMatch())
                    found << QStringLiteral("%1:%2: %3").arg(file.fileName()).arg(i + 1).arg(lines[i].trimmed());
            }
        }
    }
    // A wrong source path would yield no files and leave the list empty, which would look like
    // success.
    QVERIFY(files > 50);
    QVERIFY2(found.isEmpty(), qPrintable(found.join('\n')));
}

void TestNoCommandsRun::shellSyntaxFromTheServerRunsNothing()
{
    QTemporaryDir home;
    QTemporaryDir traps;
    const QString marker = traps.filePath("ran");
    // Relative names only: a name with "/" is refused as a folder name, which a message box would say.
    const QString start = QDir::currentPath();
    QDir::setCurrent(traps.path());
    // Any program looked up on the PATH leaves its name in the marker file.
    for (const char* program :
         {"sh",      "bash",     "dash",     "touch",      "rm",    "cat",      "id",
          "curl",    "wget",     "nc",       "python3",    "perl",  "xdg-open", "sensible-browser",
          "firefox", "chromium", "timidity", "fluidsynth", "aplay", "env",      "cmd",
          "calc"}) {
        QFile trap(traps.filePath(program));
        QVERIFY(trap.open(QIODevice::WriteOnly));
        trap.write("#!/bin/sh\necho \"$0 $*\" >> '" + marker.toLocal8Bit() + "'\n");
        trap.close();
        trap.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", traps.path().toLocal8Bit() + ':' + path);

    ResetApp(home.path());
    theApp().settings.Set(&SettingValues::log_save, false);
    SilentSequencer sequencer;
    CMidiPlayer music(&sequencer);
    music.SetMusicFolder(home.path());
    // A message box left open would hold the test; each one is closed and counted.
    int boxes = 0;
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&boxes] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            ++boxes;
            box->close();
        }
    });
    closer.start(20);
    {
        WholeClient client;
        client.doc.SetMusicPlayer(&music);
        const QByteArray touch = "touch vorn-ran";
        const QByteArrayList payloads = {"$(" + touch + ")", "`" + touch + "`",   "; " + touch,         "| " + touch,
                                         "&& " + touch,      "%COMSPEC% -c calc", "\"; " + touch + " #"};
        const QByteArrayList keywords = {"#lag",
                                         "#m57",
                                         "#map",
                                         "#status",
                                         "#cond",
                                         "#name",
                                         "#remap",
                                         "#list",
                                         "#end-list",
                                         "#s-edit",
                                         "#mapset",
                                         "#bgm",
                                         "#version-srv",
                                         "#ch-srv",
                                         "#rsv-ok",
                                         "#trs-no",
                                         "#trs-ok",
                                         "#set-user-id",
                                         "#ex-notice area=",
                                         "#ex-notice land=",
                                         "#web",
                                         "#end-mg",
                                         "#user",
                                         "#more",
                                         "#end-more",
                                         "#attack",
                                         "#end-at",
                                         "#magic",
                                         "#enter-win",
                                         "#leave-win",
                                         "#m-edit",
                                         "#.",
                                         "#$",
                                         "#end-edit",
                                         "#ex-switch",
                                         "#ex-map",
                                         "#ex-eagleeye",
                                         "#unknown",
                                         "",
                                         "/*font=",
                                         "/*color="};
        for (const QByteArray& payload : payloads) {
            for (const QByteArray& keyword : keywords)
                client.Receive(keyword + ' ' + payload + "\n");
        }
        client.Receive("#x\n");
        QTRY_VERIFY(client.LogText().contains(QStringLiteral("中断されました")));
        QTest::qWait(200);
    }
    qputenv("PATH", path);
    const bool touched = QFileInfo::exists(traps.filePath("vorn-ran"));
    QDir::setCurrent(start);

    QFile ran(marker);
    QVERIFY2(!ran.exists(), ran.open(QIODevice::ReadOnly) ? ran.readAll().constData() : "");
    QVERIFY(!touched);
    qInfo("%d message boxes closed", boxes);
}

WHOLE_CLIENT_TEST_MAIN(TestNoCommandsRun)
#include "TestNoCommandsRun.moc"
