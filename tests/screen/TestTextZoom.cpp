#include "CColorList.h"
#include "CMarkupEdit.h"
#include "CTextZoom.h"
#include "MarkupRunTable.h"

#include "core/CVORNApp.h"

#include <QtTest>
#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// Height of the block's first laid-out line.
qreal LineHeight(const QPlainTextEdit& edit, int blockNumber)
{
    const QTextBlock block = edit.document()->findBlockByNumber(blockNumber);
    edit.document()->documentLayout()->blockBoundingRect(block);
    return block.layout()->lineCount() ? block.layout()->lineAt(0).height() : 0;
}

struct Key
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

}
Q_DECLARE_METATYPE(Key)

class TestTextZoom : public QObject
{
    Q_OBJECT

    CColorList colors;
    MarkupRunTable runs{colors};

private slots:
    void initTestCase() { theApp().settings.Set(SettingValues()); }

    void steps_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("in");
        QTest::addColumn<int>("out");
        QTest::newRow("normal") << 100 << 110 << 90;
        QTest::newRow("smallest stays") << 70 << 80 << 70;
        QTest::newRow("largest stays") << 300 << 300 << 250;
        QTest::newRow("between steps") << 133 << 150 << 125;
        QTest::newRow("below the table") << 50 << 70 << 70;
        QTest::newRow("above the table") << 400 << 300 << 300;
    }
    void steps()
    {
        QFETCH(int, from);
        QFETCH(int, in);
        QFETCH(int, out);
        QCOMPARE(CTextZoom::StepIn(from), in);
        QCOMPARE(CTextZoom::StepOut(from), out);
    }

    // Walking the whole table by keys: eleven sizes, clamped at both ends.
    void keysWalkTheTableToItsBounds()
    {
        CMarkupEdit edit(runs);
        CTextZoom zoom;
        zoom.Watch(&edit);
        QList<int> seen;
        connect(&zoom, &CTextZoom::zoomedByPlayer, [&](int percent) { seen << percent; });
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(&edit, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(zoom.Percent(), 300);
        QCOMPARE(seen, (QList<int>{110, 125, 150, 175, 200, 250, 300}));
        seen.clear();
        for (int i = 0; i < 12; ++i)
            QTest::keyClick(&edit, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(zoom.Percent(), 70);
        QCOMPARE(seen, (QList<int>{250, 200, 175, 150, 125, 110, 100, 90, 80, 70}));
        QTest::keyClick(&edit, Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(zoom.Percent(), 100);
        QCOMPARE(seen.last(), 100);
        QCOMPARE(edit.toPlainText(), QString());  // no key was typed
    }

    void keys_data()
    {
        QTest::addColumn<Key>("key");
        QTest::addColumn<int>("percent");  // from 150
        QTest::newRow("Ctrl++") << Key{Qt::Key_Plus, Qt::ControlModifier} << 175;
        QTest::newRow("Ctrl+Shift++ (Shift+; or Shift+=)")
            << Key{Qt::Key_Plus, Qt::ControlModifier | Qt::ShiftModifier} << 175;
        QTest::newRow("Ctrl+=") << Key{Qt::Key_Equal, Qt::ControlModifier} << 175;
        QTest::newRow("Ctrl+;") << Key{Qt::Key_Semicolon, Qt::ControlModifier} << 175;
        QTest::newRow("Ctrl+-") << Key{Qt::Key_Minus, Qt::ControlModifier} << 125;
        QTest::newRow("Ctrl+_") << Key{Qt::Key_Underscore, Qt::ControlModifier | Qt::ShiftModifier} << 125;
        QTest::newRow("Ctrl+0") << Key{Qt::Key_0, Qt::ControlModifier} << 100;
        QTest::newRow("pad + stays a game key") << Key{Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier} << 150;
        QTest::newRow("pad 0") << Key{Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier} << 150;
        QTest::newRow("Ctrl+Alt++") << Key{Qt::Key_Plus, Qt::ControlModifier | Qt::AltModifier} << 150;
        QTest::newRow("+ alone") << Key{Qt::Key_Plus, Qt::NoModifier} << 150;
        QTest::newRow("Ctrl+1") << Key{Qt::Key_1, Qt::ControlModifier} << 150;
    }
    void keys()
    {
        QFETCH(Key, key);
        QFETCH(int, percent);
        CMarkupEdit edit(runs);
        CTextZoom zoom;
        zoom.Watch(&edit);
        zoom.SetPercent(150);
        QTest::keyClick(&edit, key.key, key.modifiers);
        QCOMPARE(zoom.Percent(), percent);
    }

    // One notch a step; a touchpad's small deltas add up; without Ctrl the wheel scrolls.
    void wheel_data()
    {
        QTest::addColumn<QList<int>>("deltas");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<int>("percent");
        QTest::newRow("one notch up") << QList<int>{120} << true << 110;
        QTest::newRow("one notch down") << QList<int>{-120} << true << 90;
        QTest::newRow("two notches at once") << QList<int>{240} << true << 125;
        QTest::newRow("halves add up") << QList<int>{60, 60} << true << 110;
        QTest::newRow("a half does nothing yet") << QList<int>{60} << true << 100;
        QTest::newRow("without Ctrl") << QList<int>{120, 120} << false << 100;
    }
    void wheel()
    {
        QFETCH(QList<int>, deltas);
        QFETCH(bool, ctrl);
        QFETCH(int, percent);
        CMarkupEdit edit(runs);
        CTextZoom zoom;
        zoom.Watch(&edit);
        for (const int delta : deltas) {
            const QPointF at(10, 10);
            QWheelEvent event(at, edit.viewport()->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                              ctrl ? Qt::ControlModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(edit.viewport(), &event);
        }
        QCOMPARE(zoom.Percent(), percent);
    }

    // Every size of the markup grows with the zoom, and keeps its proportion to the others; the
    // document's formats stay as they were.
    void markupSizesScale_data()
    {
        QTest::addColumn<int>("percent");
        QTest::newRow("70") << 70;
        QTest::newRow("200") << 200;
        QTest::newRow("300") << 300;
    }
    void markupSizesScale()
    {
        QFETCH(int, percent);
        CMarkupEdit edit(runs);
        edit.resize(600, 400);
        edit.AppendMarkupLine("normal line\n");
        edit.AppendMarkupLine("/*size=large*/large line\n");
        edit.AppendMarkupLine("/*size=small*/small line\n");
        edit.Flush();
        const QList<qreal> normal = {LineHeight(edit, 0), LineHeight(edit, 1), LineHeight(edit, 2)};
        const QString html = edit.document()->toHtml();
        CTextZoom zoom;
        zoom.Watch(&edit);
        zoom.SetPercent(percent);
        const QList<qreal> zoomed = {LineHeight(edit, 0), LineHeight(edit, 1), LineHeight(edit, 2)};
        const qreal factor = percent / 100.0;
        for (int i = 0; i < 3; ++i) {
            // Fonts come in whole pixels: within two pixels of the exact height.
            QVERIFY2(qAbs(zoomed[i] - normal[i] * factor) <= 2,
                     qPrintable(QStringLiteral("line %1: %2 -> %3").arg(i).arg(normal[i]).arg(zoomed[i])));
        }
        QVERIFY(zoomed[1] > zoomed[0] && zoomed[0] > zoomed[2]);
        QCOMPARE(edit.document()->toHtml(), html);

        zoom.SetPercent(100);
        QCOMPARE(LineHeight(edit, 0), normal[0]);
        QVERIFY(!edit.document()->documentLayout()->paintDevice());
    }

    // A log at its end stays at its end when the text grows or shrinks, also where the horizontal
    // scroll bar comes or goes.
    void logAtEndStaysAtEnd()
    {
        CMarkupEdit edit(runs);
        edit.resize(400, 200);
        edit.show();
        // Lines that fit the width at 100 % and need the horizontal scroll bar when larger.
        for (int i = 0; i < 100; ++i)
            edit.AppendMarkupLine("line " + QByteArray::number(i) + " of a log " + QByteArray(30, 'x') + "\n");
        edit.Flush();
        edit.ScrollToEnd();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        CTextZoom zoom;
        zoom.Watch(&edit);
        // Step by step, as the keys go; then back down at once.
        for (const int percent : {110, 125, 150, 175, 200, 250, 300, 70}) {
            zoom.SetPercent(percent);
            QCoreApplication::processEvents();
            QCOMPARE(edit.horizontalScrollBar()->isVisible(), percent > 110);
            // The last line, or the empty block after its line break, at the bottom.
            const QRect view = edit.viewport()->rect();
            const QTextBlock bottom = edit.cursorForPosition(view.bottomLeft() - QPoint(0, 4)).block();
            QVERIFY2(bottom.blockNumber() >= edit.document()->blockCount() - 2, qPrintable(bottom.text()));
            QVERIFY(edit.cursorForPosition(view.topLeft()).blockNumber() > 0);
        }
    }

    // The zoom may go before its controls.
    void zoomDeletedFirst()
    {
        CMarkupEdit edit(runs);
        {
            CTextZoom zoom;
            zoom.Watch(&edit);
            zoom.SetPercent(200);
        }
        QVERIFY(!edit.document()->documentLayout()->paintDevice());
        edit.AppendMarkupLine("still drawn\n");
        edit.Flush();
        QVERIFY(LineHeight(edit, 0) > 0);
    }
};

QTEST_MAIN(TestTextZoom)
#include "TestTextZoom.moc"
