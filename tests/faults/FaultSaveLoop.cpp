// Saves one of two states after the other until it is killed: "FaultSaveLoop profile FILE" through
// CCharacterProfile::Save, "FaultSaveLoop ini FOLDER" through CVORNApp::SaveShutdownSettings.
// Prints one line after each save.
#include "SaveLoopStates.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication qt(argc, argv);
    if (argc != 3)
        return 2;
    const QByteArray mode = argv[1];
    const QString target = QString::fromLocal8Bit(argv[2]);
    const CCharacterProfile profiles[2] = {SaveLoopStates::Profile(0), SaveLoopStates::Profile(1)};
    CVORNApp& app = theApp();
    app.SetProgramFolder(target);
    for (long round = 0;; ++round) {
        const int state = int(round % 2);
        bool saved;
        if (mode == "profile") {
            saved = profiles[state].Save(target);
        } else {
            SaveLoopStates::ApplyIni(app, state);
            saved = app.SaveShutdownSettings();
        }
        if (!saved)
            return 1;
        std::puts("saved");
        std::fflush(stdout);
    }
}
