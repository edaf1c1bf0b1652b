/*
 * Carries out the lines a client sends for one session's character. Take first offers a line to
 * whatever is pending, a board text, a spell question or an open menu, and otherwise splits it for
 * Dispatch, which calls the matching handler or treats it as speech. Handlers change the character
 * in place, answer through Say, and send status or map through the session. Changes others may see
 * are reported to the server with Touch. The pending states live in members because they span
 * several lines.
 */
#include "CGameCommands.h"

#include "CItemCatalog.h"
#include "CMapEncoder.h"
#include "CWorldServer.h"
#include "CWorldSession.h"
#include "WorldText.h"

namespace world {

using WorldText::Sjis;

namespace {

// Indexed by facing. Each entry is a quarter turn to the right of the one before, so directions
// are added and wrapped with & 3.
const QPoint kStep[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
constexpr int kHearing = 7;  // squares within which speech and actions are heard

// Returns UTF-8, so callers convert it with Sjis before joining it to other text. A letter not
// listed reads as darkness.
const char* TerrainWords(char c)
{
    switch (c) {
    case ' ': return "土の地面";
    case ':': return "草地";
    case '+': return "花畑";
    case 'T': return "木";
    case '_': return "水";
    case 'o': return "芝生";
    case '@': return "岩";
    case '#': return "レンガの壁";
    case 'H': return "石の壁";
    case 'I': return "柵";
    case '=': return "氷";
    case '[': return "木の壁";
    case '{': return "扉";
    case '|': return "棚";
    case 'x': return "テーブル";
    case '%': return "ベッド";
    case '/': return "タイルの床";
    case '>': return "魔法陣";
    default: return "暗闇";
    }
}

// What a square shows, in Shift-JIS; on the snow sheet bare ground and grass lie under snow.
QByteArray SquareWords(const CWorldMap& map, QPoint p)
{
    const char c = map.Terrain(p);
    // The area may be null where the map defines none; the plain terrain words then apply.
    const CWorldArea* area = map.AreaAt(p);
    if (area && area->tileSet == "snow" && (c == ' ' || c == ':'))
        return Sjis(c == ' ' ? "雪の地面" : "雪原");
    return Sjis(TerrainWords(c));
}

// A choice key pressed with no menu open ("1" to "9", or "." to cancel) is not speech.
bool IsStrayChoice(const QByteArray& word)
{
    // Only a single digit counts; "10" with no menu open is still spoken.
    return word == "." || (word.size() == 1 && word[0] >= '1' && word[0] <= '9');
}

QByteArray ItemRow(const CItem& item, bool withPrice)
{
    QByteArray row = WorldText::Fixed(item.name, 14);
    if (withPrice)
        row += WorldText::Number(item.price, 4) + "gp";
    return row;
}

}

CGameCommands::CGameCommands(CWorldServer& server, CWorldSession& session) : m_server(server), m_session(session) { }

// Plain literals land here and are converted. Text already in Shift-JIS has to use the QByteArray
// overload, which sends it unchanged, or it would be converted twice.
void CGameCommands::Say(const char* utf8) { m_session.Send(Sjis(utf8)); }

void CGameCommands::Say(const QByteArray& sjis) { m_session.Send(sjis); }

QPoint CGameCommands::Ahead() const
{
    const CCharacter& ch = m_session.Character();
    return ch.pos + kStep[ch.facing & 3];
}

// The board can be used while standing on it or facing it.
bool CGameCommands::AtBoard() const
{
    const QPoint board = m_server.Map().Board();
    return m_session.Character().pos == board || Ahead() == board;
}

// The order of the tests decides who gets a line. While a text is being written even "go n" or a
// blank line is part of it, and only a lone "." ends it. Lines after the fiftieth are dropped
// without notice.
void CGameCommands::Take(const QByteArray& line)
{
    if (m_writing) {
        if (line == ".")
            FinishWriting();
        else if (m_written.size() < 50)
            m_written.append(line);
        return;
    }
    // A blank line leaves the question open; the next one with text is taken as the spell's name,
    // even if it looks like a command.
    if (m_spellAsked && !line.isEmpty()) {
        m_spellAsked = false;
        Cast(line.trimmed());
        return;
    }
    // An open menu takes the next number; other commands (the "look" that key 0 sends after "check")
    // leave it open.
    if (m_menu.IsOpen() && !line.isEmpty()) {
        if (line == ".") {
            m_menu.Close();
            return;
        }
        // Only the first character is checked, so lists such as "1,3" get through; Read judges the
        // rest.
        if (line[0] >= '0' && line[0] <= '9') {
            Answer(line);
            return;
        }
    }
    if (line.trimmed().isEmpty())
        return;
    // "go n" becomes word "go" and rest "n". The full line goes along too, since speech and "floor
    // item" need it uncut.
    const int blank = line.indexOf(' ');
    const QByteArray word = blank < 0 ? line : line.left(blank);
    const QByteArray rest = blank < 0 ? QByteArray() : line.mid(blank + 1);
    Dispatch(word, rest, line);
}

// Matches exact, case-sensitive words. The '*' test comes first because a shout needs no blank
// after the star. Whatever matches nothing is said aloud, so a mistyped command is heard by those
// nearby.
void CGameCommands::Dispatch(const QByteArray& word, const QByteArray& rest, const QByteArray& line)
{
    if (line.startsWith('*'))
        Shout(line.mid(1));
    else if (word == "go")
        Go(rest);
    else if (word == "turn")
        Turn(rest);
    else if (word == "look" || word == "see")
        Look();
    else if (word == "check")
        Check();
    else if (word == "hit")
        Hit();
    else if (word == "get")
        Get();
    else if (word == "put")
        OpenMenu(CChoiceMenu::Kind::Put);
    else if (word == "use")
        OpenMenu(CChoiceMenu::Kind::Use);
    else if (word == "buy")
        OpenMenu(CChoiceMenu::Kind::Shop);
    else if (word == "sort") {
        // Sorts by catalogue number, not by name.
        std::sort(m_session.Character().items.begin(), m_session.Character().items.end());
        Say("持ち物を並べ替えた。");
        Inventory();
    } else if (word == "items" || word == "inventory")
        Inventory();
    else if (word == "equip")
        Say("装備を整えた。");
    else if (word == "unequip")
        Say("装備を外した。");
    else if (word == "spells")
        Cast("List");
    else if (word == "cast") {
        if (rest.isEmpty()) {
            // Take hands the next line with text to Cast.
            m_spellAsked = true;
            Say("どの呪文を唱えますか？");
        } else {
            Cast(rest.trimmed());
        }
    } else if (word == "read")
        Read();
    else if (word == "write") {
        // Writing may begin anywhere; whether a board is at hand is checked when the text is
        // finished.
        m_writing = true;
        m_written.clear();
    } else if (word == "erase")
        Erase();
    else if (word == "board") {
        m_session.SetShowMarks(!m_session.ShowsMarks());
        Say(m_session.ShowsMarks() ? "看板の印を表示します。" : "看板の印を隠します。");
        m_session.SendMap();
    } else if (line == "floor item") {
        // Compares the whole line, so "floor" on its own remains speech.
        m_session.SetShowItems(!m_session.ShowsItems());
        Say(m_session.ShowsItems() ? "落ちている物を表示します。" : "落ちている物を隠します。");
        m_session.SendMap();
    } else if (word == "pay")
        Pay(rest);
    else if (word == "action")
        Act(rest);
    else if (word == "priv")
        Priv(rest);
    else if (word == "#ulist" || word == "who")
        UserList();
    else if (word == "lag")
        m_session.CheckLag();
    else if (word == "help") {
        Say("遊び方のページを開きます。");
        Say("#web http://127.0.0.1:" + QByteArray::number(m_server.HttpPort()) + "/help.html");
    } else if (word == "exit" || word == "quit")
        m_session.End(false);
    else if (!IsStrayChoice(word))
        Talk(line);
}

// An absolute letter also turns the character, while f, r, b and l step without changing the
// facing.
void CGameCommands::Go(const QByteArray& where)
{
    CCharacter& ch = m_session.Character();
    static const QByteArray relative = "frbl";  // forward, right, back, left
    const int absolute = CWorldMap::FacingFromLetter(where);
    int direction;
    if (absolute >= 0) {
        direction = absolute;
        ch.facing = absolute;
    } else if (where.size() == 1 && relative.contains(where[0])) {
        // The letter's place in "frbl" is the number of right turns to add: facing 3 with "r"
        // gives (3 + 1) & 3 = 0.
        direction = (ch.facing + int(relative.indexOf(where[0]))) & 3;
    } else {
        Say("go の後には f b l r か N E S W を書いてください。");
        return;
    }
    // Kept from before the step, because AfterMove reports the square that was left as well as the
    // new one.
    const QPoint from = ch.pos;
    if (!Step(direction)) {
        // A figure in the way is named before the terrain, which might itself be passable.
        if (const CMobile* m = m_server.MobileAt(ch.pos + kStep[direction]))
            Say(m->look.name + Sjis("が道をふさいでいる。"));
        else
            Say(Sjis("/*color=gray*/") + SquareWords(m_server.Map(), ch.pos + kStep[direction])
                + Sjis("があって進めない。/*.*/"));
        // Sent even though no step was taken, since an absolute letter may have changed the
        // facing.
        m_session.SendMap();
        return;
    }
    // Ice carries the walker on until it ends or something stands in the way.
    bool slid = false;
    // Terrain is tested before each further step, so the walker comes to rest on the first square
    // without ice, or on the ice in front of an obstacle.
    while (m_server.Map().Terrain(ch.pos) == '=' && Step(direction))
        slid = true;
    if (slid)
        Say("/*color=sky blue*/つるっと滑った！/*.*/");
    // Called once for the whole slide, so poison costs one point per move and not per square.
    AfterMove(from);
}

// Moves only if the target is free, and sends nothing; Go does the reporting, which lets it repeat
// the step on ice.
bool CGameCommands::Step(int direction)
{
    CCharacter& ch = m_session.Character();
    const QPoint to = ch.pos + kStep[direction & 3];
    if (m_server.IsBlocked(to))
        return false;
    ch.pos = to;
    return true;
}

// Settles what a move brings. Poison comes first and may send the character back to the start
// through Hurt, so each later test reads the position anew.
void CGameCommands::AfterMove(QPoint from)
{
    CCharacter& ch = m_session.Character();
    if (ch.Has(CCharacter::Poison))
        Hurt(1);
    // Refills both points and clears every condition, including the poison that has just taken its
    // toll.
    if (ch.pos == m_server.Map().Healer()) {
        ch.hp = ch.hpMax;
        ch.mp = ch.mpMax;
        ch.conditions.fill('-');
        Say("/*color=+hp*/魔法陣の光が体を癒した。/*.*/");
    }
    m_session.SendAreaNotices();
    m_session.SendStatus();
    m_session.SendMap();
    m_server.Touch({from, ch.pos});
    if (!m_server.FloorAt(ch.pos).items.isEmpty() || m_server.FloorAt(ch.pos).gold > 0)
        Say("足元に何か落ちている。");
    m_server.TidyFloor(ch.pos);
    // Comes last, after the status and map for the new square have been sent.
    if (ch.pos == m_server.Map().Portal())
        m_session.StartTransfer();
}

// A left turn adds 3, which equals minus 1 once wrapped, so the value never goes negative: facing
// 0 becomes 3. Any other word leaves the facing alone and sends no map.
void CGameCommands::Turn(const QByteArray& where)
{
    CCharacter& ch = m_session.Character();
    if (where == "l")
        ch.facing = (ch.facing + 3) & 3;
    else if (where == "r")
        ch.facing = (ch.facing + 1) & 3;
    else if (where == "b")
        ch.facing = (ch.facing + 2) & 3;
    else {
        Say("turn の後には l r b を書いてください。");
        return;
    }
    m_session.SendMap();
    m_server.Touch({ch.pos});
}

void CGameCommands::Look()
{
    const CCharacter& ch = m_session.Character();
    const CWorldArea* area = m_server.Map().AreaAt(ch.pos);
    // Outside the named areas the land's own name is used.
    const QByteArray where = area ? area->name : m_server.Land();
    Say(Sjis("/*color=dark green style=bold*/") + where + Sjis("/*.*/ ― 足元は") + SquareWords(m_server.Map(), ch.pos)
        + Sjis("、前には") + SquareWords(m_server.Map(), Ahead()) + Sjis("が見える。"));
    // Names the figures up to three squares away on both axes, a block of 7 by 7 around the
    // character.
    const QList<CViewFigure> near = m_server.FiguresFor(&m_session);
    QByteArrayList names;
    for (const CViewFigure& f : near)
        if (qAbs(f.pos.x() - ch.pos.x()) <= 3 && qAbs(f.pos.y() - ch.pos.y()) <= 3)
            names.append(f.name);
    if (!names.isEmpty())
        Say(Sjis("近くに ") + names.join(Sjis("、")) + Sjis(" がいる。"));
    m_session.SendMap();
}

// Reports just the first thing found: a figure ahead, a player ahead, the board, something
// underfoot, and finally the terrain ahead.
void CGameCommands::Check()
{
    const QPoint ahead = Ahead();
    if (CMobile* m = m_server.MobileAt(ahead)) {
        if (m->merchant) {
            Say(m->look.name + Sjis("「") + m->talk + Sjis("」"));
            // Greeting a merchant opens the shop at once, so the number typed next already counts
            // as a purchase.
            OpenMenu(CChoiceMenu::Kind::Shop);
        } else if (m->IsCreature()) {
            Say(Sjis("/*color=red*/") + m->look.name + Sjis("/*.*/ (HP ") + QByteArray::number(m->hp) + '/'
                + QByteArray::number(m->hpMax) + Sjis(") がこちらをにらんでいる。"));
        } else {
            Say(m->look.name + Sjis("「") + m->talk + Sjis("」"));
        }
        return;
    }
    for (CWorldSession* other : m_server.PlayersAt(ahead)) {
        Say(Sjis("冒険者 /*style=bold*/") + other->Character().name + Sjis("/*.*/ がいる。"));
        return;
    }
    if (AtBoard()) {
        Say("/*color=saddle brown*/掲示板がある。/*.*/ read で読み、write で書き込める。");
        return;
    }
    const CWorldServer::Floor& floor = m_server.FloorAt(m_session.Character().pos);
    if (!floor.items.isEmpty() || floor.gold > 0) {
        Say("足元に何か落ちている。get で拾える。");
        return;
    }
    Say(Sjis("前には") + SquareWords(m_server.Map(), ahead) + Sjis("がある。"));
}

// Takes hit points and, at zero or below, returns the character to the start with full hit points
// and no conditions. Gold, experience, items and magic points stay as they were. It sends no
// status; Hit and AfterMove do so afterwards.
void CGameCommands::Hurt(int damage)
{
    CCharacter& ch = m_session.Character();
    ch.hp -= damage;
    if (ch.hp > 0)
        return;
    Say("/*color=red style=bold*/あなたは倒れた…/*.*/ 気がつくと町の広場にいた。");
    // Saved before the position changes, so that both squares are reported.
    const QPoint from = ch.pos;
    ch.hp = ch.hpMax;
    ch.conditions.fill('-');
    ch.pos = m_server.Map().Start();
    ch.facing = m_server.Map().StartFacing();
    m_server.Touch({from, ch.pos});
    m_session.SendAreaNotices();
}

void CGameCommands::Hit()
{
    CCharacter& ch = m_session.Character();
    CMobile* m = m_server.MobileAt(Ahead());
    if (!m || !m->IsCreature()) {
        Say(m ? "その相手とは戦えない。" : "空振りした。");
        return;
    }
    // With f at 12 the bound is 7, so the draw is 0 to 6 and the damage 3 to 9. The added 1 keeps
    // the bound above zero for small f.
    const int damage = 3 + int(m_server.Random().bounded(ch.f / 2 + 1));
    m->hp -= damage;
    m->busyUntil = m_server.Now() + 4000;
    m->look.kind = 0x42;
    Say(Sjis("/*color=red*/") + m->look.name + Sjis("/*.*/に ") + QByteArray::number(damage)
        + Sjis(" のダメージを与えた。"));
    if (m->hp <= 0) {
        // Experience equals the creature's full hit points, however many blows it took.
        const int exp = m->hpMax;
        ch.exp += exp;
        Say(Sjis("/*style=bold*/") + m->look.name + Sjis("を倒した！/*.*/ ") + QByteArray::number(exp)
            + Sjis(" の経験を得た。"));
        // Nothing uses m after this call, and a beaten creature does not strike back.
        m_server.Kill(*m);
    } else {
        // Between 1 and 5 points.
        const int back = 1 + int(m_server.Random().bounded(5));
        Say(m->look.name + Sjis("の反撃！ /*color=-hp*/") + QByteArray::number(back) + Sjis(" のダメージ。/*.*/"));
        // One chance in three, drawn only for a poisonous creature and a character not yet
        // poisoned.
        if (m->poisons && !ch.Has(CCharacter::Poison) && m_server.Random().bounded(3) == 0) {
            ch.Set(CCharacter::Poison, true);
            Say("/*color=purple*/毒を受けた！/*.*/");
        }
        // Follows the poison, so a character who falls to this blow also loses the new condition,
        // as Hurt clears them all.
        Hurt(back);
    }
    m_session.SendStatus();
    m_session.SendMap();
    m_server.Touch({Ahead()});
}

// Picks up one thing per call: all the gold first, then single items, the last one laid down
// coming first.
void CGameCommands::Get()
{
    CCharacter& ch = m_session.Character();
    CWorldServer::Floor& floor = m_server.FloorAt(ch.pos);
    if (floor.gold > 0) {
        Say(Sjis("/*color=gold*/") + QByteArray::number(floor.gold) + Sjis(" gp/*.*/ を拾った。"));
        ch.gold += floor.gold;
        floor.gold = 0;
    } else if (!floor.items.isEmpty()) {
        const int item = floor.items.takeLast();
        ch.items.append(item);
        Say(CItemCatalog::Find(item)->name + Sjis("を拾った。"));
    } else {
        Say("ここには何も落ちていない。");
    }
    m_server.TidyFloor(ch.pos);
    m_session.SendStatus();
    m_server.Touch({ch.pos});
}

// Builds the rows in an order Answer relies on: shop rows follow the catalogue from number 1, and
// the other menus follow the pack.
void CGameCommands::OpenMenu(CChoiceMenu::Kind kind)
{
    const CCharacter& ch = m_session.Character();
    QList<QByteArray> rows;
    QByteArray title;
    if (kind == CChoiceMenu::Kind::Shop) {
        const CWorldArea* area = m_server.Map().AreaAt(ch.pos);
        // Trade needs a merchant on one of the four adjoining squares, or an area whose song is
        // "shop".
        bool nearMerchant = false;
        for (int d = 0; d < 4; ++d)
            if (const CMobile* m = m_server.MobileAt(ch.pos + kStep[d]))
                nearMerchant = nearMerchant || m->merchant;
        if (!nearMerchant && !(area && area->song == "shop")) {
            Say("ここには店がない。");
            return;
        }
        for (int n = 1; n <= CItemCatalog::Count(); ++n)
            rows.append(ItemRow(*CItemCatalog::Find(n), true));
        title = Sjis("/*color=saddle brown*/何をお買い求めですか？（番号で選んでください）/*.*/");
    } else {
        if (ch.items.isEmpty()) {
            Say("何も持っていない。");
            return;
        }
        for (int item : ch.items)
            rows.append(ItemRow(*CItemCatalog::Find(item), false));
        title = Sjis(kind == CChoiceMenu::Kind::Put ? "何を置きますか？" : "何を使いますか？");
    }
    // Replaces any menu still open, which also starts again at the first page.
    m_menu = CChoiceMenu(kind, title, rows);
    Say(QByteArray());  // keeps the title apart from what came before
    m_session.Send(m_menu.PageLines());
}

void CGameCommands::Answer(const QByteArray& line)
{
    CCharacter& ch = m_session.Character();
    // Read before Close, which resets the kind to None.
    const CChoiceMenu::Kind kind = m_menu.MenuKind();
    const CChoiceMenu::Answer answer = m_menu.Read(line);
    // A wrong number ends the menu; the player has to open it again.
    if (!answer.valid) {
        Say("その番号はありません。");
        m_menu.Close();
        return;
    }
    // Read has already turned the page, so this sends the new one and leaves the menu open.
    if (answer.nextPage) {
        m_session.Send(m_menu.PageLines());
        return;
    }
    m_menu.Close();
    if (kind == CChoiceMenu::Kind::Shop) {
        // Purchases run in the order answered, each checked against the gold then left. "3,3" buys
        // two of the same, and an item too dear is passed over while later ones may still succeed.
        for (int index : answer.picked) {
            const CItem* item = CItemCatalog::Find(index + 1);
            if (ch.gold < item->price) {
                Say(Sjis("お金が足りない。") + item->name + Sjis("は ") + QByteArray::number(item->price) + " gp.");
                continue;
            }
            ch.gold -= item->price;
            ch.items.append(item->number);
            Say(Sjis("/*color=saddle brown*/") + item->name + Sjis("/*.*/を買った。（")
                + QByteArray::number(item->price) + Sjis(" gp）"));
        }
    } else {
        // Highest index first, so the earlier indices stay valid while items leave the pack.
        QList<int> picked = answer.picked;
        std::sort(picked.begin(), picked.end(), std::greater<int>());
        // Sorting has put repeats side by side, as unique needs. Without this, "2,2" would remove
        // a second item, the one that moved into the gap.
        picked.erase(std::unique(picked.begin(), picked.end()), picked.end());
        for (int index : picked) {
            if (index >= ch.items.size())
                continue;
            const CItem* item = CItemCatalog::Find(ch.items[index]);
            if (kind == CChoiceMenu::Kind::Put) {
                m_server.FloorAt(ch.pos).items.append(item->number);
                ch.items.removeAt(index);
                Say(item->name + Sjis("を置いた。"));
            } else if (item->heals > 0 || item->curesPoison) {
                // Healing stops at the maximum. A cure with no healing still passes through here
                // and adds nothing.
                ch.hp = qMin(ch.hpMax, ch.hp + item->heals);
                if (item->curesPoison)
                    ch.Set(CCharacter::Poison, false);
                ch.items.removeAt(index);
                Say(Sjis("/*color=+hp*/") + item->name + Sjis("を使った。元気が出た。/*.*/"));
            } else {
                // The item stays in the pack.
                Say(item->name + Sjis("は今は使えない。"));
            }
        }
        m_server.TidyFloor(ch.pos);
        m_server.Touch({ch.pos});
    }
    m_session.SendStatus();
}

// Spell names match in any letter case. "list" costs nothing and is answered even under silence.
void CGameCommands::Cast(const QByteArray& spell)
{
    CCharacter& ch = m_session.Character();
    const QByteArray name = spell.toLower();
    if (name == "list") {
        Say("/*style=bold*/覚えている呪文/*.*/: Eagle Eye (5), Wizard Eye (3), Wizard Light (2), Search (2)");
        return;
    }
    // Names must be lower case here, since they are compared with the lowered input.
    const struct
    {
        const char* name;
        int cost;
    } spells[] = {{"eagle eye", 5}, {"wizard eye", 3}, {"wizard light", 2}, {"search", 2}};
    int cost = -1;
    for (const auto& s : spells)
        if (name == s.name)
            cost = s.cost;
    if (cost < 0) {
        Say(Sjis("「") + spell + Sjis("」という呪文は知らない。"));
        return;
    }
    // Silence gives the same answer as too few magic points.
    if (ch.Has(CCharacter::Silence) || ch.mp < cost) {
        Say("/*color=-mp*/MPが足りない。/*.*/");
        return;
    }
    // Paid before the effect, so a search that finds nothing still costs its 2 points.
    ch.mp -= cost;
    if (name == "eagle eye") {
        Say("/*color=violet*/鷲の目で辺りを見渡した。/*.*/");
        const QList<QPoint> marks = m_server.Marks();
        const CMapEncoder encoder(m_server.Map(), m_server.FloorIcons(), marks);
        m_session.Send(encoder.EagleEye(ch.pos));
    } else if (name == "wizard eye") {
        Say("/*color=violet*/魔法の目が開いた。/*.*/");
        Look();
    } else if (name == "wizard light") {
        Say("/*color=gold*/辺りが明るく照らされた。/*.*/");
    } else {
        // Looks only at the character's own square.
        const bool found = !m_server.FloorAt(ch.pos).items.isEmpty() || m_server.FloorAt(ch.pos).gold > 0;
        Say(found ? "足元に何かがある！" : "何も見つからなかった。");
    }
    m_session.SendStatus();
}

void CGameCommands::Read()
{
    if (!AtBoard()) {
        Say("ここに掲示板はない。");
        return;
    }
    m_session.Send(m_server.Board().ReadLines());
}

// Leaves writing mode before any test, so a refused text cannot trap the player in it. The text is
// discarded if the character has walked away from the board.
void CGameCommands::FinishWriting()
{
    m_writing = false;
    const QList<QByteArray> lines = m_written;
    m_written.clear();
    if (!AtBoard()) {
        Say("ここに掲示板はない。書いた紙は風に飛ばされてしまった。");
        return;
    }
    if (!m_server.Board().Add(m_session.Character().name, lines)) {
        Say("何も書かれていないので、掲示板には貼らなかった。");
        return;
    }
    // Saved only after Add has accepted the text.
    m_server.SaveBoard();
    Say("/*color=saddle brown*/掲示板に書き込んだ。/*.*/");
}

// Removes one text per call, the newest under this character's name, so repeating it works
// backwards through older ones.
void CGameCommands::Erase()
{
    if (!AtBoard()) {
        Say("ここに掲示板はない。");
        return;
    }
    if (!m_server.Board().EraseNewest(m_session.Character().name)) {
        Say("掲示板にあなたの書き込みはない。");
        return;
    }
    m_server.SaveBoard();
    Say("自分の書き込みを消した。");
}

void CGameCommands::Pay(const QByteArray& amount)
{
    CCharacter& ch = m_session.Character();
    bool ok = false;
    const int gold = amount.trimmed().toInt(&ok);
    // Zero and negative amounts are refused; "pay -50" would otherwise draw gold from the
    // receiver.
    if (!ok || gold <= 0) {
        Say("金額が正しくない。");
        return;
    }
    if (gold > ch.gold) {
        Say("お金が足りない。");
        return;
    }
    // A player ahead takes precedence over a figure on the same square. Creatures cannot be paid.
    const QList<CWorldSession*> players = m_server.PlayersAt(Ahead());
    const CMobile* m = m_server.MobileAt(Ahead());
    if (players.isEmpty() && (!m || m->IsCreature())) {
        Say("払う相手がいない。");
        return;
    }
    // Another player is credited with the same sum; paid to a figure, the gold simply leaves the
    // game.
    ch.gold -= gold;
    if (!players.isEmpty()) {
        CWorldSession* to = players.first();
        to->Character().gold += gold;
        to->Send(ch.name + Sjis("から /*color=gold*/") + QByteArray::number(gold) + Sjis(" gp/*.*/ を受け取った。"));
        to->SendStatus();
        Say(to->Character().name + Sjis("に /*color=gold*/") + QByteArray::number(gold) + Sjis(" gp/*.*/ 払った。"));
    } else {
        Say(m->look.name + Sjis("に /*color=gold*/") + QByteArray::number(gold)
            + Sjis(" gp/*.*/ 払った。「ありがとう！」"));
    }
    m_session.SendStatus();
}

void CGameCommands::Talk(const QByteArray& line)
{
    const CCharacter& ch = m_session.Character();
    m_server.Tell(ch.pos, kHearing, Sjis("/*style=bold*/") + ch.name + Sjis("/*.*/「") + line + Sjis("/*.*/」"));
}

void CGameCommands::Shout(const QByteArray& text)
{
    const CCharacter& ch = m_session.Character();
    // Passes -1 where speech and actions pass kHearing.
    m_server.Tell(ch.pos, -1, Sjis("/*color=purple style=bold*/") + ch.name + Sjis("の叫び/*.*/：") + text);
}

void CGameCommands::Act(const QByteArray& text)
{
    const CCharacter& ch = m_session.Character();
    m_server.Tell(ch.pos, kHearing, Sjis("/*color=sienna*/* ") + ch.name + ' ' + text + "/*.*/");
}

// "priv 3 hello" sends "hello" to player 3. If the first word is no number, the lookup is skipped
// and the sender is told there is no such player.
void CGameCommands::Priv(const QByteArray& rest)
{
    const int blank = rest.indexOf(' ');
    bool ok = false;
    const int number = rest.left(blank < 0 ? rest.size() : blank).toInt(&ok);
    CWorldSession* to = ok ? m_server.PlayerByNumber(number) : nullptr;
    if (!to) {
        Say("その番号の冒険者はいない。");
        return;
    }
    const QByteArray text = blank < 0 ? QByteArray() : rest.mid(blank + 1);
    // Bold marks the message for a receiver who attends to private talk; others still get it in
    // the plain colour.
    const QByteArray mark = to->AttendsPriv() ? Sjis("/*color=magenta style=bold*/") : Sjis("/*color=magenta*/");
    to->Send(mark + m_session.Character().name + Sjis("からの私語/*.*/：") + text);
    Say(Sjis("/*color=magenta*/") + to->Character().name + Sjis("への私語/*.*/：") + text);
}

void CGameCommands::UserList()
{
    QList<QByteArray> lines;
    // Numbers are padded to four digits, as in "#user 0003", which keeps the columns even.
    for (const CWorldSession* s : m_server.Players())
        lines.append("#user " + QByteArray::number(s->Number()).rightJustified(4, '0') + ' ' + s->Character().name);
    m_session.Send(lines);
}

void CGameCommands::Inventory()
{
    const CCharacter& ch = m_session.Character();
    QByteArrayList names;
    // Relies on every carried number being in the catalogue, which FromRecord ensures for loaded
    // characters.
    for (int item : ch.items)
        names.append(CItemCatalog::Find(item)->name);
    Say(Sjis("持ち物: ") + (names.isEmpty() ? Sjis("なし") : names.join(Sjis("、"))) + Sjis("　所持金: ")
        + QByteArray::number(ch.gold) + " gp");
}

}  // namespace world
