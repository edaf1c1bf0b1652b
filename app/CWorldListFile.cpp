/*
 * Parses the INI text into sections of raw lines and puts it back together with as little change
 * as possible. FromBytes splits the lines and derives a World from each section; Replace changes
 * only that World and marks the section edited. ToBytes then copies unedited sections as they are
 * and has EditedLines merge the new values into the old lines of the others. Load and Save wrap
 * these two for files. Problem is the check to make before Insert or Replace, which do not check
 * by themselves.
 */
#include "CWorldListFile.h"

#include "core/AtomicFile.h"
#include "core/Sjis.h"

#include <QFile>
#include <QFileInfo>

namespace {

const QByteArray kLineEnd = "\r\n";

// A section header as the INI reader sees one: the trimmed line begins with "[", and the last "]"
// closes the name.
bool IsHeader(const QByteArray& text) { return text.trimmed().startsWith('['); }

// Searching for the last "]" keeps names that contain one: "[a]b]" gives "a]b". It also matters
// for Shift-JIS, where the second byte of a character can equal "]". Without any "]" the rest of
// the line is the name.
QByteArray HeaderName(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    const qsizetype close = t.lastIndexOf(']');
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

enum class Kind { Other, Description, Address, Port };

// The world-selection dialog compares the first bytes of the trimmed line, case-sensitively.
Kind KindOf(const QByteArray& text)
{
    // Only the prefix counts: "Line12=x" is a description line, "line12=x" is not. Whatever falls
    // under Other is preserved when the world is edited.
    const QByteArray t = text.trimmed();
    if (t.isEmpty() || t.startsWith(';'))
        return Kind::Other;
    if (t.startsWith("Line"))
        return Kind::Description;
    if (t.startsWith("Address"))
        return Kind::Address;
    if (t.startsWith("Port"))
        return Kind::Port;
    return Kind::Other;
}

// Splits at the first "=", so "Address=a=b" gives "a=b"; a line without one is its own value.
QByteArray ValueOf(const QByteArray& text)
{
    const QByteArray t = text.trimmed();
    const qsizetype eq = t.indexOf('=');
    return eq < 0 ? t : t.mid(eq + 1).trimmed();
}

// Lowercasing goes through Sjis because the second byte of a Shift-JIS character can equal an
// ASCII letter, and folding single bytes could make different names match.
bool SameName(const QByteArray& a, const QByteArray& b)
{
    return Sjis::toLower(a.trimmed()) == Sjis::toLower(b.trimmed());
}

bool HasLineBreak(const QByteArray& text) { return text.contains('\r') || text.contains('\n'); }

}

CWorldListFile CWorldListFile::FromBytes(QByteArrayView bytes)
{
    CWorldListFile file;
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        Line line;
        if (end < 0) {
            line.text = bytes.sliced(start).toByteArray();
            end = bytes.size();
        } else {
            line.text = bytes.sliced(start, end - start).toByteArray();
            line.terminator = "\n";
            // The line end is stored per line, so a file mixing "\n" and CR LF comes back
            // unchanged.
            if (line.text.endsWith('\r')) {
                line.text.chop(1);
                line.terminator = kLineEnd;
            }
        }
        start = end + 1;
        if (IsHeader(line.text))
            file.m_sections.append(Section{{line}, {}, false});
        else if (file.m_sections.isEmpty())
            file.m_preamble.append(line);
        else
            file.m_sections.last().lines.append(line);
    }
    // Worlds are read only after the split, when each section has all its lines.
    for (Section& section : file.m_sections)
        section.world = ReadWorld(section.lines);
    return file;
}

// Needs at least the header line. Description lines are taken in file order whatever their
// numbers; of several Address or Port lines the last wins.
CWorldListFile::World CWorldListFile::ReadWorld(const QList<Line>& lines)
{
    World world;
    world.name = HeaderName(lines.first().text);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        switch (KindOf(lines[i].text)) {
        case Kind::Description: world.description.append(ValueOf(lines[i].text)); break;
        case Kind::Address: world.address = ValueOf(lines[i].text); break;
        case Kind::Port: world.port = ValueOf(lines[i].text); break;
        case Kind::Other: break;
        }
    }
    return world;
}

// Numbers the description afresh from Line1, so gaps in the old numbering vanish once a world is
// edited.
QList<CWorldListFile::Line> CWorldListFile::WorldLines(const World& world)
{
    QList<Line> lines;
    for (qsizetype i = 0; i < world.description.size(); ++i)
        lines.append({"Line" + QByteArray::number(i + 1) + '=' + world.description[i], kLineEnd});
    lines.append({"Address=" + world.address, kLineEnd});
    lines.append({"Port=" + world.port, kLineEnd});
    return lines;
}

QList<CWorldListFile::Line> CWorldListFile::EditedLines(const Section& section)
{
    const Line& header = section.lines.first();
    QList<Line> lines;
    // An unchanged name keeps the original header line with its spacing and line end.
    if (HeaderName(header.text) == section.world.name)
        lines.append(header);
    else
        lines.append({'[' + section.world.name + ']', kLineEnd});
    bool written = false;
    for (qsizetype i = 1; i < section.lines.size(); ++i) {
        if (KindOf(section.lines[i].text) == Kind::Other) {
            // With Line1, X=1, Port in the section, the new Line, Address and Port lines go where
            // Line1 stood, X=1 follows, and the old Port is dropped.
            lines.append(section.lines[i]);
        } else if (!written) {
            lines.append(WorldLines(section.world));
            written = true;
        }
    }
    // No known line marked a place, so the new ones go right after the header, ahead of the kept
    // lines.
    if (!written) {
        const QList<Line> known = WorldLines(section.world);
        for (qsizetype i = 0; i < known.size(); ++i)
            lines.insert(1 + i, known[i]);
    }
    return lines;
}

// Changes no state, so saving twice gives the same bytes.
QByteArray CWorldListFile::ToBytes() const
{
    QList<Line> lines = m_preamble;
    for (const Section& section : m_sections)
        lines.append(section.edited ? EditedLines(section) : section.lines);
    QByteArray out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        out += lines[i].text;
        // A last line without an end that no longer comes last gets one.
        out += lines[i].terminator.isEmpty() && i + 1 < lines.size() ? kLineEnd : lines[i].terminator;
    }
    return out;
}

bool CWorldListFile::Load(const QString& path, QString* error)
{
    *this = CWorldListFile();
    // The list was emptied first, so each early return leaves no worlds from an earlier load.
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    QFile file(path);
    if (!info.isFile() || info.size() > kMaxFileBytes || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = info.isFile() && info.size() > kMaxFileBytes
                ? QStringLiteral("%1 は大きすぎます (%2 バイトまで)").arg(path).arg(kMaxFileBytes)
                : QStringLiteral("%1 を読めません: %2").arg(path, file.errorString());
        return false;
    }
    *this = FromBytes(file.read(kMaxFileBytes + 1));
    return true;
}

bool CWorldListFile::Save(const QString& path, QString* error) const
{
    return WriteFileAtomically(path, ToBytes(), error);
}

void CWorldListFile::Replace(int index, const World& world)
{
    Section& section = m_sections[index];
    // Accepting the box without a change leaves the section unedited and its lines untouched.
    if (section.world == world)
        return;
    section.world = world;
    section.edited = true;
}

// The section is not marked edited, as its lines already match the world. index may equal Count()
// to append.
void CWorldListFile::Insert(int index, const World& world)
{
    Section section;
    section.lines.append({'[' + world.name + ']', kLineEnd});
    section.lines.append(WorldLines(world));
    section.world = world;
    m_sections.insert(index, section);
}

void CWorldListFile::Remove(int index) { m_sections.removeAt(index); }

void CWorldListFile::Move(int from, int to) { m_sections.move(from, to); }

QString CWorldListFile::Problem(const World& world, int except) const
{
    if (world.name.trimmed().isEmpty())
        return QStringLiteral("名前が空です");
    // HeaderName trims on reading, so a name with outer blanks would come back different.
    if (HasLineBreak(world.name) || world.name.trimmed() != world.name)
        return QStringLiteral("名前の前後の空白と改行は使えません");
    for (int i = 0; i < Count(); ++i) {
        if (i != except && SameName(m_sections[i].world.name, world.name))
            return QStringLiteral("同じ名前のワールドがあります");
    }
    if (world.address.trimmed().isEmpty())
        return QStringLiteral("アドレスが空です");
    if (HasLineBreak(world.address))
        return QStringLiteral("アドレスに改行は使えません");
    for (const QByteArray& line : world.description) {
        if (HasLineBreak(line))
            return QStringLiteral("説明の行に改行は使えません");
    }
    // Five digits at most keep toInt from overflowing; 65536 passes here and fails the range test
    // below.
    bool digits = !world.port.isEmpty() && world.port.size() <= 5;
    for (const char c : world.port)
        digits = digits && c >= '0' && c <= '9';
    const int port = digits ? world.port.toInt() : 0;
    if (port < 1 || port > 65535)
        return QStringLiteral("ポート番号は 1 から 65535 までです");
    return QString();
}
