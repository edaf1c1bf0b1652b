// vorn [--home DIR] [PROFILE.vokrc]
#include "CFluidSequencer.h"
#include "CMainFrame.h"
#include "CMidiPlayer.h"
#include "CShellOptions.h"
#include "FontSetup.h"
#include "StartupOptions.h"

#include "core/CVORNApp.h"
#include "protocol/CVORNDoc.h"
#include "screen/CVORNView.h"

#include <QApplication>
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

// Commands go to the view, then the document; the frame's own windows reach the view through hooks.
void Wire(CMainFrame& frame, CVORNView& view, CVORNDoc& doc)
{
    CVORNView::Session session;
    session.sendCommand = [&doc](const QByteArray& text) { doc.SendCommand(text); };
    session.keyCommand = [&doc](int key) { return doc.KeyCommand(key); };
    session.connectToServer = [&doc] { doc.ConnectToServer(); };
    view.SetSession(session);

    frame.AddCommandTarget([&view](int id) { return view.OnCommand(id); });
    frame.AddCommandTarget([&doc](int id) { return doc.OnCommand(id); });

    CMainFrame::DocumentHooks documentHooks;
    // The command line's lines belong to the character: kept before a switch, the new one's loaded.
    documentHooks.openDocument = [&doc, &view](const QString& path) {
        view.SaveTypedLines();
        const bool opened = doc.OnOpenDocument(path);
        view.LoadTypedLines();
        return opened;
    };
    documentHooks.saveDocument = [&doc](const QString& path) { return doc.SaveDocument(path); };
    documentHooks.selectCharacter = [&doc, &view](const QByteArray& entry) {
        view.SaveTypedLines();
        doc.SelectCharacter(entry);
        view.LoadTypedLines();
    };
    frame.SetDocumentHooks(documentHooks);

    ViewHooks viewHooks;
    viewHooks.sendCommandLine = [&view](const QByteArray& text) { view.SendCommandLine(text); };
    viewHooks.colourName = [&view](const QColor& c) { return view.Colors().FindColorName(c.red(), c.green(), c.blue()); };
    viewHooks.displayPlainLine = [&view](const QByteArray& line) { view.DisplayPlainLine(line); };
    viewHooks.settingsClosed = [&view] { view.SettingsDialogClosed(); };
    viewHooks.focusLog = [&view] { view.FocusLog(); };
    viewHooks.nameLineShown = [&view] { return view.IsNameLineShown(); };
    frame.SetViewHooks(viewHooks);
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
    auto* view = new CVORNView(&frame);
    frame.SetView(view);
    vorn.view = view;
    // Made after the frame, the document ends before the view it reaches.
    CVORNDoc doc(view);
    Wire(frame, *view, doc);

    const CShellOptions shellOptions = CShellOptions::Load(vorn.iniPath);
    CFluidSequencer sequencer({shellOptions.soundFont, shellOptions.audioDriver, shellOptions.audioFile});
    CMidiPlayer music(&sequencer);
    frame.SetDefaultPage(shellOptions.defaultPage);
    music.SetReporter([&frame](const QString& text) { frame.ShowNotice(text); });

    // The document has told the player why a profile could not be opened.
    if (!options.profilePath.isEmpty() && !frame.OpenProfile(options.profilePath))
        return 1;

    frame.show();
    frame.repaint();
    frame.SetCaption(vorn.captionText);
    music.SetMusicFolder(vorn.programFolder);
    vorn.music = &music;

    const int result = app.exec();

    view->SaveTypedLines();
    QString error;
    if (!vorn.SaveShutdownSettings(&error)) {
        QMessageBox::warning(nullptr, QStringLiteral("VORN"),
                             QStringLiteral("設定ファイル vorn2001.ini を保存できません。\n%1").arg(error));
    }
    vorn.StopMusic();
    vorn.music = nullptr;
    return result;
}
