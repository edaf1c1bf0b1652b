#pragma once
// What the status panel shows, read from the server's "#status" and "#cond" lines. Both lines have
// fixed byte columns; nothing in them is rejected, and nothing is read past the end of a line.
#include <QByteArray>
#include <QByteArrayView>

class CStatusValues
{
public:
    // A number field: digits count by their place in the field, a blank is a digit 0, any other
    // byte makes the field 0. A field cut by the end of the line is read from the bytes present.
    static int ReadNumberField(QByteArrayView line, int first, int width);
    // Width of a gauge bar for the full width 195; 0 for a maximum of 0 (not limited to 195).
    static int BarWidth(int current, int maximum);

    // The whole "#status" line.
    void ReadStatus(QByteArrayView line);
    // The whole "#cond" line: the condition text is rebuilt from the seven flags.
    void ReadConditions(QByteArrayView line);

    QByteArray name;  // 31 bytes of Shift-JIS, trailing blanks kept
    int hp = 1000, hpMax = 1000;
    int mp = 1000, mpMax = 1000;
    int experience = 0;
    int gold = 0;
    int fValue = 0, wValue = 0, mValue = 0, cValue = 0;
    QByteArray conditionText;  // Shift-JIS, e.g. " 毒 盲"
    bool statusRead = false;   // a "#status" line has come; until then the gauges show nothing
};
