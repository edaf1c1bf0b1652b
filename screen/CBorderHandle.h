#pragma once
// An invisible strip over the border between two parts of the view: the pointer turns into the
// vertical resize cursor over it, a drag moves the border and a double click puts it back. It draws
// nothing, so the parts look as they would without it.
#include <QWidget>

class CBorderHandle : public QWidget
{
    Q_OBJECT
public:
    explicit CBorderHandle(QWidget* parent);

signals:
    // The border was dragged to this height in the parent.
    void moved(int parentY);
    void reset();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int m_grabOffset = 0;  // from the border to where the strip was taken
};
