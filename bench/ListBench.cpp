// ListBench: a server list of many rows ("#list", the rows, "#end-list") through the real document
// and view (offscreen), fed in 4 KiB chunks with the event loop running between them, as the link
// delivers it; the time from "#list" to the first row selected. Then the sort alone: the rows put in
// order in one go, with their collation keys and with the collator's compare on every step.
#include "CVORNView.h"
#include "ListRows.h"

#include "core/CVORNApp.h"
#include "core/Sjis.h"
#include "protocol/CVORNDoc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

enum class Order { Ascending, Reversed, Shuffled };

// Each row is 44 bytes in Shift-JIS: seven digits and a 37-byte tail. 100,000 rows with the two
// marker lines make 4,400,016 bytes. Seven digits still hold 1,000,000, so no row is longer than
// the others.
QByteArray ListText(int rows, Order order)
{
    QList<int> numbers(rows);
    for (int i = 0; i < rows; ++i)
        numbers[i] = i + 1;
    // The fixed seed gives the same shuffle on each call, so the list fed to the view and the one
    // sorted alone have the same order.
    if (order == Order::Reversed)
        std::reverse(numbers.begin(), numbers.end());
    else if (order == Order::Shuffled)
        std::shuffle(numbers.begin(), numbers.end(), QRandomGenerator(2001));
    const QByteArray item = Sjis::fromUnicode(QStringLiteral(" やくそう /*color=red*/Herb/*.*/ 12G\n"));
    QByteArray text = "#list\n";
    // Eight bytes a row cover the seven digits with one to spare, and 32 cover both marker lines,
    // so the appends don't reallocate.
    text.reserve(rows * (item.size() + 8) + 32);
    for (const int n : numbers)
        text += QByteArray::number(n).rightJustified(7, '0') + item;
    return text + "#end-list\n";
}

// Takes ListText apart again, so both measurements use the same rows. The marker lines and the
// empty piece after the last line break are dropped, and both tags are removed: "0000001 やくそう Herb
// 12G".
QStringList Rows(int rows, Order order)
{
    QStringList list;
    list.reserve(rows);
    for (const QByteArray& line : ListText(rows, order).split('\n'))
        if (!line.startsWith('#') && !line.isEmpty())
            list << Sjis::toUnicode(line).remove(QStringLiteral("/*color=red*/")).remove(QStringLiteral("/*.*/"));
    return list;
}

// The rows are added before the clock starts, so whatever Add does with a row is not in the
// result.
double SortKeyed(const QStringList& rows)
{
    ListRows list;
    for (const QString& row : rows)
        list.Add(row);
    QElapsedTimer elapsed;
    elapsed.start();
    list.Sort();
    return elapsed.nsecsElapsed() / 1e9;
}

// Takes the list by value because it sorts in place; the caller's rows keep their order.
double SortComparing(QStringList rows)
{
    const QCollator collator = ListRows::MakeCollator();
    QElapsedTimer elapsed;
    elapsed.start();
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
    return elapsed.nsecsElapsed() / 1e9;
}

double Run(int rows, Order order, qsizetype* shown)
{
    CVORNView view{theApp().settings};
    view.resize(920, 534);
    view.show();
    CVORNDoc document{theApp().settings, theApp().programFolder};
    document.SetScreen(&view);
    view.SetSession(&document);
    QObject::connect(&document, &CVORNDoc::characterFolderChanged, &view, &CVORNView::SetCharacterFolder);
    const QByteArray text = ListText(rows, order);
    QCoreApplication::processEvents();

    QElapsedTimer elapsed;
    elapsed.start();
    const qsizetype chunk =
        qEnvironmentVariableIntValue("LIST_CHUNK") ? qEnvironmentVariableIntValue("LIST_CHUNK") : 4096;
    for (qsizetype at = 0; at < text.size(); at += chunk) {
        document.ReceiveChunk(text.mid(at, chunk));
        QCoreApplication::processEvents();
    }
    const double seconds = elapsed.nsecsElapsed() / 1e9;
    *shown = view.SelectionList()->model()->rowCount();
    if (view.SelectionList()->currentIndex().row() != 0)
        std::printf("    the first row is not selected\n");
    return seconds;
}

}

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QTemporaryDir home;
    theApp().SetProgramFolder(home.path());
    theApp().settings.Set(&SettingValues::list_sel, true);

    const struct
    {
        int rows;
        Order order;
        const char* name;
    } cases[] = {
        {100000, Order::Ascending, "100,000 rows in order"},
        {300000, Order::Reversed, "300,000 rows reversed"},
        {300000, Order::Shuffled, "300,000 rows shuffled"},
        {1000000, Order::Reversed, "1,000,000 rows reversed"},
    };
    for (const auto& c : cases) {
        qsizetype shown = 0;
        const double seconds = Run(c.rows, c.order, &shown);
        std::printf("%-26s %7.3f s  %8.0f rows/s  %lld rows shown\n", c.name, seconds, c.rows / seconds,
                    static_cast<long long>(shown));
    }
    std::printf("\nsort alone                 keyed      compare\n");
    for (const auto& c : cases) {
        const QStringList rows = Rows(c.rows, c.order);
        std::printf("%-26s %7.3f s  %7.3f s\n", c.name, SortKeyed(rows), SortComparing(rows));
    }
    return 0;
}
