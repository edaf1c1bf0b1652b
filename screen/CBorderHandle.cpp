#include "CBorderHandle.h"

#include <QMouseEvent>

CBorderHandle::CBorderHandle(QWidget* parent) : QWidget(parent) { setCursor(Qt::SplitVCursor); }

void CBorderHandle::mousePressEvent(QMouseEvent* event)
{
    m_grabOffset = event->position().toPoint().y() - height() / 2;
    event->accept();
}

void CBorderHandle::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        emit moved(mapToParent(event->position().toPoint()).y() - m_grabOffset);
}

void CBorderHandle::mouseDoubleClickEvent(QMouseEvent* event)
{
    event->accept();
    emit reset();
}
