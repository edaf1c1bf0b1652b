#pragma once
// Tells of the key presses that reach the widgets it watches, without taking any of them.
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

#include <functional>

class KeyWatcher : public QObject
{
public:
    using Handler = std::function<void(QObject* watched, const QKeyEvent& key)>;

    explicit KeyWatcher(Handler handler, QObject* parent = nullptr) : QObject(parent), m_handler(std::move(handler)) { }

    void Watch(QObject* widget) { widget->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            m_handler(watched, *static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    Handler m_handler;
};
