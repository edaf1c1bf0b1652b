// Renders a sample 7 x 7 map and a surrounding map with the real pictures, for the docs:
//   MapSnapshot <folder with CHIP/ and CHARA/> <output folder>
#include "CMapDisplay.h"
#include "CSurroundMapDlg.h"
#include "MapFixtures.h"
#include "core/CVORNApp.h"
#include "core/Sjis.h"

#include <QApplication>
#include <QDir>

#include <cstdio>

using namespace MapFixtures;

namespace {

// The map lines are Shift-JIS bytes while the literals here are UTF-8, so Japanese names must pass
// through this first.
QByteArray J(const char* utf8) { return Sjis::fromUnicode(QString::fromUtf8(utf8)); }

QByteArray Figure(int column, int row, char facing, const QByteArray& name, const QByteArray& kind,
                  const QByteArray& sprite, bool large = false)
{
    return Map7One(column, row, facing, name, kind, sprite, large, "01");
}

}  // namespace

int main(int argc, char** argv)
{
    // Set before the application object is built, so the pictures can be rendered without a
    // display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: MapSnapshot <program folder> <output folder>\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QDir out(QString::fromLocal8Bit(argv[2]));

    CMapDisplay display(folder);
    display.LoadPictures();
    display.SetPlayerName("#name " + J("アリス"));
    display.Map57Line(Map7Cells('N', {"TTT:#{#", "TT:::::", "T:+:::o", ":__::+:", "___:::T", "__::+TT", ":::>:TT"},
                                {{QPoint(2, 1), char(0x70)}, {QPoint(5, 4), char(0x10)}, {QPoint(4, 6), char(0x08)}}));
    // Columns and rows count from 0, so this is the middle cell of the seven by seven. The name is
    // the same as the one given to SetPlayerName.
    display.Map57Line(Figure(3, 3, 'B', J("アリス"), "00", "PLAYER"));
    display.Map57Line(Figure(5, 2, 'L', J("灰色狼"), "20", "wolf"));
    display.Map57Line(Figure(5, 1, 'F', J("衛兵"), "00", "guard"));
    QByteArray slimes = Map7Two(4, 5, J("青スライム"), J("スライム"));
    // "slime" is exactly the five bytes it replaces, so the second record still starts at byte 68
    // and its sprite name at 122.
    slimes.replace(54, 5, "slime");
    slimes.replace(68 + 54, 5, "slime");
    slimes.replace(72, 2, "01");
    slimes.replace(68 + 72, 2, "01");
    display.Map57Line(slimes);
    display.Map57Line(Figure(6, 3, 'F', J("コウモリ"), "70", "bat"));
    display.Map57Line(Figure(2, 5, 'R', J("黒騎士"), "42", "knight", true));
    display.Map57Line("#m57 .");
    display.SetCaption(J("ヴォルンの森"));
    display.SetPlayerCondition("#cond  *    ");
    display.DrawMap(QTime(10, 30), true);
    display.StepAnimation();
    // Saves the canvas as DrawMap and one animation step left it. A failed save doesn't stop the
    // run; the second picture is still made and both results are printed at the end.
    const bool saved = display.Canvas().save(out.filePath("map-7x7.png"));

    CSurroundMapDlg dialog(J("港町"), J("アルド"));
    // Fifteen rows of fifteen characters, one a cell. '~' and '.' are used only in this table, for
    // sea and sand, and are translated below.
    const char* rows[15] = {"TTTTTT::::~~~~~", "TTTT::::+:~~~~~", "TT::::::::~~~~~", "T::##{##:::~~~~",
                            "T::#::|#::::~~~", "::::::::::..~~~", "+:::::::::..~~~", "::::####:::...~",
                            "::::#>%#::+...~", "::::##{#::::...", "TT::::::::::::.", "TTT::::++:::::.",
                            "TTTT::::::::@::", "TTTTT::::::@@::", "TTTTTT:::::::::"};
    for (int row = 0; row < 15; ++row) {
        // A row is a header and two characters a cell, 38 bytes in all. Row 0 starts "M 14 00
        // T.T.", and its sea cells become "_.".
        QByteArray text = "M 14 " + QByteArray::number(row).rightJustified(2, '0') + " ";
        for (int column = 0; column < 15; ++column) {
            char c = rows[row][column];
            const bool sea = c == '~', sand = c == '.';
            text += sea ? '_' : sand ? 'o' : c;
            // The second character of a cell is '.' except at row 7, column 9, where the cell
            // reads ":X". This '.' is not the table's sand, which has already become 'o'.
            text += row == 7 && column == 9 ? 'X' : '.';
        }
        dialog.AddRow(text);
    }
    const bool savedSurround = dialog.Picture().save(out.filePath("surround-map.png"));
    std::printf("%s %s\n", saved ? "map-7x7.png" : "map-7x7.png FAILED",
                savedSurround ? "surround-map.png" : "surround-map.png FAILED");
    // The exit code is 0 only when both pictures were saved, so a script can rely on it.
    return saved && savedSurround ? 0 : 1;
}
