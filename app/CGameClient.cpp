#include "CGameClient.h"

#include "CMidiPlayer.h"

#include "core/BoundedFile.h"
#include "core/CVORNApp.h"
#include "core/Sjis.h"

CGameClient::CGameClient() : m_view(new CVORNView(&m_frame)), m_doc(m_view)
{
    m_frame.SetView(m_view);
    // Commands go to the view, then the document, then the frame's own handlers.
    m_view->SetSession(&m_doc);
    QObject::connect(&m_doc, &CVORNDoc::characterFolderChanged, m_view, &CVORNView::SetCharacterFolder);
    m_view->SetSpeaker(&m_speaker);
    if (m_inputProbe)
        m_doc.SetInputProbe([this] { return m_inputProbe->InputWaiting(); });
    m_frame.AddCommandTarget([this](int id) { return m_view->OnCommand(id); });
    m_frame.AddCommandTarget([this](int id) { return m_doc.OnCommand(id); });

    CMainFrame::DocumentHooks documentHooks;
    // The command line's lines belong to the character: kept before a switch, the new one's loaded.
    documentHooks.openDocument = [this](const QString& path) {
        m_view->SaveTypedLines();
        const bool opened = m_doc.OnOpenDocument(path);
        m_view->LoadTypedLines();
        return opened;
    };
    documentHooks.saveDocument = [this](const QString& path) { return m_doc.SaveDocument(path); };
    documentHooks.selectCharacter = [this](const QByteArray& entry) {
        m_view->SaveTypedLines();
        m_doc.SelectCharacter(entry);
        m_view->LoadTypedLines();
    };
    documentHooks.isConnected = [this] { return m_doc.IsConnected(); };
    documentHooks.session = [this]() -> const SessionState& { return m_doc.session(); };
    documentHooks.toggleEcho = [this](SessionState::EchoBits echo) { m_doc.ToggleEcho(echo); };
    documentHooks.characterMenuBuilt = [this](int count) { m_doc.SetCharacterMenuCount(count); };
    m_frame.SetDocumentHooks(documentHooks);

    // The frame's own windows reach the view through these.
    ViewHooks viewHooks;
    viewHooks.sendCommandLine = [this](const QByteArray& text) { m_view->SendCommandLine(text); };
    viewHooks.colourName = [this](const QColor& c) {
        return m_view->Colors().FindColorName(c.red(), c.green(), c.blue());
    };
    viewHooks.displayPlainLine = [this](const QByteArray& line) { m_view->DisplayPlainLine(line); };
    viewHooks.settingsClosed = [this] { m_view->SettingsDialogClosed(); };
    viewHooks.focusLog = [this] { m_view->FocusLog(); };
    viewHooks.nameLineShown = [this] { return m_view->IsNameLineShown(); };
    viewHooks.playerTools = [this] { return &m_view->Tools(); };
    m_frame.SetViewHooks(viewHooks);

    // A received line that asks for attention, by the character's alert options.
    QObject::connect(m_view, &CVORNView::attentionWanted, &m_frame, [this](const QString& line) {
        const PlayerTools& tools = m_view->Tools().Tools();
        m_attention.Raise(line, {tools.notify, tools.sound});
    });

    // Files refused for their kind or size are named in the log, those of the start-up too.
    BoundedFile::SetSink([this](const QString& notice) { m_view->DisplayPlainLine(Sjis::fromUnicode(notice)); });
}

CGameClient::~CGameClient()
{
    BoundedFile::SetSink(nullptr);
    if (m_music && theApp().music == m_music)
        theApp().music = nullptr;
}

void CGameClient::AttachMusic(CMidiPlayer& music)
{
    m_music = &music;
    music.SetReporter([this](const QString& text) { m_frame.ReportMusicError(text); });
    music.SetMusicFolder(theApp().programFolder);
    theApp().music = &music;
}

void CGameClient::ShowStartHint() { m_view->ShowStartHint(m_doc.state() != CVORNDoc::State::NoCharacter); }
