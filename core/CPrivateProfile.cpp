/*
 * Keeps an INI file as a list of raw lines and scans them afresh for each lookup, with no index
 * that could go stale. Loading splits the bytes into lines, a lookup finds the section header,
 * then the key before the next header, and setting a key replaces or inserts one line. Lines that
 * are not touched therefore go back to the file as they were, apart from their line ends. Saving
 * writes just the lines held in memory, so an existing file must be loaded before it is changed
 * and saved.
 */
#include "CPrivateProfile.h"

#include "AtomicFile.h"
#include "BoundedFile.h"
#include "Sjis.h"

namespace {

// Section and key names compare trimmed on both sides and without regard to case, as the reader stores
// them trimmed: a name asked for with a leading or trailing blank finds its section again.
bool SameName(QByteArrayView a, QByteArrayView b)
{
    a = a.trimmed();
    b = b.trimmed();
    // Sjis::toLower keeps the length, so a differing size settles it first. It also steps over
    // trail bytes: 0x83 0x41 and 0x83 0x61 stay different names, although 0x41 and 0x61 alone are
    // "A" and "a".
    return a.size() == b.size() && Sjis::toLower(a) == Sjis::toLower(b);
}

}

CPrivateProfile::CPrivateProfile(const QString& path) : m_path(path) { }

bool CPrivateProfile::Load()
{
    m_lines.clear();
    const BoundedFile::Result read = BoundedFile::Read(m_path, BoundedFile::kSettingsLimit);
    // Set before the early return, because Save() depends on it after a failed load. A missing
    // file leaves it false, so Save() still writes a new one.
    m_refused = read.outcome == BoundedFile::Outcome::Refused;
    if (!read.ok())
        return false;
    LoadFromBytes(read.bytes);
    return true;
}

void CPrivateProfile::LoadFromBytes(const QByteArray& bytes)
{
    m_lines.clear();
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        // A last line without a line end runs to the end of the data. "a\r\nb" gives "a" and "b",
        // and a closing line end adds no empty line after it.
        if (end < 0)
            end = bytes.size();
        QByteArray line = bytes.mid(start, end - start);
        // ToBytes() adds CR LF itself; a CR kept here would be doubled on the next save.
        if (line.endsWith('\r'))
            line.chop(1);
        m_lines.append(line);
        start = end + 1;
    }
}

QByteArray CPrivateProfile::ToBytes() const
{
    QByteArray out;
    for (const QByteArray& line : m_lines) {
        out += line;
        // The last line gets a line end too, and a file that came with bare LF is written back
        // with CR LF.
        out += "\r\n";
    }
    return out;
}

bool CPrivateProfile::Save(QString* error) const
{
    // A file refused when it was read (named in the log then) is left as it stands: writing it would
    // drop every section it holds.
    if (m_refused)
        return true;
    return WriteFileAtomically(m_path, ToBytes(), error);
}

// "[]" is a section with an empty name, so *isSection, not the returned name, tells whether the
// line is a header.
QByteArray CPrivateProfile::SectionName(const QByteArray& line, bool* isSection)
{
    const QByteArray t = line.trimmed();
    *isSection = t.startsWith('[');
    if (!*isSection)
        return QByteArray();
    // The last "]" closes the name, so a name holding "]" (a character's, from the server) is found again.
    const qsizetype close = t.lastIndexOf(']');
    // "[a]b]" has its last "]" at 4, so mid(1, 3) gives "a]b". Without any "]" the rest of the
    // line is the name, and text after the last "]" is ignored.
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool CPrivateProfile::KeyValue(const QByteArray& line, QByteArray* key, QByteArray* value)
{
    const QByteArray t = line.trimmed();
    if (t.isEmpty() || t.startsWith(';'))
        return false;
    // The first "=" splits the line, so "a=b=c" gives the key "a" and the value "b=c". Without
    // one, key and value are left untouched.
    const qsizetype eq = t.indexOf('=');
    if (eq < 0)
        return false;
    *key = t.left(eq).trimmed();
    *value = t.mid(eq + 1).trimmed();
    return true;
}

// The first match wins: of two sections with the same name, lookups and changes reach just the
// upper one.
qsizetype CPrivateProfile::FindSection(QByteArrayView section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        bool isSection = false;
        const QByteArray name = SectionName(m_lines[i], &isSection);
        if (isSection && SameName(name, section))
            return i;
    }
    return -1;
}

// Returns one past the section's last line: the next header, or the line count for the last
// section.
qsizetype CPrivateProfile::SectionEnd(qsizetype headerLine) const
{
    qsizetype i = headerLine + 1;
    for (; i < m_lines.size(); ++i) {
        bool isSection = false;
        SectionName(m_lines[i], &isSection);
        if (isSection)
            break;
    }
    return i;
}

qsizetype CPrivateProfile::FindKey(qsizetype headerLine, QByteArrayView key) const
{
    const qsizetype end = SectionEnd(headerLine);
    for (qsizetype i = headerLine + 1; i < end; ++i) {
        QByteArray k, v;
        if (KeyValue(m_lines[i], &k, &v) && SameName(k, key))
            return i;
    }
    return -1;
}

// A key that is present but empty gives an empty value, not the fallback. Callers that must tell
// the two apart pass "\n", which no stored line can hold once the file is split.
QByteArray CPrivateProfile::GetString(QByteArrayView section, QByteArrayView key, const QByteArray& fallback) const
{
    const qsizetype header = FindSection(section);
    if (header < 0)
        return fallback;
    const qsizetype at = FindKey(header, key);
    if (at < 0)
        return fallback;
    QByteArray k, v;
    // FindKey() has already parsed this line successfully, so the result needs no check.
    KeyValue(m_lines[at], &k, &v);
    return v;
}

int CPrivateProfile::GetInt(QByteArrayView section, QByteArrayView key, int fallback) const
{
    const QByteArray text = GetString(section, key, QByteArray());
    if (text.isEmpty())
        return fallback;
    qsizetype i = 0;
    bool negative = false;
    if (text[0] == '-' || text[0] == '+') {
        negative = text[0] == '-';
        ++i;
    }
    unsigned value = 0;
    // "12abc" gives 12, while "abc" stops at once and gives 0, not the fallback.
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10u + unsigned(text[i] - '0');
    return static_cast<int>(negative ? 0u - value : value);  // wraps like the unsigned sum, no overflow
}

bool CPrivateProfile::HasSection(QByteArrayView section) const { return FindSection(section) >= 0; }

QList<QByteArray> CPrivateProfile::Sections() const
{
    QList<QByteArray> names;
    for (const QByteArray& line : m_lines) {
        bool isSection = false;
        const QByteArray name = SectionName(line, &isSection);
        if (isSection)
            names.append(name);
    }
    return names;
}

QList<QByteArray> CPrivateProfile::SectionLines(QByteArrayView section) const
{
    QList<QByteArray> lines;
    const qsizetype header = FindSection(section);
    if (header < 0)
        return lines;
    const qsizetype end = SectionEnd(header);
    for (qsizetype i = header + 1; i < end; ++i) {
        const QByteArray t = m_lines[i].trimmed();
        if (!t.isEmpty() && !t.startsWith(';'))
            lines.append(t);
    }
    return lines;
}

void CPrivateProfile::SetString(QByteArrayView section, QByteArrayView key, const QByteArray& value)
{
    const QByteArray entry = key.toByteArray() + '=' + value;
    qsizetype header = FindSection(section);
    if (header < 0) {
        m_lines.append('[' + section.toByteArray() + ']');
        m_lines.append(entry);
        return;
    }
    const qsizetype at = FindKey(header, key);
    if (at >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and any blanks around
        // "=" go.
        m_lines[at] = entry;
        return;
    }
    // After the section's last non-blank line, so blank separators stay between sections.
    qsizetype insertAt = SectionEnd(header);
    // With the header at 0, a key at 1, a blank at 2 and the next header at 3, insertAt goes from
    // 3 to 2. It never passes the header, so an empty section gets its key right below it.
    while (insertAt - 1 > header && m_lines[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    m_lines.insert(insertAt, entry);
}
