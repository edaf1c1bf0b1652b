#pragma once

#include <QByteArray>

// One character or creature standing in a map cell.
class CMapFigure
{
public:
    virtual ~CMapFigure();

    int kind = 0;             // mark above the figure: 0 none, 1-6 the player's condition, 8-10 from the record
    int facing = 0;           // 0 back, 1 right, 2 front, 3 left
    int large = 0;            // 1: drawn 32 pixels wide instead of 16
    int picture = -1;         // place in the character-picture cache, -1 none
    int y = 0;                // 5 x 5 map: the cell's row; 7 x 7 map: top edge in pixels
    int x = 0;                // 5 x 5 map: the cell's column; 7 x 7 map: left edge in pixels
    int pictureSelector = 0;  // 7 x 7 map: 0 picture by name, else by sprite
    QByteArray sprite;
    QByteArray name;
};
