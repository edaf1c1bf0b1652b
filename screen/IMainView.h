#pragma once
// What the application shell (the main frame and its dialogs) asks of the main view. The view
// implements it; shell tests use a small fake.
#include <QByteArray>
#include <QColor>

class CPlayerTools;

class IMainView
{
public:
    virtual ~IMainView() = default;

    // One command text to the server (closes a list being received first).
    virtual void SendCommandLine(const QByteArray& text) = 0;
    // A line in the game log in its plain style.
    virtual void DisplayPlainLine(const QByteArray& text) = 0;
    // The colour's name in the colour table; "." when it has none.
    virtual QByteArray ColourName(const QColor& colour) const = 0;
    virtual void FocusLog() = 0;
    virtual bool IsNameLineShown() const = 0;
    // The character's highlights, aliases, alerts and triggers.
    virtual CPlayerTools& Tools() = 0;
};
