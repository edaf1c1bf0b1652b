#include "MarkupRunTable.h"
#include "CColorList.h"

#include "core/Sjis.h"
#include "core/SjisTables.h"

#include <QVarLengthArray>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A face cut to its byte limit keeps no half of a double-byte character.
QByteArrayView CutFace(QByteArrayView face)
{
    if (face.size() <= MarkupRunTable::kMaxFaceBytes)
        return face;
    qsizetype end = 0;
    while (end < MarkupRunTable::kMaxFaceBytes) {
        const qsizetype step = Sjis::isLeadByte(static_cast<unsigned char>(face[end])) ? 2 : 1;
        if (end + step > MarkupRunTable::kMaxFaceBytes)
            break;
        end += step;
    }
    return face.first(end);
}

// startsWith for the few bytes of a key or a value, without a call.
constexpr bool Begins(QByteArrayView text, QByteArrayView prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (qsizetype i = 0; i < prefix.size(); ++i)
        if (text[i] != prefix[i])
            return false;
    return true;
}

// Any byte of word equal to byte (each byte of word below 0x80).
constexpr bool HasByte(std::uint64_t word, unsigned char byte)
{
    const std::uint64_t x = word ^ (0x0101010101010101ULL * byte);
    return ((x - 0x0101010101010101ULL) & ~x & 0x8080808080808080ULL) != 0;
}

}

const QByteArray& MarkupRunTable::BaseFace()
{
    static const QByteArray face = Sjis::fromUnicode(u"ＭＳ ゴシック");
    return face;
}

QByteArray MarkupRunTable::ParseMarkup(QByteArrayView in)
{
    QByteArray out;
    ParseMarkup(in, out);
    return out;
}

void MarkupRunTable::ParseMarkup(QByteArrayView in, QByteArray& out)
{
    m_count = 0;
    Scan(in, out, this);
}

void MarkupRunTable::StripMarkup(QByteArrayView in, QByteArray& out) { Scan(in, out, nullptr); }

void MarkupRunTable::Scan(QByteArrayView in, QByteArray& out, MarkupRunTable* table)
{
    // One pass. The working text is out followed by in[from..]: a tag cut out may join the byte
    // before it with the bytes after it into a new mark, and out only ever loses its last byte.
    // Everything in out before its last byte holds neither mark.
    out.resize(0);
    // Room for a line break the caller may add.
    out.reserve(in.size() + 1);
    const char* const p = in.data();
    const qsizetype n = in.size();
    qsizetype from = 0;
    for (;;) {
        // open: the "*" of the first "/*"; a "*/" before it ends the reading.
        qsizetype open = -1;
        const bool joined = !out.isEmpty() && from < n && out.back() == '/' && p[from] == '*';
        if (joined) {
            open = from;
        } else if (!out.isEmpty() && from < n && out.back() == '*' && p[from] == '/') {
            break;
        } else {
            // Every mark holds a "/": the search jumps from one to the next.
            for (qsizetype j = from; j + 1 < n;) {
                const void* slash = std::memchr(p + j, '/', size_t(n - j));
                if (!slash)
                    break;
                const qsizetype at = static_cast<const char*>(slash) - p;
                if (at > from && p[at - 1] == '*')
                    break;  // "*/" first
                if (at + 1 < n && p[at + 1] == '*') {
                    open = at + 1;
                    break;
                }
                j = at + 1;
            }
            if (open < 0)
                break;
        }
        // The first "*/" after the "/" of the open mark: its "*" may be the open mark's own.
        qsizetype close = open;
        while (close + 1 < n && !(p[close] == '*' && p[close + 1] == '/'))
            ++close;
        if (close + 1 >= n)
            break;
        qsizetype position;
        if (joined) {
            out.chop(1);
            position = out.size();
        } else {
            out.append(p + from, open - 1 - from);
            position = out.size();
        }
        const QByteArrayView content = close > open + 1 ? in.sliced(open + 1, close - open - 1) : QByteArrayView();
        from = close + 2;
        if (table)
            table->ReadTag(content, int(position));
    }
    out.append(in.sliced(from));
}

void MarkupRunTable::ParseMarkup(QByteArrayView in, QByteArray& out, QString& text)
{
    // The reading of ParseMarkup above with the decoding of Sjis::appendUnicode, byte by byte: a byte
    // that is neither a lead byte nor a mark is copied and decoded at once. The one step this cannot
    // follow is a tag that joins the "/" before it with the "*" after it into a new open mark, since
    // that takes back a byte already copied; such a line is read in two steps.
    m_count = 0;
    const qsizetype n = in.size();
    // Room for a line break the caller may add; never more bytes or characters than the line's bytes.
    out.reserve(n + 1);
    out.resize(n);
    text.reserve(n + 1);
    text.resize(n);
    const auto* const p = reinterpret_cast<const unsigned char*>(in.data());
    char* const outBegin = out.data();
    char* o = outBegin;
    char16_t* const textBegin = reinterpret_cast<char16_t*>(text.data());
    char16_t* t = textBegin;
    const auto pair = [](unsigned char lead, unsigned char trail) {
        return Sjis::Tables::kPairs[Sjis::Tables::LeadRow(lead) * Sjis::Tables::kTrailCount + (trail - 0x40)];
    };
    // Tags are read until a "*/" comes before the next "/*" or an "/*" is never closed.
    bool tags = true;
    // The last byte copied is a lead byte right before an open mark: whether it starts a pair depends
    // on what follows the tag (a run there cuts it off).
    bool leadWaits = false;
    qsizetype i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time while none of them is a mark (any, once tags are read no more).
        if (!leadWaits && p[i] < 0x80) {
            while (i + 8 <= n) {
                std::uint64_t word = 0;
                std::memcpy(&word, p + i, 8);
                if ((word & 0x8080808080808080ULL) != 0 || (tags && (HasByte(word, '/') || HasByte(word, '*'))))
                    break;
                std::memcpy(o, p + i, 8);
                for (int k = 0; k < 8; ++k)
                    t[k] = p[i + k];
                o += 8;
                t += 8;
                i += 8;
            }
            if (i == n)
                break;
        }
        const unsigned char b = p[i];
        const bool opens = tags && b == '/' && i + 1 < n && p[i + 1] == '*';
        if (leadWaits && !opens) {
            leadWaits = false;
            if (Sjis::isTrailByte(b)) {
                if (const char16_t c = pair(static_cast<unsigned char>(o[-1]), b)) {
                    *o++ = char(b);
                    *t++ = c;
                    ++i;
                    continue;
                }
            }
            *t++ = QChar::ReplacementCharacter;  // and b is read on its own
        }
        if (opens) {
            const qsizetype open = i + 1;
            qsizetype close = open;
            while (close + 1 < n && !(p[close] == '*' && p[close + 1] == '/'))
                ++close;
            if (close + 1 < n) {
                const int before = m_count;
                const QByteArrayView content =
                    close > open + 1 ? in.sliced(open + 1, close - open - 1) : QByteArrayView();
                i = close + 2;
                if (ReadTag(content, int(o - outBegin))) {
                    if (leadWaits) {
                        leadWaits = false;
                        *t++ = QChar::ReplacementCharacter;
                    }
                    for (int r = before; r < m_count; ++r)
                        m_textPositions[r] = int(t - textBegin);
                }
                if (o > outBegin && i < n) {
                    if (o[-1] == '/' && p[i] == '*') {
                        ParseMarkup(in, out);
                        DecodePieces(out, text);
                        return;
                    }
                    if (o[-1] == '*' && p[i] == '/')
                        tags = false;
                }
                continue;
            }
            // Never closed: the rest of the line is text.
            tags = false;
            if (leadWaits) {
                leadWaits = false;
                *t++ = QChar::ReplacementCharacter;
            }
        }
        *o++ = char(b);
        ++i;
        if (b < 0x80) {
            if (b == '*' && i < n && p[i] == '/')
                tags = false;
            *t++ = b;
        } else if (!Sjis::isLeadByte(b)) {
            *t++ = Sjis::Tables::kSingle[b - 0x80];
        } else if (i < n && Sjis::isTrailByte(p[i]) && pair(b, p[i])) {
            *o++ = char(p[i]);
            *t++ = pair(b, p[i]);
            ++i;
            // The pairs after it, at once: a pair is never a mark.
            while (i + 1 < n && Sjis::isLeadByte(p[i]) && Sjis::isTrailByte(p[i + 1])) {
                const char16_t c = pair(p[i], p[i + 1]);
                if (!c)
                    break;
                o[0] = char(p[i]);
                o[1] = char(p[i + 1]);
                o += 2;
                *t++ = c;
                i += 2;
            }
        } else if (tags && i + 1 < n && p[i] == '/' && p[i + 1] == '*') {
            leadWaits = true;
        } else {
            // A lead byte without its trail byte; what follows is read on its own.
            *t++ = QChar::ReplacementCharacter;
        }
    }
    if (leadWaits)
        *t++ = QChar::ReplacementCharacter;
    out.truncate(o - outBegin);
    text.truncate(t - textBegin);
}

void MarkupRunTable::DecodePieces(QByteArrayView out, QString& text)
{
    text.resize(0);
    qsizetype done = 0;
    for (int i = 0; i < m_count; ++i) {
        const qsizetype at = qBound<qsizetype>(done, m_runs[i].position, out.size());
        Sjis::appendUnicode(text, out.sliced(done, at - done));
        done = at;
        m_textPositions[i] = int(text.size());
    }
    Sjis::appendUnicode(text, out.sliced(done));
}

bool MarkupRunTable::ReadTag(QByteArrayView content, int position)
{
    const int before = m_count;
    if (content.size() == 1 && content[0] == '.')
        AddRun(MarkupRun::Reset, position);
    else
        ReadSettings(content, position);
    return m_count > before;
}

MarkupRun* MarkupRunTable::AddRun(int kind, int position)
{
    if (m_count >= kCapacity)
        return nullptr;
    MarkupRun& run = m_runs[m_count++];
    run = MarkupRun();
    run.kind = kind;
    run.position = position;
    return &run;
}

void MarkupRunTable::ReadSettings(QByteArrayView content, int position)
{
    if (m_count >= kCapacity)
        return;  // nothing more can be recorded

    // The settings in the order their runs are recorded. Each takes every occurrence of its long key
    // in order, or, when there is none, the first of its short key; a value is read as the bytes after
    // the key with the first byte of every key taken before it blanked out.
    enum Setting { SetColour, SetStyle, SetSize, SetFont, kSettings };
    static constexpr QByteArrayView kLong[kSettings] = {"color=", "style=", "size=", "font="};
    static constexpr QByteArrayView kShort[kSettings] = {"cl=", "st=", "sz=", "ft="};

    // One pass finds every key; no more can be taken than there is room for runs.
    const qsizetype room = kCapacity - m_count;
    QVarLengthArray<qsizetype, 8> longHits[kSettings];
    qsizetype shortHit[kSettings] = {-1, -1, -1, -1};
    const auto take = [&](int setting, qsizetype at) {
        const QByteArrayView rest = content.sliced(at);
        if (Begins(rest, kLong[setting])) {
            if (longHits[setting].size() < room)
                longHits[setting].append(at);
        } else if (shortHit[setting] < 0 && Begins(rest, kShort[setting])) {
            shortHit[setting] = at;
        }
    };
    for (qsizetype at = 0; at < content.size(); ++at) {
        switch (content[at]) {
        case 'c': take(SetColour, at); break;
        case 's':
            take(SetStyle, at);
            take(SetSize, at);
            break;
        case 'f': take(SetFont, at); break;
        default: break;
        }
    }

    // First bytes of the keys taken so far, and the start of a value with them blanked out: at most
    // what any setting reads of its value (a face is cut to kMaxFaceBytes).
    QVarLengthArray<qsizetype, 16> blanked;
    char window[kMaxFaceBytes + 1];
    const auto valueAt = [&](qsizetype start) {
        const qsizetype length = std::min<qsizetype>(sizeof window, content.size() - start);
        std::memcpy(window, content.data() + start, size_t(length));
        for (const qsizetype at : blanked) {
            if (at >= start && at < start + length)
                window[at - start] = ' ';
        }
        return QByteArrayView(window, length);
    };

    for (int setting = 0; setting < kSettings; ++setting) {
        QVarLengthArray<qsizetype, 8>& hits = longHits[setting];
        qsizetype keyLength = kLong[setting].size();
        if (hits.isEmpty() && shortHit[setting] >= 0) {
            hits.append(shortHit[setting]);
            keyLength = kShort[setting].size();
        }
        for (const qsizetype at : hits) {
            const qsizetype start = at + keyLength;
            switch (setting) {
            case SetColour: {
                // The first setting: nothing after its keys is blanked yet, and a colour name may be long.
                QByteArrayView value = content.sliced(start);
                if (Begins(value, "+hp"))
                    value = "dark green";
                else if (Begins(value, "-hp") || Begins(value, "-mp"))
                    value = "red";
                else if (Begins(value, "+mp"))
                    value = "blue";
                else if (Begins(value, "."))
                    value = "black";
                MarkupRun* run = AddRun(MarkupRun::Colour, position);
                if (!run)
                    return;
                m_colors.FindColorByName(*run, value);
                break;
            }
            case SetStyle: {
                const QByteArrayView value = valueAt(start);
                int kind = MarkupRun::Plain;
                if (Begins(value, "bold"))
                    kind = MarkupRun::Bold;
                else if (Begins(value, "under"))
                    kind = MarkupRun::Underline;
                else if (Begins(value, "strike"))
                    kind = MarkupRun::Strike;
                else if (Begins(value, "italic"))
                    kind = MarkupRun::Italic;
                if (!AddRun(kind, position))
                    return;
                break;
            }
            case SetSize: {
                const QByteArrayView value = valueAt(start);
                int twips = kNormalTwips;
                if (Begins(value, "large"))
                    twips = kLargeTwips;
                else if (Begins(value, "small"))
                    twips = kSmallTwips;
                MarkupRun* run = AddRun(MarkupRun::Size, position);
                if (!run)
                    return;
                run->value1 = twips;
                break;
            }
            case SetFont: {
                const QByteArrayView value = valueAt(start);
                MarkupRun* run = AddRun(MarkupRun::Font, position);
                if (!run)
                    return;
                if (Begins(value, ".")) {
                    run->face = BaseFace();
                } else {
                    // Lines of a flood name the same few faces: the last one is shared.
                    const QByteArrayView face = CutFace(value);
                    if (face.isEmpty() || face != m_lastFace)
                        m_lastFace = face.toByteArray();
                    run->face = m_lastFace;
                }
                break;
            }
            }
            blanked.append(at);
        }
    }
}
