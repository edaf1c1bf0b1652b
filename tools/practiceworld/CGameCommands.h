#pragma once
// The command words of a player in the world: walking and turning, looking, fighting, things on the
// floor, the shop and other menus, spells, the notice board, money, talk and the small helpers
// ("#ulist", "lag", "help", "exit").
#include "CChoiceMenu.h"

#include <QByteArray>
#include <QList>
#include <QPoint>

namespace world {

class CWorldServer;
class CWorldSession;
struct CMobile;

class CGameCommands
{
public:
    CGameCommands(CWorldServer& server, CWorldSession& session);

    void Take(const QByteArray& line);

private:
    void Dispatch(const QByteArray& word, const QByteArray& rest, const QByteArray& line);
    void Go(const QByteArray& where);
    void Turn(const QByteArray& where);
    bool Step(int direction);
    void AfterMove(QPoint from);
    void Look();
    void Check();
    void Hit();
    void Get();
    void OpenMenu(CChoiceMenu::Kind kind);
    void Answer(const QByteArray& line);
    void Cast(const QByteArray& spell);
    void Read();
    void FinishWriting();
    void Erase();
    void Pay(const QByteArray& amount);
    void Talk(const QByteArray& line);
    void Shout(const QByteArray& text);
    void Act(const QByteArray& text);
    void Priv(const QByteArray& rest);
    void UserList();
    void Inventory();

    QPoint Ahead() const;
    bool AtBoard() const;
    void Say(const char* utf8);
    void Say(const QByteArray& sjis);
    void Hurt(int damage);

    CWorldServer& m_server;
    CWorldSession& m_session;
    bool m_spellAsked = false;
    bool m_writing = false;
    QList<QByteArray> m_written;
    CChoiceMenu m_menu;
};

}  // namespace world
