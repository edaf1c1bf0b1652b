// vorn [--home DIR] [PROFILE.vokrc]
#include "CFluidSequencer.h"
#include "CGameClient.h"
#include "CMidiPlayer.h"
#include "CRunFolder.h"
#include "CShellOptions.h"
#include "FontSetup.h"
#include "QtTranslation.h"
#include "StartupOptions.h"

#include "core/CVORNApp.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>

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

}

int main(int argc, char* argv[])
{
    PrepareWebEngine();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VORN"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/pictures/vorn.png")));
    QString translationError;
    if (!InstallQtTranslation(&translationError))
        fprintf(stderr, "vorn: %s\n", qPrintable(translationError));

    const StartupOptions options = StartupOptions::Parse(QApplication::arguments(), qEnvironmentVariable("VORN_HOME"),
                                                         QApplication::applicationDirPath());
    if (!options.error.isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(options.error));
        return 2;
    }

    CVORNApp& vorn = theApp();
    vorn.SetProgramFolder(options.programFolder);
    // Run straight from the build (or install) folder, the program folder gets the assets made beside it.
    const QString executableFolder = QDir(QApplication::applicationDirPath()).absolutePath();
    if (options.programFolder == executableFolder)
        CRunFolder::Seed(options.programFolder, CRunFolder::AssetSources(executableFolder));
    const QStringList missing = CRunFolder::Missing(options.programFolder);
    vorn.LoadStartupSettings();
    InstallFontSubstitutions();

    CGameClient client;
    CMainFrame& frame = client.Frame();

    const CShellOptions shellOptions = CShellOptions::Load(vorn.iniPath);
    CFluidSequencer sequencer({shellOptions.soundFont, shellOptions.audioDriver, shellOptions.audioFile});
    CMidiPlayer music(&sequencer);
    frame.SetDefaultPage(shellOptions.defaultPage);

    // The document has told the player why a profile could not be opened.
    if (!options.profilePath.isEmpty() && !frame.OpenProfile(options.profilePath))
        return 1;

    frame.show();
    frame.repaint();
    client.AttachMusic(music);
    client.ShowStartHint();
    if (!missing.isEmpty()) {
        // A box of its own beside the main window; it does not hold up the game.
        auto* box =
            new QMessageBox(QMessageBox::Warning, QString::fromUtf8(CRunFolder::kMissingTitle),
                            CRunFolder::MissingMessage(options.programFolder, missing), QMessageBox::Ok, &frame);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
    }

    const int result = app.exec();

    client.View().SaveTypedLines();
    QString error;
    if (!vorn.SaveShutdownSettings(&error)) {
        QMessageBox::warning(nullptr, QStringLiteral("VORN"),
                             QStringLiteral("設定ファイル vorn2001.ini を保存できません。\n%1").arg(error));
    }
    vorn.StopMusic();
    vorn.music = nullptr;
    return result;
}
