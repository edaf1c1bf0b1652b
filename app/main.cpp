// vorn [--home DIR] [PROFILE.vokrc], vorn --help, vorn --version
#include "CFluidSequencer.h"
#include "CGameClient.h"
#include "CMidiPlayer.h"
#include "CRunFolder.h"
#include "CShellOptions.h"
#include "FontSetup.h"
#include "QuitOnSignals.h"
#include "QtTranslation.h"
#include "StartupOptions.h"

#include "core/CVORNApp.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QSessionManager>
#include <QStandardPaths>

#include <cstdio>

#include <unistd.h>

namespace {

// The web page window's Chromium refuses to start as root with its sandbox on.
void PrepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (geteuid() == 0) {
        QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
        if (!flags.contains("--no-sandbox"))
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", (flags + " --no-sandbox").trimmed());
    }
}

// A box of its own beside the main window; it does not hold up the game.
void ShowBeside(QWidget& frame, const QString& title, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok, &frame);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

// What a normal exit saves; also run when the session manager asks the program to save its state.
void SaveState(CGameClient& client)
{
    client.View().SaveTypedLines();
    QString error;
    if (!theApp().SaveShutdownSettings(&error)) {
        QMessageBox::warning(nullptr, QStringLiteral("VORN"),
                             QStringLiteral("設定ファイル vorn2001.ini を保存できません。\n%1").arg(error));
    }
}

}

int main(int argc, char* argv[])
{
    // --help, --version and a command line that cannot be read are answered before any window system
    // is needed.
    {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        const StartupOptions early = StartupOptions::Parse(arguments, {}, {}, {});
        if (!early.answer.isEmpty()) {
            fputs(early.answer.toLocal8Bit().constData(), stdout);
            return 0;
        }
        if (!early.error.isEmpty()) {
            fprintf(stderr, "%s\n", early.error.toLocal8Bit().constData());
            return 2;
        }
    }

    PrepareWebEngine();
    QApplication app(argc, argv);
    // The name accessibility tools know the program by; the taskbar matches the window to its desktop entry.
    QApplication::setApplicationName(QStringLiteral("VORN"));
    QApplication::setApplicationVersion(QStringLiteral(VORN_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral(VORN_APP_ID));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/vorn.png")));
    QString translationError;
    if (!InstallQtTranslation(&translationError))
        fprintf(stderr, "vorn: %s\n", qPrintable(translationError));

    const StartupOptions options = StartupOptions::Parse(
        QApplication::arguments(), qEnvironmentVariable("VORN_HOME"), QApplication::applicationDirPath(),
        // The user's data folder, ~/.local/share/vorn (the application's name is in capitals).
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/vorn"));

    CVORNApp& vorn = theApp();
    vorn.SetProgramFolder(options.programFolder);
    // Run from the build folder, or installed, the program folder gets the assets made or installed
    // beside the program.
    const QString executableFolder = QDir(QApplication::applicationDirPath()).absolutePath();
    const bool installed = StartupOptions::IsInstallFolder(executableFolder);
    if (options.chosenByDefault)
        CRunFolder::Seed(options.programFolder, CRunFolder::AssetSources(executableFolder));
    const QStringList missing = CRunFolder::Missing(options.programFolder);
    vorn.LoadStartupSettings();
    InstallFontSubstitutions();

    CGameClient client(vorn.settings);
    CMainFrame& frame = client.Frame();

    const CShellOptions shellOptions = CShellOptions::Load(vorn.iniPath);
    CFluidSequencer sequencer({shellOptions.soundFont, shellOptions.audioDriver, shellOptions.audioFile});
    CMidiPlayer music(&sequencer);
    frame.SetDefaultPage(shellOptions.defaultPage);

    // The document has told the player why a profile could not be opened; the box is seen before
    // the program ends.
    if (!options.profilePath.isEmpty() && !frame.OpenProfile(options.profilePath)) {
        if (auto* box = frame.findChild<QMessageBox*>())
            box->exec();
        else
            QMessageBox::warning(
                nullptr, QStringLiteral("VORN"),
                QStringLiteral("%1 を開けません。").arg(QDir::toNativeSeparators(options.profilePath)));
        return 1;
    }

    frame.show();
    frame.repaint();
    client.AttachMusic(music);
    client.ShowStartHint();
    if (!missing.isEmpty())
        ShowBeside(frame, QString::fromUtf8(CRunFolder::kMissingTitle),
                   CRunFolder::MissingMessage(options.programFolder, missing, installed));
    if (!HasJapaneseFont())
        ShowBeside(frame, QStringLiteral("VORN"), NoJapaneseFontMessage());

    // A logout or a signal ends the program as its exit command does.
    QuitOnSignals::Install([] { QApplication::quit(); });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &app,
                     [&client](QSessionManager&) { SaveState(client); });

    const int result = app.exec();

    SaveState(client);
    vorn.StopMusic();
    vorn.music = nullptr;
    return result;
}
