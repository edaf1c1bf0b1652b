/*
 * Cuts the server's fixed-column lines into the values the panel draws and computes bar widths.
 * ReadStatus replaces the name and numbers, ReadConditions the condition text, so either line may
 * come first.
 */
#include "CStatusValues.h"

#include "core/Sjis.h"

#include <array>

namespace {

// Flag columns 6-12 of "#cond", in column order.
const std::array<QByteArray, 7>& ConditionMarks()
{
    // Converted to Shift-JIS once, on first use. Each mark starts with a blank that separates it
    // from the one before.
    static const std::array<QByteArray, 7> marks = {
        Sjis::fromUnicode(u" 毒"), Sjis::fromUnicode(u" 痺"), Sjis::fromUnicode(u" 恐"), Sjis::fromUnicode(u" 混"),
        Sjis::fromUnicode(u" 狂"), Sjis::fromUnicode(u" 黙"), Sjis::fromUnicode(u" 盲"),
    };
    return marks;
}

constexpr int kFirstConditionColumn = 6;

}  // namespace

int CStatusValues::ReadNumberField(QByteArrayView line, int first, int width)
{
    if (first < 0 || first >= line.size() || width <= 0)
        return 0;
    const QByteArrayView field = line.sliced(first, std::min<qsizetype>(width, line.size() - first));
    int value = 0;
    // A blank shifts like a zero: "1 5" gives 105. Nine digits, the widest field read here, still
    // fit an int.
    for (char c : field) {
        if (c == ' ')
            value *= 10;
        else if (c >= '0' && c <= '9')
            value = value * 10 + (c - '0');
        else
            return 0;
    }
    return value;
}

int CStatusValues::BarWidth(int current, int maximum)
{
    if (maximum == 0)
        return 0;
    // The product in 64 bits, so that no current value can overflow it.
    return int(qint64(current) * 195 / maximum);
}

void CStatusValues::ReadStatus(QByteArrayView line)
{
    statusRead = true;
    // Bytes 8 to 38; a shorter line gives a shorter or empty name.
    name = line.size() > 8 ? line.sliced(8, std::min<qsizetype>(31, line.size() - 8)).toByteArray() : QByteArray();
    hp = ReadNumberField(line, 40, 5);
    hpMax = ReadNumberField(line, 46, 5);
    mp = ReadNumberField(line, 52, 5);
    mpMax = ReadNumberField(line, 58, 5);
    experience = ReadNumberField(line, 64, 9);
    gold = ReadNumberField(line, 74, 5);
    fValue = ReadNumberField(line, 80, 5);
    wValue = ReadNumberField(line, 86, 5);
    mValue = ReadNumberField(line, 92, 5);
    cValue = ReadNumberField(line, 98, 5);
}

void CStatusValues::ReadConditions(QByteArrayView line)
{
    conditionText.clear();
    const auto& marks = ConditionMarks();
    for (int i = 0; i < int(marks.size()); ++i) {
        // Flag i sits in column 6 + i, so a "*" in column 8 adds the third mark.
        const int column = kFirstConditionColumn + i;
        if (column < line.size() && line[column] == '*')
            conditionText += marks[i];
    }
}
