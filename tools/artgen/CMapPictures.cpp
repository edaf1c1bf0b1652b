/*
 * Paints pixel-art pictures in code, from the map's frame and sky to marks, icons and the
 * application badge. Each public method starts its own canvas or image and keeps no state here, so
 * they can be called in any order. Inside a method the order of drawing matters, as later strokes
 * cover earlier ones and an outline is added once the shape it surrounds is complete. Sky and
 * AppIcon return an image they fill themselves; the others flatten their canvas onto kTeal.
 * Miniatures and AppIcon also take pictures from the sheet they are given, and AppIcon the hero
 * from CCharacterArt.
 */
#include "CMapPictures.h"

#include "CArtRandom.h"
#include "CCharacterArt.h"
#include "CPixelFont.h"
#include "CTileSheetArt.h"

#include <array>
#include <cmath>

namespace artgen {

namespace {

constexpr QRgb kGold = qRgb(230, 186, 72);
constexpr QRgb kGoldLight = qRgb(255, 232, 140);
constexpr QRgb kGoldDark = qRgb(150, 102, 36);
constexpr QRgb kOutline = qRgb(30, 24, 30);

// 4 x 4 ordered dither threshold, 0-15.
int Bayer(int x, int y)
{
    static const int m[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    return m[y & 3][x & 3];
}

// Quantises a channel to steps of 8 with ordered dithering: smooth at a distance, crisp up close.
int DitherChannel(double v, int x, int y)
{
    // For v = 100, scaled is 12.5 and the fraction times 16 is 8, so thresholds 0 to 7 round up to
    // 104 and the other eight cells stay at 96: the block averages 100.
    const double step = 8.0;
    const double scaled = v / step;
    int base = int(std::floor(scaled));
    // The added half keeps an exact multiple of 8 unchanged even where the threshold is 0.
    if ((scaled - base) * 16 > Bayer(x, y) + 0.5)
        ++base;
    // Rounding up near white gives 32 * 8 = 256, one past what a channel holds, hence the clamp.
    return std::clamp(int(base * step), 0, 255);
}

QRgb Lerp(QRgb a, QRgb b, double t)
{
    // t is not clamped, so callers keep it within 0-1. Fractions are cut off, and the result is
    // opaque whatever alpha a and b had.
    return qRgb(int(qRed(a) + (qRed(b) - qRed(a)) * t), int(qGreen(a) + (qGreen(b) - qGreen(a)) * t),
                int(qBlue(a) + (qBlue(b) - qBlue(a)) * t));
}

// Bevelled gold ring between radii r0 and r1 (in half pixels) round (cx2, cy2).
void GoldRing(CArtCanvas& c, int cx2, int cy2, int r0, int r1)
{
    for (int y = (cy2 - r1) / 2 - 1; y <= (cy2 + r1) / 2 + 1; ++y)
        for (int x = (cx2 - r1) / 2 - 1; x <= (cx2 + r1) / 2 + 1; ++x) {
            // Pixel x has its centre at 2x + 1 in half pixels, so an even cx2 puts the ring's
            // centre on the border between two pixels and the ring comes out symmetrical.
            const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
            const int d2 = dx * dx + dy * dy;
            if (d2 > r1 * r1 || d2 < r0 * r0)
                continue;
            // light from the upper left
            const int lit = -dx - dy;
            // lit grows towards the upper left; with r1 = 32, values above 16 are light, those
            // below -16 dark, and the band between stays plain gold.
            QRgb col = lit > r1 / 2 ? kGoldLight : lit < -r1 / 2 ? kGoldDark : kGold;
            // Two half pixels at either rim, about one pixel, are darkened to give the bevel.
            if (d2 > (r1 - 2) * (r1 - 2) || d2 < (r0 + 2) * (r0 + 2))
                col = Shade(col, -40);
            c.Plot(x, y, col);
        }
}

void Gem(CArtCanvas& c, int cx, int cy, int r, QRgb colour)
{
    c.FillEllipse(cx, cy, r, r, Shade(colour, -50));
    c.FillEllipse(cx, cy, r - 1, r - 1, colour);
    c.FillEllipse(cx - 1, cy - 1, r / 2, r / 2, Shade(colour, 50));
    c.Plot(cx - r / 2, cy - r / 2, qRgb(255, 255, 255));
}

}  // namespace

// --- 130: the frame -------------------------------------------------------------------------

QImage CMapPictures::Frame()
{
    CArtCanvas c(325, 305, kTeal);
    const QRgb navy = qRgb(40, 44, 92), navyLight = qRgb(70, 78, 140), navyDark = qRgb(22, 24, 56);
    // banner
    for (int y = 0; y < 38; ++y)
        for (int x = 0; x < 325; ++x) {
            QRgb col = y < 19 ? Lerp(navyLight, navy, y / 19.0) : Lerp(navy, navyDark, (y - 19) / 19.0);
            if ((x + y) % 6 == 0 && y > 3 && y < 34)
                col = Shade(col, -10);  // woven cloth
            c.Plot(x, y, col);
        }
    for (int x = 0; x < 325; ++x) {
        c.Plot(x, 0, kGoldDark);
        c.Plot(x, 1, kGoldLight);
        c.Plot(x, 2, kGold);
        c.Plot(x, 34, kGoldLight);
        c.Plot(x, 35, kGold);
        c.Plot(x, 36, kGoldDark);
        c.Plot(x, 37, kOutline);
    }
    // the plaque that carries the caption (x 82-242)
    for (int y = 4; y < 23; ++y)
        for (int x = 78; x < 247; ++x) {
            const bool edge = y == 4 || y == 22 || x == 78 || x == 246;
            QRgb col = Lerp(qRgb(240, 226, 186), qRgb(212, 190, 140), (y - 4) / 18.0);
            if (CArtRandom::Hash(x, y, 130) % 13 == 0)
                col = Shade(col, -10);
            c.Plot(x, y, edge ? kGoldDark : col);
        }
    for (int x = 79; x < 246; ++x) {
        c.Plot(x, 5, qRgb(255, 248, 220));
        c.Plot(x, 21, qRgb(180, 156, 110));
    }
    // scroll ends of the plaque
    for (int side = 0; side < 2; ++side) {
        const int x0 = side == 0 ? 70 : 247;
        for (int y = 6; y < 21; ++y)
            for (int x = x0; x < x0 + 8; ++x) {
                // dx counts outwards from the plaque on both sides, 1 to 8. Rows 12-14 use all 8
                // columns, while rows 6 and 20 stop at 8 - 3 = 5, which rounds the end.
                const int dx = side == 0 ? x0 + 8 - x : x - x0 + 1;
                if (dx > 8 - std::abs(y - 13) / 2)
                    continue;
                c.Plot(x, y, (y < 13) ? kGold : kGoldDark);
            }
    }
    // small gold diamonds between the medallions and the plaque
    for (int cx : {47, 59, 265, 277})
        for (int k = -3; k <= 3; ++k) {
            const int w = 3 - std::abs(k);
            c.HLine(cx - w, cx + w, 19 + k, k < 0 ? kGoldLight : kGold);
            c.Plot(cx - w - 1, 19 + k, kOutline);
            c.Plot(cx + w + 1, 19 + k, kOutline);
        }
    // gold border round the map
    const int interiorL = 2, interiorT = 42, interiorR = 322, interiorB = 302;
    for (int y = 38; y < 305; ++y)
        for (int x = 0; x < 325; ++x) {
            // The interior, 320 x 260 pixels from (2, 42), is skipped and keeps the teal the
            // canvas started with.
            if (x >= interiorL && x < interiorR && y >= interiorT && y < interiorB)
                continue;
            QRgb col = kGold;
            if (y == 38 || x == 0 || y == 302)
                col = kGoldLight;
            // This test comes second and wins where both match: at (0, 304) the light left edge
            // gives way to the dark bottom one.
            if (y == 41 || x == 324 || y == 304 || x == 1 || x == 322)
                col = kGoldDark;
            c.Plot(x, y, col);
        }
    // corner medallions at both ends of the banner
    for (int side = 0; side < 2; ++side) {
        // Centres are doubled for the half-pixel calls. The discs cover part of the banner's trim,
        // so they must be drawn after it.
        const int cx2 = side == 0 ? 2 * 19 : 2 * 305, cy2 = 2 * 19;
        c.FillEllipse2(cx2, cy2, 34, 34, kOutline);
        GoldRing(c, cx2, cy2, 22, 32);
        c.FillEllipse2(cx2, cy2, 22, 22, navyDark);
        // a four-pointed star inside
        const int cx = cx2 / 2, cy = cy2 / 2;
        // Swapping the roles of x and y draws a vertical and a horizontal spike in one loop. Each
        // is 5 pixels wide near the centre, then 3, and 1 at the tips, as w goes 2, 1, 0.
        for (int k = -8; k <= 8; ++k) {
            const int w = (8 - std::abs(k)) / 3;
            c.HLine(cx - w, cx + w, cy + k, kGoldLight);
            c.VLine(cx + k, cy - w, cy + w, kGoldLight);
        }
        Gem(c, cx, cy, 3, side == 0 ? qRgb(200, 40, 60) : qRgb(50, 110, 220));
    }
    return c.Flattened(kTeal);
}

// --- 182: the sky ---------------------------------------------------------------------------

QImage CMapPictures::Sky()
{
    struct Key
    {
        int minute;
        QRgb top, bottom;
    };
    // Minutes must rise strictly from 0 to 1440: the lookup takes the first pair that encloses m
    // and divides by their distance. The first and last keys hold the same colours, so the strip
    // joins up at midnight.
    static const Key keys[] = {
        {0, qRgb(6, 8, 30), qRgb(20, 24, 62)},           {270, qRgb(8, 10, 34), qRgb(24, 28, 70)},
        {320, qRgb(34, 32, 84), qRgb(120, 72, 118)},     {360, qRgb(84, 106, 176), qRgb(248, 164, 112)},
        {410, qRgb(110, 168, 228), qRgb(236, 216, 184)}, {470, qRgb(64, 136, 228), qRgb(168, 210, 246)},
        {960, qRgb(70, 138, 226), qRgb(176, 212, 244)},  {1030, qRgb(96, 118, 196), qRgb(250, 188, 120)},
        {1090, qRgb(74, 56, 128), qRgb(238, 100, 64)},   {1140, qRgb(34, 26, 72), qRgb(120, 48, 78)},
        {1200, qRgb(10, 12, 40), qRgb(28, 28, 70)},      {1440, qRgb(6, 8, 30), qRgb(20, 24, 62)},
    };
    auto at = [](int m, bool top) {
        for (size_t i = 0; i + 1 < std::size(keys); ++i)
            if (m >= keys[i].minute && m <= keys[i + 1].minute) {
                // Minute 295 lies halfway between keys 270 and 320, so t is 0.5 and the top colour
                // is (21, 21, 59).
                const double t = double(m - keys[i].minute) / (keys[i + 1].minute - keys[i].minute);
                return Lerp(top ? keys[i].top : keys[i].bottom, top ? keys[i + 1].top : keys[i + 1].bottom, t);
            }
        return keys[0].top;
    };
    // how much night there is (stars) and how much day (clouds), 0-1
    auto night = [](int m) {
        if (m < 300 || m > 1200)
            return 1.0;
        // Night fades between minutes 300 and 400 and returns between 1110 and 1200; minutes 350
        // and 1155 both give 0.5.
        if (m < 400)
            return (400 - m) / 100.0;
        if (m > 1110)
            return (m - 1110) / 90.0;
        return 0.0;
    };
    QImage img(1440, 265, QImage::Format_RGB32);
    for (int x = 0; x < 1440; ++x) {
        const QRgb top = at(x, true), bottom = at(x, false);
        const double n = night(x), day = 1.0 - n;
        for (int y = 0; y < 265; ++y) {
            // The exponent holds the upper colour longer: halfway down, at y = 132, t is about
            // 0.33 and not 0.5.
            const double t = std::pow(y / 264.0, 1.6);
            double r = qRed(top) + (qRed(bottom) - qRed(top)) * t;
            double g = qGreen(top) + (qGreen(bottom) - qGreen(top)) * t;
            double b = qBlue(top) + (qBlue(bottom) - qBlue(top)) * t;
            // soft clouds: two octaves of value noise that wrap with the strip
            const double cloud = CArtRandom::Smooth(x, y * 2.2, 48, 7, 1440 / 48) * 0.65
                + CArtRandom::Smooth(x, y * 2.2, 16, 8, 1440 / 16) * 0.35;
            const double band = std::max(0.0, 1.0 - std::abs(y - 90) / 80.0);
            // Noise up to 0.58 gives clear sky and 0.83 full cover. At noon on row 90, noise of
            // 0.7 gives 0.48 * 0.85, about 0.41; at night the last factor falls to 0.25.
            const double k = std::clamp((cloud - 0.58) * 4.0, 0.0, 1.0) * band * (0.25 + 0.6 * day);
            if (k > 0) {
                const QRgb tint = Lerp(qRgb(60, 60, 96), Lerp(qRgb(255, 255, 255), bottom, 0.35), day);
                r += (qRed(tint) - r) * k;
                g += (qGreen(tint) - g) * k;
                b += (qBlue(tint) - b) * k;
            }
            QRgb px = qRgb(DitherChannel(r, x, y), DitherChannel(g, x, y), DitherChannel(b, x, y));
            // stars
            const std::uint32_t h = CArtRandom::Hash(x, y, 182);
            if (n > 0.05 && k < 0.1 && h % 97 == 0 && y < 220) {
                // The product binds before the sum, so n scales the random part alone and the peak
                // is 120 + 135 = 255. Adding 20 to blue can pass that, which is why the next line
                // limits it.
                const int bright = int(120 + (h >> 8) % 136 * n);
                px = qRgb(std::min(255, bright), std::min(255, bright), std::min(255, bright + 20));
                // Stars sink into the undithered sky colour as night fades: at n = 0.5 a star is
                // mixed half and half with it.
                px = Lerp(qRgb(qRed(px), qGreen(px), qBlue(px)), qRgb(int(r), int(g), int(b)), 1.0 - n);
            }
            img.setPixel(x, y, px);
        }
    }
    return img;
}

// --- 167: compass letters -------------------------------------------------------------------

QImage CMapPictures::Compass()
{
    CArtCanvas c(96, 24);
    const char* letters[] = {"N", "E", "S", "W"};
    for (int i = 0; i < 4; ++i) {
        // Cell centres in half pixels: the third cell, i = 2, has 120, which is x 60 and the
        // middle of pixels 48-71.
        const int cx2 = 48 * i + 24, cy2 = 24;
        c.FillEllipse2(cx2, cy2, 24, 24, kOutline);
        GoldRing(c, cx2, cy2, 18, 23);
        for (int y = 0; y < 24; ++y)
            for (int x = 24 * i; x < 24 * i + 24; ++x) {
                const int dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
                // The face takes distances below 18 and GoldRing skips those same pixels, so the
                // two meet with neither gap nor overlap.
                if (dx * dx + dy * dy < 18 * 18)
                    c.Plot(x, y, Lerp(qRgb(60, 70, 130), qRgb(24, 28, 70), (y + 0.0) / 24));
            }
        const QRgb ink = i == 0 ? qRgb(255, 96, 80) : qRgb(255, 244, 210);
        CPixelFont::Draw(c, 24 * i + 8, 6, letters[i], Shade(ink, -150), 2);
        CPixelFont::Draw(c, 24 * i + 7, 5, letters[i], ink, 2);
    }
    return c.Flattened(kTeal);
}

// --- 185: sun and moon ----------------------------------------------------------------------

QImage CMapPictures::SunAndMoon()
{
    CArtCanvas c(68, 36);
    // sun: rays first, then the disc
    const int sx2 = 34, sy2 = 36;
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 34; ++x) {
            const double dx = x + 0.5 - 17, dy = y + 0.5 - 18;
            const double r = std::hypot(dx, dy), a = std::atan2(dy, dx);
            // The cosine peaks eight times round the circle, giving a ray every 45 degrees.
            const double ray = std::cos(a * 8);
            // The threshold drops from 0.55 at radius 16.5 to 0.25 near radius 9, so rays are wide
            // at the disc and narrow at the tip. They begin inside the disc, whose edge is at
            // radius 10, and leave no gap.
            if (r < 16.5 && r > 9 && ray > 0.55 - (16.5 - r) * 0.04)
                c.Plot(x, y, r < 13 ? qRgb(255, 190, 40) : qRgb(250, 140, 30));
        }
    c.FillEllipse2(sx2, sy2, 20, 20, qRgb(236, 120, 24));
    c.FillEllipse2(sx2, sy2, 18, 18, qRgb(255, 200, 40));
    c.FillEllipse2(sx2 - 3, sy2 - 3, 11, 11, qRgb(255, 232, 110));
    c.FillEllipse2(sx2 - 6, sy2 - 6, 4, 4, qRgb(255, 252, 220));
    // moon: a crescent with craters and a soft glow
    CArtCanvas moon(34, 36);
    // The moon has a canvas of its own, so cutting the crescent and outlining it can't touch the
    // sun.
    moon.FillEllipse2(34, 36, 26, 26, qRgb(246, 236, 180));
    // A circle set to the upper right is cut out, leaving the crescent on the lower left.
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 34; ++x)
            if (moon.InEllipse2(x, y, 34 + 14, 36 - 8, 22, 22))
                moon.Clear(x, y);
    // A second offset circle shades the crescent's inner side. The opacity test keeps it from
    // filling the part just cut away.
    for (int y = 0; y < 36; ++y)
        for (int x = 0; x < 34; ++x)
            if (moon.IsOpaque(x, y) && moon.InEllipse2(x, y, 34 + 10, 36 - 6, 26, 26))
                moon.Plot(x, y, qRgb(206, 192, 130));
    moon.FillEllipse(11, 23, 1, 1, qRgb(214, 200, 140));
    moon.FillEllipse(8, 15, 1, 1, qRgb(214, 200, 140));
    moon.Plot(13, 28, qRgb(214, 200, 140));
    // Outlining waits for the cut, so the line follows the inner curve too. The small stars are
    // plotted after it, on the other canvas, and get no outline.
    moon.Outline(qRgb(120, 110, 70));
    c.Blit(moon, 34, 0);
    c.Plot(34 + 27, 6, qRgb(255, 255, 230));  // two small stars beside it
    c.Plot(34 + 29, 14, qRgb(230, 230, 255));
    return c.Flattened(kTeal);
}

// --- 163: the ten marks ---------------------------------------------------------------------

namespace {

void Skull(CArtCanvas& m, int frame)
{
    const QRgb bone = qRgb(244, 240, 226), dim = qRgb(196, 190, 176);
    const int top = 3 - frame;
    m.FillEllipse2(32, 2 * top + 14, 20, 16, bone);
    m.FillRect(11, top + 11, 10, 6, bone);
    m.FillEllipse(12, top + 8, 2, 2, kOutline);  // eyes
    m.FillEllipse(19, top + 8, 2, 2, kOutline);
    m.Plot(12, top + 7, qRgb(200, 40, 40));
    m.Plot(19, top + 7, qRgb(200, 40, 40));
    m.Plot(15, top + 12, kOutline);  // nose
    m.Plot(16, top + 12, kOutline);
    // The jaw stays at row 18 in both frames, as 3 + 15 + 0 and 2 + 15 + 1 agree, while the head
    // rises one pixel; the mouth seems to open.
    const int jaw = top + 15 + frame;
    m.FillRect(12, jaw, 8, 4, bone);
    for (int x = 12; x < 20; x += 2)
        m.VLine(x, jaw, jaw + 2, dim);
    m.Outline(kOutline);
}

void Exclamation(CArtCanvas& m, int frame)
{
    const int top = 2 - frame * 2;
    const QRgb red = qRgb(236, 44, 40);
    for (int y = 0; y < 13; ++y) {
        // A row is 2w pixels wide, 6, then 4, then 2, and centred on the border between x 15 and
        // 16.
        const int w = y < 4 ? 3 : y < 9 ? 2 : 1;
        m.HLine(16 - w, 15 + w, top + y, red);
    }
    m.FillRect(14, top + 15, 4, 4, red);
    m.VLine(14, top, top + 5, qRgb(255, 150, 140));
    // The second call surrounds the white edge left by the first, so the order of the calls sets
    // which colour lies outside.
    m.Outline(qRgb(255, 255, 255));
    m.Outline(kOutline);
}

void Glyphs(CArtCanvas& m, const QString& text, int size, QRgb ink, int dy, bool bold = true)
{
    // The text is drawn and outlined on its own canvas, so whatever m already holds gets no
    // outline.
    CArtCanvas g(32, 32);
    g.DrawFontText(0, dy, 32, 24, text, size, ink, bold);
    g.Outline(qRgb(255, 255, 255));
    g.Outline(kOutline);
    m.Blit(g, 0, 0);
}

}  // namespace

QImage CMapPictures::Marks()
{
    CArtCanvas c(320, 64);
    for (int kind = 0; kind < 10; ++kind)
        for (int frame = 0; frame < 2; ++frame) {
            // A fresh canvas per cell keeps outlines within one mark; at the end it lands in
            // column kind, row frame.
            CArtCanvas m(32, 32);
            switch (kind) {
            case 0: Skull(m, frame); break;
            case 1: Exclamation(m, frame); break;
            case 2: {
                CArtCanvas t(32, 32);
                CPixelFont::Draw(t, 5, 5, "MP", qRgb(80, 140, 255), 2);
                t.Outline(qRgb(255, 255, 255));
                t.Outline(kOutline);
                // The red cross is drawn after the outlines, so it lies over the letters without a
                // border. Its strokes, two pixels wide, start at (6, 2) and (25, 2) and cross over
                // 20 rows.
                if (frame == 1)
                    for (int k = 0; k < 20; ++k) {
                        for (int w = 0; w < 2; ++w) {
                            t.Plot(6 + k + w, 2 + k, qRgb(230, 30, 30));
                            t.Plot(25 - k + w, 2 + k, qRgb(230, 30, 30));
                        }
                    }
                m.Blit(t, 0, 0);
                break;
            }
            case 3: {
                CArtCanvas t(32, 32);
                CPixelFont::Draw(t, 5, 4 + frame, "?", qRgb(255, 220, 60), 2);
                CPixelFont::Draw(t, 18, 6 - frame, "?", qRgb(255, 220, 60), 2);
                t.Outline(kOutline);
                m.Blit(t, 0, 0);
                break;
            }
            case 4: Glyphs(m, QStringLiteral("怒"), 20 + frame * 2, qRgb(232, 40, 36), frame ? -1 : 0, false); break;
            case 5: {
                const int n = 2 + frame;
                for (int i = 0; i < n; ++i)
                    m.FillRect(6 + i * 8, 14, 4, 4, qRgb(250, 250, 250));
                m.Outline(kOutline);
                break;
            }
            case 6:
                Glyphs(m, QStringLiteral("盲"), 20, frame ? qRgb(170, 120, 230) : qRgb(120, 90, 200), frame ? 1 : 0,
                       false);
                break;
            case 7: {
                m.FillEllipse2(32, 20, 26, 16, qRgb(255, 255, 255));
                // The tail narrows from x 10-14 in row 17 to the single pixel x 12 in row 21, and
                // is outlined together with the balloon.
                for (int k = 0; k < 5; ++k)
                    m.HLine(10 + k / 2, 12 - k / 2 + 2, 17 + k, qRgb(255, 255, 255));
                m.Outline(kOutline);
                for (int i = 0; i < 3; ++i)  // text lines in the balloon
                    m.HLine(9, 22 - (i == 2 ? 5 : 0) - frame * (i == 1 ? 4 : 0), 6 + i * 3, qRgb(120, 120, 140));
                break;
            }
            case 8: {
                Glyphs(m, QStringLiteral("カキ"), 14, qRgb(255, 236, 90), frame ? 1 : 3, false);
                const int rays[][4] = {{2, 2, 5, 5}, {29, 2, 26, 5}, {2, 20, 5, 17}, {29, 20, 26, 17}};
                if (frame == 1)
                    for (const auto& r : rays)
                        m.Line(r[0], r[1], r[2], r[3], qRgb(255, 255, 255));
                break;
            }
            case 9: {
                CArtCanvas t(32, 32);
                CPixelFont::Draw(t, 4, 6 + frame, "Z", qRgb(160, 200, 255), 2);
                CPixelFont::Draw(t, 18, frame ? 0 : 2, frame ? "Z" : "z", qRgb(210, 230, 255), 1);
                t.Outline(kOutline);
                m.Blit(t, 0, 0);
                break;
            }
            }
            c.Blit(m, 32 * kind, 32 * frame);
        }
    return c.Flattened(kTeal);
}

// --- 160: item icons ------------------------------------------------------------------------

QImage CMapPictures::Items()
{
    CArtCanvas c(256, 32);
    // Counting starts at 1, so the first 32 x 32 cell stays empty and turns teal when flattened.
    for (int i = 1; i < 8; ++i) {
        CArtCanvas m(32, 32);
        switch (i) {
        case 1: {  // coins: a stack and two loose ones in front
            auto coin = [&](int cx, int cy) {
                // The widest, darkest ellipse serves as the outline, so this case calls no
                // Outline; edge, face and shine follow from back to front.
                m.FillEllipse2(2 * cx, 2 * cy + 2, 17, 10, qRgb(90, 60, 20));
                m.FillEllipse2(2 * cx, 2 * cy + 3, 14, 6, kGoldDark);
                m.FillEllipse2(2 * cx, 2 * cy, 14, 6, kGold);
                m.FillEllipse2(2 * cx - 2, 2 * cy - 1, 6, 2, kGoldLight);
                m.Plot(cx + 4, cy + 1, qRgb(120, 80, 24));
            };
            // Bottom coin first, at rows 21, 18, 15 and 12, so each later one covers part of the
            // coin under it.
            for (int k = 0; k < 4; ++k)
                coin(12, 21 - 3 * k);
            coin(23, 22);
            coin(18, 26);
            break;
        }
        case 2:  // sword, lying diagonally
            for (int k = 0; k < 15; ++k) {
                m.Plot(9 + k, 22 - k, qRgb(230, 236, 244));
                m.Plot(10 + k, 22 - k, qRgb(170, 180, 196));
                m.Plot(9 + k, 21 - k, qRgb(255, 255, 255));
            }
            m.Line(5, 21, 11, 27, kGold);  // guard
            m.Line(6, 21, 12, 27, kGoldDark);
            m.Line(5, 27, 8, 24, qRgb(110, 60, 40));  // grip
            m.Line(6, 27, 8, 25, qRgb(140, 80, 50));
            m.FillRect(3, 28, 2, 2, kGold);
            m.Outline(kOutline);
            break;
        case 3:  // armour
            m.FillRect(9, 11, 14, 15, qRgb(150, 164, 190));
            m.FillEllipse2(18, 24, 8, 8, qRgb(150, 164, 190));
            m.FillEllipse2(46, 24, 8, 8, qRgb(150, 164, 190));
            for (int y = 10; y < 27; ++y)
                for (int x = 4; x < 28; ++x)
                    if (m.IsOpaque(x, y)) {
                        if (x < 12)
                            m.Plot(x, y, qRgb(196, 206, 226));
                        else if (x > 20)
                            m.Plot(x, y, qRgb(104, 116, 146));
                    }
            for (int x = 13; x < 19; ++x)
                m.Clear(x, 11 + (x > 15 ? 18 - x : x - 13) / 2 + 0);
            m.VLine(16, 14, 25, qRgb(90, 100, 130));
            m.HLine(9, 22, 20, kGold);
            m.Outline(kOutline);
            break;
        case 4:  // amulet
            // t runs from 0 to pi, so the chain goes from (25, 17) over (16, 6) to (7, 17). One
            // point in three is dark, which suggests links.
            for (int a = 0; a < 40; ++a) {
                const double t = a / 39.0 * 3.14159;
                m.Plot(16 + int(std::round(9 * std::cos(t))), 17 - int(std::round(11 * std::sin(t))),
                       a % 3 ? kGold : kGoldDark);
            }
            m.FillEllipse2(32, 46, 11, 11, kGoldDark);
            Gem(m, 16, 22, 4, qRgb(210, 40, 60));
            m.Outline(kOutline);
            break;
        case 5: {  // gem
            const QRgb blue = qRgb(70, 150, 240);
            for (int y = 0; y < 14; ++y) {
                // Half the width grows 4, 6, 8, 10 in the top four rows, is widest at 11 in the
                // fifth, then shrinks by one a row to 2.
                const int w = y < 4 ? 4 + y * 2 : 11 - (y - 4);
                for (int x = 16 - w; x < 16 + w; ++x) {
                    QRgb col = blue;
                    if (y < 4)
                        col = x < 16 ? qRgb(170, 220, 255) : qRgb(120, 190, 250);
                    else if (x < 13)
                        col = qRgb(90, 170, 245);
                    else if (x > 19)
                        col = qRgb(40, 100, 200);
                    m.Plot(x, 12 + y, col);
                }
            }
            m.Plot(11, 13, qRgb(255, 255, 255));
            m.Plot(12, 13, qRgb(255, 255, 255));
            m.Outline(qRgb(20, 40, 90));
            break;
        }
        case 6: {  // orb on a small stand
            m.FillRect(11, 25, 10, 3, kGoldDark);
            m.HLine(11, 20, 25, kGold);
            m.FillEllipse2(32, 34, 18, 18, qRgb(120, 60, 200));
            m.FillEllipse2(30, 32, 13, 13, qRgb(160, 100, 236));
            m.FillEllipse2(28, 30, 7, 7, qRgb(210, 170, 255));
            m.Plot(12, 12, qRgb(255, 255, 255));
            m.Plot(13, 12, qRgb(255, 255, 255));
            m.Outline(kOutline);
            break;
        }
        case 7: {  // bag
            const QRgb cloth = qRgb(176, 126, 72);
            m.FillEllipse2(32, 42, 20, 16, cloth);
            m.FillRect(13, 12, 6, 6, cloth);
            m.FillEllipse2(32, 20, 12, 6, cloth);
            for (int y = 10; y < 30; ++y)
                for (int x = 4; x < 28; ++x)
                    if (m.IsOpaque(x, y) && (x > 19 || y > 26))
                        m.Plot(x, y, qRgb(136, 94, 52));
            m.HLine(13, 18, 16, qRgb(200, 60, 50));
            m.HLine(13, 18, 17, qRgb(150, 40, 40));
            m.Plot(11, 21, qRgb(220, 180, 120));
            m.Plot(11, 22, qRgb(220, 180, 120));
            m.Outline(kOutline);
            break;
        }
        }
        c.Blit(m, 32 * i, 0);
    }
    return c.Flattened(kTeal);
}

// --- 194: parchment -------------------------------------------------------------------------

QImage CMapPictures::Parchment()
{
    CArtCanvas c(320, 280);
    // dark wooden table under the sheet
    for (int y = 0; y < 280; ++y)
        for (int x = 0; x < 320; ++x) {
            QRgb col = qRgb(70, 46, 30);
            // Dividing x by 7 gives seven neighbouring pixels the same hash, which makes
            // horizontal streaks of grain.
            if ((CArtRandom::Hash(x / 7, y, 194) % 5) == 0)
                col = qRgb(58, 38, 26);
            c.Plot(x, y, col);
        }
    // torn edge: the border wanders in and out, with a few deeper tears
    auto edge = [](int t, int seed, bool jagged = true) {
        int e = 2 + int(CArtRandom::Smooth(t, 0, 9, seed) * 5) + (jagged ? int(CArtRandom::Hash(t, 1, seed) % 2) : 0);
        // Each stretch of 14 pixels has its own chance of a tear; one adds 1, 2, 3, 4, 3, 2, 1
        // over offsets 4 to 10.
        const int tear = int(CArtRandom::Hash(t / 14, 2, seed) % 9);
        if (tear == 0)
            e += std::max(0, 4 - std::abs(t % 14 - 7));
        return e;
    };
    for (int y = 0; y < 280; ++y)
        for (int x = 0; x < 320; ++x) {
            const int l = edge(y, 1), r = 319 - edge(y, 2), t = edge(x, 3), b = 279 - edge(x, 4);
            if (x < l || x > r || y < t || y > b)
                continue;
            const int dist = std::min({x - l, r - x, y - t, b - y});
            // The same edges without the one-pixel jitter; using dist for the shading would turn
            // that jitter into streaks running into the sheet.
            const int soft = std::min({x - edge(y, 1, false), 319 - edge(y, 2, false) - x, y - edge(x, 3, false),
                                       279 - edge(x, 4, false) - y});
            double tone = 1.0 - 0.07 * CArtRandom::Smooth(x, y, 40, 5) - 0.05 * CArtRandom::Smooth(x, y, 11, 6);
            // With soft = 2 the tone loses 10 * 0.018 = 0.18; from 12 pixels inwards nothing is
            // taken off.
            if (soft < 12)
                tone -= (12 - std::max(0, soft)) * 0.018;  // darker towards the edge, as old paper is
            QRgb col = qRgb(int(238 * tone), int(220 * tone), int(174 * tone));
            if (dist == 0)
                col = qRgb(150, 116, 72);
            else if (dist == 1)
                col = qRgb(196, 166, 116);
            else if (CArtRandom::Hash(x, y, 6) % 23 == 0)
                col = Shade(col, -12);
            c.Plot(x, y, col);
        }
    // a faint fold across the middle
    for (int x = 0; x < 320; ++x)
        if (c.Pixel(x, 140) != c.Pixel(0, 140))
            c.Plot(x, 140, Shade(c.Pixel(x, 140), -10));
    return c.Flattened(kTeal);
}

// --- 197: miniatures ------------------------------------------------------------------------

QImage CMapPictures::Miniatures(const CTileSheetArt& sheet)
{
    CArtCanvas c(384, 16);
    // Each terrain picture on its ground, its 32 x 32 square shrunk by averaging 2 x 2 pixels.
    auto shrink = [](const CArtCanvas& tile, int top) {
        // top picks 32 of the tile's 48 rows: with top = 16, pixel (3, 2) averages columns 6-7 and
        // rows 20-21. It must not exceed 16.
        CArtCanvas m(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                int r = 0, g = 0, b = 0, n = 0;
                for (int j = 0; j < 2; ++j)
                    for (int i = 0; i < 2; ++i) {
                        const QRgb p = tile.Pixel(2 * x + i, top + 2 * y + j);
                        // Transparent pixels are left out of both sum and count, so an edge keeps
                        // its own colour; with none opaque the pixel stays empty and nothing is
                        // divided by zero.
                        if (!qAlpha(p))
                            continue;
                        r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
                    }
                if (n)
                    m.Plot(x, y, qRgb(r / n, g / n, b / n));
            }
        return m;
    };
    const CArtCanvas grass = sheet.Tile(1);
    for (int code = 0; code < 18; ++code) {
        CArtCanvas tile(32, 48);
        // tall things are seen from above: use the upper part of the picture
        const int top = (code == 3) ? 4 : (code >= 7 && code <= 13 && code != 9) ? 8 : 16;
        // the ground's square (its lower 32 rows) under the whole miniature, so nothing stays teal
        if (code == 3 || code == 6)
            tile.Blit(grass, 0, top - 16);
        if (code == 4)
            tile.Blit(sheet.Art(), QRect(128, 16, 32, 32), 0, 16);
        // The tile covers the ground laid before it. For code 3, top is 4 and the grass is shifted
        // by -12, so its rows 16-47 land on rows 4-35, just the window shrink reads.
        tile.Blit(sheet.Tile(code), 0, 0);
        CArtCanvas m = shrink(tile, top);
        c.Blit(m, 16 * code, 0);
    }
    // 18-22: pictures no code selects: a road, a bridge, a hill, a roof, a marsh
    for (int i = 18; i < 23; ++i)
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x) {
                const std::uint32_t h = CArtRandom::Hash(x, y, i);
                QRgb col = qRgb(0, 0, 0);
                switch (i) {
                case 18: col = (h % 5 == 0) ? qRgb(150, 136, 110) : qRgb(184, 166, 132); break;
                case 19: col = (y % 4 == 3) ? qRgb(92, 60, 34) : qRgb(160, 112, 64); break;
                case 20:
                    // The hill fills the bottom row and narrows upwards to x 7-9 in row 0, where
                    // the height term alone is 7.
                    col = (std::abs(x - 8) + (15 - y) / 2 < 9) ? (x < 8 ? qRgb(150, 140, 120) : qRgb(110, 100, 90))
                                                               : qRgb(110, 170, 80);
                    if (std::abs(x - 8) + (15 - y) / 2 < 3 && y < 9)
                        col = qRgb(250, 250, 250);
                    break;
                case 21: col = ((x + y) % 4 == 0) ? qRgb(120, 40, 36) : qRgb(176, 64, 52); break;
                case 22:
                    col = (h % 4 == 0) ? qRgb(60, 100, 90) : (h % 4 == 1) ? qRgb(90, 120, 70) : qRgb(74, 110, 84);
                    break;
                }
                c.Plot(16 * i + x, y, col);
            }
    // 23: exclamation mark
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            QRgb col = qRgb(250, 220, 70);
            if (x == 0 || y == 0 || x == 15 || y == 15)
                col = qRgb(200, 120, 30);
            if ((x == 7 || x == 8) && (y >= 3 && y <= 9))
                col = qRgb(200, 30, 30);
            if ((x == 7 || x == 8) && (y == 11 || y == 12))
                col = qRgb(200, 30, 30);
            c.Plot(16 * 23 + x, y, col);
        }
    return c.Flattened(kTeal);
}

// --- the application icon -------------------------------------------------------------------

QImage CMapPictures::AppIcon(const CTileSheetArt& sheet)
{
    // A round badge: the hero under a tree on a sunny hill, in a gold ring; 64 x 64 shown at 2x.
    CArtCanvas s(64, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The disc ends at radius 30, under the ring that later covers 26 to 31, so no gap
            // shows between them.
            if (!s.InEllipse2(x, y, 64, 64, 60, 60))
                continue;
            QRgb col = Lerp(qRgb(60, 130, 226), qRgb(196, 226, 252), y / 64.0);
            // Rows count downwards, so this parabola is a crest at x = 40, row 40; at x = 10 it
            // has fallen to 40 + 900 / 90 = 50.
            const int hill = 40 + (x - 40) * (x - 40) / 90;
            if (y > hill)
                col = (CArtRandom::Hash(x, y, 3) % 5 == 0) ? qRgb(70, 140, 56) : qRgb(92, 164, 64);
            s.Plot(x, y, col);
        }
    s.FillEllipse(46, 16, 5, 5, qRgb(255, 214, 60));
    s.FillEllipse(45, 15, 2, 2, qRgb(255, 246, 190));
    CArtCanvas badge(64, 64);
    badge.Blit(sheet.Tile(3), 1, 4);
    const QImage hero = CCharacterArt::Picture(QStringLiteral("PLAYER"));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const QRgb c = hero.pixel(32 + x, 64 + y);
            // The character picture has teal for its background, so teal pixels are treated as
            // holes. Alpha is masked out of the comparison and forced to opaque in the copy.
            if ((c & 0xffffff) != (kTeal & 0xffffff))
                badge.Plot(26 + x, 26 + y, c | 0xff000000);
        }
    // This relies on s holding the bare disc; with the ring already drawn, the tree could paint
    // over it.
    for (int y = 0; y < 64; ++y)  // keep the pictures inside the ring
        for (int x = 0; x < 64; ++x)
            if (badge.IsOpaque(x, y) && s.IsOpaque(x, y))
                s.Plot(x, y, badge.Pixel(x, y));
    GoldRing(s, 64, 64, 52, 62);
    s.Outline(kOutline);
    // Not flattened, so the corners keep their transparency. Halving x and y makes each pixel a 2
    // x 2 block, which CIconSet::Pixels relies on.
    QImage out(128, 128, QImage::Format_ARGB32);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            out.setPixel(x, y, s.Pixel(x / 2, y / 2));
    return out;
}

}  // namespace artgen
