#pragma once
// The line blocks that open, move and resume a session. Every line ends with LF; blocks sent through
// SendCommand leave off the last LF, which SendCommand adds.
#include <QByteArray>

struct SettingValues;

namespace CHandshakeBlocks {

inline constexpr char kClientVersion[] = "5200000";

// Sent raw by a link in login mode: identity, version, intervals, extension requests, switches, "see".
QByteArray Login(const QByteArray& userIdentity, const SettingValues& settings);
// Sent raw by a link in registration mode; the code comes from RegistrationCode.
QByteArray Registration(const QByteArray& userIdentity, const QByteArray& characterName,
                        const QByteArray& registrationCode, const SettingValues& settings);
// The last six of the eight lower-case hex digits of the time in seconds since 1970.
QByteArray RegistrationCode(qint64 secondsSinceEpoch);
// Sent raw by the pending link of a transfer.
QByteArray Reserve(const QByteArray& userIdentity);
// Through SendCommand after "#set-user-id" and after a transfer: ends with LF after "see", so the
// server receives an empty line after it.
QByteArray Extension(const SettingValues& settings);
// Through SendCommand to the new server when a transfer completes.
QByteArray TransferCompletion(const SettingValues& settings);

}
