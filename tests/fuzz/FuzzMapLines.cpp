// Map directives as the server sends them ("#map", "#m57", "#cond", "#name", "#mapset",
// "#ex-eagleeye" rows and alias lines), one per input line, then the whole map drawn.
#include "CMapDisplay.h"
#include "CSurroundMap.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int argc = 1;
    static char name[] = "FuzzMapLines";
    static char* argv[] = {name, nullptr};
    // Runs once per process. The platform name has to be in the environment before the application
    // object is constructed, and argc and argv are static because Qt refers to them for as long as
    // that object lives.
    static QGuiApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    Q_UNUSED(app);

    CMapDisplay display(QStringLiteral("/nonexistent"));
    QImage sheet(600, 70, QImage::Format_RGB32);  // smaller than a real sheet on purpose
    sheet.fill(Qt::white);
    display.Pictures().tileSheet.Attach(sheet);
    QImage small(40, 30, QImage::Format_RGB32);
    small.fill(Qt::gray);
    display.Pictures().balloons.Attach(small);
    display.Pictures().items.Attach(small);
    CSurroundMap surround;
    CAliasList aliases;

    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const QByteArray& line : input.split('\n')) {
        if (line.startsWith("#m57")) {
            display.Map57Line(line);
        } else if (line.startsWith("#map")) {
            display.MapLine(line);
        } else if (line.startsWith("#cond")) {
            display.SetPlayerCondition(line);
        } else if (line.startsWith("#name")) {
            display.SetPlayerName(line);
        } else if (line.startsWith("#area")) {
            // Five bytes are dropped, the length of "#area", so the caption keeps a blank that
            // follows the keyword.
            display.SetCaption(line.mid(5));
        } else if (line.startsWith("M 14")) {
            surround.AddRow(line);
        } else if (line.startsWith("~")) {
            // The alias is added without its "~", but the whole line is then looked up with it.
            aliases.AddLine(line.mid(1));
            aliases.Translate(line);
        } else {
            // Any other line, an empty one included, advances the timers and flips the name line,
            // so the input decides when time passes between directives.
            display.TimerStep();
            display.StepAnimation();
            display.SetNameLine(!display.NameLine());
        }
    }
    // Drawn once, after all lines. The time is fixed, so a result doesn't depend on the clock.
    display.DrawMap(QTime(23, 30), true);
    return 0;
}
