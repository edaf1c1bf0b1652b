/*
 * Turns the bytes of an edit field into a number and the settings into command texts for the
 * server, without keeping any state.
 */
#include "CSettingsForm.h"

#include "core/CSettings.h"

#include <algorithm>
#include <climits>

int CSettingsForm::ReadNumber(QByteArrayView field)
{
    // Past 10^15 no weight can be represented sensibly; such fields are far longer than any number.
    constexpr long long kWeightLimit = 1'000'000'000'000'000LL;
    long long sum = 0;
    long long weight = 1;
    // "12a" gives 49 + 20 + 100 = 169, and "-5" gives 5 - 30 = -25, since '-' lies 3 below '0'.
    for (qsizetype i = field.size() - 1; i >= 0 && weight <= kWeightLimit; --i) {
        sum += static_cast<qint8>(static_cast<quint8>(field[i]) - '0') * weight;
        weight *= 10;
        // Bytes further left are then ignored: "130001" stops at 30001 and its leading 1 is never
        // read.
        if (sum > kStopAbove)
            break;
    }
    // Negative sums don't stop the loop early, so up to 16 bytes can add up to far below the range
    // of int.
    return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

QList<QByteArray> CSettingsForm::Commands(const CSettings& s)
{
    auto onOff = [](bool on) { return QByteArray(on ? "on" : "off"); };
    // The order matters to the caller, which sends the list from front to back.
    return {
        "#map-iv " + QByteArray::number(s.map_iv) + '\n',
        "#status-iv " + QByteArray::number(s.status_iv) + '\n',
        s.map_m57 ? QByteArray("#ex-map size=57\n#ex-switch eagleeye=form\n") : QByteArray("#ex-map size=40\n"),
        QByteArray(s.map_sld ? "#ex-map style=solid" : "#ex-map style=turn") + "\nsee\n",
        "#ex-switch dmmesg=" + onOff(s.attend_dmmesg) + '\n',
        "#ex-switch priv=" + onOff(s.attend_priv) + '\n',
        "#ex-switch psy=" + onOff(s.attend_psy) + '\n',
    };
}
