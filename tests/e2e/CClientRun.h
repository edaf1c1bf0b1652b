#pragma once
// One test's run of the client: the two practice worlds in a fresh folder, and the client started on
// their run folder and connected with F1 as a player does.
#include "CDesktop.h"
#include "CPracticeWorlds.h"

#include <QTemporaryDir>

class CClientRun
{
public:
    // Starts the worlds on the world file, with these settings for the ready character.
    bool StartWorlds(const QString& worldFile, const QStringList& settings);
    // Starts the client on the worlds' run folder and waits for its main window.
    bool StartClient();
    // F1 in the main window.
    bool PressF1();
    // F1 in the main window; then the world has sent its first map (of 7 x 7 squares, or 5 x 5).
    bool Connect(bool size57 = true);
    // What went wrong, for the failure message.
    QString Error() const { return m_error; }

    QTemporaryDir dir;
    CPracticeWorlds worlds;
    CDesktop desk;

private:
    QString m_error;
};

// Declares a test's run (and its worlds and desk) and starts the worlds; skips without a display.
#define START_WORLDS(worldFile, settings)                                                                              \
    SKIP_WITHOUT_DISPLAY();                                                                                            \
    CClientRun run;                                                                                                    \
    [[maybe_unused]] CPracticeWorlds& worlds = run.worlds;                                                             \
    [[maybe_unused]] CDesktop& desk = run.desk;                                                                        \
    QVERIFY2(run.StartWorlds(worldFile, settings), qPrintable(run.Error()))

#define START_CLIENT() QVERIFY2(run.StartClient(), qPrintable(run.Error()))

#define LAUNCH(worldFile, settings)                                                                                    \
    START_WORLDS(worldFile, settings);                                                                                 \
    START_CLIENT()

#define CONNECT() QVERIFY2(run.Connect(), qPrintable(run.Error()))
