#pragma once

#include <QImage>

namespace artgen {

// The status panel's built-in pictures. Teal (0, 128, 128) marks what is transparent.
class CPanelPictures
{
public:
    static QImage Background();   // 134: 325 x 205, repeats every 204 rows
    static QImage GaugeFrame();   // 199: 255 x 51
    static QImage GaugeBars();    // 143: 195 x 30
    static QImage PageFrames();   // 139: 259 x 195
    static QImage Keypad();       // 140: 486 x 83
    static QImage ChatButtons();  // 144: 208 x 60
};

}  // namespace artgen
