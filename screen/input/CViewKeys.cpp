#include "CViewKeys.h"
#include "CKeyPresses.h"
#include "CMarkupEdit.h"
#include "CSplitLog.h"
#include "VirtualKeyMap.h"

#include "protocol/ISessionCommands.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QKeyEvent>
#include <QListView>

CViewKeys::CViewKeys(CMarkupEdit& log, CMarkupEdit& commandLine, CSplitLog& split, QListView& list, QObject* parent)
    : QObject(parent)
    , m_log(log)
    , m_commandLine(commandLine)
    , m_split(split)
    , m_presses(new CKeyPresses(this))
{
    m_log.SetKeyFilter(this);
    m_commandLine.SetKeyFilter(this);
    // Key releases tell a held key's repeats from new presses.
    m_presses->Watch(&m_log);
    m_presses->Watch(&m_commandLine);
    m_presses->Watch(&list);
}

bool CViewKeys::CommandLineHasFocus() const
{
    return m_commandLine.hasFocus() || m_commandLine.window()->focusWidget() == &m_commandLine;
}

bool CViewKeys::HandleViewKeyEvent(QKeyEvent& event)
{
    return m_presses->IsPress(event) && HandleViewKey(VirtualKeyMap::FromEvent(event));
}

bool CViewKeys::HandleViewKey(int virtualKey)
{
    if (virtualKey == VirtualKey::Tab) {
        if (CommandLineHasFocus())
            m_log.setFocus();
        else
            m_commandLine.setFocus();
        return true;
    }
    if (virtualKey == VirtualKey::Return) {
        if (CommandLineHasFocus())
            emit sendWanted();
        else
            m_commandLine.setFocus();
        return true;
    }
    return false;
}

bool CViewKeys::FilterKey(CMarkupEdit& source, QKeyEvent& event)
{
    if (m_split.ScrollKey(source, event))
        return true;
    // With Alt a key is the frame's accelerator or nothing: never a game key, never typed.
    if (event.modifiers() & Qt::AltModifier)
        return true;
    const int key = VirtualKeyMap::FromEvent(event);
    // Enter that reaches the command line while an input method composes finishes the composition.
    if (&source == &m_commandLine && key == VirtualKey::Return && m_commandLine.IsComposing()) {
        QGuiApplication::inputMethod()->commit();
        return true;
    }
    // A held key acts once per repeat; repeats that piled up go to the control.
    if (m_presses->IsPress(event) && key != 0) {
        if (HandleViewKey(key))
            return true;
        if (&source == &m_log && m_session && m_session->KeyCommand(key))
            return true;
    }
    // The command line never takes a Tab or a line break from the keyboard.
    return &source == &m_commandLine && (key == VirtualKey::Tab || key == VirtualKey::Return);
}
