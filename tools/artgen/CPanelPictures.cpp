/*
 * Paints the status panel's pictures in code: stone background, gauge frame and bars, page frames,
 * keypad and chat buttons. Each public method makes its own canvas, paints it from back to front
 * and returns it flattened with teal, so the methods share no changing state and can run in any
 * order. Later strokes cover earlier ones, so the order inside a method matters. Several pictures
 * are strips that hold variants side by side or stacked, such as normal and pressed buttons.
 */
#include "CPanelPictures.h"

#include "CArtCanvas.h"
#include "CArtRandom.h"
#include "CPixelFont.h"

#include <array>

namespace artgen {

namespace {

constexpr QRgb kGold = qRgb(230, 186, 72);
constexpr QRgb kGoldLight = qRgb(255, 232, 140);
constexpr QRgb kGoldDark = qRgb(150, 102, 36);
constexpr QRgb kOutline = qRgb(24, 20, 28);
constexpr QRgb kPaper = qRgb(232, 220, 186);

// A raised (or pressed) bevelled face.
void Bevel(CArtCanvas& c, int x, int y, int w, int h, QRgb face, bool pressed)
{
    c.FillRect(x, y, w, h, face);
    const QRgb hi = Shade(face, 50), lo = Shade(face, -60);
    // Swapping hi and lo turns a raised face into a sunken one. The two corners where light and
    // dark meet take the colour of the bottom and right lines, because those are drawn last.
    c.HLine(x, x + w - 1, y, pressed ? lo : hi);
    c.VLine(x, y, y + h - 1, pressed ? lo : hi);
    c.HLine(x, x + w - 1, y + h - 1, pressed ? hi : lo);
    c.VLine(x + w - 1, y, y + h - 1, pressed ? hi : lo);
    if (!pressed) {
        c.HLine(x + 1, x + w - 2, y + h - 2, Shade(face, -28));
        c.VLine(x + w - 2, y + 1, y + h - 2, Shade(face, -28));
    } else {
        c.HLine(x + 1, x + w - 2, y + 1, Shade(face, -30));
        c.VLine(x + 1, y + 1, y + h - 2, Shade(face, -30));
    }
}

// Engraved caption: dark letters with a light line under them.
void Caption(CArtCanvas& c, int x, int y, int w, int h, const QString& text, QRgb ink, int scale = 1)
{
    // The light copy sits one row lower and must come first, so that the ink covers it and just
    // the lower rims stay visible.
    CPixelFont::DrawCentred(c, x, y + 1, w, h, text, Shade(ink, 120), scale);
    CPixelFont::DrawCentred(c, x, y, w, h, text, ink, scale);
}

// Builds a frame three pixels thick from nested rings: outline, highlight, plain gold. The dark
// strokes overwrite the bottom and right of the highlight ring, so they must follow it.
void GoldFrame(CArtCanvas& c, int x, int y, int w, int h)
{
    c.FrameRect(x, y, w, h, kOutline);
    c.FrameRect(x + 1, y + 1, w - 2, h - 2, kGoldLight);
    c.HLine(x + 2, x + w - 2, y + h - 2, kGoldDark);
    c.VLine(x + w - 2, y + 2, y + h - 2, kGoldDark);
    c.FrameRect(x + 2, y + 2, w - 4, h - 4, kGold);
}

}  // namespace

QImage CPanelPictures::Background()
{
    // Dark blue stone, courses of 17 rows: twelve courses make the 204-row repeat.
    CArtCanvas c(325, 205);
    for (int y = 0; y < 205; ++y) {
        // Row 204 counts as row 0 again, and the hashes use yy, so the last row equals the first.
        // Twelve courses is an even number, so the half-block shift of odd courses also fits at
        // the seam. For x = 25, y = 20: course 1, r = 3, xx = 45, which is column 5 of block 1.
        const int yy = y % 204, course = yy / 17, r = yy % 17;
        for (int x = 0; x < 325; ++x) {
            const int xx = x + (course % 2) * 20;
            const int block = xx / 40, bx = xx % 40;
            QRgb col = Shade(qRgb(52, 58, 80), int(CArtRandom::Hash(block, course, 134) % 14) - 7);
            if (CArtRandom::Hash(x, yy, 135) % 7 == 0)
                col = Shade(col, -6);
            if (r == 16 || bx == 39)
                col = qRgb(26, 28, 42);
            else if (r == 0 || bx == 0)
                col = Shade(col, 18);
            else if (r == 15 || bx == 38)
                col = Shade(col, -14);
            c.Plot(x, y, col);
        }
    }
    return c.Flattened(kTeal);
}

QImage CPanelPictures::GaugeFrame()
{
    CArtCanvas c(255, 51);
    Bevel(c, 0, 0, 255, 51, qRgb(70, 66, 86), false);
    GoldFrame(c, 0, 0, 255, 51);
    // troughs for the bars: the bars are drawn at (42, 6) and (42, 26), 195 x 15
    for (int k = 0; k < 2; ++k) {
        // The troughs start at rows 6 and 26. A 197 x 17 outline box holds a 195 x 15 hollow, so a
        // bar has one pixel of rim all round; the light line at y + 16 lies just below the box.
        const int y = 6 + 20 * k;
        c.FillRect(41, y - 1, 197, 17, kOutline);
        c.FillRect(42, y, 195, 15, qRgb(16, 14, 24));
        c.HLine(41, 237, y + 16, Shade(qRgb(70, 66, 86), 50));
        const QRgb ink = k == 0 ? qRgb(255, 110, 96) : qRgb(110, 170, 255);
        CPixelFont::Draw(c, 12, y + 1, k == 0 ? "HP" : "MP", kOutline, 2);
        CPixelFont::Draw(c, 11, y, k == 0 ? "HP" : "MP", ink, 2);
    }
    return c.Flattened(kTeal);
}

QImage CPanelPictures::GaugeBars()
{
    CArtCanvas c(195, 30);
    const std::array<QRgb, 15> hp = {qRgb(255, 190, 170), qRgb(255, 140, 120), qRgb(250, 96, 80), qRgb(240, 70, 60),
                                     qRgb(230, 56, 48),   qRgb(220, 48, 40),   qRgb(210, 42, 36), qRgb(200, 38, 34),
                                     qRgb(190, 34, 30),   qRgb(178, 30, 28),   qRgb(166, 28, 26), qRgb(150, 24, 24),
                                     qRgb(134, 20, 22),   qRgb(116, 16, 20),   qRgb(90, 12, 16)};
    for (int y = 0; y < 15; ++y)
        for (int x = 0; x < 195; ++x) {
            const QRgb r = hp[y];
            // The lower bar is derived from the upper by swapping red and blue and lifting green.
            // The first row (255, 190, 170) gives red 170 / 2 + 10 = 95, green 142 + 31 = 173 and
            // blue 255.
            const QRgb b = qRgb(qBlue(r) / 2 + 10, qGreen(r) * 3 / 4 + qRed(r) / 8, qRed(r));
            // A tick closes each group of 13 columns: 195 / 13 = 15 ticks, at 12, 25 and so on up
            // to 194.
            const bool tick = x % 13 == 12 && y > 1 && y < 13;
            c.Plot(x, y, tick ? Shade(r, -40) : r);
            c.Plot(x, 15 + y, tick ? Shade(b, -40) : b);
        }
    return c.Flattened(kTeal);
}

QImage CPanelPictures::PageFrames()
{
    CArtCanvas c(259, 195);
    // The body (rows 17-114 of the move page; rows 40-114 serve all pages).
    auto body = [&](int top, int rows, int firstRow) {
        // Texture and border depend on r, the page row, and not on where the piece lands in the
        // picture. That lets the three page heads (rows 17 to 39) fit the one shared lower part
        // (rows 40 to 114) without a visible seam.
        for (int y = 0; y < rows; ++y) {
            const int r = firstRow + y;  // row within a full page, 17 = top edge
            for (int x = 0; x < 259; ++x) {
                QRgb col = kPaper;
                if (CArtRandom::Hash(x, r, 139) % 11 == 0)
                    col = Shade(col, -8);
                // The highlight is tested before the shadow, so it wins at the top right and
                // bottom left corners of the second ring.
                if (x < 3 || x > 255 || r > 111 || r < 20)
                    col = (x == 0 || x == 258 || r == 114 || r == 17) ? kOutline
                        : (x == 1 || r == 18)                         ? kGoldLight
                        : (x == 257 || r == 113)                      ? kGoldDark
                                                                      : kGold;
                c.Plot(x, top + y, col);
            }
        }
    };
    // Tab row: three tabs over the first 17 rows, the chosen one joined to the body.
    const struct
    {
        int left, right;
        const char* label;
    } tabs[] = {{6, 92, "Move"}, {93, 175, "State"}, {176, 258, "Chat"}};
    // Paints 40 rows: 17 of tabs and 23 of page head. The calls below put head 0 at row 0, the
    // shared body at 40 and heads 1 and 2 at 115 and 155, which adds up to 195. The body comes
    // first because the tabs reach one row into it.
    auto tabRow = [&](int top, int chosen) {
        body(top + 17, 23, 17);
        for (int i = 0; i < 3; ++i) {
            const bool on = i == chosen;
            // right is one past the tab's last column: the first tab covers 6 to 91, and column 92
            // stays a gap.
            const int l = tabs[i].left, r = tabs[i].right - 1;
            const int t = on ? 0 : 3;
            const QRgb face = on ? kPaper : qRgb(150, 140, 120);
            for (int y = t; y < 18; ++y)
                for (int x = l; x <= r; ++x) {
                    const int cut = y - t < 3 ? 3 - (y - t) : 0;  // rounded top corners
                    if (x < l + cut || x > r - cut)
                        continue;
                    QRgb col = face;
                    if (y == t || x == l + cut || x == r - cut)
                        col = kOutline;
                    else if (y == t + 1 || x == l + cut + 1)
                        col = on ? kGoldLight : Shade(face, 30);
                    else if (x == r - cut - 1)
                        col = on ? kGoldDark : Shade(face, -30);
                    // Row 17 is the body's top edge. A tab that is not chosen redraws the outline
                    // there, so the page stays closed below it.
                    if (y >= 17 && !on)
                        col = (y == 17) ? kOutline : kGoldLight;
                    c.Plot(x, top + y, col);
                }
            if (on)  // open the body's top edge under the chosen tab
                for (int y = 17; y < 20; ++y)
                    for (int x = l + 2; x <= r - 2; ++x)
                        c.Plot(x, top + y, kPaper);
            const QRgb ink = on ? qRgb(60, 40, 30) : qRgb(70, 64, 56);
            Caption(c, l, top + t + 2, r - l + 1, 14 - t, tabs[i].label, ink);
        }
    };
    tabRow(0, 0);
    body(40, 75, 40);
    tabRow(115, 1);
    tabRow(155, 2);
    return c.Flattened(kTeal);
}

namespace {

// Little pictures beside the keypad digits, telling what the key does (9 x 9, '#' is ink).
void KeyIcon(CArtCanvas& c, int x, int y, int index, QRgb ink)
{
    using Icon = std::array<const char*, 9>;
    static const Icon up = {"....#....", "...###...", "..#####..", ".###.###.", "...###...",
                            "...###...", "...###...", "...###...", "...###..."};
    static const Icon turnLeft = {"..#......", ".##......", "#######..", ".##...##.", "..#....##",
                                  ".......##", ".......##", ".......##", ".......##"};
    static const Icon turnBack = {"...###...", "..#####..", ".##...##.", ".##...##.", ".##...##.",
                                  "#####.##.", ".###..##.", "..#...##.", "......##."};
    static const Icon sword = {"........#", ".......##", "......##.", ".....##..", "#...##...",
                               ".####....", "..##.....", ".####....", "#...#...."};
    static const Icon star = {"....#....", "....#....", "...###...", "#########", ".#######.",
                              "..#####..", "..##.##..", ".##...##.", "#.......#"};
    // turn: 0 as drawn, 1 mirrored, 2 rotated right, 3 rotated left, 4 upside down
    auto draw = [&](const Icon& icon, int turn) {
        for (int j = 0; j < 9; ++j)
            for (int i = 0; i < 9; ++i) {
                // (si, sj) is the icon cell that lands at (i, j), so the mapping runs from target
                // to source. For turn 2 the arrow tip at column 4, row 0 comes out at i = 8, j =
                // 4: it points right.
                int si = i, sj = j;
                switch (turn) {
                case 1: si = 8 - i; break;
                case 2: si = j, sj = 8 - i; break;
                case 3: si = 8 - j, sj = i; break;
                case 4: sj = 8 - j; break;
                }
                if (icon[sj][si] == '#')
                    c.Plot(x + i, y + j, ink);
            }
    };
    // index counts the keys row by row, six to a row, so the digits have 0-2, 6-8 and 12-14. Other
    // values draw nothing.
    switch (index) {
    case 0: draw(turnLeft, 0); break;
    case 1: draw(up, 0); break;
    case 2: draw(turnLeft, 1); break;
    case 6: draw(up, 3); break;
    case 7: draw(turnBack, 0); break;
    case 8: draw(up, 2); break;
    case 12: draw(sword, 0); break;
    case 13: draw(up, 4); break;
    case 14: draw(star, 0); break;
    }
}

}  // namespace

QImage CPanelPictures::Keypad()
{
    CArtCanvas c(486, 83, qRgb(30, 26, 34));
    const char* captions[18] = {"7",   "8",   "9",   "Equip", "Use", "Put", "4",    "5",     "6",
                                "CHK", "Get", "Pay", "1",     "2",   "3",   "Read", "Erase", "Write"};
    // The pressed set repeats the layout 240 pixels to the right. Key 8 sits in column 2 of row 1,
    // at (80, 28) and again at (320, 28).
    for (int pressed = 0; pressed < 2; ++pressed)
        for (int i = 0; i < 18; ++i) {
            const int col = i % 6, row = i / 6;
            const int x = 240 * pressed + 40 * col, y = 28 * row;
            const bool digit = col < 3;
            const bool board = i >= 15;
            QRgb face = digit ? qRgb(120, 132, 160) : board ? qRgb(110, 150, 100) : qRgb(196, 156, 96);
            if (pressed)
                face = Shade(face, -26);
            // 1-pixel gap on each side; the face keeps 25 rows so the last row fits in 83
            Bevel(c, x + 1, y + 1, 38, 25, face, pressed);
            const int o = pressed;
            const QRgb ink = qRgb(30, 24, 30);
            if (digit) {
                CPixelFont::Draw(c, x + 8 + o, y + 7 + o, captions[i], Shade(face, 60), 2);
                CPixelFont::Draw(c, x + 7 + o, y + 6 + o, captions[i], ink, 2);
                KeyIcon(c, x + 24 + o, y + 8 + o, i, Shade(face, -80));
            } else {
                Caption(c, x + 1 + o, y + 1 + o, 38, 24, captions[i], ink);
            }
        }
    return c.Flattened(kTeal);
}

QImage CPanelPictures::ChatButtons()
{
    CArtCanvas c(208, 60, qRgb(30, 26, 34));
    const char* captions[6] = {"Shout", "Action", "Style", "Normal", "Priv", ""};
    for (int chosen = 0; chosen < 2; ++chosen)
        for (int i = 0; i < 6; ++i) {
            const int x = 104 * chosen + 52 * (i % 2), y = 20 * (i / 2);
            if (i == 5) {  // the cell beside Priv carries no button
                Bevel(c, x, y, 52, 20, qRgb(70, 66, 86), true);
                continue;
            }
            const QRgb face = chosen ? qRgb(250, 206, 90) : qRgb(150, 160, 186);
            Bevel(c, x, y, 52, 20, face, chosen);
            if (chosen) {  // a lit lamp at the left
                c.FillRect(x + 4, y + 8, 3, 3, qRgb(230, 60, 40));
                c.Plot(x + 4, y + 8, qRgb(255, 180, 150));
            }
            // When chosen, the box starts 4 pixels further right and is 3 narrower, which shifts
            // the centred text away from the lamp.
            Caption(c, x + chosen + 3 * chosen, y + chosen, 52 - 3 * chosen, 19, captions[i], qRgb(30, 24, 30));
        }
    return c.Flattened(kTeal);
}

}  // namespace artgen
