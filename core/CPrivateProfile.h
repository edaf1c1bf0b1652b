#pragma once
// An INI file with the semantics the settings and world files rely on: section and key names match
// without regard to case, values are trimmed, and writing keeps every other section, key and comment.
// The whole file is read once; Save() replaces it atomically.
#include <QByteArray>
#include <QList>
#include <QString>

class CPrivateProfile
{
public:
    CPrivateProfile() = default;
    explicit CPrivateProfile(const QString& path);

    // Reads the file; a missing or unreadable file gives an empty profile. A file that is not a regular
    // file or is larger than 1 MiB is refused (and named in the log), and Save() then leaves it alone.
    bool Load();
    void LoadFromBytes(const QByteArray& bytes);
    // Writes the file (CR LF line ends) atomically; false when it could not be written.
    bool Save(QString* error = nullptr) const;
    QByteArray ToBytes() const;

    QString Path() const { return m_path; }
    bool Refused() const { return m_refused; }

    QByteArray GetString(QByteArrayView section, QByteArrayView key, const QByteArray& fallback) const;
    // Decimal number with an optional minus sign, read up to the first other byte; a missing key or an
    // empty value gives the fallback.
    int GetInt(QByteArrayView section, QByteArrayView key, int fallback) const;
    bool HasSection(QByteArrayView section) const;
    QList<QByteArray> Sections() const;
    // The lines of the section as they stand (trimmed; blank lines and comments left out).
    QList<QByteArray> SectionLines(QByteArrayView section) const;

    // Sets the key, appending the key to its section or the section to the file when missing.
    void SetString(QByteArrayView section, QByteArrayView key, const QByteArray& value);

private:
    struct Line
    {
        QByteArray text;
    };
    static QByteArray SectionName(const QByteArray& line, bool* isSection);
    static bool KeyValue(const QByteArray& line, QByteArray* key, QByteArray* value);
    qsizetype FindSection(QByteArrayView section) const;
    qsizetype SectionEnd(qsizetype headerLine) const;
    qsizetype FindKey(qsizetype headerLine, QByteArrayView key) const;

    QString m_path;
    QList<QByteArray> m_lines;
    bool m_refused = false;
};
