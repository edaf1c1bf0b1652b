/*
 * Turns a world text into header data and a grid of characters, then answers questions about
 * squares. Parse hands each header line to ParseHeaderLine until a line reading "map"; what
 * follows is taken as rows. Checks that need the grid, such as whether the start is open ground,
 * wait until the last row is in, so header lines may come in any order. Parse adds to the lists it
 * finds, so each world needs a fresh object.
 */
#include "CWorldMap.h"

#include "CItemCatalog.h"
#include "WorldText.h"

#include <QFile>

namespace world {

namespace {

bool ReadPoint(const QList<QByteArray>& w, int at, QPoint* p)
{
    bool okX = false, okY = false;
    if (w.size() <= at + 1)
        return false;
    *p = QPoint(w[at].toInt(&okX), w[at + 1].toInt(&okY));
    return okX && okY;
}

// The words of a header line after the first n, joined again as written.
QByteArray Rest(const QByteArray& line, int n)
{
    // Runs of blanks become one, so each cut at the first blank drops one word: "land Old Town"
    // with n = 1 leaves "Old Town". Too few words leave an empty result.
    QByteArray rest = line.simplified();
    for (int i = 0; i < n; ++i) {
        const int blank = rest.indexOf(' ');
        rest = blank < 0 ? QByteArray() : rest.mid(blank + 1);
    }
    return rest;
}

}

int CWorldMap::FacingFromLetter(QByteArrayView letter)
{
    // The place in the string is the facing, so "S" gives 2. The size is tested before letter[0]
    // is read, which keeps an empty word from being indexed.
    static const char letters[] = "NESW";
    for (int i = 0; i < 4; ++i)
        if (letter.size() == 1 && letter[0] == letters[i])
            return i;
    return -1;
}

bool CWorldMap::Load(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = path + ": " + file.errorString();
        return false;
    }
    return Parse(file.readAll(), error);
}

bool CWorldMap::Parse(const QByteArray& text, QString* error)
{
    const QList<QByteArray> lines = text.split('\n');
    bool inMap = false;
    int lineNo = 0;
    for (QByteArray line : lines) {
        ++lineNo;
        if (line.endsWith('\r'))
            line.chop(1);
        if (inMap) {
            // An empty line takes up no y coordinate, but a line of blanks is a row. A leading '#'
            // marks a comment in the header only; here it is a map character.
            if (line.isEmpty())
                continue;
            m_rows.append(line);
            m_width = qMax(m_width, int(line.size()));
            continue;
        }
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#'))
            continue;
        if (trimmed == "map") {
            inMap = true;
            continue;
        }
        if (!ParseHeaderLine(trimmed.simplified().split(' '), trimmed, error)) {
            *error = QStringLiteral("line %1: %2").arg(lineNo).arg(*error);
            return false;
        }
    }
    m_height = int(m_rows.size());
    // Short rows are filled up so that Terrain can index every x below m_width. The filler '?'
    // counts as walkable, so these squares are open ground too.
    for (QByteArray& row : m_rows)
        row = row.leftJustified(m_width, '?');
    if (m_width == 0 || m_height == 0) {
        *error = QStringLiteral("the world has no map");
        return false;
    }
    // A world that names no start or arrival uses 0 0, which must then be open.
    if (!IsWalkable(m_start) || !IsWalkable(m_arrival)) {
        *error = QStringLiteral("the start and arrival squares must be open ground");
        return false;
    }
    for (const CFloorStart& f : m_floorStarts) {
        if (!IsWalkable(f.pos)) {
            *error = QStringLiteral("nothing can lie at %1 %2: it is not open ground").arg(f.pos.x()).arg(f.pos.y());
            return false;
        }
    }
    return true;
}

bool CWorldMap::ParseHeaderLine(const QList<QByteArray>& w, const QByteArray& line, QString* error)
{
    // The message is set ahead of the tests, so every early return below already has one. After
    // success *error still holds this text, so go by the return value.
    const QByteArray& key = w[0];
    *error = QStringLiteral("cannot read \"%1\"").arg(QString::fromUtf8(line));
    if (key == "land") {
        m_land = WorldText::Sjis(Rest(line, 1));
        return true;
    }
    if (key == "start" || key == "arrival") {
        QPoint p;
        if (!ReadPoint(w, 1, &p))
            return false;
        // A missing letter gives 0 and an unknown one -1, which qMax also turns into 0, north.
        const int facing = w.size() > 3 ? FacingFromLetter(w[3]) : 0;
        (key == "start" ? m_start : m_arrival) = p;
        (key == "start" ? m_startFacing : m_arrivalFacing) = qMax(0, facing);
        return true;
    }
    if (key == "portal" || key == "board" || key == "healer") {
        QPoint p;
        if (!ReadPoint(w, 1, &p))
            return false;
        (key == "portal" ? m_portal : key == "board" ? m_board : m_healer) = p;
        return true;
    }
    if (key == "item" || key == "gold") {
        // item X Y NUMBER / gold X Y AMOUNT
        CFloorStart f;
        bool ok = false;
        if (w.size() != 4 || !ReadPoint(w, 1, &f.pos))
            return false;
        (key == "item" ? f.item : f.gold) = w[3].toInt(&ok);
        // TidyFloor in the server reads the icon of a floor item without testing what Find
        // returns, so an unknown number has to be stopped here.
        if (!ok || (key == "item" ? !CItemCatalog::Find(f.item) : f.gold <= 0))
            return false;
        m_floorStarts.append(f);
        return true;
    }
    if (key == "area") {
        // area x1 y1 x2 y2 song tileset name...
        QPoint a, b;
        if (w.size() < 8 || !ReadPoint(w, 1, &a) || !ReadPoint(w, 3, &b))
            return false;
        // QRect takes both corners as inside: 2 2 to 4 4 covers 3 x 3 squares.
        m_areas.append({QRect(a, b), WorldText::Sjis(Rest(line, 7)), w[5], w[6]});
        return true;
    }
    if (key == "npc") {
        // npc sprite x y facing kind flags name... | talk...
        CWorldNpc npc;
        bool okKind = false;
        if (w.size() < 8 || !ReadPoint(w, 2, &npc.pos))
            return false;
        npc.sprite = w[1];
        npc.facing = qMax(0, FacingFromLetter(w[4]));
        npc.kind = w[5].toInt(&okKind, 16);
        // The flags are one word that must be present even when none applies; any word without L,
        // W or S, such as "-", will do. Left out, the first word of the name would be taken for
        // it.
        npc.large = w[6].contains('L');
        npc.wanders = w[6].contains('W');
        npc.merchant = w[6].contains('S');
        const QByteArray rest = Rest(line, 7);
        const int bar = rest.indexOf('|');
        npc.name = WorldText::Sjis(rest.left(bar < 0 ? rest.size() : bar).trimmed());
        npc.talk = bar < 0 ? QByteArray() : WorldText::Sjis(rest.mid(bar + 1).trimmed());
        if (!okKind)
            return false;
        m_npcs.append(npc);
        return true;
    }
    if (key == "creature") {
        // creature sprite count x1 y1 x2 y2 hp gold flags name...
        CCreatureSpawn s;
        QPoint a, b;
        if (w.size() < 11 || !ReadPoint(w, 3, &a) || !ReadPoint(w, 5, &b))
            return false;
        s.sprite = w[1];
        s.count = w[2].toInt();
        s.rect = QRect(a, b);
        // At least 1, because hpMax above 0 is what makes a figure a creature. A word that is no
        // number reads as 0 and so ends as 1 too.
        s.hp = qMax(1, w[7].toInt());
        s.gold = qMax(0, w[8].toInt());
        s.poisons = w[9].contains('P');
        s.name = WorldText::Sjis(Rest(line, 10));
        m_spawns.append(s);
        return true;
    }
    *error = QStringLiteral("unknown word \"%1\"").arg(QString::fromUtf8(key));
    return false;
}

char CWorldMap::Terrain(QPoint p) const
{
    if (!Contains(p))
        return '?';
    const char c = m_rows[p.y()][p.x()];
    return c == '.' ? ' ' : c;
}

bool CWorldMap::IsWalkableTerrain(char c)
{
    switch (c) {
    case ' ':
    case ':':
    case '+':
    case 'o':
    case '{':
    case '/':
    case '>':
    case '=':
    case '?': return true;
    default: return false;
    }
}

// Terrain gives '?' outside the world and '?' is walkable, so without Contains figures could step
// over the edge.
bool CWorldMap::IsWalkable(QPoint p) const { return Contains(p) && IsWalkableTerrain(Terrain(p)); }

const CWorldArea* CWorldMap::AreaAt(QPoint p) const
{
    // Where areas overlap the earlier one wins, so a small area inside a larger one has to be
    // listed before it.
    for (const CWorldArea& a : m_areas)
        if (a.rect.contains(p))
            return &a;
    return nullptr;
}

}  // namespace world
