#pragma once
// The client's own objects made and wired as the program makes them (CGameClient), with shortcuts for
// the tests.
#include "CMarkupEdit.h"
#include "CVORNView.h"
#include "app/CGameClient.h"
#include "core/CVORNApp.h"
#include "protocol/CVORNDoc.h"

#include <QApplication>
#include <QtTest>

#include <unistd.h>

struct WholeClient
{
    CGameClient client{theApp().settings};
    CMainFrame& frame = client.Frame();
    CVORNView* view = &client.View();
    CVORNDoc& doc = client.Document();

    // Every server line as the link hands it on.
    void Receive(const QByteArray& lines) { doc.ReceiveChunk(lines); }
    QString LogText() const { return view->Log()->toPlainText(); }
};

// The page window's Chromium refuses to start as root with its sandbox on.
#define WHOLE_CLIENT_TEST_MAIN(TestClass)                                                                              \
    int main(int argc, char** argv)                                                                                    \
    {                                                                                                                  \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);                                                    \
        if (geteuid() == 0)                                                                                            \
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");                                                     \
        QApplication app(argc, argv);                                                                                  \
        TestClass test;                                                                                                \
        return QTest::qExec(&test, argc, argv);                                                                        \
    }
