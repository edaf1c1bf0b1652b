#include "CMapWnd.h"

#include "core/Sjis.h"
#include "core/CSettings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTime>

namespace {
constexpr int kAnimationMs = 700;
}

CMapWnd::CMapWnd(const CSettings& settings, const QString& programFolder, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_display(programFolder)
{
    setObjectName(QStringLiteral("map"));
    setFixedSize(CMapRenderer::kWidth, CMapRenderer::kHeight);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    m_display.LoadPictures();
    m_shown = m_display.Canvas();
    m_timer.start(kAnimationMs, this);
}

void CMapWnd::MapLine(const QByteArray& line)
{
    if (m_display.MapLine(line))
        update();
}

void CMapWnd::Map57Line(const QByteArray& line)
{
    if (m_display.Map57Line(line))
        update();
}

void CMapWnd::SetPlayerName(const QByteArray& line) { m_display.SetPlayerName(line); }

void CMapWnd::SetPlayerCondition(const QByteArray& line) { m_display.SetPlayerCondition(line); }

void CMapWnd::ClearPlayerCondition() { m_display.ClearPlayerCondition(); }

void CMapWnd::SetCaption(const QByteArray& text)
{
    m_display.SetCaption(text);
    m_areaName = Sjis::toUnicode(text);
    Describe();
}

void CMapWnd::SetLandName(const QByteArray& name)
{
    m_landName = Sjis::toUnicode(name);
    Describe();
}

void CMapWnd::Describe()
{
    setAccessibleDescription(QStringLiteral("エリア: %1、土地: %2").arg(m_areaName, m_landName));
}

void CMapWnd::SetTileSet(const QByteArray& line) { m_display.SetTileSet(line); }

void CMapWnd::StepAnimation() { m_display.StepAnimation(); }

void CMapWnd::SetNameLine(bool on) { m_display.SetNameLine(on); }

// Signals only a real change. SetNameLine stays silent, so a listener may call it without being
// notified in turn.
void CMapWnd::ChangeNameLine(bool on)
{
    if (on == m_display.NameLine())
        return;
    m_display.SetNameLine(on);
    emit NameLineChanged(on);
}

void CMapWnd::paintEvent(QPaintEvent*)
{
    if (m_display.DrawMap(QTime::currentTime(), m_settings.Values().nameon))
        m_shown = m_display.Canvas();
    QPainter painter(this);
    if (m_shown.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(0, 0, m_shown);
}

void CMapWnd::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QWidget::timerEvent(event);
        return;
    }
    if (m_settings.Values().animetion && m_display.TimerStep())
        update();
}

void CMapWnd::mouseMoveEvent(QMouseEvent* event)
{
    // Inside the middle 80 % of the width, or below the top tenth of the height.
    const QPoint pos = event->position().toPoint();
    // Whole-number arithmetic: at width 325 this holds for x from 33 to 292, and at height 305 the
    // second test holds from y = 31. Only the two upper corners turn the lines off.
    const bool across = 10 * pos.x() > width() && 10 * pos.x() < 9 * width();
    ChangeNameLine(across || 10 * pos.y() > height());
}

void CMapWnd::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        ChangeNameLine(!m_display.NameLine());
    else
        QWidget::mouseDoubleClickEvent(event);
}
