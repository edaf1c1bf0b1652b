#pragma once
// What a character's profile file (.vokrc) stores: the user identity and the two servers. Three lines
// of Shift-JIS text: identity; address, blank, port; transfer address, blank, transfer port.
#include <QByteArray>
#include <QString>

class CCharacterProfile
{
public:
    QByteArray userId = "no-chara";
    QByteArray serverAddress = "127.0.0.1";
    QByteArray serverPort = "20017";
    QByteArray transferAddress = "127.0.0.1";
    QByteArray transferPort = "20017";

    bool operator==(const CCharacterProfile&) const = default;

    // The file's bytes, each line ended by CR LF.
    QByteArray ToBytes() const;
    // Lines end with LF or CR LF; an address line splits at its first blank (no blank: empty port);
    // a missing line gives empty values. Nothing is validated.
    static CCharacterProfile FromBytes(QByteArrayView bytes);

    // Reads a profile file; false with a message for the player when it cannot be read (*this unchanged).
    bool Load(const QString& path, QString* error = nullptr);
    // Replaces the file atomically; false with a message for the player (the old file stays).
    bool Save(const QString& path, QString* error = nullptr) const;
};
