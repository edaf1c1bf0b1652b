/*
 * Measures how far two colours stand apart and shifts a text colour until it can be read. Contrast
 * rests on Luminance, which weights the channels after Linear has undone their sRGB curve.
 * Readable picks white or black as target, then searches for the smallest share of it that
 * suffices.
 */
#include "ReadableColour.h"

#include <cmath>

namespace ReadableColour {

namespace {

double Linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

// The result is opaque; alpha is not carried over.
QColor Mix(const QColor& from, const QColor& to, double t)
{
    auto channel = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()), channel(from.blue(), to.blue()));
}

}

double Luminance(const QColor& colour)
{
    return 0.2126 * Linear(colour.redF()) + 0.7152 * Linear(colour.greenF()) + 0.0722 * Linear(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b)
{
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The limit applies to linear light, so middle grey 128, at about 0.22, counts as dark.
bool IsDark(const QColor& background) { return Luminance(background) < 0.5; }

QColor Readable(const QColor& text, const QColor& background, double minimum)
{
    if (Contrast(text, background) >= minimum)
        return text;
    // Towards the end that can stand out more; a mid-grey background may leave either short.
    const QColor white(255, 255, 255);
    const QColor black(0, 0, 0);
    const QColor target = Contrast(white, background) >= Contrast(black, background) ? white : black;
    if (Contrast(target, background) < minimum)
        return target;
    // Throughout the search low misses the minimum and high reaches it, as the two checks above
    // ensure at the start; 16 halvings leave them 1/65536 apart.
    double low = 0, high = 1;
    for (int i = 0; i < 16; ++i) {
        const double mid = (low + high) / 2;
        (Contrast(Mix(text, target, mid), background) >= minimum ? high : low) = mid;
    }
    // Rounding to whole channels can land just short; step on until it holds.
    QColor result = Mix(text, target, high);
    for (double t = high; Contrast(result, background) < minimum && t < 1;) {
        t = std::min(1.0, t + 1.0 / 255);
        result = Mix(text, target, t);
    }
    return result;
}

}
