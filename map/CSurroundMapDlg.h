#pragma once

#include "CDrawBitmap.h"
#include "CSurroundMap.h"

#include <QByteArray>
#include <QWidget>

// "周囲の地図": the modeless window of the surrounding map. It deletes itself when closed; its
// creator keeps a QPointer (or listens to destroyed()) to forget it.
class CSurroundMapDlg : public QWidget
{
    Q_OBJECT

public:
    // The land and area names are the session's at the window's opening (Shift-JIS).
    explicit CSurroundMapDlg(const QByteArray& areaName = {}, const QByteArray& landName = {},
                             QWidget* parent = nullptr);

    // The window that shows these names: the one open (or none) started over in place and raised,
    // or a new one of its own that closes with the parent's window.
    static CSurroundMapDlg* Open(CSurroundMapDlg* open, const QByteArray& areaName, const QByteArray& landName,
                                 QWidget* parent);
    // Starts over as a new window with these names would: every square unseen.
    void Restart(const QByteArray& areaName, const QByteArray& landName);
    void AddRow(const QByteArray& payload);
    const CSurroundMap& Map() const { return m_map; }
    // The picture a paint shows.
    QImage Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QByteArray m_areaName;
    QByteArray m_landName;
    CDrawBitmap m_parchment;
    CDrawBitmap m_miniatures;
    CSurroundMap m_map;
};
