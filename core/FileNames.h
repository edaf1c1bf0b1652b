#pragma once
// Names that come from the server or the user are only ever used as one file-name component.
#include <QByteArray>
#include <QString>

// True when the name is non-empty and can stand as a single component: no "/", "\\", ":", NUL or other
// control byte, not "." or "..".
bool IsSafeFileNameComponent(QByteArrayView name);

// folder + "/" + name + suffix for a safe name, else an empty string.
QString ChildFilePath(const QString& folder, QByteArrayView name, const QString& suffix = QString());

// ChildFilePath for a file that is looked up, not made: when no entry of that exact name exists, the
// folder's entry whose name matches it without regard to case (as on the original platform's file
// system, where "TOWN" opens town.bmp). The exact path when there is neither; empty for an unsafe name.
QString FindChildFile(const QString& folder, QByteArrayView name, const QString& suffix = QString());
