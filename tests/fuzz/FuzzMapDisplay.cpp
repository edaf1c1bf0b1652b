// A session's map directives ("#map", "#m57", "#name", "#cond", "#mapset", the "#ex-map size=40"
// answer) against real tile sheets and character pictures on disk, with one model kept across inputs;
// closing lines draw into the canvas as the map window does. FuzzMapLines covers the picture-less case.
#include "CMapDisplay.h"
#include "../map/MapFixtures.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

CMapDisplay* g_display = nullptr;

}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    static QTemporaryDir home;
    QDir folder(home.path());
    folder.mkpath(QStringLiteral("CHIP"));
    MapFixtures::TileSheet().save(folder.filePath(QStringLiteral("CHIP/default.bmp")), "BMP");
    MapFixtures::TileSheet(512, 48).save(folder.filePath(QStringLiteral("CHIP/town.bmp")), "BMP");
    MapFixtures::WriteCharacter(folder.filePath(QStringLiteral("CHARA")), QStringLiteral("PLAYER"), 1);
    MapFixtures::WriteCharacter(folder.filePath(QStringLiteral("CHARA")), QStringLiteral("knight"), 2);
    g_display = new CMapDisplay(home.path());
    g_display->LoadPictures();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // One model for the whole run, as in a session: state carries over from input to input.
    CMapDisplay& display = *g_display;
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    bool labels = false;
    int draws = 0;  // drawing is the slow part: a few per input are enough
    for (const QByteArray& line : input.split('\n')) {
        bool repaint = false;
        if (line.startsWith("#map "))
            repaint = display.MapLine(line);
        else if (line.startsWith("#m57"))
            repaint = display.Map57Line(line);
        else if (line.startsWith("#name"))
            display.SetPlayerName(line);
        else if (line.startsWith("#cond"))
            display.SetPlayerCondition(line);
        else if (line.startsWith("#mapset"))
            display.SetTileSet(line);
        else if (line.startsWith("#ex-map size=40"))
            display.ClearPlayerCondition();
        else if (line.startsWith("#ex-notice "))
            display.SetCaption(line.mid(11));
        else if (line == "step")
            display.StepAnimation();
        else if (line == "labels")
            labels = !labels;
        else if (line == "nameline")
            display.SetNameLine(!display.NameLine());
        if (repaint && ++draws <= 2)
            display.DrawMap(QTime(size % 24, size % 60), labels);
    }
    display.TimerStep();
    display.DrawMap(QTime(12, 0), labels);
    return 0;
}
