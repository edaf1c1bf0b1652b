#include "ListRows.h"

#include <QtTest>

#include <algorithm>

class TestListRows : public QObject
{
    Q_OBJECT

private slots:
    // Rows shown while the list is still arriving are merged with the later ones: the order is the
    // same as for the whole list sorted at once, equal rows in arrival order.
    void rowsArrivingInBatches()
    {
        const QStringList all{QStringLiteral("Banana"), QStringLiteral("apple"), QStringLiteral("りんご"),
                              QStringLiteral("Apple"), QStringLiteral("cherry"), QStringLiteral("APPLE"),
                              QStringLiteral("アイス"), QStringLiteral("banana"), QStringLiteral("10 x"),
                              QStringLiteral("9 x")};
        ListRows rows;
        for (qsizetype i = 0; i < all.size(); ++i) {
            rows.Add(all[i]);
            if (i % 3 == 2)
                QVERIFY(rows.Sort());
        }
        QVERIFY(rows.Sort());
        QVERIFY(!rows.Sort());
        QCOMPARE(rows.Rows(), (QStringList{"10 x", "9 x", "apple", "Apple", "APPLE", "Banana", "banana", "cherry",
                                          "アイス", "りんご"}));
    }

    void boundedList()
    {
        ListRows rows;
        for (int i = 0; i < 1'000'003; ++i)
            rows.Add(QStringLiteral("row"));
        QCOMPARE(rows.Rows().size(), 1'000'000);
        QCOMPARE(rows.Dropped(), 3);
        rows.Clear();
        QCOMPARE(rows.Dropped(), 0);

        // 64 Mi characters of text at most, whatever the rows' number.
        const QString long16(16 * 1024 * 1024, u'x');
        for (int i = 0; i < 5; ++i)
            rows.Add(long16);
        rows.Add(QStringLiteral("short"));
        QCOMPARE(rows.Rows().size(), 4);
        QCOMPARE(rows.Dropped(), 2);
    }
};

QTEST_APPLESS_MAIN(TestListRows)
#include "TestListRows.moc"
