#include "CHandshakeBlocks.h"

#include "SettingDirectives.h"

namespace {

QByteArray Intervals(const SettingDirectives& d)
{
    return "#version-cli " + QByteArray(CHandshakeBlocks::kClientVersion) + '\n' + d.mapInterval + d.statusInterval;
}

QByteArray MapRequests(const SettingDirectives& d) { return d.mapSize + d.mapStyle; }

}

namespace CHandshakeBlocks {

QByteArray Login(const QByteArray& userIdentity, const SettingValues& settings)
{
    const auto d = SettingDirectives::From(settings);
    return "#open " + userIdentity + '\n' + Intervals(d) + MapRequests(d) + d.dmmesg + d.priv + d.psy + "see\n";
}

QByteArray Registration(const QByteArray& userIdentity, const QByteArray& characterName,
                        const QByteArray& registrationCode, const SettingValues& settings)
{
    return "#open " + userIdentity + '\n' + Intervals(SettingDirectives::From(settings)) + characterName + '\n'
        + registrationCode + "\n@\ny\n";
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

QByteArray Extension(const SettingValues& settings) { return MapRequests(SettingDirectives::From(settings)) + "see\n"; }

QByteArray TransferCompletion(const SettingValues& settings)
{
    QByteArray block = "#ch-srv-ok\n" + Intervals(SettingDirectives::From(settings));
    block.chop(1);
    return block;
}

}
