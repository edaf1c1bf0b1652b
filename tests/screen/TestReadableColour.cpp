#include "CColorList.h"
#include "CMarkupEdit.h"
#include "MarkupRunTable.h"
#include "ReadableColour.h"

#include "core/CVORNApp.h"

#include <QtTest>
#include <QTextBlock>

namespace {

const QColor kDarkBase(0x3d, 0x3d, 0x3d);  // qt6ct's "darker" palette
const QColor kWhite(255, 255, 255);

// charFormat describes the character before the cursor, hence the + 1. With no line breaks in
// these tests, position counts from the start of the document.
QColor ShownColour(CMarkupEdit& log, int position)
{
    log.Flush();
    QTextCursor cursor(log.document());
    cursor.setPosition(position + 1);
    const QTextCharFormat format = cursor.charFormat();
    // Text without a colour of its own is drawn in the palette's text colour.
    return format.foreground().style() == Qt::NoBrush ? log.palette().color(QPalette::Text)
                                                      : format.foreground().color();
}

// Called before the line is appended, so its colours are worked out against this background.
void UsePalette(QWidget& widget, const QColor& base, const QColor& text)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, base);
    palette.setColor(QPalette::Text, text);
    widget.setPalette(palette);
}

}

class TestReadableColour : public QObject
{
    Q_OBJECT

    CColorList colors;
    // Built on colors, which has to be declared first. The table is shared by the tests;
    // theLogOnADarkPalette is the first to add runs, and so can read its blue as Run(0).
    MarkupRunTable runs{colors};

private slots:
    void init() { theApp().settings.Set(SettingValues()); }

    void reachesTheContrast_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<bool>("lighter");
        QTest::newRow("black on dark grey") << QColor(0, 0, 0) << kDarkBase << true;
        QTest::newRow("blue on dark grey") << QColor(0, 0, 255) << kDarkBase << true;
        QTest::newRow("dark green on black") << QColor(0, 100, 0) << QColor(0, 0, 0) << true;
        QTest::newRow("gold on white") << QColor(255, 215, 0) << kWhite << false;
        QTest::newRow("white on white") << kWhite << kWhite << false;
        // Only black can get there: against 119 grey, white reaches about 4.48 and black about
        // 4.69. So the text darkens though it is lighter than its background.
        QTest::newRow("grey on mid grey") << QColor(128, 128, 128) << QColor(119, 119, 119) << false;
    }

    void reachesTheContrast()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        QFETCH(bool, lighter);
        const QColor shown = ReadableColour::Readable(text, background);
        QVERIFY2(ReadableColour::Contrast(shown, background) >= 4.5, qPrintable(shown.name()));
        QCOMPARE(ReadableColour::Luminance(shown) > ReadableColour::Luminance(text), lighter);
        // The least change: a step back towards the server's colour falls short.
        const QColor target = lighter ? kWhite : QColor(0, 0, 0);
        // Goes nine tenths of the way back to the text's colour: from 200 towards 0 gives 20.
        auto towards = [&](int c, int t) { return c + (t - c) * 9 / 10; };
        const QColor less(towards(shown.red(), text.red()), towards(shown.green(), text.green()),
                          towards(shown.blue(), text.blue()));
        // Left out when the colour went all the way to white or black, or when the whole-number
        // division made no step: a difference of 1 gives 9 / 10, which is 0.
        if (shown != target && less != shown)
            QVERIFY(ReadableColour::Contrast(less, background) < 4.5);
    }

    void readableColoursAreLeftAlone_data()
    {
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("background");
        QTest::newRow("black on white") << QColor(0, 0, 0) << kWhite;
        QTest::newRow("dark green on white") << QColor(0, 100, 0) << kWhite;
        QTest::newRow("white on dark grey") << kWhite << kDarkBase;
    }

    void readableColoursAreLeftAlone()
    {
        QFETCH(QColor, text);
        QFETCH(QColor, background);
        // The very same colour must come back, not just one as readable.
        QCOMPARE(ReadableColour::Readable(text, background), text);
    }

    // On a dark palette the log's own text follows the palette and server colours are moved; the run
    // table, which the log file and every reader of the markup see, keeps the server's colour (a
    // handler that reads each line has the log read it there at once).
    void theLogOnADarkPalette()
    {
        CMarkupEdit log(runs);
        ILogLineHandler readsEachLine;
        log.SetLineHandler(&readsEachLine);
        UsePalette(log, kDarkBase, kWhite);
        log.AppendMarkupLine("plain /*color=blue*/blue/*color=.*/ base");
        QCOMPARE(ShownColour(log, 0), kWhite);
        const QColor blue = ShownColour(log, 6);
        QVERIFY2(ReadableColour::Contrast(blue, kDarkBase) >= 4.5, qPrintable(blue.name()));
        QVERIFY(blue.blue() > blue.red() && blue.blue() > blue.green());
        QCOMPARE(ShownColour(log, 11), kWhite);
        QCOMPARE(runs.Run(0).value3, 255);
        QCOMPARE(runs.Run(0).value1, 0);
    }

    // On the default light palette the colours are the server's unless the player asks.
    void theLogOnALightPalette_data()
    {
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("moved");
        QTest::newRow("not asked") << false << false;
        QTest::newRow("読みやすい色に調整") << true << true;
    }

    void theLogOnALightPalette()
    {
        QFETCH(bool, asked);
        QFETCH(bool, moved);
        CMarkupEdit log(runs);
        log.SetReadableColours(asked);
        UsePalette(log, kWhite, QColor(0, 0, 0));
        log.AppendMarkupLine("/*color=gold*/gold/*color=dark green*/green");
        QCOMPARE(ShownColour(log, 0) != QColor(255, 215, 0), moved);
        QCOMPARE(ShownColour(log, 4), QColor(0, 100, 0));
    }

    // The palette may change between lines: set on the log itself or on the window it is in; each
    // line follows the palette it is shown on.
    void followsAPaletteChange_data()
    {
        QTest::addColumn<bool>("onTheWindow");
        QTest::newRow("the log's own") << false;
        QTest::newRow("the window's") << true;
    }

    void followsAPaletteChange()
    {
        QFETCH(bool, onTheWindow);
        QWidget window;
        auto* log = new CMarkupEdit(runs, &window);
        QWidget& changed = onTheWindow ? window : *log;
        const QColor blue(0, 0, 255);
        UsePalette(changed, kWhite, QColor(0, 0, 0));
        log->AppendMarkupLine("/*color=blue*/blue");
        QCOMPARE(ShownColour(*log, 0), blue);
        UsePalette(changed, kDarkBase, kWhite);
        log->AppendMarkupLine("/*color=blue*/blue");
        const QColor moved = ShownColour(*log, 5);
        QVERIFY2(ReadableColour::Contrast(moved, kDarkBase) >= 4.5, qPrintable(moved.name()));
        UsePalette(changed, kWhite, QColor(0, 0, 0));
        log->AppendMarkupLine("/*color=blue*/blue");
        QCOMPARE(ShownColour(*log, 10), blue);
    }
};

QTEST_MAIN(TestReadableColour)
#include "TestReadableColour.moc"
