/*
 * Converts a character to its status and condition lines and to and from its stored record. Record
 * and FromRecord are a pair: 17 tab-separated fields whose order must match on both sides, while
 * the status line has a layout of its own.
 */
#include "CCharacter.h"

#include "CItemCatalog.h"
#include "WorldText.h"

namespace world {

using WorldText::Number;

QByteArray CCharacter::StatusLine() const
{
    return "#status " + WorldText::Fixed(name, 31) + ' ' + Number(hp, 5) + ' ' + Number(hpMax, 5) + ' ' + Number(mp, 5)
        + ' ' + Number(mpMax, 5) + ' ' + Number(exp, 9) + ' ' + Number(gold, 5) + ' ' + Number(f, 5) + ' '
        + Number(w, 5) + ' ' + Number(m, 5) + ' ' + Number(c, 5);
}

QByteArray CCharacter::ConditionLine() const { return "#cond " + conditions; }

QByteArray CCharacter::Record() const
{
    QByteArrayList itemList;
    for (int item : items)
        itemList.append(QByteArray::number(item));
    // These 13 values sit between the two names and the two closing fields; FromRecord reads them
    // back by index.
    const QList<int> numbers{pos.x(), pos.y(), facing, hp, hpMax, mp, mpMax, exp, gold, f, w, m, c};
    QByteArrayList fields{id, name};
    for (int n : numbers)
        fields.append(QByteArray::number(n));
    fields.append(itemList.join(','));
    fields.append(conditions);
    return fields.join('\t');
}

// Builds a local character and copies it to out at the very end, so a rejected record leaves out
// untouched.
bool CCharacter::FromRecord(const QByteArray& record, CCharacter* out)
{
    const QByteArrayList fields = record.split('\t');
    if (fields.size() != 17 || !IsValidId(fields[0]) || !IsValidName(fields[1]))
        return false;
    CCharacter ch;
    ch.id = fields[0];
    ch.name = fields[1];
    int numbers[13];
    for (int i = 0; i < 13; ++i) {
        bool ok = false;
        numbers[i] = fields[2 + i].toInt(&ok);
        if (!ok)
            return false;
    }
    ch.pos = QPoint(numbers[0], numbers[1]);
    // Facing serves as an index into four directions.
    ch.facing = numbers[2] & 3;
    ch.hp = numbers[3];
    ch.hpMax = qMax(1, numbers[4]);
    ch.mp = numbers[5];
    ch.mpMax = qMax(1, numbers[6]);
    ch.exp = numbers[7];
    ch.gold = qMax(0, numbers[8]);
    ch.f = numbers[9];
    ch.w = numbers[10];
    ch.m = numbers[11];
    ch.c = numbers[12];
    // Numbers the catalogue lacks are dropped, because the commands use Find's result for carried
    // items without a null test.
    for (const QByteArray& item : fields[15].split(','))
        if (CItemCatalog::Find(item.toInt()))
            ch.items.append(item.toInt());
    if (fields[16].size() != ConditionCount)
        return false;
    for (int i = 0; i < ConditionCount; ++i)
        ch.Set(Condition(i), fields[16][i] == '*');
    *out = ch;
    return true;
}

// Plain letters and digits exclude the tabs and line breaks that would split a record.
bool CCharacter::IsValidName(QByteArrayView name)
{
    if (name.isEmpty() || name.size() > 31)
        return false;
    for (char ch : name)
        if (!((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')))
            return false;
    return true;
}

}  // namespace world
