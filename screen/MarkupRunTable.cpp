#include "MarkupRunTable.h"
#include "CColorList.h"

#include "core/Sjis.h"

namespace {

// Position of the pattern in out + in[from..], searching the join of the two as well; -1 if absent.
// Everything in out before its last byte is known to hold neither tag mark.
qsizetype FindMark(const QByteArray& out, QByteArrayView in, qsizetype from, const char* mark)
{
    if (!out.isEmpty() && from < in.size() && out.back() == mark[0] && in[from] == mark[1])
        return out.size() - 1;
    const qsizetype at = in.indexOf(QByteArrayView(mark, 2), from);
    return at < 0 ? -1 : out.size() + (at - from);
}

// A face cut to its byte limit keeps no half of a double-byte character.
QByteArray CutFace(QByteArray face)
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
    face.truncate(end);
    return face;
}

}

const QByteArray& MarkupRunTable::BaseFace()
{
    static const QByteArray face = Sjis::fromUnicode(u"ＭＳ ゴシック");
    return face;
}

QByteArray MarkupRunTable::ParseMarkup(QByteArrayView in)
{
    m_count = 0;
    // The working text is out followed by in[from..]; out only ever loses its last byte.
    QByteArray out;
    qsizetype from = 0;
    for (;;) {
        const qsizetype s = FindMark(out, in, from, "/*");
        const qsizetype e = FindMark(out, in, from, "*/");
        if (s < 0 || e < 0 || s > e)
            break;
        const qsizetype base = out.size();
        qsizetype contentStart;
        if (s >= base) {
            out.append(in.sliced(from, s - base));
            contentStart = from + (s - base) + 2;
        } else {
            out.chop(1);   // "/" of "/*" was the last byte kept
            contentStart = from + 1;
        }
        const qsizetype contentEnd = from + (e - base);
        const QByteArray content = contentEnd > contentStart
            ? in.sliced(contentStart, contentEnd - contentStart).toByteArray() : QByteArray();
        from = contentEnd + 2;
        if (content == ".")
            AddRun(MarkupRun::Reset, int(s));
        else
            ReadSettings(content, int(s));
    }
    out.append(in.sliced(from));
    return out;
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

void MarkupRunTable::ReadSettings(QByteArray content, int position)
{
    // Each key: the long form, else the short form once; every occurrence found is blanked out so
    // that the next search finds the next one.
    const auto forEach = [&content](const char* longKey, const char* shortKey, auto&& make) {
        qsizetype at = content.indexOf(longKey);
        qsizetype keyLength = qstrlen(longKey);
        if (at < 0) {
            at = content.indexOf(shortKey);
            keyLength = qstrlen(shortKey);
        }
        while (at >= 0) {
            make(QByteArrayView(content).sliced(at + keyLength));
            content[at] = ' ';
            at = content.indexOf(longKey);
            keyLength = qstrlen(longKey);
        }
    };

    forEach("color=", "cl=", [&](QByteArrayView value) {
        if (value.startsWith("+hp"))
            value = "dark green";
        else if (value.startsWith("-hp") || value.startsWith("-mp"))
            value = "red";
        else if (value.startsWith("+mp"))
            value = "blue";
        else if (value.startsWith("."))
            value = "black";
        if (MarkupRun* run = AddRun(MarkupRun::Colour, position))
            m_colors.FindColorByName(*run, value);
    });
    forEach("style=", "st=", [&](QByteArrayView value) {
        int kind = MarkupRun::Plain;
        if (value.startsWith("bold"))
            kind = MarkupRun::Bold;
        else if (value.startsWith("under"))
            kind = MarkupRun::Underline;
        else if (value.startsWith("strike"))
            kind = MarkupRun::Strike;
        else if (value.startsWith("italic"))
            kind = MarkupRun::Italic;
        AddRun(kind, position);
    });
    forEach("size=", "sz=", [&](QByteArrayView value) {
        int twips = kNormalTwips;
        if (value.startsWith("large"))
            twips = kLargeTwips;
        else if (value.startsWith("small"))
            twips = kSmallTwips;
        if (MarkupRun* run = AddRun(MarkupRun::Size, position))
            run->value1 = twips;
    });
    forEach("font=", "ft=", [&](QByteArrayView value) {
        if (MarkupRun* run = AddRun(MarkupRun::Font, position))
            run->face = value.startsWith(".") ? BaseFace() : CutFace(value.toByteArray());
    });
}
