/*
 * Builds the text blocks of the session handshake by joining a few shared pieces: version and
 * intervals, map requests, and on/off switches. The functions only format their arguments and the
 * settings and send nothing themselves. Line order is part of each block, with "#open" leading the
 * two that start a session.
 */
#include "CHandshakeBlocks.h"

#include "core/CSettings.h"

namespace {

QByteArray Intervals(const CSettings& settings)
{
    return "#version-cli " + QByteArray(CHandshakeBlocks::kClientVersion) + '\n' + "#map-iv "
        + QByteArray::number(settings.map_iv) + '\n' + "#status-iv " + QByteArray::number(settings.status_iv) + '\n';
}

QByteArray MapRequests(const CSettings& settings)
{
    // The larger map is requested together with the form mode of eagleeye; the smaller one sends
    // no eagleeye line.
    QByteArray block = settings.map_m57 ? "#ex-map size=57\n#ex-switch eagleeye=form\n" : "#ex-map size=40\n";
    block += settings.map_sld ? "#ex-map style=solid\n" : "#ex-map style=turn\n";
    return block;
}

QByteArray Switch(const char* name, bool on) { return "#ex-switch " + QByteArray(name) + (on ? "=on\n" : "=off\n"); }

}

namespace CHandshakeBlocks {

QByteArray Login(const QByteArray& userIdentity, const CSettings& settings)
{
    return "#open " + userIdentity + '\n' + Intervals(settings) + MapRequests(settings)
        + Switch("dmmesg", settings.attend_dmmesg) + Switch("priv", settings.attend_priv)
        + Switch("psy", settings.attend_psy) + "see\n";
}

QByteArray Registration(const QByteArray& userIdentity, const QByteArray& characterName,
                        const QByteArray& registrationCode, const CSettings& settings)
{
    return "#open " + userIdentity + '\n' + Intervals(settings) + characterName + '\n' + registrationCode + "\n@\ny\n";
}

QByteArray RegistrationCode(qint64 secondsSinceEpoch)
{
    // The time is reduced to 32 bits, then padded so that six digits always exist. 1700000000 is
    // 6553f100 in hex and gives "53f100". The kept digits repeat after 2^24 seconds, about 194
    // days.
    const auto low32 = static_cast<quint32>(secondsSinceEpoch);
    return QByteArray::number(low32, 16).rightJustified(8, '0').right(6);
}

QByteArray Reserve(const QByteArray& userIdentity) { return "#reserve " + userIdentity + '\n'; }

QByteArray Extension(const CSettings& settings) { return MapRequests(settings) + "see\n"; }

QByteArray TransferCompletion(const CSettings& settings)
{
    QByteArray block = "#ch-srv-ok\n" + Intervals(settings);
    // Intervals ends its last line with LF, and SendCommand adds one more; keeping both would send
    // an extra empty line.
    block.chop(1);
    return block;
}

}
