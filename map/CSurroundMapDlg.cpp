/*
 * Shows the surroundings in a separate window that is reused while it is open. Opening it empties
 * the map, the rows are then added one at a time, and each paint builds the picture anew.
 */
#include "CSurroundMapDlg.h"

#include "CMapPictures.h"
#include "core/Sjis.h"

#include <QPainter>

CSurroundMapDlg::CSurroundMapDlg(const QByteArray& areaName, const QByteArray& landName, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_areaName(areaName)
    , m_landName(landName)
{
    // Closing destroys the object, so a pointer kept from Open must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    // The movement keys keep acting on the game screen while the window is up.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(QStringLiteral("周囲の地図"));
    setFixedSize(CSurroundMap::kWidth, CSurroundMap::kHeight);
    m_parchment.Load(CMapPictures::BuiltInPath(CMapPictures::kParchment));
    m_miniatures.Load(CMapPictures::BuiltInPath(CMapPictures::kMiniatures));
}

// Reuses the window passed in, or creates one when it is null. The caller keeps the returned
// pointer for the next call.
CSurroundMapDlg* CSurroundMapDlg::Open(CSurroundMapDlg* open, const QByteArray& areaName, const QByteArray& landName,
                                       QWidget* parent)
{
    if (open) {
        open->Restart(areaName, landName);
        open->raise();
        return open;
    }
    open = new CSurroundMapDlg(areaName, landName, parent);
    open->show();
    return open;
}

void CSurroundMapDlg::Restart(const QByteArray& areaName, const QByteArray& landName)
{
    m_areaName = areaName;
    m_landName = landName;
    // A new map forgets the old rows, which would otherwise remain where no new row arrives.
    m_map = CSurroundMap();
    update();
}

// Requests no repaint itself.
void CSurroundMapDlg::AddRow(const QByteArray& payload) { m_map.AddRow(payload); }

QImage CSurroundMapDlg::Picture() const
{
    return m_map.Draw(m_parchment, m_miniatures, Sjis::toUnicode(m_landName + "  " + m_areaName));
}

void CSurroundMapDlg::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawImage(0, 0, Picture());
}
