#include "CCharacterArt.h"

#include "CArtCanvas.h"

#include <cmath>
#include <functional>

namespace artgen {

namespace {

// The values are also the row numbers of the sheet. Picture never passes kLeft to a painter.
enum Facing { kBack = 0, kRight = 1, kFront = 2, kLeft = 3 };
constexpr QRgb kOutline = qRgb(34, 26, 30);

// --- people -----------------------------------------------------------------------------

enum class Hat { None, Brim, Helmet, Helm };
enum class Gear { None, Sword, Spear, Bag, Shield };

struct Person
{
    // Entries fills these five by position, so their order must not change.
    QRgb skin, hair, tunic, trousers, boots;
    Hat hat = Hat::None;
    // Read for Brim and Helm; Helmet has fixed metal colours.
    QRgb hatColour = 0;
    Gear gear = Gear::None;
    bool robe = false;    // the tunic reaches the boots
    bool armour = false;  // metal arms and legs
    // Zero means no belt; a colour made with qRgb is never zero, not even black.
    QRgb trim = 0;        // belt or sash
};

// Proportions of the two sizes: the small figure is slim, the large one a stout chibi.
struct Body
{
    // The head values are in half pixels, the others in whole pixels. The body and leg limits are
    // inclusive.
    int w, headCx2, headCy2, headR2;
    int bodyTop, bodyBottom, bodyL, bodyR;
    int legBottom, legW;
};
// The head centre of 16 half pixels is the middle of the 16-pixel canvas. Legs end on row 30,
// which leaves row 31 for the outline.
const Body kSmall = {16, 16, 15, 9, 12, 22, 5, 10, 30, 3};
const Body kLarge = {32, 32, 21, 15, 17, 25, 10, 21, 30, 4};

// Paints one pose, from the legs up to the hat and gear. Facing must be kBack, kRight or kFront.
// The test b.w > 16 picks the finer details of the large figure throughout.
void PaintPerson(CArtCanvas& c, const Person& p, const Body& b, int facing, int frame)
{
    const bool side = facing == kRight;
    const int cx = b.w / 2;
    const QRgb tunicLo = Shade(p.tunic, -40), tunicHi = Shade(p.tunic, 30);
    // legs
    const int legTop = b.bodyBottom;
    for (int leg = 0; leg < 2; ++leg) {
        int x0 = leg == 0 ? cx - b.legW : cx;
        int bottom = b.legBottom;
        if (side) {
            // In the side view, frame 0 is the stride and frame 1 has the feet together. For the
            // small figure the legs start at columns 4 and 8 in frame 0, and both at 6 in frame 1.
            const int spread = frame == 0 ? (b.w > 16 ? 3 : 2) : 0;
            x0 = cx - b.legW / 2 + (leg == 0 ? -spread : spread) - 1;
        } else if ((frame == 0) == (leg == 0)) {
            bottom -= 1;  // the lifted foot
        }
        const QRgb trousers = p.armour ? qRgb(170, 176, 190) : p.trousers;
        // Leg 0 is the far one in the side view: it is darker and drawn first, so the near leg
        // covers it.
        const QRgb shade = side && leg == 0 ? Shade(trousers, -30) : trousers;
        c.FillRect(x0, legTop, b.legW, bottom - legTop + 1, shade);
        // The boots take the last two rows; the extra column in the side view is the toe.
        c.FillRect(x0, bottom - 1, b.legW + (side ? 1 : 0), 2, p.boots);
    }
    // body
    const int bodyBottom = p.robe ? b.legBottom - 2 : b.bodyBottom;
    for (int y = b.bodyTop; y <= bodyBottom; ++y) {
        // The robe widens by one column on each side every four rows. The small one grows from
        // columns 5 to 10 at row 12 to columns 1 to 14 at row 28.
        const int flare = p.robe ? (y - b.bodyTop) / 4 : 0;
        for (int x = b.bodyL - flare; x <= b.bodyR + flare; ++x) {
            QRgb col = p.tunic;
            if (x <= b.bodyL - flare)
                col = tunicHi;
            if (x >= b.bodyR + flare - (b.w > 16 ? 1 : 0))
                col = tunicLo;
            c.Plot(x, y, col);
        }
    }
    if (p.trim) {
        // Two thirds down the torso: row 18 for the small figure, 22 for the large one. It uses
        // the torso's own bottom, so a robe does not pull the belt down.
        const int belt = b.bodyTop + (b.bodyBottom - b.bodyTop) * 2 / 3;
        c.HLine(b.bodyL, b.bodyR, belt, p.trim);
        if (facing == kFront)
            c.Plot(cx, belt, qRgb(240, 210, 90));
    }
    if (p.armour) {  // a tabard over the mail: silver shoulders, a gold cross in front
        c.HLine(b.bodyL, b.bodyR, b.bodyTop, qRgb(200, 206, 220));
        if (facing == kFront) {
            const int mid = (b.bodyTop + b.bodyBottom) / 2 - 1;
            c.VLine(cx, mid - 2, mid + 2, qRgb(240, 200, 80));
            c.HLine(cx - 1, cx + 1, mid - 1, qRgb(240, 200, 80));
        }
    }
    // arms swing with the step
    const QRgb sleeve = p.armour ? qRgb(190, 196, 210) : p.tunic;
    const QRgb hand = p.armour ? qRgb(150, 156, 172) : p.skin;
    // Arms start one row below the shoulder, and this length makes the two hand rows end on
    // bodyBottom when the arm is not lowered.
    const int armH = (b.bodyBottom - b.bodyTop) - 2;
    if (side) {
        // Only the near arm is drawn from the side, one column forward or back.
        const int swing = frame == 0 ? 1 : -1;
        c.FillRect(cx - 1 + swing, b.bodyTop + 1, 2 + (b.w > 16), armH, Shade(sleeve, -16));
        c.FillRect(cx - 1 + swing, b.bodyTop + 1 + armH, 2 + (b.w > 16), 2, hand);
    } else {
        for (int arm = 0; arm < 2; ++arm) {
            const int ax = arm == 0 ? b.bodyL - 2 : b.bodyR + 1;
            // One arm hangs a row lower than the other, and they swap with the frame.
            const int dy = ((frame == 0) == (arm == 0)) ? 0 : 1;
            c.FillRect(ax, b.bodyTop + 1 + dy, 2, armH, arm == 0 ? Shade(sleeve, 20) : Shade(sleeve, -30));
            c.FillRect(ax, b.bodyTop + 1 + dy + armH, 2, 2, hand);
        }
    }
    // head
    const int hx2 = b.headCx2 + (side ? 1 : 0), hy2 = b.headCy2, r2 = b.headR2;
    c.FillEllipse2(hx2, hy2, r2, r2, p.skin);
    // For the small figure from the front, this gives rows 3 to 12 and columns 3 to 12.
    const int top = (hy2 - r2) / 2, bottom = (hy2 + r2) / 2, left = (hx2 - r2) / 2, right = (hx2 + r2) / 2;
    const int eyeY = (hy2 + 1) / 2 + (b.w > 16 ? 1 : 0);
    for (int y = top - 1; y <= bottom; ++y)
        for (int x = left - 1; x <= right + 1; ++x) {
            // The hair ellipse is half a pixel larger in radius than the face, so hair covers the
            // rim of the skin.
            if (!c.InEllipse2(x, y, hx2, hy2, r2 + 1, r2 + 1))
                continue;
            bool hair = false;
            // From behind, hair covers all but the lowest rows. From the side it is a fringe plus
            // the back of the head, which lies to the left as the figure looks right. From the
            // front it is a fringe with a strand down each side.
            if (facing == kBack)
                hair = y < bottom - (b.w > 16 ? 1 : 0);
            else if (side)
                hair = y < eyeY - 2 || (x < (hx2 / 2) - (b.w > 16 ? 1 : 0) && y < bottom - 1);
            else
                hair = y < eyeY - 2 || ((x <= left || x >= right) && y < eyeY + 1);
            if (hair) {
                const bool shine = y == top + 1 && x > left && x < (hx2 / 2);
                c.Plot(x, y, shine ? Shade(p.hair, 40) : y >= eyeY ? Shade(p.hair, -20) : p.hair);
            }
        }
    // face
    const QRgb eye = qRgb(30, 24, 40);
    if (facing == kFront) {
        const int d = b.w > 16 ? 3 : 2;
        // The - 1 on the second eye keeps the pair symmetric on an even width: the small figure
        // has eyes at columns 6 and 9, with the middle between 7 and 8.
        c.Plot(hx2 / 2 - d, eyeY, eye);
        c.Plot(hx2 / 2 + d - 1, eyeY, eye);
        if (b.w > 16) {
            c.Plot(hx2 / 2 - d, eyeY + 1, eye);
            c.Plot(hx2 / 2 + d - 1, eyeY + 1, eye);
            c.Plot(hx2 / 2 - d - 1, eyeY + 2, Shade(p.skin, -10) | 0xff000000);
            c.Plot(hx2 / 2 - d - 2, eyeY + 2, qRgb(246, 170, 160));
            c.Plot(hx2 / 2 + d + 1, eyeY + 2, qRgb(246, 170, 160));
        }
    } else if (side) {
        const int ex = right - (b.w > 16 ? 3 : 2);
        c.Plot(ex, eyeY, eye);
        if (b.w > 16) {
            c.Plot(ex, eyeY + 1, eye);
            c.Plot(ex - 4, eyeY + 1, Shade(p.skin, -30));  // ear
            c.Plot(ex - 4, eyeY + 2, Shade(p.skin, -30));
            c.Plot(ex + 1, eyeY + 3, qRgb(246, 170, 160));
        }
    }
    // hats
    switch (p.hat) {
    case Hat::None: break;
    case Hat::Brim:
        // The width of right - left + 5 makes the brim stick out two columns on each side of the
        // head.
        c.FillRect(left - 2, top + 2, right - left + 5, 2, p.hatColour);
        c.FillEllipse2(hx2, 2 * top + 3, r2 - 3, 5, p.hatColour);
        c.HLine(left, right, top + 2, Shade(p.hatColour, -40));
        break;
    case Hat::Helmet:
        // Stops above the eyes so that the face stays visible. The radius is larger than the
        // hair's, so no hair shows around the metal.
        for (int y = top - 1; y < eyeY - 1; ++y)
            for (int x = left - 1; x <= right + 1; ++x)
                if (c.InEllipse2(x, y, hx2, hy2, r2 + 2, r2 + 2))
                    c.Plot(x, y, x < hx2 / 2 - 1 ? qRgb(200, 204, 214) : qRgb(150, 156, 170));
        c.HLine(left - 1, right + 1, eyeY - 2, qRgb(110, 114, 128));
        c.Plot(hx2 / 2, top - 2, qRgb(220, 40, 40));
        c.Plot(hx2 / 2, top - 3, qRgb(220, 40, 40));
        break;
    case Hat::Helm:  // a closed helm with a visor slit and a plume
        // Covers the whole head, including the face painted earlier; only the slit added below
        // marks the front. The back view gets none.
        for (int y = top - 1; y <= bottom + 1; ++y)
            for (int x = left - 1; x <= right + 1; ++x)
                if (c.InEllipse2(x, y, hx2, hy2, r2 + 2, r2 + 2))
                    c.Plot(x, y, x < hx2 / 2 - 1 ? qRgb(214, 218, 228) : qRgb(160, 166, 182));
        if (facing == kFront)
            c.HLine(left + 1, right - 1, eyeY, qRgb(40, 40, 56));
        else if (side)
            c.HLine(hx2 / 2, right, eyeY, qRgb(40, 40, 56));
        for (int k = 0; k < 4; ++k) {
            // From the side the plume trails to the left, one column per step. In the other views
            // px stays the same and the last steps repeat a pixel.
            const int px = hx2 / 2 - (side ? k : 0), py = top - 2 - (k < 2 ? k : 1);
            c.Plot(px, py, p.hatColour);
            c.Plot(px - 1, py, Shade(p.hatColour, -40));
        }
        break;
    }
    // gear
    switch (p.gear) {
    case Gear::None: break;
    case Gear::Sword:  // on the back, seen over the shoulder
        // The front view has no branch, since the body hides the sword.
        if (facing == kBack)
            c.Line(b.bodyL, b.bodyBottom - 1, b.bodyR, b.bodyTop - 2, qRgb(200, 204, 214));
        else if (side)
            c.VLine(b.bodyL - 1, b.bodyTop - 3, b.bodyTop + 3, qRgb(200, 204, 214));
        break;
    case Gear::Spear: {
        // In the front and back views the arm fills the two columns next to the body, so the shaft
        // goes in the third.
        const int sx = side ? b.bodyR + 1 : b.bodyR + 3;
        if (sx < b.w) {
            c.VLine(sx, 2, b.legBottom, qRgb(150, 104, 60));
            // Drawn after the shaft, so the tip covers its top two rows.
            c.VLine(sx, 0, 3, qRgb(220, 224, 236));
            c.Plot(sx - 1, 3, qRgb(180, 184, 196));
            c.Plot(sx + 1, 3, qRgb(180, 184, 196));
        }
        break;
    }
    case Gear::Bag:
        if (facing != kBack) {
            const int bx = side ? cx - 2 : b.bodyR;
            c.FillRect(bx, b.bodyBottom - 3, 3 + (b.w > 16), 4, qRgb(200, 160, 96));
            c.Plot(bx, b.bodyBottom - 3, qRgb(240, 210, 150));
        }
        break;
    case Gear::Shield:
        if (facing == kFront || side) {
            const int sx = side ? cx - 1 : b.bodyL - 3;
            const int sw = b.w > 16 ? 6 : 4, sh = b.w > 16 ? 8 : 6;
            c.FillRect(sx, b.bodyTop + 1, sw, sh - 2, qRgb(50, 80, 170));
            // The last row is one column shorter at each end, which rounds off the lower edge.
            c.HLine(sx + 1, sx + sw - 2, b.bodyTop + sh - 1, qRgb(50, 80, 170));
            c.VLine(sx + sw / 2, b.bodyTop + 2, b.bodyTop + sh - 2, qRgb(240, 200, 80));
            c.HLine(sx + 1, sx + sw - 2, b.bodyTop + 3, qRgb(240, 200, 80));
        }
        break;
    }
}

// --- animals ----------------------------------------------------------------------------

struct Beast
{
    QRgb fur, belly, dark;
    // Picks the cat's thin tail, smaller ears and green eyes, and leaves out the snout.
    bool cat;
};

// Quadruped standing on the bottom row; s is 1 for the large figure, 0.5 for the small one.
void PaintBeast(CArtCanvas& c, const Beast& k, double s, int facing, int frame)
{
    const int w = c.Width();
    auto ell = [&](double cx, double cy, double rx, double ry, QRgb col) {
        // Sizes come in pixels and are doubled before rounding, so half pixels survive: a radius
        // of 2.5 becomes 5.
        c.FillEllipse2(int(std::lround(cx * 2)), int(std::lround(cy * 2)), int(std::lround(rx * 2)),
                       int(std::lround(ry * 2)), col);
    };
    const double ground = 31;
    if (facing == kRight) {
        const double bx = w / 2.0 - 1 * s, by = ground - 9 * s;
        // legs, alternating pairs
        for (int leg = 0; leg < 4; ++leg) {
            // Legs 0 and 1 are the hind pair, 2 and 3 the front pair.
            const double lx = bx + (leg < 2 ? -7 : 6) * s + (leg % 2) * 2 * s;
            // The legs of a pair swing in opposite directions. In the large figure, legs 0 and 1
            // stand at columns 10 and 9 in frame 0 and at 7 and 12 in frame 1.
            const double swing = ((leg % 2 == 0) == (frame == 0) ? 1.5 : -1.5) * s;
            const QRgb col = leg % 2 ? k.fur : k.dark;
            const int x = int(std::lround(lx + swing));
            // The lower limit of 1 keeps a leg from vanishing at small scales.
            c.FillRect(x, int(by), std::max(1, int(std::lround(2 * s))), int(ground - by), col);
        }
        ell(bx, by, 10 * s, 5 * s, k.fur);  // body
        ell(bx, by + 2 * s, 8 * s, 2.5 * s, k.belly);
        // tail
        const double tx = bx - 10 * s;
        if (k.cat)
            for (int i = 0; i < int(10 * s); ++i)
                c.Plot(int(tx - (i < 4 * s ? 1 : 0)), int(by - i), k.fur);
        else
            ell(tx - 1 * s, by - 3 * s + frame * s, 3 * s, 2 * s, k.fur);
        // head and snout
        const double hx = bx + 10 * s, hy = by - 5 * s;
        ell(hx, hy, (k.cat ? 4.5 : 4) * s, 4 * s, k.fur);
        if (!k.cat)
            ell(hx + 4 * s, hy + 1.5 * s, 3 * s, 2 * s, k.belly);
        c.Plot(int(hx + (k.cat ? 4 : 7) * s), int(hy + 1 * s), kOutline);  // nose
        c.Plot(int(hx + 1.5 * s), int(hy - 1 * s), qRgb(20, 20, 24));      // eye
        if (s > 0.75)
            c.Plot(int(hx + 1.5 * s), int(hy - 1 * s) - 1, qRgb(250, 240, 120));
        // a pointed ear
        const int size = std::max(2, int(std::lround(4 * s)));
        // Row i counts down from the tip, and the ear widens by half a pixel on each side per row.
        for (int i = 0; i <= size; ++i)
            c.HLine(int(hx - 2 * s - i / 2.0), int(hx - 2 * s + i / 2.0), int(hy - 3 * s - size) + i, k.dark);
        return;
    }
    // seen from the front or the back: the head in front of the body, legs under the chest
    const double cx = w / 2.0;
    auto ear = [&](double ex, double top, int size) {  // a pointed ear, its tip at (ex, top)
        for (int i = 0; i <= size; ++i)
            c.HLine(int(std::lround(ex - i / 2.0)), int(std::lround(ex + i / 2.0)), int(top) + i, k.dark);
    };
    // These heights are shared by the front and back views; the side view has its own above.
    const double by = ground - 6 * s, hy = ground - 13 * s;
    const int ears = std::max(2, int(std::lround((k.cat ? 3 : 4) * s)));
    auto legs = [&](QRgb col) {
        for (int leg = 0; leg < 2; ++leg) {
            const double lx = cx + (leg == 0 ? -5 : 3) * s;
            // The raised leg is one row shorter: in the large figure the legs end on rows 31 and
            // 30.
            const int lift = (leg == 0) == (frame == 0) ? 1 : 0;
            c.FillRect(int(std::lround(lx)), int(by), std::max(1, int(std::lround(2 * s))), int(ground - by) - lift + 1,
                       col);
        }
    };
    if (facing == kBack) {
        // The head comes first so that the rump covers its lower part; the legs likewise come
        // before the rump, which hides their tops.
        ell(cx, hy - 2 * s, 4.5 * s, 4 * s, k.fur);  // back of the head, behind the rump
        ear(cx - 3 * s, hy - 8 * s, ears);
        ear(cx + 3 * s, hy - 8 * s, ears);
        legs(k.dark);
        ell(cx, by - 2 * s, 7.5 * s, 5 * s, k.fur);  // rump
        if (k.cat)                                   // tail raised in a curve
            for (int i = 0; i < int(9 * s); ++i)
                c.Plot(int(cx + (frame ? 1 : -1) * (i > 6 * s ? 1 : 0)), int(by - 3 * s - i), k.dark);
        else
            ell(cx + (frame ? 1 : -1) * s, by - 4 * s, 2 * s, 4 * s, k.dark);  // bushy tail
        return;
    }
    ell(cx, by - 2 * s, 7.5 * s, 4.5 * s, k.fur);  // shoulders behind the head
    legs(k.fur);
    ell(cx, by, 3 * s, 3 * s, k.belly);  // chest
    ell(cx, hy, 5.5 * s, 5 * s, k.fur);  // head
    ear(cx - 3.5 * s, hy - 9 * s, ears);
    ear(cx + 3.5 * s, hy - 9 * s, ears);
    if (!k.cat)
        ell(cx, hy + 2.5 * s, 2.5 * s, 2 * s, k.belly);  // muzzle
    const QRgb eye = k.cat ? qRgb(60, 150, 60) : qRgb(20, 20, 24);
    c.Plot(int(cx - 2.5 * s), int(hy - 0.5 * s), eye);
    c.Plot(int(cx + 2 * s), int(hy - 0.5 * s), eye);
    // The large figure adds a second pixel below, so its nose covers columns 15 and 16, the middle
    // of the canvas.
    c.Plot(int(cx - 0.5), int(hy + 2 * s), kOutline);  // nose
    if (s > 0.75)
        // NOLINTNEXTLINE(bugprone-incorrect-roundings): the pixel right of the centre, not a rounding
        c.Plot(int(cx + 0.5), int(hy + 2 * s), kOutline);
}

void PaintSlime(CArtCanvas& c, double s, int facing, int frame)
{
    const int w = c.Width();
    // Frame 1 is wider and flatter by the same factor. In the large figure rx goes from 9 to 10.35
    // and ry from 7.5 to about 6.5, and cy is derived from ry, so the base stays on the ground.
    const double squash = frame ? 1.15 : 1.0;
    const double rx = 9 * s * squash, ry = 7.5 * s / squash;
    const double cx = w / 2.0, cy = 31 - ry;
    const QRgb body = qRgb(80, 150, 240), hi = qRgb(170, 210, 255), lo = qRgb(50, 100, 200);
    c.FillEllipse2(int(cx * 2), int(cy * 2), int(rx * 2), int(ry * 2), body);
    // the pointed top
    for (int i = 0; i < int(4 * s); ++i)
        c.HLine(int(cx - i / 2.0), int(cx + i / 2.0), int(cy - ry - 4 * s + i + 1), body);
    // Darkens the lower part of whatever is already opaque, so it must come after the body and
    // before the highlight and eyes. In the large figure's frame 0 it starts at row 27.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < w; ++x)
            if (c.IsOpaque(x, y) && y > cy + ry * 0.4)
                c.Plot(x, y, lo);
    c.FillEllipse2(int((cx - rx * 0.45) * 2), int((cy - ry * 0.35) * 2), int(3 * s + 1), int(2 * s + 1), hi);
    if (facing == kBack)
        return;
    // From the side the face moves to the right and only the front eye is drawn.
    const double ex = facing == kRight ? cx + 3 * s : cx;
    const QRgb eye = qRgb(20, 20, 40);
    for (int e = -1; e <= 1; e += 2) {
        const int x = int(ex + e * 2.5 * s);
        if (facing == kRight && e < 0)
            continue;
        c.FillRect(x, int(cy - 1 * s), std::max(1, int(1.5 * s)), std::max(1, int(3 * s)), eye);
    }
    if (s > 0.75)  // a smile
        c.HLine(int(ex - 2), int(ex + 1), int(cy + 3), eye);
}

void PaintBat(CArtCanvas& c, double s, int facing, int frame)
{
    const int w = c.Width();
    // The height is the same for both sizes, so the bat hovers clear of the ground.
    const double cx = w / 2.0, cy = 14;
    const QRgb body = qRgb(96, 70, 120), wing = qRgb(70, 48, 96), inner = qRgb(140, 90, 130);
    auto ell = [&](double x, double y, double rx, double ry, QRgb col) {
        c.FillEllipse2(int(std::lround(x * 2)), int(std::lround(y * 2)), int(std::lround(rx * 2)),
                       int(std::lround(ry * 2)), col);
    };
    // From the side only the rear wing is drawn, and it is shorter. In the large front view the
    // outermost columns fall outside the canvas, where Plot drops them.
    const double span = (facing == kRight ? 10 : 14) * s;
    for (int side = 0; side < 2; ++side) {
        if (facing == kRight && side == 1)
            continue;
        const int dir = side ? 1 : -1;
        for (int i = 0; i <= int(span); ++i) {
            const double x = cx + dir * (3 * s + i);
            // The offset grows with the distance from the body: at i = 10 the wing is 6 rows up in
            // frame 0 and 3.5 rows down in frame 1.
            const double lift = frame == 0 ? -i * 0.6 : i * 0.35;
            // The remainder gives the lower edge its scallops: at full size the depth below the
            // wing line runs 4, 3.5, 3, 2.5 and repeats. The limit of 2 keeps the divisor from
            // reaching zero at small scales.
            const double top = cy + lift - 1 * s, bottom = cy + lift + (4 - (i % int(std::max(2.0, 4 * s))) / 2.0) * s;
            c.VLine(int(x), int(top), int(bottom), i < 2 ? inner : wing);
        }
    }
    ell(cx, cy, 4 * s, 4.5 * s, body);
    for (int side = 0; side < 2; ++side)  // ears
        c.VLine(int(cx + (side ? 2 : -3) * s), int(cy - 6 * s), int(cy - 3 * s), body);
    if (facing != kBack) {
        const double ex = facing == kRight ? cx + 1.5 * s : cx;
        c.Plot(int(ex - 1.5 * s), int(cy - 1 * s), qRgb(255, 70, 60));
        c.Plot(int(ex + 1.5 * s), int(cy - 1 * s), qRgb(255, 70, 60));
        if (s > 0.75) {
            c.Plot(int(ex - 1), int(cy + 2), qRgb(255, 255, 255));  // fangs
            c.Plot(int(ex + 1), int(cy + 2), qRgb(255, 255, 255));
        }
    }
}

using Painter = std::function<void(CArtCanvas&, bool large, int facing, int frame)>;

Painter PersonPainter(const Person& p)
{
    // Captured by value, because the Person in Entries is a local that is gone when the painter
    // runs.
    return [p](CArtCanvas& c, bool large, int facing, int frame) {
        PaintPerson(c, p, large ? kLarge : kSmall, facing, frame);
    };
}

Painter BeastPainter(const Beast& k)
{
    return
        [k](CArtCanvas& c, bool large, int facing, int frame) { PaintBeast(c, k, large ? 1.0 : 0.55, facing, frame); };
}

struct Entry
{
    const char* name;
    Painter paint;
};

const std::vector<Entry>& Entries()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order here is the order of Names.
    static const std::vector<Entry> entries = [] {
        std::vector<Entry> e;
        Person player{qRgb(250, 208, 170), qRgb(120, 70, 36), qRgb(60, 100, 200), qRgb(120, 90, 60), qRgb(80, 50, 30)};
        player.gear = Gear::Sword;
        player.trim = qRgb(150, 90, 40);
        e.push_back({"PLAYER", PersonPainter(player)});
        e.push_back({"wolf", BeastPainter({qRgb(150, 150, 160), qRgb(214, 214, 220), qRgb(100, 100, 112), false})});
        e.push_back(
            {"slime", [](CArtCanvas& c, bool large, int f, int fr) { PaintSlime(c, large ? 1.0 : 0.6, f, fr); }});
        e.push_back({"bat", [](CArtCanvas& c, bool large, int f, int fr) { PaintBat(c, large ? 1.0 : 0.55, f, fr); }});
        Person merchant{qRgb(240, 200, 160), qRgb(90, 60, 40), qRgb(60, 140, 90), qRgb(60, 140, 90), qRgb(90, 60, 40)};
        merchant.hat = Hat::Brim;
        merchant.hatColour = qRgb(140, 90, 50);
        merchant.gear = Gear::Bag;
        merchant.robe = true;
        merchant.trim = qRgb(230, 190, 80);
        e.push_back({"merchant", PersonPainter(merchant)});
        Person guard{qRgb(236, 196, 160), qRgb(60, 40, 30), qRgb(180, 50, 50), qRgb(70, 70, 90), qRgb(60, 40, 30)};
        guard.hat = Hat::Helmet;
        guard.gear = Gear::Spear;
        guard.trim = qRgb(60, 50, 40);
        e.push_back({"guard", PersonPainter(guard)});
        e.push_back({"cat", BeastPainter({qRgb(236, 150, 70), qRgb(250, 230, 200), qRgb(190, 100, 40), true})});
        Person knight{qRgb(236, 196, 160), qRgb(200, 200, 210), qRgb(44, 70, 160), qRgb(176, 184, 204),
                      qRgb(80, 84, 100)};
        knight.hat = Hat::Helm;
        knight.hatColour = qRgb(220, 50, 50);
        knight.gear = Gear::Shield;
        knight.armour = true;
        knight.trim = qRgb(230, 190, 70);
        e.push_back({"knight", PersonPainter(knight)});
        return e;
    }();
    return entries;
}

}  // namespace

QStringList CCharacterArt::Names()
{
    QStringList names;
    for (const Entry& e : Entries())
        names << QString::fromLatin1(e.name);
    return names;
}

// Builds the 96 x 128 sheet for one name. The match is case-sensitive, and an unknown name gives a
// sheet of plain kTeal.
QImage CCharacterArt::Picture(const QString& name)
{
    CArtCanvas sheet(96, 128);
    for (const Entry& e : Entries()) {
        if (name != QLatin1String(e.name))
            continue;
        for (int row = 0; row < 4; ++row)
            for (int frame = 0; frame < 2; ++frame)
                for (int large = 0; large < 2; ++large) {
                    const int w = large ? 32 : 16;
                    // A fresh canvas for each pose matters: Outline and the slime's shading look
                    // at which pixels are already opaque. It also keeps the outline inside its own
                    // cell.
                    CArtCanvas fig(w, 32);
                    // The row number serves as the facing, except that the left row asks for the
                    // right view and is mirrored below.
                    e.paint(fig, large, row == kLeft ? kRight : row, frame);
                    fig.Outline(kOutline);
                    if (row == kLeft)
                        fig = fig.Mirrored();
                    // Small figures go to x = 0 and 16, large ones to 32 and 64, with 32 pixels
                    // per row.
                    sheet.Blit(fig, large ? 32 + 32 * frame : 16 * frame, 32 * row);
                }
    }
    return sheet.Flattened(kTeal);
}

}  // namespace artgen
