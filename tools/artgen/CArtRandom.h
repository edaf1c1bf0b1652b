#pragma once

#include <cstdint>

namespace artgen {

// Small fixed-seed generator (xorshift32): the same sequence on every platform and library.
class CArtRandom
{
public:
    explicit CArtRandom(std::uint32_t seed) : m_state(seed ? seed : 0x9e3779b9u) { }

    std::uint32_t Next()
    {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // 0 .. n-1
    int Below(int n) { return n > 0 ? int(Next() % std::uint32_t(n)) : 0; }
    bool Chance(int percent) { return Below(100) < percent; }

    // Position-dependent noise without state, for textures that must tile.
    static std::uint32_t Hash(int x, int y, std::uint32_t seed)
    {
        std::uint32_t h = std::uint32_t(x) * 374761393u + std::uint32_t(y) * 668265263u + seed * 2246822519u;
        h = (h ^ (h >> 13)) * 1274126177u;
        return h ^ (h >> 16);
    }

    // Smooth value noise in 0-1 on a lattice of the given cell size; wraps every `period` cells.
    static double Smooth(double x, double y, int cell, std::uint32_t seed, int period = 1 << 20)
    {
        const int ix = int(x) / cell, iy = int(y) / cell;
        const double ux = (x - ix * cell) / cell, uy = (y - iy * cell) / cell;
        auto at = [&](int cx, int cy) { return (Hash(cx % period, cy % period, seed) % 1000) / 1000.0; };
        const double sx = ux * ux * (3 - 2 * ux), sy = uy * uy * (3 - 2 * uy);
        const double top = at(ix, iy) + (at(ix + 1, iy) - at(ix, iy)) * sx;
        const double bottom = at(ix, iy + 1) + (at(ix + 1, iy + 1) - at(ix, iy + 1)) * sx;
        return top + (bottom - top) * sy;
    }

private:
    std::uint32_t m_state;
};

}  // namespace artgen
