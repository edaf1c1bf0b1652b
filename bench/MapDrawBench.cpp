// Draws a busy 7 x 7 map (every terrain code, three figures with balloons in most cells, 15 legend
// names, the caption) and prints the time per DrawMap and its ratio to one plain canvas copy.
#include "CDrawBitmap.h"
#include "CMapDisplay.h"
#include "MapFixtures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

using namespace MapFixtures;

namespace {

// Average over all runs, in microseconds: 1000 runs that take 2,000,000 ns together give 2.0.
double MicrosecondsPer(int runs, const auto& work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        work();
    return double(timer.nsecsElapsed()) / 1000.0 / runs;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir dir;
    // The names c0 to c5 must match the ones made with n % 6 below.
    for (int i = 0; i < 6; ++i)
        WriteCharacter(dir.filePath("CHARA"), "c" + QString::number(i), i + 1);
    WriteCharacter(dir.filePath("CHARA"), "PLAYER", 9);

    CMapDisplay display(dir.path());
    CMapPictures& pictures = display.Pictures();
    pictures.tileSheet.Attach(TileSheet());
    // The fill covers x 2 to 322 and y 42 to 301, which leaves a border of 2 pixels left and
    // right, 42 above and 3 below.
    QImage frame = BlockPicture(325, 305, 2);
    for (int y = 42; y < 302; ++y)
        for (int x = 2; x < 323; ++x)
            frame.setPixel(x, y, CDrawBitmap::kTeal);
    pictures.frame.Attach(frame);
    pictures.sky.Attach(SkyStrip());
    pictures.compass.Attach(BlockPicture(96, 24, 5));
    pictures.sunMoon.Attach(BlockPicture(68, 36, 6));
    pictures.balloons.Attach(BlockPicture(320, 64, 7));
    pictures.items.Attach(BlockPicture(256, 32, 8));

    display.Map57Line(Map7Cells('E', {" :+T_o@", "#HI=[{|", "x%/>:T_", "TTT__::", "TT_#x%=", "o>@:T::", "__:::++"},
                                {{QPoint(0, 0), char(0x18)},
                                 {QPoint(2, 2), char(0x38)},
                                 {QPoint(4, 4), char(0x58)},
                                 {QPoint(0, 2), char(0x28)},
                                 {QPoint(6, 6), char(0x70)}}));
    // n counts the filled cells and also numbers the names, so every cell brings new ones. The
    // test skips the 12 cells where row + column is 3, 7 or 11, so 37 cells get three figures
    // each, 111 in all.
    int n = 0;
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 7; ++column) {
            if ((row + column) % 4 == 3)
                continue;
            // Neighbouring sprite numbers, wrapping at six: n = 5 gives c5 and c0.
            const QByteArray a = "c" + QByteArray::number(n % 6), b = "c" + QByteArray::number((n + 1) % 6);
            QByteArray two = Map7Two(column, row, "Name" + QByteArray::number(n), "Other" + QByteArray::number(n));
            // The line holds two records, the second 68 bytes after the first, so each field is
            // written at its offset and again at 68 plus that offset. Each replacement is as long
            // as what it replaces; otherwise the fields behind it would move.
            two.replace(51, 2, "20");
            two.replace(54, a.size(), a);
            two.replace(68 + 51, 2, "42");
            two.replace(68 + 54, b.size(), b);
            two.replace(72, 2, "01");
            two.replace(68 + 72, 2, "01");
            display.Map57Line(two);
            display.Map57Line(Map7One(column, row, 'L', "Third" + QByteArray::number(n), "70", a, n % 2 == 0, "01"));
            ++n;
        }
    }
    display.Map57Line("#m57 .");
    display.SetCaption("Forest of Vorn");
    display.SetNameLine(true);

    const int runs = 1000;
    const QTime noon(12, 0);
    display.DrawMap(noon, true);  // warm the text caches
    // The two runs differ only in the label flag, so the difference between them is the cost of
    // the name labels.
    const double withLabels = MicrosecondsPer(runs, [&] { display.DrawMap(noon, true); });
    const double withoutLabels = MicrosecondsPer(runs, [&] { display.DrawMap(noon, false); });

    CDrawBitmap canvas;
    // Attached after the draws, so the copy used as the yardstick is of the finished map. It is
    // averaged over 20,000 runs, and a DrawMap of 50 us against a copy of 10 us would print as 5.0
    // plain copies.
    canvas.Attach(display.Canvas());
    QImage target(325, 305, QImage::Format_RGB32);
    const double copy = MicrosecondsPer(runs * 20, [&] { canvas.Draw(target, 0, 0); });

    std::printf("figures %d, legend names %zu\n", 3 * n, display.Model().Names().size());
    std::printf("DrawMap with name labels:    %8.1f us  = %5.1f plain copies\n", withLabels, withLabels / copy);
    std::printf("DrawMap without name labels: %8.1f us  = %5.1f plain copies\n", withoutLabels, withoutLabels / copy);
    std::printf("plain 325 x 305 copy:        %8.2f us\n", copy);
    return 0;
}
