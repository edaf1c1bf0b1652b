#include "CGameClient.h"

#include "CMidiPlayer.h"

#include "core/BoundedFile.h"
#include "core/CVORNApp.h"
#include "core/CommandIds.h"
#include "core/Sjis.h"
#include "screen/log/CLogReader.h"
#include "screen/log/CMarkupEdit.h"
#include "screen/log/CSplitLog.h"

namespace {

QString Tries(int attempt) { return QStringLiteral("%1/%2 回目").arg(attempt).arg(CReconnectTimer::kMaxTries); }

}

CGameClient::CGameClient(CSettings& settings)
    : m_settings(settings)
    , m_view(new CVORNView(m_settings, &m_frame))
    , m_doc(m_settings, theApp().programFolder, m_view)
{
    m_frame.SetView(m_view);
    // Commands go to the view, then the document, then the frame's own handlers.
    m_view->SetSession(&m_doc);
    WireDocument();
    m_view->SetSpeaker(&m_speaker);
    m_doc.SetInputProbe(m_inputProbe.get());
    m_view->Log()->SetInputProbe(m_inputProbe.get());
    m_frame.AddCommandTarget(m_view);
    m_frame.AddCommandTarget(&m_doc);

    m_frame.SetSession(&m_doc);
    // The command line's lines belong to the character: kept before a switch, the new one's loaded.
    QObject::connect(&m_doc, &CVORNDoc::characterSwitching, m_view, &CVORNView::SaveTypedLines);
    QObject::connect(&m_doc, &CVORNDoc::characterSwitched, m_view, &CVORNView::LoadTypedLines);
    QObject::connect(&m_frame, &CMainFrame::characterMenuBuilt, &m_doc, &CVORNDoc::SetCharacterMenuCount);
    QObject::connect(&m_settings, &CSettings::changed, &m_reconnect,
                     [this] { m_reconnect.SetEnabled(m_settings.Values().auto_reconnect); });
    // The frame's own windows reach the view.
    m_frame.SetMainView(m_view);

    // A received line that asks for attention, by the character's alert options.
    QObject::connect(m_view, &CVORNView::attentionWanted, &m_frame,
                     [this](const QString& line, bool notify, bool sound) {
                         m_attention.Raise(line, {notify, sound});
                     });

    BoundedFile::SetSink(this);
    // Lines the rules hid, counted in the status bar until the player clicks the count.
    QObject::connect(m_view, &CVORNView::hiddenCountChanged, &m_frame, [this](int n) { m_frame.SetHiddenCount(n); });
    QObject::connect(&m_frame, &CMainFrame::hiddenCountClicked, m_view, &CVORNView::ResetHiddenCount);
    WireReconnect();
}

void CGameClient::WireDocument()
{
    // What the document says changed reaches the parts that show it.
    QObject::connect(&m_doc, &CVORNDoc::characterFolderChanged, m_view, &CVORNView::SetCharacterFolder);
    QObject::connect(&m_doc, &CVORNDoc::characterRemembered, &m_frame,
                     [this](const QByteArray& entry) { m_settings.Set(&SettingValues::use_chara, entry); });
    QObject::connect(&m_doc, &CVORNDoc::connectedChanged, &m_frame, &CMainFrame::SetConnected);
    QObject::connect(&m_doc, &CVORNDoc::captionChanged, &m_frame, &QWidget::setWindowTitle);
    QObject::connect(&m_doc, &CVORNDoc::profileChanged, &m_frame, &QWidget::setWindowFilePath);
    m_frame.SetConnected(m_doc.IsConnected());
    m_frame.setWindowTitle(m_doc.caption());
    m_frame.setWindowFilePath(m_doc.documentPath());
}

void CGameClient::StatusLine(const QString& text) { m_view->DisplayPlainLine(Sjis::fromUnicode(text)); }

void CGameClient::WireReconnect()
{
    CVORNDoc* doc = &m_doc;
    QObject::connect(doc, &CVORNDoc::sessionEnded, &m_frame, [this](bool dropped, bool loggedIn) {
        const bool trying = m_reconnect.IsTrying();
        m_reconnect.SetEnabled(m_settings.Values().auto_reconnect);
        if (dropped && loggedIn && m_reconnect.IsEnabled()) {
            m_reconnect.Dropped();
            return;
        }
        // "#x", "#close" or a refused login end the tries too.
        m_reconnect.Stop();
        if (dropped && !trying)
            StatusLine(QStringLiteral("(切断) F1 で接続し直せます。"));
    });
    QObject::connect(doc, &CVORNDoc::connectFailed, &m_frame, [this] { m_reconnect.TryFailed(); });
    QObject::connect(doc, &CVORNDoc::loggedIn, &m_frame, [this] { m_reconnect.LoggedIn(); });
    // The player's own connect (F1) ends the countdown.
    QObject::connect(doc, &CVORNDoc::connecting, &m_frame, [this] {
        if (m_reconnect.IsCounting())
            m_reconnect.Stop();
    });

    QObject::connect(&m_reconnect, &CReconnectTimer::countdownStarted, &m_frame, [this](int attempt, int seconds) {
        StatusLine(QStringLiteral("(切断) %1 秒後に再接続します (%2)。F1 ですぐに接続、Esc で取りやめます。")
                       .arg(seconds)
                       .arg(Tries(attempt)));
    });
    QObject::connect(&m_reconnect, &CReconnectTimer::countdownTick, &m_frame, [this](int attempt, int secondsLeft) {
        m_frame.SetStatusText(
            QStringLiteral("再接続まで %1 秒 (%2)  Esc で取りやめ").arg(secondsLeft).arg(Tries(attempt)));
    });
    QObject::connect(&m_reconnect, &CReconnectTimer::connectNow, &m_frame, [this] {
        m_frame.SetStatusText(QString());
        m_frame.ExecuteCommand(CommandId::Connect);
    });
    QObject::connect(&m_reconnect, &CReconnectTimer::gaveUp, &m_frame, [this](int tries) {
        m_frame.SetStatusText(QString());
        StatusLine(QStringLiteral("再接続を %1 回試みましたがつながりませんでした。F1 で接続し直せます。").arg(tries));
    });
    QObject::connect(&m_reconnect, &CReconnectTimer::stopped, &m_frame, [this] {
        m_frame.SetStatusText(QString());
        StatusLine(QStringLiteral("再接続を取りやめました。F1 で接続し直せます。"));
    });

    // Any key in the log, or Esc, stops a countdown.
    m_keys = new KeyWatcher(&m_frame);
    QObject::connect(m_keys, &KeyWatcher::keyPressed, &m_reconnect, [this](QObject* watched, const QKeyEvent& key) {
        if (!m_reconnect.IsCounting())
            return;
        const bool modifier = key.key() == Qt::Key_Shift || key.key() == Qt::Key_Control || key.key() == Qt::Key_Alt
            || key.key() == Qt::Key_Meta;
        const bool inLog = watched == m_view->Log() || watched == m_view->SplitLog().Reader();
        if ((inLog && !modifier) || key.key() == Qt::Key_Escape)
            m_reconnect.Stop();
    });
    for (QObject* widget : {static_cast<QObject*>(m_view->Log()), static_cast<QObject*>(m_view->SplitLog().Reader()),
                            static_cast<QObject*>(m_view->CommandLine())})
        m_keys->Watch(widget);
}

CGameClient::~CGameClient()
{
    BoundedFile::SetSink(nullptr);
    m_doc.SetMusicPlayer(nullptr);
    if (m_music && theApp().music == m_music)
        theApp().music = nullptr;
}

void CGameClient::AttachMusic(CMidiPlayer& music)
{
    m_music = &music;
    QObject::connect(&music, &CMidiPlayer::errorReported, &m_frame, &CMainFrame::ReportMusicError);
    music.SetMusicFolder(theApp().programFolder);
    theApp().music = &music;
    m_doc.SetMusicPlayer(&music);
}

void CGameClient::ShowStartHint() { m_view->ShowStartHint(m_doc.state() != CVORNDoc::State::NoCharacter); }
