#pragma once
// The inline markup of game text: "/*" settings "*/" tags set colour, size, style and font from
// their place to the end of the line; "/*.*/" resets. ParseMarkup strips the tags and records one run
// per setting. Works on Shift-JIS bytes; positions are byte offsets into the markup-free line.
#include <QByteArray>
#include <QString>

#include <array>

class CColorList;

struct MarkupRun
{
    enum Kind : int {
        Colour = 1,
        Size = 2,
        Bold = 3,
        Italic = 4,
        Underline = 5,
        Reset = 6,
        Font = 8,
        Plain = 9,
        Strike = 10,
    };

    int kind = 0;
    QByteArray face;   // Font
    int value1 = 0;    // red (Colour) or height in twips (Size)
    int value2 = 0;    // green
    int value3 = 0;    // blue
    int position = 0;  // byte offset in the markup-free line
};

class MarkupRunTable
{
public:
    static constexpr int kCapacity = 100;
    static constexpr int kMaxFaceBytes = 31;
    static constexpr int kNormalTwips = 180;
    static constexpr int kLargeTwips = 300;
    static constexpr int kSmallTwips = 140;

    explicit MarkupRunTable(const CColorList& colors) : m_colors(colors) { }

    // Fills the table from the line's tags and returns the line without them. Never fails: a line
    // whose first "*/" is missing or comes before its first "/*" is returned as it is from there on.
    QByteArray ParseMarkup(QByteArrayView line);
    // The same into out (emptied first, its room kept): a caller that reads line after line reuses it.
    void ParseMarkup(QByteArrayView line, QByteArray& out);
    // The markup-free bytes of ParseMarkup alone, the tags not read.
    static void StripMarkup(QByteArrayView line, QByteArray& out);
    // The same, decoding the markup-free line into text as it goes (both emptied first, their room
    // kept); TextPosition then gives each run's position in text. Each stretch between two run
    // positions is decoded on its own, so a bad byte never moves a run after it: text and positions
    // are those of decoding out piece by piece between the runs' byte positions.
    void ParseMarkup(QByteArrayView line, QByteArray& out, QString& text);
    // A run's position in the text of the last ParseMarkup with text, in UTF-16 units.
    int TextPosition(int index) const { return m_textPositions[index]; }

    int Count() const { return m_count; }
    const MarkupRun& Run(int index) const { return m_runs[index]; }
    const CColorList& Colors() const { return m_colors; }

    // The face name of "font=." and of unmarked text, "ＭＳ ゴシック" in Shift-JIS.
    static const QByteArray& BaseFace();

private:
    // The reading of ParseMarkup; table, when given, records the tags' runs.
    static void Scan(QByteArrayView line, QByteArray& out, MarkupRunTable* table);
    void ReadSettings(QByteArrayView content, int position);
    MarkupRun* AddRun(int kind, int position);
    // Reads one tag's content; true when it recorded a run.
    bool ReadTag(QByteArrayView content, int position);
    // text from out decoded piece by piece between the runs' byte positions.
    void DecodePieces(QByteArrayView out, QString& text);

    const CColorList& m_colors;
    std::array<MarkupRun, kCapacity> m_runs;
    std::array<int, kCapacity> m_textPositions{};
    QByteArray m_lastFace;
    int m_count = 0;
};
