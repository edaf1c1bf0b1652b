#pragma once

#include "CAliasList.h"
#include "CCharaCache.h"
#include "CMapModel.h"
#include "CMapPictures.h"
#include "CMapRenderer.h"

#include <QImage>
#include <QString>
#include <QTime>

// Everything the map window does, without the window: the model fed by the map directives, the
// pictures, the drawing into the off-screen canvas and the animation steps.
class CMapDisplay
{
public:
    // Pictures come from <programFolder>/CHIP and <programFolder>/CHARA; the aliases are read here.
    explicit CMapDisplay(const QString& programFolder);

    // Loads the tile sheet "default.bmp" and the built-in pictures, and makes the canvas.
    void LoadPictures();

    // Line operations; true when the window should be repainted.
    bool MapLine(QByteArrayView line) { return m_model.MapLine(line); }
    bool Map57Line(QByteArrayView line) { return m_model.Map57Line(line); }
    void SetPlayerName(QByteArrayView line) { m_model.SetPlayerName(line); }
    void SetPlayerCondition(QByteArrayView line) { m_model.SetPlayerCondition(line); }
    void ClearPlayerCondition() { m_model.ClearPlayerCondition(); }
    void SetCaption(QByteArrayView text) { m_model.SetCaption(text); }
    void SetTileSet(QByteArrayView line) { m_pictures.SetTileSet(line); }

    // The 700 ms timer's step (only while the animation setting is on); true to repaint.
    bool TimerStep();
    // After a command key: flips the phase at once and holds the timer's repaints for a few ticks.
    void StepAnimation();

    // Redraws the canvas; answers whether the picture is complete and may be shown.
    bool DrawMap(QTime now, bool nameLabels);
    const QImage& Canvas() const { return m_canvas; }

    bool NameLine() const { return m_renderer.nameLine; }
    void SetNameLine(bool on) { m_renderer.nameLine = on; }
    int Tick() const { return m_renderer.tick; }

    CMapModel& Model() { return m_model; }
    CMapPictures& Pictures() { return m_pictures; }

private:
    QString m_programFolder;
    CAliasList m_aliases;
    CCharaCache m_characters;
    CMapModel m_model;
    CMapPictures m_pictures;
    CMapRenderer m_renderer;
    QImage m_canvas;
    bool m_stepping = false;
};
