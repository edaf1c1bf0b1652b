#pragma once
// The client's own objects wired as the program wires them: the main frame as the view's shell, the
// view as the document's screen, the frame's windows writing to the view's log.
#include "CMarkupEdit.h"
#include "CVORNView.h"
#include "app/CMainFrame.h"
#include "core/CVORNApp.h"
#include "protocol/CVORNDoc.h"

#include <QApplication>
#include <QtTest>

#include <unistd.h>

struct WholeClient
{
    CMainFrame frame;
    CVORNView* view = new CVORNView(&frame);
    CVORNDoc doc{view};

    WholeClient()
    {
        frame.SetView(view);
        theApp().view = view;
        view->AttachDocument(doc);
        ViewHooks hooks;
        hooks.sendCommandLine = [this](const QByteArray& text) { view->SendCommandLine(text); };
        hooks.displayPlainLine = [this](const QByteArray& line) { view->DisplayPlainLine(line); };
        frame.SetViewHooks(hooks);
        frame.AddCommandTarget([this](int id) { return view->OnCommand(id); });
        frame.AddCommandTarget([this](int id) { return doc.OnCommand(id); });
    }

    // Every server line as the link hands it on.
    void Receive(const QByteArray& lines) { doc.ReceiveChunk(lines); }
    QString LogText() const { return view->Log()->toPlainText(); }
};

// The page window's Chromium refuses to start as root with its sandbox on.
#define WHOLE_CLIENT_TEST_MAIN(TestClass)                                    \
    int main(int argc, char** argv)                                          \
    {                                                                        \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);          \
        if (geteuid() == 0)                                                  \
            qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox");           \
        QApplication app(argc, argv);                                        \
        TestClass test;                                                      \
        return QTest::qExec(&test, argc, argv);                              \
    }
