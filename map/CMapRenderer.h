#pragma once

#include "CMapTexts.h"

#include <QImage>
#include <QTime>

class CCharaCache;
class CMapModel;
class CMapPictures;

// Draws the map model into the 325 x 305 map picture: sky, terrain and objects row by row,
// figures with their balloons and labels, frame, legend, compass, sun or moon and the caption.
class CMapRenderer
{
public:
    static constexpr int kWidth = 325;
    static constexpr int kHeight = 305;

    CMapRenderer(const CMapModel& model, const CCharaCache& characters, const CMapPictures& pictures);

    // Draws everything into the target (325 x 305 or larger) at the given local time; answers the
    // model's complete flag: only a complete picture is meant to reach the screen.
    bool DrawMap(QImage& target, QTime now, bool nameLabels);

    int tick = 0;           // animation counter, 0 to 511; the phase is tick % 2
    bool nameLine = false;  // legend draws a line from each name to its figure

private:
    void DrawSky(QImage& target, QTime now) const;
    void DrawTile(QImage& target, int tile, int x, int y) const;
    void DrawJoinedSurface(QImage& target, int column, int row, int size) const;
    void DrawShadowStrips(QImage& target, int column, int row) const;
    void DrawObjects(QImage& target, int column, int row, int size, bool nameLabels);
    void DrawFigures(QImage& target, int column, int row, bool nameLabels);
    void DrawLegend(QImage& target);
    void DrawCaption(QImage& target);
    int CodeAt(int column, int row) const;

    const CMapModel& m_model;
    const CCharaCache& m_characters;
    const CMapPictures& m_pictures;
    CMapTexts m_texts;
};
