#pragma once
// The keys of the game screen, seen before the log and the command line act on them: the held part's
// scroll keys, Tab between the two, Enter that sends the typed line (or finishes a composition), the
// game keys pressed in the log; Alt keys are the frame's accelerators only. A held key acts once per
// repeat (CKeyPresses).
#include "IKeyFilter.h"

#include <QObject>

class CKeyPresses;
class CSplitLog;
class ISessionCommands;
class QListView;

class CViewKeys : public QObject, public IKeyFilter
{
    Q_OBJECT
public:
    // All must outlive the keys; the list's key releases are watched too.
    CViewKeys(CMarkupEdit& log, CMarkupEdit& commandLine, CSplitLog& split, QListView& list, QObject* parent = nullptr);

    // Where the game keys pressed in the log go; none before a session.
    void SetSession(ISessionCommands* session) { m_session = session; }
    bool CommandLineHasFocus() const;
    // A key that reached the view itself: Tab and Enter; true when handled.
    bool HandleViewKeyEvent(QKeyEvent& event);

    // IKeyFilter, for the log and the command line.
    bool FilterKey(CMarkupEdit& source, QKeyEvent& event) override;

signals:
    // Enter in the command line.
    void sendWanted();

private:
    // Tab and Enter; true when handled.
    bool HandleViewKey(int virtualKey);

    CMarkupEdit& m_log;
    CMarkupEdit& m_commandLine;
    CSplitLog& m_split;
    CKeyPresses* m_presses;
    ISessionCommands* m_session = nullptr;
};
