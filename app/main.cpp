// vorn [--home DIR] [PROFILE.vokrc]
#include "CFluidSequencer.h"
#include "CMainFrame.h"
#include "CMidiPlayer.h"
#include "CShellOptions.h"
#include "FontSetup.h"
#include "StartupOptions.h"

#include "core/CVORNApp.h"
#include "core/CommandIds.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QMessageBox>
#include <QWidget>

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

    const StartupOptions options = StartupOptions::Parse(
        QApplication::arguments(), qEnvironmentVariable("VORN_HOME"), QApplication::applicationDirPath());
    if (!options.error.isEmpty()) {
        fprintf(stderr, "%s\n", qPrintable(options.error));
        return 2;
    }

    CVORNApp& vorn = theApp();
    vorn.SetProgramFolder(options.programFolder);
    vorn.LoadStartupSettings();
    InstallFontSubstitutions();

    vorn.captionText = CMainFrame::kNewConnectionCaption;
    CMainFrame frame;
    auto* view = new QWidget;
    frame.SetView(view);
    // Until the view and the document are wired, the commands that open the shell's windows land here.
    frame.AddCommandTarget([&frame](int id) {
        switch (id) {
        case CommandId::Settings:
            frame.OpenSettingsDialog();
            return true;
        case CommandId::WriteBoard:
            frame.OpenBoardEditor();
            return true;
        case CommandId::NewStart:
            frame.RunNewCharacterDialog();
            return true;
        case CommandId::Pay:
            frame.RunPaymentDialog();
            return true;
        default:
            return false;
        }
    });

    const CShellOptions shellOptions = CShellOptions::Load(vorn.iniPath);
    CFluidSequencer sequencer({shellOptions.soundFont, shellOptions.audioDriver, shellOptions.audioFile});
    CMidiPlayer music(&sequencer);
    frame.SetDefaultPage(shellOptions.defaultPage);
    music.SetReporter([&frame](const QString& text) { frame.ShowNotice(text); });

    if (!options.profilePath.isEmpty() && !frame.OpenProfile(options.profilePath)) {
        QMessageBox::warning(nullptr, QStringLiteral("VORN"),
                             QStringLiteral("%1 を開けません。").arg(QDir::toNativeSeparators(options.profilePath)));
        return 1;
    }

    frame.show();
    frame.repaint();
    frame.SetCaption(vorn.captionText);
    music.SetMusicFolder(vorn.programFolder);
    vorn.music = &music;

    const int result = app.exec();

    QString error;
    if (!vorn.SaveShutdownSettings(&error)) {
        QMessageBox::warning(nullptr, QStringLiteral("VORN"),
                             QStringLiteral("設定ファイル vorn2001.ini を保存できません。\n%1").arg(error));
    }
    vorn.StopMusic();
    vorn.music = nullptr;
    return result;
}
