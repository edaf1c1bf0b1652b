#pragma once
// What the session document knows of the session besides its links and the character's profile. The
// document owns the one instance and is its only writer (the profile folders write through it); the
// frame, the view and the map read it from the document.
#include <QByteArray>
#include <QString>

struct SessionState
{
    enum EchoBits { ReceiveEcho = 1, SendEcho = 2 };
    int echoFlags = 0;
    int mapStyle = 0;            // 1 fixed north-up, 0 turning
    QByteArray areaName;         // "#ex-notice area=", Shift-JIS
    QByteArray landName;         // "#ex-notice land=", Shift-JIS
    QString logFolder;           // the character's profile folder, with a trailing separator
    int characterMenuCount = 0;  // entries of the character menu, which numbers new folders
};

// The new-character dialog's answer for a new start.
struct NewCharacter
{
    QByteArray address;
    QByteArray port;
    QByteArray name;  // Shift-JIS, at most the dialog's limit
};
