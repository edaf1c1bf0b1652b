#pragma once
// For event filters on the whole application: is the object that gets an event a widget of this window?
#include <QWidget>

// The filters see objects of Qt's own hidden classes too (the web view's render window), whose type
// information the undefined-behaviour sanitizer cannot find; its vptr check is off for this one call.
__attribute__((no_sanitize("vptr"))) inline bool IsWidgetOf(QObject* watched, const QWidget* window)
{
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window;
}
