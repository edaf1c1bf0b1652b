#pragma once
// The program's objects and the hooks between them, made and wired in one place: the main frame, its
// view (log, command line, map, status panel, list), the session document, and the music player once
// it is given. main() and the whole-client tests build the client through this class alone.
#include "CAttention.h"
#include "CInputProbe.h"
#include "CMainFrame.h"
#include "KeyWatcher.h"
#include "CSpeechEngine.h"

#include "core/INoticeSink.h"
#include "protocol/CReconnectTimer.h"
#include "protocol/CVORNDoc.h"
#include "screen/CVORNView.h"
#include "screen/tools/CLineSpeaker.h"

class CMidiPlayer;

class CGameClient : private INoticeSink
{
public:
    // The settings must outlive the client; its parts read and write them.
    explicit CGameClient(CSettings& settings);
    ~CGameClient() override;
    CGameClient(const CGameClient&) = delete;
    CGameClient& operator=(const CGameClient&) = delete;

    // The music reports its failures through the frame; songs play from the program folder.
    void AttachMusic(CMidiPlayer& music);
    // The first-start hint in the log, for the character chosen at start or for none.
    void ShowStartHint();

    CMainFrame& Frame() { return m_frame; }
    CReconnectTimer& Reconnect() { return m_reconnect; }
    CVORNView& View() { return *m_view; }
    CVORNDoc& Document() { return m_doc; }

private:
    // The document's signals to the frame and the view.
    void WireDocument();
    void WireReconnect();
    void StatusLine(const QString& text);
    // Files refused for their kind or size are named in the log, those of the start-up too.
    void Notice(const QString& text) override { StatusLine(text); }

    // Made before the frame, the voice outlives the view that reads through it.
    CSpeechEngine m_voice;
    CLineSpeaker m_speaker{m_voice};
    CSettings& m_settings;
    CMainFrame m_frame{m_settings};
    CVORNView* m_view;  // owned by the frame
    // Made after the frame, the document ends before the view it reaches.
    CVORNDoc m_doc;
    CMidiPlayer* m_music = nullptr;
    CAttention m_attention{&m_frame};
    CReconnectTimer m_reconnect;
    KeyWatcher* m_keys = nullptr;  // a child of the frame
    std::unique_ptr<CInputProbe> m_inputProbe = CInputProbe::ForDisplay();
};
