#include "CTileSheetArt.h"

#include "CArtRandom.h"

#include <cmath>

namespace artgen {

namespace {

using Theme = CTileSheetArt::Theme;

constexpr int kGround = 16;  // first row of the ground square inside a 32 x 48 tile

// --- palettes ---------------------------------------------------------------------------

constexpr QRgb kGrass = qRgb(88, 160, 64);
constexpr QRgb kGrassDark = qRgb(62, 128, 50);
constexpr QRgb kGrassDeep = qRgb(44, 100, 44);
constexpr QRgb kGrassLight = qRgb(122, 188, 78);
constexpr QRgb kGrassTip = qRgb(170, 216, 102);
constexpr QRgb kEarth = qRgb(154, 120, 78);
constexpr QRgb kEarthDark = qRgb(122, 92, 60);
constexpr QRgb kEarthLight = qRgb(182, 150, 104);
constexpr QRgb kWood = qRgb(150, 100, 56);
constexpr QRgb kWoodDark = qRgb(104, 66, 36);
constexpr QRgb kWoodDeep = qRgb(70, 44, 26);
constexpr QRgb kWoodLight = qRgb(190, 138, 84);
constexpr QRgb kStone = qRgb(140, 140, 148);
constexpr QRgb kStoneDark = qRgb(96, 96, 108);
constexpr QRgb kStoneDeep = qRgb(64, 64, 76);
constexpr QRgb kStoneLight = qRgb(186, 186, 194);

// --- ground textures (the 32 x 32 square, rows 16-47) -----------------------------------

void Speckle(CArtCanvas& t, QRgb base, QRgb dark, QRgb light, std::uint32_t seed, int darkPct = 14, int lightPct = 12)
{
    for (int y = kGround; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            // r is a percentage from 0 to 99, and the two shares stack up: with the defaults 0-13
            // is dark, 14-25 is light and the remaining 74 % is base.
            const int r = int(CArtRandom::Hash(x, y, seed) % 100);
            t.Plot(x, y, r < darkPct ? dark : r < darkPct + lightPct ? light : base);
        }
}

void Grass(CArtCanvas& t, std::uint32_t seed, int tufts = 9)
{
    // patches of lighter and darker grass that repeat with the tile, then speckles
    for (int y = kGround; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            // Smooth gets 8 and 4, whose product 32 is the tile width; that makes the patches meet
            // at the tile edges. PaintWater passes 8 and 2 for its repeat of 16.
            const double patch = CArtRandom::Smooth(x, y - kGround, 8, seed, 4);
            const int r = int(CArtRandom::Hash(x, y, seed) % 100);
            QRgb c = patch < 0.3 ? kGrassDark : patch > 0.74 ? kGrassLight : kGrass;
            if (r < 12)
                c = Shade(c, -14);
            else if (r < 22)
                c = Shade(c, 12);
            t.Plot(x, y, c);
        }
    // tufts of three blades, light at the tips
    CArtRandom rnd(seed);
    for (int i = 0; i < tufts; ++i) {
        // Roots fall in columns 1 to 29 and rows 20 to 45, so the tips at y - 3 stay inside the
        // square. The left tip can reach column -1, so Plot has to cope with a pixel beside the
        // canvas.
        const int x = 1 + rnd.Below(29), y = kGround + 4 + rnd.Below(26);
        t.VLine(x, y - 3, y, kGrassDeep);
        t.Plot(x, y - 3, kGrassTip);
        t.Plot(x - 1, y - 1, kGrassDeep);
        t.Plot(x - 2, y - 2, kGrassTip);
        t.Plot(x + 1, y - 1, kGrassDeep);
        t.Plot(x + 2, y - 2, kGrassLight);
        t.HLine(x - 1, x + 1, y + 1, kGrassDark);
    }
    // a few blades poke above the square's top edge
    for (int i = 0; i < 3; ++i) {
        // These blades take rows 14 and 15 as well, which breaks the straight edge towards
        // whatever lies above. A grass tile is therefore not limited to the square.
        const int x = 3 + rnd.Below(26);
        t.Plot(x, kGround, kGrassDeep);
        t.Plot(x, kGround - 1, kGrassDark);
        t.Plot(x, kGround - 2, kGrassTip);
    }
}

// A mown lawn: stripes of two greens, for the town.
void Lawn(CArtCanvas& t, std::uint32_t seed)
{
    for (int y = kGround; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            // Stripes are 8 wide, light on the odd ones. Four fit in 32 columns, an even number,
            // so neighbouring lawn tiles continue the pattern.
            QRgb c = (x / 8) % 2 ? kGrassLight : kGrass;
            const int r = int(CArtRandom::Hash(x, y, seed) % 100);
            if (r < 14)
                c = Shade(c, -12);
            else if (r < 20)
                c = Shade(c, 10);
            else if (r < 23)
                c = kGrassDark;
            t.Plot(x, y, c);
        }
}

constexpr QRgb kSnow = qRgb(238, 243, 250);
constexpr QRgb kSnowShade = qRgb(204, 216, 236);
constexpr QRgb kSnowDeep = qRgb(170, 188, 218);

// Snow with soft drifts; a few tufts of grass or snowdrops may show through.
void SnowGround(CArtCanvas& t, std::uint32_t seed, int tufts = 0, bool snowdrops = false)
{
    for (int y = kGround; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            const double drift = CArtRandom::Smooth(x, y - kGround, 8, seed, 4);
            QRgb c = drift < 0.28 ? qRgb(224, 232, 246) : kSnow;
            const int r = int(CArtRandom::Hash(x, y, seed) % 100);
            if (r < 6)
                c = kSnowShade;
            else if (r < 8)
                c = qRgb(255, 255, 255);
            t.Plot(x, y, c);
        }
    CArtRandom rnd(seed);
    for (int i = 0; i < tufts; ++i) {
        // The topmost y is 20 and a snowdrop reaches up to y - 4, so the flowers end at row 16,
        // the first row of the square.
        const int x = 2 + rnd.Below(28), y = kGround + 4 + rnd.Below(26);
        t.Plot(x, y - 2, kGrassDark);
        t.Plot(x - 1, y - 1, kGrassDeep);
        t.Plot(x + 1, y - 1, kGrassDark);
        t.HLine(x - 1, x + 1, y, kSnowDeep);
        if (snowdrops) {
            t.Plot(x, y - 3, qRgb(255, 255, 255));
            t.Plot(x, y - 4, qRgb(210, 226, 255));
            t.Plot(x + 1, y - 3, qRgb(160, 190, 250));
        }
    }
}

// Snow settles on every upward-facing edge of a picture above the given row.
void SnowCap(CArtCanvas& t, int lastRow)
{
    // The edge tests read this copy, so they see the picture as it was before the snow. Snow
    // replaces opaque pixels and leaves transparent ones alone, so the silhouette does not change.
    const CArtCanvas before = t;
    for (int y = 0; y <= lastRow; ++y)
        for (int x = 0; x < t.Width(); ++x) {
            // A pixel faces upward when it is opaque and the one above is not; at row 0 that asks
            // for row -1. A painted floor behind the object would hide these edges, so callers cap
            // the object before it is copied onto its floor, or use a tile without one.
            if (!before.IsOpaque(x, y) || before.IsOpaque(x, y - 1))
                continue;
            t.Plot(x, y, kSnow);
            if (before.IsOpaque(x, y + 1))
                t.Plot(x, y + 1, kSnowShade);
            if ((x * 7 + y) % 5 == 0 && before.IsOpaque(x, y + 2))
                t.Plot(x, y + 2, kSnowShade);
        }
}

// Walls in winter: snow on their top, icicles under its edge.
void Frost(CArtCanvas& t)
{
    // Overwrites the ten cap rows completely, so it has to run after the wall is finished,
    // WallShading included.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 32; ++x)
            t.Plot(x, y, y == 9 ? kSnowDeep : (CArtRandom::Hash(x, y, 77) % 9 == 0) ? kSnowShade : kSnow);
    // Six icicles, at columns 2, 7 and on to 27, each 2 to 4 pixels long. They start at row 10,
    // over the dark line under the cap.
    for (int x = 2; x < 32; x += 5) {
        const int len = 2 + int(CArtRandom::Hash(x, 0, 78) % 3);
        for (int k = 0; k < len; ++k)
            t.Plot(x, 10 + k, k == len - 1 ? qRgb(170, 210, 240) : qRgb(220, 240, 255));
    }
}

void Earth(CArtCanvas& t, std::uint32_t seed)
{
    Speckle(t, kEarth, kEarthDark, kEarthLight, seed, 16, 10);
    CArtRandom rnd(seed);
    for (int i = 0; i < 7; ++i) {  // pebbles
        const int x = rnd.Below(30), y = kGround + 1 + rnd.Below(29);
        const QRgb stone = rnd.Chance(50) ? qRgb(176, 164, 146) : qRgb(150, 140, 126);
        t.HLine(x, x + 1, y, stone);
        t.Plot(x, y - 1, Shade(stone, 30));
        t.HLine(x, x + 1, y + 1, kEarthDark);
    }
    for (int i = 0; i < 4; ++i) {  // cracks
        int x = rnd.Below(28), y = kGround + 3 + rnd.Below(26);
        // The crack moves one column per step and drifts by -1, 0 or 1 rows. Starting in rows 19
        // to 44, its three moves between pixels reach row 16 or 47 at most, so it stays inside the
        // square.
        for (int k = 0; k < 4; ++k) {
            t.Plot(x, y, qRgb(110, 82, 54));
            x += 1;
            y += rnd.Below(3) - 1;
        }
    }
}

void Cobbles(CArtCanvas& t, std::uint32_t seed)
{
    t.FillRect(0, kGround, 32, 32, qRgb(86, 80, 76));
    CArtRandom rnd(seed);
    for (int row = 0; row < 6; ++row) {
        const int y = kGround + row * 5 + 1;
        // Odd rows start 3 pixels outside the tile, so their first stone is cut by the edge and
        // the joints are shifted against the even rows.
        int x = (row % 2) ? -3 : 0;
        while (x < 32) {
            // w includes the joint: of 5 to 7 columns the last is left in the base colour. Rows
            // are 5 apart and stones 4 high for the same reason.
            const int w = 5 + rnd.Below(3);
            const QRgb c = Shade(qRgb(150, 146, 140), rnd.Below(30) - 15);
            for (int j = 0; j < 4 && y + j < 48; ++j)
                for (int i = 0; i < w - 1; ++i) {
                    // Skipped corners keep the base colour, which makes the stones look round. It
                    // also means that the light and dark edges below do not claim the same pixel.
                    const bool corner = (j == 0 || j == 3) && (i == 0 || i == w - 2);
                    if (corner)
                        continue;
                    QRgb p = c;
                    if (j == 0 || i == 0)
                        p = Shade(c, 28);
                    if (j == 3 || i == w - 2)
                        p = Shade(c, -30);
                    t.Plot(x + i, y + j, p);
                }
            x += w;
        }
    }
}

void WoodFloor(CArtCanvas& t, std::uint32_t seed)
{
    for (int y = kGround; y < 48; ++y) {
        const int plank = (y - kGround) / 6;
        for (int x = 0; x < 32; ++x) {
            // Tones cycle through -8, 0 and 8: planks 0, 1 and 2 give 0, 7 and 14, which modulo 3
            // is 0, 1 and 2.
            QRgb c = Shade(qRgb(168, 118, 70), ((plank * 7) % 3) * 8 - 8);
            // The first test that holds wins: gap between planks, end joint, grain, light top
            // edge. The factor 13 moves the end joint from plank to plank, to column 0, then 19,
            // then 6. Dividing x by 3 makes the grain streaks up to three pixels wide.
            if ((y - kGround) % 6 == 5)
                c = qRgb(98, 64, 38);
            else if ((x + plank * 13) % 32 == 0)
                c = qRgb(112, 74, 44);
            else if (CArtRandom::Hash(x / 3, y, seed) % 9 == 0)
                c = Shade(c, -14);
            else if ((y - kGround) % 6 == 0)
                c = Shade(c, 14);
            t.Plot(x, y, c);
        }
    }
}

void SlateFloor(CArtCanvas& t, std::uint32_t seed)
{
    for (int y = kGround; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            // The square holds two slabs by two, and the joint lies on the last column and row, so
            // slabs meet evenly across tiles.
            const int lx = x % 16, ly = (y - kGround) % 16;
            QRgb c = Shade(qRgb(78, 74, 92), int(CArtRandom::Hash(x, y, seed) % 9) - 4);
            if (lx == 15 || ly == 15)
                c = qRgb(52, 48, 62);
            else if (lx == 0 || ly == 0)
                c = qRgb(102, 98, 118);
            t.Plot(x, y, c);
        }
}

// --- terrain pictures -------------------------------------------------------------------

void Flowers(CArtCanvas& t, std::uint32_t seed)
{
    Grass(t, seed, 5);
    const QRgb petals[] = {qRgb(236, 72, 88), qRgb(250, 214, 60), qRgb(250, 250, 250), qRgb(150, 120, 236),
                           qRgb(250, 140, 200)};
    const int spots[][2] = {{5, 20}, {16, 18}, {26, 22}, {10, 29}, {22, 31}, {4, 38}, {15, 40}, {27, 41}};
    int i = 0;
    for (const auto& s : spots) {
        // Petals go round the five colours from an offset given by the seed: with seed 3 the first
        // flower takes entry 3, the second 4 and the third 0.
        const QRgb p = petals[(i++ + int(seed)) % 5];
        const int x = s[0], y = s[1];
        t.Plot(x, y + 2, kGrassDeep);  // stem
        t.Plot(x, y + 3, kGrassDeep);
        t.Plot(x - 1, y, p);
        t.Plot(x + 1, y, p);
        t.Plot(x, y - 1, p);
        t.Plot(x, y + 1, p);
        // Yellow petals get an orange heart, as the usual yellow one would hardly show on them.
        t.Plot(x, y, p == qRgb(250, 214, 60) ? qRgb(220, 110, 40) : qRgb(250, 226, 90));
        t.Plot(x + 1, y + 1, Shade(p, -50));
    }
}

void LightGreenSquare(CArtCanvas& t)
{
    const QRgb base = qRgb(156, 214, 112), hi = qRgb(196, 238, 150), lo = qRgb(104, 164, 78);
    for (int y = kGround; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            QRgb c = base;
            if (CArtRandom::Hash(x, y, 55) % 7 == 0)
                c = Shade(base, 12);
            // Light edge first, dark edge second: in the top right and bottom left corners, where
            // both apply, the dark one wins.
            if (y < kGround + 2 || x < 2)
                c = hi;
            if (y > 45 || x > 29)
                c = lo;
            t.Plot(x, y, c);
        }
    // clover tufts
    const int tufts[][2] = {{8, 24}, {22, 27}, {13, 37}, {25, 40}};
    for (const auto& p : tufts) {
        t.Plot(p[0], p[1], qRgb(120, 186, 86));
        t.Plot(p[0] + 1, p[1], qRgb(120, 186, 86));
        t.Plot(p[0], p[1] + 1, qRgb(120, 186, 86));
        t.Plot(p[0] + 1, p[1] + 1, qRgb(92, 150, 70));
    }
}

// Draws shadow, trunk and crown in that order and paints no floor, so the rest of the tile stays
// transparent. The shadow must keep the exact colour kGrassDeep: in the snow theme PaintTiles
// finds it by that value and replaces it.
void Tree(CArtCanvas& t, bool round)
{
    // shadow on the grass below
    for (int y = 40; y < 46; ++y)
        for (int x = 4; x < 28; ++x)
            if (t.InEllipse2(x, y, 32, 86, 22, 7) && (x + y) % 2 == 0)
                t.Plot(x, y, kGrassDeep);
    // trunk with root flare
    for (int y = 30; y < 44; ++y) {
        // Integer division keeps the half width at 3 in row 41 and makes it 4 in rows 42 and 43,
        // which gives the flare.
        const int half = y > 40 ? 3 + (y - 40) / 2 : 3;
        for (int x = 16 - half; x < 16 + half; ++x) {
            QRgb c = x < 15 ? qRgb(122, 82, 48) : qRgb(96, 62, 38);
            if (x == 16 - half)
                c = qRgb(150, 104, 62);
            if (x == 16 + half - 1)
                c = qRgb(72, 46, 30);
            if ((y + x * 3) % 7 == 0)
                c = Shade(c, -20);
            t.Plot(x, y, c);
        }
    }
    // crown: one big circle with leaf clusters, lit from the upper left
    CArtCanvas crown(32, 48);
    const int cy2 = round ? 38 : 40;
    // The ellipse calls with a 2 in their name take the centre doubled, so it can lie between
    // pixels: 32 is column 16, and the 37 in Barrel is row 18.5. The flat green just marks the
    // shape, since the loop below recolours the opaque pixels.
    crown.FillEllipse2(32, cy2, 28, round ? 28 : 30, qRgb(50, 120, 50));
    const int lumps[][3] = {{10, 12, 7}, {21, 11, 7}, {7, 21, 6}, {25, 21, 6}, {16, 8, 7}, {16, 24, 6}};
    for (const auto& l : lumps)
        crown.FillEllipse(l[0], l[1], l[2], l[2] - 1, qRgb(50, 120, 50));
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!crown.IsOpaque(x, y))
                continue;
            // light from the upper left: distance from a point up-left of the centre
            const int dx = x - 11, dy = y - 10;
            // The squared distance is enough to pick a tone, without a root. The pixel (16, 15)
            // gives 25 + 25 = 50, the second tone of four.
            const int d = dx * dx + dy * dy;
            // Halving x and y gives a 2 x 2 block one value, so the speckles look like leaves
            // rather than noise.
            const std::uint32_t h = CArtRandom::Hash(x / 2, y / 2, 77);
            QRgb c = d < 40 ? qRgb(120, 190, 84)
                : d < 110   ? qRgb(86, 160, 66)
                : d < 230   ? qRgb(62, 134, 54)
                            : qRgb(44, 104, 46);
            if (h % 5 == 0)
                c = Shade(c, -22);
            else if (h % 7 == 0 && d < 230)
                c = Shade(c, 22);
            crown.Plot(x, y, c);
        }
    // Outlined after the shading loop, because that loop would repaint the outline as leaves.
    crown.Outline(qRgb(24, 62, 30));
    // leaf highlights
    const int glints[][2] = {{9, 9}, {13, 6}, {7, 14}, {18, 10}, {12, 16}};
    for (const auto& g : glints) {
        crown.Plot(g[0], g[1], qRgb(176, 226, 120));
        crown.Plot(g[0] + 1, g[1], qRgb(150, 212, 100));
    }
    t.Blit(crown, 0, 0);
}

// As in Tree, flat ellipses give the shape and the loop then sets the tone by squared distance,
// here from (11, 24). Cracks, outline and moss come later, so that the shading cannot cover them.
void Rock(CArtCanvas& t)
{
    CArtCanvas rock(32, 48);
    rock.FillEllipse2(32, 66, 26, 20, kStone);
    rock.FillEllipse2(22, 60, 14, 14, kStone);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            if (!rock.IsOpaque(x, y))
                continue;
            const int dx = x - 11, dy = y - 24;
            const int d = dx * dx + dy * dy;
            QRgb c = d < 30 ? kStoneLight : d < 100 ? qRgb(160, 160, 166) : d < 200 ? kStone : kStoneDark;
            if (CArtRandom::Hash(x, y, 9) % 6 == 0)
                c = Shade(c, -14);
            rock.Plot(x, y, c);
        }
    rock.Line(14, 28, 18, 33, kStoneDeep);  // crack
    rock.Line(18, 33, 17, 38, kStoneDeep);
    rock.Line(22, 30, 25, 34, kStoneDark);
    rock.Outline(qRgb(48, 48, 58));
    // moss at the foot
    for (int x = 6; x < 26; ++x)
        if (CArtRandom::Hash(x, 0, 4) % 3 == 0)
            rock.RecolourIf(x, 42 - int(CArtRandom::Hash(x, 1, 4) % 2), qRgb(96, 140, 70));
    t.Blit(rock, 0, 0);
}

// Puts a box between two ellipses, which round off its top and bottom, and then recolours the
// opaque pixels by position. The tests in the loop run from general to special, and later ones
// win: side light, stave joints, lid, hoops.
void Barrel(CArtCanvas& t)
{
    CArtCanvas b(32, 48);
    b.FillRect(7, 18, 18, 24, kWood);
    b.FillEllipse2(32, 37, 18, 6, qRgb(120, 80, 46));  // lid
    b.FillEllipse2(32, 84, 18, 5, kWood);
    for (int y = 17; y < 45; ++y)
        for (int x = 6; x < 26; ++x) {
            if (!b.IsOpaque(x, y))
                continue;
            QRgb c = x < 11 ? kWoodLight : x > 21 ? kWoodDark : kWood;
            if ((x - 6) % 4 == 3)
                c = Shade(c, -24);
            if (y < 22)
                c = (y == 18 || y == 19) && x > 8 && x < 24 ? qRgb(96, 62, 36) : qRgb(136, 92, 52);
            if (y == 25 || y == 26 || y == 36 || y == 37)
                c = y % 2 ? qRgb(80, 80, 90) : qRgb(130, 130, 140);  // iron hoops
            b.Plot(x, y, c);
        }
    b.Outline(kWoodDeep);
    t.Blit(b, 0, 0);
}

// Wall helpers: rows 0-9 are the top of the wall, rows 10-47 its face.
constexpr int kCapRows = 10;

// Finishes a wall that is painted already: it reads pixels and shifts their tone, so it must
// follow the painting and run once per wall, or the shifts add up. Row 0 gets lighter and row 9
// darker, row 10 becomes a solid shadow line, and the two bottom rows darken towards the ground.
void WallShading(CArtCanvas& t)
{
    for (int x = 0; x < 32; ++x) {
        t.Plot(x, 0, Shade(t.Pixel(x, 0), 36));
        t.Plot(x, kCapRows - 1, Shade(t.Pixel(x, kCapRows - 1), -40));
        t.Plot(x, kCapRows, qRgb(40, 34, 36));
        t.Plot(x, 47, Shade(t.Pixel(x, 47), -36));
        t.Plot(x, 46, Shade(t.Pixel(x, 46), -20));
    }
}

// Cap bricks are 16 wide and face bricks 10; both are 5 rows high, with the joint in the last row
// and column. The town changes the colour of the brick but not the pattern.
void BrickWall(CArtCanvas& t, bool town)
{
    const QRgb brick = town ? qRgb(188, 88, 64) : qRgb(164, 78, 56);
    const QRgb mortar = qRgb(196, 184, 164);
    for (int y = 0; y < kCapRows; ++y)
        for (int x = 0; x < 32; ++x) {
            QRgb c = Shade(brick, 26);
            if (y % 5 == 4 || (x + (y / 5) * 8) % 16 == 15)
                c = Shade(mortar, 10);
            t.Plot(x, y, c);
        }
    for (int y = kCapRows; y < 48; ++y) {
        const int course = (y - kCapRows) / 5, r = (y - kCapRows) % 5;
        for (int x = 0; x < 32; ++x) {
            const int bx = (x + (course % 2) * 5) % 10;
            // id names a brick, so its pixels share one tone. For x = 12, y = 17: course 1, r = 2,
            // and 12 + 5 = 17 gives bx = 7 and id = 1 + 7 = 8.
            const int id = (x + (course % 2) * 5) / 10 + course * 7;
            QRgb c = Shade(brick, int(CArtRandom::Hash(id, course, 3) % 24) - 12);
            if (r == 4 || bx == 9)
                c = mortar;
            else if (r == 0)
                c = Shade(c, 20);
            else if (r == 3 || bx == 8)
                c = Shade(c, -22);
            else if (CArtRandom::Hash(x, y, 5) % 11 == 0)
                c = Shade(c, -16);
            t.Plot(x, y, c);
        }
    }
    WallShading(t);
}

// Town walls have even blocks of 12 x 8; elsewhere stones are 6 high and 6 to 12 wide. One random
// sequence feeds start, width and tone, so adding or moving a draw changes the stones after it.
void StoneWall(CArtCanvas& t, bool town, std::uint32_t seed)
{
    const QRgb base = town ? qRgb(196, 184, 156) : kStone;
    for (int y = 0; y < kCapRows; ++y)
        for (int x = 0; x < 32; ++x) {
            QRgb c = Shade(base, 24 + int(CArtRandom::Hash(x, y, seed) % 8));
            if (x % 16 == 15 || y == 5)
                c = Shade(base, -10);
            t.Plot(x, y, c);
        }
    CArtRandom rnd(seed);
    const int courseH = town ? 8 : 6;
    for (int top = kCapRows; top < 48; top += courseH) {
        int x = -rnd.Below(6);
        while (x < 32) {
            const int w = town ? 12 : 6 + rnd.Below(7);
            const QRgb c = Shade(base, rnd.Below(28) - 14);
            for (int j = 0; j < courseH && top + j < 48; ++j)
                for (int i = 0; i < w; ++i) {
                    QRgb p = c;
                    // Joints derive from base and not from c, so they have the same colour all
                    // over the face.
                    if (j == courseH - 1 || i == w - 1)
                        p = Shade(base, -62);
                    else if (j == 0 || i == 0)
                        p = Shade(c, 26);
                    else if (j == courseH - 2 || i == w - 2)
                        p = Shade(c, -22);
                    else if (CArtRandom::Hash(x + i, top + j, seed) % 9 == 0)
                        p = Shade(c, -12);
                    t.Plot(x + i, top + j, p);
                }
            x += w;
        }
        // Town blocks take no draw for their width; one extra step is taken here before the next
        // course.
        if (town)
            rnd.Next();
    }
    WallShading(t);
}

void WoodWall(CArtCanvas& t, bool town)
{
    if (town) {  // plaster between dark timber beams
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 32; ++x) {
                QRgb c = Shade(qRgb(232, 224, 204), int(CArtRandom::Hash(x, y, 21) % 10) - 5);
                if (y < kCapRows)
                    c = (y % 3 == 2) ? qRgb(96, 60, 36) : qRgb(124, 80, 48);
                t.Plot(x, y, c);
            }
        // Three lines side by side make a beam three pixels wide with a lighter left edge. The
        // shift is sideways, so this suits upright and slanting beams; the horizontal ones are
        // filled rectangles.
        auto beam = [&](int x0, int y0, int x1, int y1) {
            for (int k = 0; k < 3; ++k)
                t.Line(x0 + k, y0, x1 + k, y1, k == 0 ? qRgb(120, 78, 46) : qRgb(84, 52, 32));
        };
        t.FillRect(0, kCapRows, 32, 3, qRgb(84, 52, 32));
        t.FillRect(0, 30, 32, 3, qRgb(84, 52, 32));
        t.FillRect(0, 45, 32, 3, qRgb(84, 52, 32));
        beam(0, 13, 0, 47);
        beam(14, 13, 14, 29);
        beam(14, 33, 14, 44);
        beam(3, 29, 12, 13);
        beam(17, 13, 27, 29);
        WallShading(t);
        return;
    }
    for (int y = 0; y < kCapRows; ++y)
        for (int x = 0; x < 32; ++x) {
            QRgb c = (y % 5 == 4) ? kWoodDark : Shade(kWood, 22);
            if ((x + (y / 5) * 11) % 16 == 0)
                c = kWoodDark;
            t.Plot(x, y, c);
        }
    for (int y = kCapRows; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            const int plank = x / 8, px = x % 8;
            // The hash depends on the plank alone, so each of the four planks has one base tone,
            // from -10 to 9.
            QRgb c = Shade(kWood, int(CArtRandom::Hash(plank, 0, 8) % 20) - 10);
            if (px == 7)
                c = kWoodDeep;
            else if (px == 0)
                c = Shade(c, 22);
            else if (CArtRandom::Hash(plank, y / 3, 11) % 5 == 0 && px == 3)
                c = Shade(c, -24);  // grain
            t.Plot(x, y, c);
        }
    for (int x = 0; x < 32; ++x) {  // cross beam
        t.Plot(x, 27, kWoodLight);
        t.Plot(x, 28, kWood);
        t.Plot(x, 29, kWoodDark);
    }
    // Columns 3, 11, 19 and 27 are column 3 of each plank. One row of nails is near the top and
    // one is on the cross beam, so this must follow the beam.
    for (int x = 3; x < 32; x += 8) {  // nails
        t.Plot(x, 28, qRgb(60, 60, 64));
        t.Plot(x, 13, qRgb(60, 60, 64));
    }
    WallShading(t);
}

void Fence(CArtCanvas& t, Theme theme)
{
    const bool town = theme == Theme::Town;
    if (town)
        Cobbles(t, 90);
    else if (theme == Theme::Snow)
        SnowGround(t, 91, 2);
    else
        Grass(t, 91, 6);
    // The fence gets its own canvas because outline and snow depend on what is transparent around
    // it, and the floor in t is opaque.
    CArtCanvas f(32, 48);
    if (town) {  // iron railing with spear-head finials
        const QRgb iron = qRgb(48, 50, 62), ironHi = qRgb(120, 124, 140);
        f.HLine(0, 31, 19, iron);
        f.HLine(0, 31, 36, iron);
        f.HLine(0, 31, 35, ironHi);
        // Iron posts stand 8 apart and wooden ones 16, both divisors of 32, and the rails run from
        // edge to edge, so fences on neighbouring tiles join up.
        for (int x = 3; x < 32; x += 8) {
            f.VLine(x, 14, 40, iron);
            f.VLine(x + 1, 15, 40, ironHi);
            f.HLine(x - 1, x + 2, 14, iron);
            f.Plot(x, 12, iron);
            f.Plot(x + 1, 12, iron);
            f.Plot(x, 11, ironHi);
            f.HLine(x - 1, x + 2, 41, iron);
        }
        t.Blit(f, 0, 0);
        return;
    }
    for (int x = 0; x < 32; ++x) {
        for (int y : {20, 30}) {
            f.Plot(x, y, kWoodLight);
            f.Plot(x, y + 1, kWood);
            f.Plot(x, y + 2, kWoodDark);
        }
    }
    for (int px : {4, 20}) {
        f.FillRect(px, 14, 5, 28, kWood);
        f.VLine(px, 14, 41, kWoodLight);
        f.VLine(px + 4, 14, 41, kWoodDark);
        f.Plot(px, 14, kWood);
        f.Plot(px + 4, 14, kWood);
        f.HLine(px + 1, px + 3, 13, kWoodLight);
    }
    f.Outline(kWoodDeep);
    // The cap follows the outline so that the snow lies on the outermost pixels, and it precedes
    // the copy to t, where the floor would hide the edges.
    if (theme == Theme::Snow)
        SnowCap(f, 40);
    t.Blit(f, 0, 0);
    // x + 43 must be even, so the dots fall on odd columns. f is asked, not t, so that the fence
    // itself is not painted over.
    for (int x = 3; x < 30; ++x)  // shadow line at the foot
        if ((x + 43) % 2 == 0 && !f.IsOpaque(x, 43))
            t.Plot(x, 43, theme == Theme::Snow ? kSnowDeep : kGrassDeep);
}

// Has the same cap and face as the other walls but sets its edge rows itself, in white and blue,
// instead of calling WallShading.
void Ice(CArtCanvas& t)
{
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            QRgb c;
            if (y < kCapRows)
                c = Shade(qRgb(222, 244, 252), -int(CArtRandom::Hash(x, y, 31) % 10));
            else {
                const int band = (x + y) % 14;
                // The third argument grows from 0 at row 10 to 50 at row 30 and 92 at row 47, so
                // the blend moves on steadily down the face. The bright bands run diagonally,
                // since x + y is constant along them.
                c = Mix(qRgb(150, 208, 238), qRgb(96, 160, 214), (y - kCapRows) * 100 / 40);
                if (band == 0 || band == 1)
                    c = Shade(c, 40);
            }
            t.Plot(x, y, c);
        }
    t.Line(6, 16, 11, 26, qRgb(240, 250, 255));
    t.Line(11, 26, 9, 33, qRgb(240, 250, 255));
    t.Line(22, 20, 26, 30, qRgb(110, 170, 214));
    t.Line(26, 30, 24, 40, qRgb(110, 170, 214));
    for (int x = 0; x < 32; ++x) {
        t.Plot(x, 0, qRgb(255, 255, 255));
        t.Plot(x, kCapRows - 1, qRgb(180, 220, 240));
        t.Plot(x, kCapRows, qRgb(90, 140, 190));
    }
    const int sparkles[][2] = {{5, 3}, {19, 6}, {27, 2}, {14, 40}};
    for (const auto& s : sparkles) {
        t.Plot(s[0], s[1], qRgb(255, 255, 255));
        t.Plot(s[0] + 1, s[1], qRgb(255, 255, 255));
        t.Plot(s[0], s[1] + 1, qRgb(255, 255, 255));
    }
    for (int x = 0; x < 32; ++x)
        t.Plot(x, 47, qRgb(70, 118, 170));
}

// Covers a finished wall with a dark frame, then the leaf, then the iron parts. Frame and leaf
// share the arch's centre at column 16, row 19.
void Door(CArtCanvas& t, bool town)
{
    if (town)
        BrickWall(t, true);
    else
        StoneWall(t, false, 120);
    // frame and arch
    const int l = 7, r = 24, top = 14;
    for (int y = top - 3; y < 48; ++y)
        for (int x = l - 2; x <= r + 2; ++x) {
            // Above row 19 the ellipse cuts the frame to an arch. It is 22 wide, the same as
            // columns 5 to 26 below, so the curve meets the straight sides.
            const bool arch = y < top + 5;
            if (arch && !t.InEllipse2(x, y, 2 * 16, 2 * (top + 5), 2 * 11, 2 * 9))
                continue;
            t.Plot(x, y, qRgb(56, 40, 34));
        }
    for (int y = top - 1; y < 47; ++y)
        for (int x = l; x <= r; ++x) {
            // The same rule two pixels further in: an arch 18 wide over columns 7 to 24. What
            // stays dark around the leaf is the visible frame.
            if (y < top + 5 && !t.InEllipse2(x, y, 2 * 16, 2 * (top + 5), 2 * 9, 2 * 7))
                continue;
            const int plank = (x - l) / 4, px = (x - l) % 4;
            QRgb c = Shade(qRgb(146, 92, 50), int(CArtRandom::Hash(plank, 1, 12) % 16) - 8);
            if (px == 3)
                c = qRgb(92, 56, 32);
            else if (px == 0)
                c = Shade(c, 18);
            t.Plot(x, y, c);
        }
    for (int y : {20, 38}) {  // iron bands
        t.HLine(l, r, y, qRgb(64, 64, 72));
        t.HLine(l, r, y + 1, qRgb(104, 104, 114));
    }
    t.FillRect(21, 29, 2, 2, qRgb(232, 196, 72));  // ring handle
    t.Plot(21, 31, qRgb(150, 110, 40));
    t.HLine(l - 2, r + 2, 47, qRgb(80, 76, 72));  // threshold
}

void Shelves(CArtCanvas& t)
{
    WoodFloor(t, 130);
    CArtCanvas s(32, 48);
    s.FillRect(1, 2, 30, 44, kWoodDark);
    s.FillRect(1, 2, 30, 4, kWoodLight);  // top board
    s.HLine(1, 30, 5, kWood);
    const QRgb books[] = {qRgb(180, 52, 52),  qRgb(52, 92, 170),  qRgb(60, 140, 70),  qRgb(200, 160, 60),
                          qRgb(120, 64, 140), qRgb(170, 110, 60), qRgb(220, 220, 200)};
    CArtRandom rnd(133);
    for (int shelf = 0; shelf < 3; ++shelf) {
        // The boards lie at rows 17, 30 and 43, with 11 rows above each for the goods.
        const int bottom = 17 + shelf * 13;
        s.FillRect(3, bottom - 11, 26, 11, kWoodDeep);  // back of the shelf
        int x = 3;
        // An item may start as late as column 27 and run past the back panel. The right side,
        // painted further down, covers column 30 again.
        while (x < 28) {
            // Width and height are drawn before the jar test, so a jar uses them up too. Moving
            // these lines would rearrange the goods that follow.
            const int w = 2 + rnd.Below(2);
            const int h = 7 + rnd.Below(4);
            if (rnd.Chance(14)) {  // a jar
                s.FillRect(x, bottom - 5, 4, 5, qRgb(110, 170, 190));
                s.HLine(x, x + 3, bottom - 6, qRgb(170, 120, 80));
                s.Plot(x + 1, bottom - 4, qRgb(220, 240, 250));
                x += 5;
                continue;
            }
            const QRgb c = books[rnd.Below(7)];
            s.FillRect(x, bottom - h, w, h, c);
            s.VLine(x, bottom - h, bottom - 1, Shade(c, 30));
            s.HLine(x, x + w - 1, bottom - h + 2, Shade(c, -40));
            x += w + (rnd.Chance(20) ? 1 : 0);
        }
        s.HLine(1, 30, bottom, kWoodLight);
        s.HLine(1, 30, bottom + 1, kWood);
    }
    s.FillRect(1, 44, 30, 2, kWood);
    s.VLine(1, 2, 45, kWoodLight);
    s.VLine(2, 6, 45, kWood);
    s.VLine(30, 2, 45, kWoodDeep);
    s.Outline(qRgb(48, 30, 20));
    t.Blit(s, 0, 0);
}

void Table(CArtCanvas& t)
{
    WoodFloor(t, 140);
    // shadow on the floor
    for (int y = 38; y < 46; ++y)
        for (int x = 2; x < 30; ++x)
            if ((x + y) % 2 == 0 && t.InEllipse2(x, y, 32, 84, 24, 7))
                t.Plot(x, y, qRgb(104, 70, 42));
    CArtCanvas s(32, 48);
    // a round table: pedestal and feet, then the rim and the top
    s.FillRect(14, 30, 4, 10, kWoodDark);
    s.VLine(14, 30, 39, kWood);
    s.FillRect(10, 40, 12, 2, kWoodDark);
    s.HLine(10, 21, 40, kWood);
    // The rim is the ellipse of the top in dark wood, 1.5 rows lower (51 against 48 in doubled
    // units), so a thin edge shows along the front once the top is laid over it.
    s.FillEllipse2(32, 2 * 24 + 3, 28, 12, kWoodDark);
    s.FillEllipse2(32, 2 * 24, 28, 12, qRgb(188, 132, 78));
    for (int y = 16; y < 32; ++y)
        for (int x = 2; x < 30; ++x) {
            if (!s.InEllipse2(x, y, 32, 48, 28, 12))
                continue;
            if (y < 21 && x < 16)
                s.Plot(x, y, qRgb(214, 164, 104));  // light on the far side
            else if ((x * 3 + y * 7) % 17 == 0)
                s.Plot(x, y, qRgb(164, 110, 62));  // grain
        }
    s.Outline(kWoodDeep);
    t.Blit(s, 0, 0);
}

// Headboard, sheet, pillow, blanket and footboard are laid over one another, so their order
// decides what is visible: the footboard, for one, hides the lower end of the sheet.
void Bed(CArtCanvas& t)
{
    WoodFloor(t, 150);
    CArtCanvas s(32, 48);
    s.FillRect(3, 6, 26, 10, kWoodDark);  // headboard
    s.HLine(3, 28, 6, kWoodLight);
    s.FillRect(4, 14, 24, 30, qRgb(236, 232, 222));  // sheet
    s.FillRect(7, 15, 18, 7, qRgb(252, 252, 248));   // pillow
    s.HLine(8, 23, 21, qRgb(200, 196, 190));
    const QRgb blanket = qRgb(60, 100, 180);
    for (int y = 23; y < 42; ++y)
        for (int x = 4; x < 28; ++x) {
            QRgb c = blanket;
            // Two sets of diagonals cross to form a quilt. Adding 64 keeps the left side positive,
            // 27 at the least for x = 4 and y = 41, and being a multiple of 8 it does not move the
            // pattern.
            if ((x + y) % 8 == 0 || (x - y + 64) % 8 == 0)
                c = qRgb(90, 136, 210);
            if (y == 23)
                c = qRgb(236, 232, 222);
            if (y == 24)
                c = qRgb(130, 170, 230);
            if (x == 27)
                c = qRgb(40, 70, 140);
            s.Plot(x, y, c);
        }
    s.FillRect(3, 42, 26, 4, kWood);  // footboard
    s.HLine(3, 28, 42, kWoodLight);
    s.Outline(kWoodDeep);
    t.Blit(s, 0, 0);
}

void BlueTiles(CArtCanvas& t)
{
    for (int y = kGround; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            const int lx = x % 8, ly = (y - kGround) % 8;
            // id numbers the 16 small tiles row by row, and modulo 3 it gives the tones -8, 0 and
            // 8.
            const int id = x / 8 + (y - kGround) / 8 * 4;
            QRgb c = Shade(qRgb(64, 110, 200), (id % 3) * 8 - 8);
            // The joint is tested first, then light edge, glint and dark edge. The glint is the
            // three pixels (2, 4), (3, 3) and (4, 2).
            if (lx == 7 || ly == 7)
                c = qRgb(206, 214, 230);
            else if (lx == 0 || ly == 0)
                c = Shade(c, 34);
            else if (lx + ly == 6 && lx > 1 && lx < 5)
                c = qRgb(170, 200, 250);
            else if (lx == 6 || ly == 6)
                c = Shade(c, -26);
            t.Plot(x, y, c);
        }
}

void MagicCircle(CArtCanvas& t, bool town)
{
    if (town)
        Cobbles(t, 170);
    else
        SlateFloor(t, 171);
    const QRgb glow = qRgb(140, 230, 255), deep = qRgb(120, 90, 220), rune = qRgb(230, 200, 255);
    for (int y = kGround; y < 48; ++y)
        for (int x = 0; x < 32; ++x) {
            const int dx = 2 * x + 1 - 32, dy = 2 * y + 1 - 64;
            const int d2 = dx * dx + dy * dy;
            if (d2 >= 26 * 26 && d2 < 30 * 30)
                t.Plot(x, y, glow);
            else if ((d2 >= 22 * 22 && d2 < 24 * 24) || (d2 >= 30 * 30 && d2 < 32 * 32))
                t.Plot(x, y, deep);
        }
    // a five-pointed star inside the inner ring
    int pts[5][2];
    for (int i = 0; i < 5; ++i) {
        const double a = -3.14159265 / 2 + i * 2 * 3.14159265 / 5;
        pts[i][0] = 16 + int(std::lround(10.5 * std::cos(a) - 0.5));
        pts[i][1] = 32 + int(std::lround(10.5 * std::sin(a) - 0.5));
    }
    for (int i = 0; i < 5; ++i)
        t.Line(pts[i][0], pts[i][1], pts[(i + 2) % 5][0], pts[(i + 2) % 5][1], glow);
    const int runes[][2] = {{16, 17}, {28, 31}, {4, 31}, {9, 43}, {23, 43}};
    for (const auto& r : runes) {
        t.Plot(r[0], r[1], rune);
        t.Plot(r[0] + 1, r[1], rune);
    }
    t.Plot(16, 31, qRgb(255, 255, 255));
}

// --- markers ----------------------------------------------------------------------------

void Sparkle(CArtCanvas& t, int cx, int cy)
{
    const QRgb gold = qRgb(255, 220, 60), white = qRgb(255, 255, 240), orange = qRgb(230, 140, 30);
    // Colour follows the distance from the centre: white up to 1, gold at 2 and 3, orange at 4 and
    // 5.
    for (int k = -5; k <= 5; ++k) {
        const QRgb c = std::abs(k) < 2 ? white : std::abs(k) < 4 ? gold : orange;
        t.Plot(cx + k, cy, c);
        t.Plot(cx, cy + k, c);
    }
    for (int k = -2; k <= 2; ++k) {
        t.Plot(cx + k, cy + k, k == 0 ? white : gold);
        t.Plot(cx + k, cy - k, k == 0 ? white : gold);
    }
}

// Measures are relative to cx and bottom, so the same sack can lie on the ground, a table or a
// bed. The separate canvas keeps the outline around the sack alone, whatever t already holds.
void Sack(CArtCanvas& t, int cx, int bottom)
{
    CArtCanvas s(32, 48);
    s.FillEllipse2(2 * cx, 2 * bottom - 10, 14, 10, qRgb(186, 146, 92));
    s.FillRect(cx - 2, bottom - 13, 4, 3, qRgb(186, 146, 92));
    s.FillEllipse2(2 * cx - 1, 2 * bottom - 28, 8, 4, qRgb(186, 146, 92));
    s.HLine(cx - 2, cx + 1, bottom - 11, qRgb(150, 60, 40));  // string
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 32; ++x)
            if (s.IsOpaque(x, y) && x > cx + 2 && y > bottom - 9)
                s.Plot(x, y, qRgb(150, 112, 68));
    s.Plot(cx - 3, bottom - 7, qRgb(220, 188, 130));
    s.Plot(cx - 3, bottom - 6, qRgb(220, 188, 130));
    s.FillRect(cx - 1, bottom - 6, 2, 2, qRgb(250, 214, 70));  // coin mark
    s.Outline(qRgb(80, 56, 32));
    t.Blit(s, 0, 0);
}

}  // namespace

// m_art has room for 16 tiles by 2. Tile and Sheet rely on all three steps being done, as
// PaintTiles leaves tile 4 blank.
CTileSheetArt::CTileSheetArt(Theme theme) : m_theme(theme), m_art(512, 96)
{
    PaintTiles();
    PaintWater();
    PaintShadow();
}

// Tiles are numbered row by row, 16 to a row: tile 19 is column 3 of row 1, at (96, 48).
QRect CTileSheetArt::TileRect(int k)
{
    return QRect(kTileWidth * (k % 16), kTileHeight * (k / 16), kTileWidth, kTileHeight);
}

CArtCanvas CTileSheetArt::Tile(int k) const { return m_art.Copy(TileRect(k)); }

void CTileSheetArt::PaintTiles()
{
    // A number keeps its place in the sheet whatever the theme; the theme just picks the painter,
    // its colours or its seed.
    const bool town = m_theme == Theme::Town, snow = m_theme == Theme::Snow;
    for (int k = 0; k < kTileCount; ++k) {
        CArtCanvas t(kTileWidth, kTileHeight);
        switch (k) {
        case 0: town ? Cobbles(t, 1) : snow ? SnowGround(t, 1) : Earth(t, 1); break;
        case 1: town ? Lawn(t, 12) : snow ? SnowGround(t, 2, 6) : Grass(t, 2); break;
        case 2: snow ? SnowGround(t, 3, 9, true) : Flowers(t, town ? 13 : 3); break;
        case 3: Tree(t, town); break;
        case 4: break;  // water: painted with its pieces
        case 5: LightGreenSquare(t); break;
        case 6: town ? Barrel(t) : Rock(t); break;
        case 7: BrickWall(t, town); break;
        case 8: StoneWall(t, town, 8); break;
        case 9: Fence(t, m_theme); break;
        case 10: Ice(t); break;
        case 11: WoodWall(t, town); break;
        case 12: Door(t, town); break;
        case 13: Shelves(t); break;
        case 14: Table(t); break;
        case 15: Bed(t); break;
        case 16: BlueTiles(t); break;
        case 17: MagicCircle(t, town); break;
        case 18: Sparkle(t, 16, 32); break;
        case 19: Sack(t, 16, 42); break;
        case 20: Sparkle(t, 16, 8); break;
        // The sack's bottom, row 28, lies on the table top, which spans rows 18 to 29. The table
        // must come first, as it paints the floor too.
        case 21:
            Table(t);
            Sack(t, 16, 28);
            break;
        case 22:
            Bed(t);
            Sack(t, 19, 36);
            break;
        }
        if (snow) {
            if (k == 3 || k == 6) {
                for (int y = 38; y < 48; ++y)  // the tree's shadow falls blue on snow
                    for (int x = 0; x < 32; ++x)
                        if (t.Pixel(x, y) == kGrassDeep)
                            t.Plot(x, y, kSnowDeep);
                // Row 36 plus two rows of shade stays above the tree's shadow in rows 40 to 45.
                // That dither has gaps above its dots, so a larger limit would turn the dots into
                // snow.
                SnowCap(t, 36);
            }
            if (k == 7 || k == 8 || k == 11 || k == 12)
                Frost(t);
        }
        m_art.Blit(t, TileRect(k).x(), TileRect(k).y());
    }
}

// Water: a texture that repeats every 16 pixels, and shore pieces built from the distance
// to the bank, so every piece joins its neighbours in both phases.
void CTileSheetArt::PaintWater()
{
    const bool town = m_theme == Theme::Town;
    auto water = [](int x, int y, int phase) {
        const int lx = x & 15, ly = y & 15;
        // gentle light and dark swells that repeat every 16 pixels
        const double swell = CArtRandom::Smooth(lx, ly, 8, 41, 2);
        QRgb c = swell < 0.3 ? qRgb(48, 112, 192) : swell > 0.75 ? qRgb(56, 124, 204) : qRgb(52, 118, 198);
        // short ripples of different lengths; in the other phase they drift right and up
        static const int ripples[][3] = {{1, 3, 3}, {9, 7, 4}, {4, 12, 3}};
        for (const auto& r : ripples) {
            const int rx = (r[0] + phase * 3) & 15, ry = (r[1] + 16 - phase) & 15;
            const int ux = (lx - rx + 16) & 15;
            if (ly == ry && ux < r[2])
                c = qRgb(150, 200, 240);
            else if (ly == ((ry + 15) & 15) && (ux == 15 || ux == r[2]))
                c = qRgb(90, 150, 218);
        }
        if (lx == ((11 + phase * 6) & 15) && ly == ((8 + phase * 5) & 15))
            c = qRgb(230, 246, 255);
        return c;
    };
    const bool snow = m_theme == Theme::Snow;
    auto shore = [&](double d, int x, int y, int phase) -> QRgb {
        if (snow) {  // a snow bank with a rim of ice
            if (d < 2)
                return (CArtRandom::Hash(x, y, 9) % 5) ? kSnow : kSnowShade;
            if (d < 3)
                return kSnowDeep;
            if (d < 4)
                return qRgb(190, 226, 246);
        } else if (town) {  // a stone kerb
            if (d < 1)
                return qRgb(206, 202, 192);
            if (d < 3)
                return (CArtRandom::Hash(x / 5, y / 5, 7) % 2) ? qRgb(164, 160, 152) : qRgb(150, 146, 140);
            if (d < 4)
                return qRgb(36, 70, 120);
        } else {  // an earth bank with a wet edge
            if (d < 1)
                return qRgb(124, 100, 64);
            if (d < 2.5)
                return (CArtRandom::Hash(x, y, 8) % 4) ? qRgb(156, 128, 84) : qRgb(176, 150, 104);
            if (d < 3.5)
                return qRgb(96, 84, 66);
            if (d < 4.5)
                return qRgb(40, 86, 150);
        }
        // foam that breaks up irregularly and moves out by a pixel in the other phase
        const double foam = (town ? 4.0 : 4.5) + phase;
        if (d >= foam && d < foam + 1.2 && CArtRandom::Hash(x / 2, y / 2, 60 + phase) % 4 != 0)
            return d < foam + 0.6 ? qRgb(206, 234, 250) : qRgb(150, 196, 236);
        if (d >= foam + 1.2 && d < foam + 2 && CArtRandom::Hash(x, y, 62 + phase) % 3 == 0)
            return qRgb(120, 176, 228);
        return water(x, y, phase);
    };
    for (int phase = 0; phase < 2; ++phase) {
        // interior: the lower 32 rows of tile 4 in phase 0, (352, 64) in phase 1
        const int ix = 128 + 224 * phase, iy = 16 + 48 * phase;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                m_art.Plot(ix + x, iy + y, water(x, y, phase));
        // edge pieces: upper row W, E, NW outer, NE outer, SE inner, SW inner;
        // lower row N, S, SW outer, SE outer, NE inner, NW inner.
        enum Kind { W, E, NWo, NEo, SEi, SWi, N, S, SWo, SEo, NEi, NWi };
        const Kind layout[12] = {W, E, NWo, NEo, SEi, SWi, N, S, SWo, SEo, NEi, NWi};
        for (int p = 0; p < 12; ++p) {
            const int px = 224 + 160 * phase + 16 * (p % 6), py = 64 + 16 * (p / 6);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x) {
                    const double cx = x + 0.5, cy = y + 0.5;
                    const double fx = 16 - cx, fy = 16 - cy;  // distances to the far edges
                    constexpr double R = 7;
                    auto outer = [](double a, double b) {
                        if (a < R && b < R)
                            return R - std::hypot(R - a, R - b);
                        return std::min(a, b);
                    };
                    double d = 99;
                    switch (layout[p]) {
                    case W: d = cx; break;
                    case E: d = fx; break;
                    case N: d = cy; break;
                    case S: d = fy; break;
                    case NWo: d = outer(cx, cy); break;
                    case NEo: d = outer(fx, cy); break;
                    case SWo: d = outer(cx, fy); break;
                    case SEo: d = outer(fx, fy); break;
                    case NWi: d = std::hypot(cx, cy); break;
                    case NEi: d = std::hypot(fx, cy); break;
                    case SWi: d = std::hypot(cx, fy); break;
                    case SEi: d = std::hypot(fx, fy); break;
                    }
                    m_art.Plot(px + x, py + y, shore(d, px + x, py + y, phase));
                }
        }
    }
}

// Fills the 32 x 32 field between the shore pieces of phase 0 and the interior of phase 1. The
// skipped pixels stay transparent, which Sheet turns into white with a black mask.
void CTileSheetArt::PaintShadow()
{
    // A 50 % dither of black: combined by OR and AND it darkens every other pixel.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if ((x + y) % 2 == 0)
                m_art.Plot(320 + x, 64 + y, qRgb(0, 0, 0));
}

// Puts the picture on the left and its mask 512 columns to the right. OR with the mask and then
// AND with the picture gives (ground | white) & colour = colour where opaque, and (ground | black)
// & white = ground where transparent. Any alpha above 0 counts as opaque.
QImage CTileSheetArt::Sheet() const
{
    QImage sheet(1024, 96, QImage::Format_RGB32);
    for (int y = 0; y < 96; ++y)
        for (int x = 0; x < 512; ++x) {
            const QRgb c = m_art.Pixel(x, y);
            const bool opaque = qAlpha(c) != 0;
            sheet.setPixel(x, y, opaque ? (c | 0xff000000) : qRgb(255, 255, 255));
            sheet.setPixel(x + 512, y, opaque ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    return sheet;
}

}  // namespace artgen
