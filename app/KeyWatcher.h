#pragma once
// Tells of the key presses that reach the widgets it watches, without taking any of them.
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

class KeyWatcher : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    void Watch(QObject* widget) { widget->installEventFilter(this); }

signals:
    void keyPressed(QObject* watched, const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            emit keyPressed(watched, *static_cast<QKeyEvent*>(event));
        return false;
    }
};
