#pragma once
// One adventurer of the practice world: what the character file keeps and what "#status" and "#cond"
// report.
#include <QByteArray>
#include <QList>
#include <QPoint>

namespace world {

struct CCharacter
{
    enum Condition { Poison, Paralysis, Fear, Confusion, Madness, Silence, Blindness, ConditionCount };

    QByteArray id;
    QByteArray name;
    QPoint pos;
    int facing = 0;
    int hp = 120, hpMax = 120;
    int mp = 40, mpMax = 40;
    int exp = 0;
    int gold = 200;
    int f = 12, w = 10, m = 8, c = 9;
    QList<int> items;                                         // item numbers of the catalogue
    QByteArray conditions = QByteArray(ConditionCount, '-');  // "*" where a condition holds

    QByteArray StatusLine() const;
    QByteArray ConditionLine() const;
    bool Has(Condition c) const { return conditions[c] == '*'; }
    void Set(Condition c, bool on) { conditions[c] = on ? '*' : '-'; }

    // One tab-separated line, for the character file and the hand-over to another instance.
    QByteArray Record() const;
    static bool FromRecord(const QByteArray& record, CCharacter* out);

    // Names are half-width letters and digits, at most 31 of them.
    static bool IsValidName(QByteArrayView name);
    // Identities are what this world assigns: letters and digits, at most 31.
    static bool IsValidId(QByteArrayView id) { return IsValidName(id); }
};

}  // namespace world
