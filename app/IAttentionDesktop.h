#pragma once
// What CAttention asks of the desktop: a steady clock, whether the main window is the active one, a
// desktop notification and a short sound. CAttention is its own desktop; tests give another.
#include <QString>
#include <QtGlobal>

class IAttentionDesktop
{
public:
    virtual ~IAttentionDesktop() = default;

    virtual qint64 NowMs() = 0;
    virtual bool IsWindowActive() = 0;
    virtual void Notify(const QString& title, const QString& body) = 0;
    virtual void Beep() = 0;
};
