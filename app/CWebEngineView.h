#pragma once
// The web engine's page view, built into the module vorn-webengine.so only.
#include "IWebPageView.h"

#include <QWebEngineView>

class CWebEngineView : public QWebEngineView, public IWebPageView
{
public:
    CWebEngineView(QWidget* parent, IWebPageHost& host);

    QWidget* Widget() override { return this; }
    void Navigate(const QUrl& url) override { load(url); }
    QString Title() const override { return title(); }
    QUrl Url() const override { return url(); }
};
