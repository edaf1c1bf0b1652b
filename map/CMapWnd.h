#pragma once

#include "CMapDisplay.h"

#include <QBasicTimer>
#include <QByteArray>
#include <QImage>
#include <QWidget>

class CSettings;

// The 325 x 305 map picture of the game screen (child 103 of the view). A thin window over
// CMapDisplay: it paints the canvas, runs the 700 ms animation timer and the name-line mouse rules.
class CMapWnd : public QWidget
{
    Q_OBJECT

public:
    // Pictures are read from the program folder; nameon and animetion are read at each paint and
    // step. The settings must outlive the window.
    CMapWnd(const CSettings& settings, const QString& programFolder, QWidget* parent = nullptr);

    void MapLine(const QByteArray& line);
    void Map57Line(const QByteArray& line);
    // The whole "#name <character name>" line.
    void SetPlayerName(const QByteArray& line);
    void SetPlayerCondition(const QByteArray& line);
    void ClearPlayerCondition();
    // The area's name; with the land's, it is what assistive technology says of the map.
    void SetCaption(const QByteArray& text);
    void SetLandName(const QByteArray& name);
    void SetTileSet(const QByteArray& line);
    void StepAnimation();

    bool IsNameLine() const { return m_display.NameLine(); }
    // Changes the flag without repainting; the change shows at the next paint.
    void SetNameLine(bool on);

    CMapDisplay& Display() { return m_display; }

signals:
    // The mouse changed the name-line flag (so the menu's check mark can follow).
    void NameLineChanged(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void ChangeNameLine(bool on);
    void Describe();

    const CSettings& m_settings;
    CMapDisplay m_display;
    QBasicTimer m_timer;
    QImage m_shown;  // the last complete picture
    QString m_areaName;
    QString m_landName;
};
