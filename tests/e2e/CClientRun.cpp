#include "CClientRun.h"

bool CClientRun::StartWorlds(const QString& worldFile, const QStringList& settings)
{
    if (!dir.isValid()) {
        m_error = "no temporary folder";
        return false;
    }
    return worlds.Start(dir.path(), worldFile, settings, &m_error);
}

bool CClientRun::StartClient() { return desk.StartClient(worlds.RunDir(), &m_error); }

bool CClientRun::PressF1()
{
    if (desk.Focus(desk.MainWindow()) && desk.Keys({"F1"}))
        return true;
    m_error = "F1 does not reach the main window";
    return false;
}

bool CClientRun::Connect(bool size57)
{
    if (!PressF1())
        return false;
    if (!worlds.WaitReceived(0, {"see"})) {
        m_error = "the client did not log in:\n" + QString::fromLatin1(worlds.Transcript(0));
        return false;
    }
    if (!worlds.WaitSent(0, size57 ? "#m57 ." : "#map .")) {
        m_error = "the world sent no map";
        return false;
    }
    return true;
}
