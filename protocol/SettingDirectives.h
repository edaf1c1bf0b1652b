#pragma once
// The directives that tell the server the settings it acts on, built in this one place for the
// opening blocks and for the settings dialog. Each text ends with LF; the map size holds two lines
// when the 7 x 7 map is asked for.
#include <QByteArray>

struct SettingValues;

struct SettingDirectives
{
    QByteArray mapInterval;     // "#map-iv 20\n"
    QByteArray statusInterval;  // "#status-iv 20\n"
    QByteArray mapSize;         // "#ex-map size=57\n#ex-switch eagleeye=form\n" or "#ex-map size=40\n"
    QByteArray mapStyle;        // "#ex-map style=solid\n" or "#ex-map style=turn\n"
    QByteArray dmmesg;          // "#ex-switch dmmesg=on\n" or "=off\n"
    QByteArray priv;
    QByteArray psy;

    static SettingDirectives From(const SettingValues& settings);
};
