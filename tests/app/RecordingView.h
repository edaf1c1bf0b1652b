#pragma once
// The main view as the shell's windows reach it, for shell tests: what it is sent and shown is
// recorded, colours are named by the test's function.
#include "screen/IMainView.h"
#include "screen/tools/CPlayerTools.h"

#include <QList>
#include <QStringList>

#include <functional>

class RecordingView final : public IMainView
{
public:
    QList<QByteArray> sent;   // SendCommandLine
    QList<QByteArray> shown;  // DisplayPlainLine
    QStringList events;       // "focus", "closed"
    std::function<QByteArray(const QColor&)> colourName;

    void SendCommandLine(const QByteArray& text) override { sent << text; }
    void DisplayPlainLine(const QByteArray& text) override { shown << text; }
    QByteArray ColourName(const QColor& colour) const override
    {
        return colourName ? colourName(colour) : QByteArray(".");
    }
    void FocusLog() override { events << QStringLiteral("focus"); }
    bool IsNameLineShown() const override { return true; }
    CPlayerTools& Tools() override { return m_tools; }

private:
    CPlayerTools m_tools;
};
