/*
 * Connects the aliases, character cache, map model and renderer, and drives the canvas and the
 * animation. The model and renderer hold on to the other members, so those are declared before
 * them. Timer repaints are produced by feeding the model the same closing "." line that ends a map
 * update.
 */
#include "CMapDisplay.h"

#include <QDir>

CMapDisplay::CMapDisplay(const QString& programFolder)
    : m_programFolder(programFolder)
    , m_characters(QDir(programFolder).filePath(QStringLiteral("CHARA")))
    , m_model(m_characters, m_aliases)
    , m_renderer(m_model, m_characters, m_pictures)
{
    m_aliases.LoadAliases(m_characters.Folder());
}

void CMapDisplay::LoadPictures()
{
    m_pictures.SetTileFolder(QDir(m_programFolder).filePath(QStringLiteral("CHIP")));
    m_pictures.LoadBuiltIn();
    // Without a frame picture the canvas stays null, and DrawMap then creates a black one of the
    // right size.
    m_canvas = m_pictures.frame.IsEmpty() ? QImage() : m_pictures.frame.Image().copy();
}

bool CMapDisplay::TimerStep()
{
    // Ticks up to 3 are the hold after StepAnimation, so the wrap goes to 4 instead of 0; 512 and
    // 4 are both even, which keeps the odd-even phase in step.
    int& tick = m_renderer.tick;
    if (++tick >= 512)
        tick = 4;
    if (tick <= 3 || m_stepping)
        return false;
    if (m_model.MapMode() == 40)
        return m_model.MapLine("#Map .");
    // The flag makes a nested call return early while a step is still running.
    m_stepping = true;
    bool repaint = false;
    if (m_model.IsComplete())
        repaint = m_model.Map57Line("#m57 .");
    m_stepping = false;
    return repaint;
}

void CMapDisplay::StepAnimation() { m_renderer.tick = m_renderer.tick % 2 == 0 ? 1 : 0; }

bool CMapDisplay::DrawMap(QTime now, bool nameLabels)
{
    if (m_canvas.size() != QSize(CMapRenderer::kWidth, CMapRenderer::kHeight)) {
        m_canvas = QImage(CMapRenderer::kWidth, CMapRenderer::kHeight, QImage::Format_RGB32);
        m_canvas.fill(Qt::black);
    }
    return m_renderer.DrawMap(m_canvas, now, nameLabels);
}
