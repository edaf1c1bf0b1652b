#pragma once
// What the settings dialog does apart from its widgets: how a number is read from an edit field and
// the seven texts that tell the server the settings it acts on.
#include <QByteArray>
#include <QList>

struct SettingValues;

class CSettingsForm
{
public:
    static constexpr int kStopAbove = 30000;

    // Bytes from the last to the first, each (byte - '0') as a signed 8-bit number times its weight of
    // 1, 10, 100, ...; the reading stops as soon as the sum exceeds 30000. Other bytes than digits
    // count by the same rule.
    static int ReadNumber(QByteArrayView field);

    // The settings directives in the order they are sent: "#map-iv", "#status-iv", the map size, the
    // map style with "see", and the three switches. Texts with two lines hold a single LF between them.
    static QList<QByteArray> Commands(const SettingValues& settings);
};
