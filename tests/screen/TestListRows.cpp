#include "ListRows.h"

#include <QRandomGenerator>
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
        const QStringList all{QStringLiteral("Banana"), QStringLiteral("apple"),  QStringLiteral("りんご"),
                              QStringLiteral("Apple"),  QStringLiteral("cherry"), QStringLiteral("APPLE"),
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
        QCOMPARE(
            rows.Rows(),
            (QStringList{"10 x", "9 x", "apple", "Apple", "APPLE", "Banana", "banana", "cherry", "アイス", "りんご"}));
    }

    // The keyed sort orders rows exactly as the collator's compare with a stable sort, in one go and
    // in batches: case, width, kana, kanji, punctuation, empty rows and characters the collation ignores.
    void sameOrderAsTheCollator_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("batch");  // rows between two sorts; 0: one sort at the end
        QTest::newRow("one sort") << 3000 << 0;
        QTest::newRow("batches") << 3000 << 211;
        QTest::newRow("keyed in parallel") << 70000 << 0;
        QTest::newRow("parallel then batches") << 70000 << 40000;
    }

    void sameOrderAsTheCollator()
    {
        QFETCH(int, rows);
        QFETCH(int, batch);
        static const QStringList pieces{"a",      "A",      "b",      "B",      "z",          "Z",     "0",  "1",  "9",
                                        "10",     " ",      "-",      "_",      ".",          "'",     "(",  "~",  "\t",
                                        "ａ",     "Ａ",     "１",     "ア",     "あ",         "ｱ",     "ァ", "ぁ", "が",
                                        "か",     "ー",     "剣",     "林檎",   "々",         "é",     "E",  "ß",  "ss",
                                        "\u0001", "\u00ad", "\u200b", "\ufffd", "\U0001f600", "\u3000"};
        QRandomGenerator random(7);
        QStringList received;
        ListRows list;
        for (int i = 0; i < rows; ++i) {
            QString row;
            for (int n = int(random.bounded(5)); n > 0; --n)
                row += pieces[random.bounded(int(pieces.size()))];
            received << row;
            list.Add(row);
            if (batch > 0 && (i + 1) % batch == 0)
                list.Sort();
        }
        list.Sort();
        const QCollator collator = ListRows::MakeCollator();
        QStringList expected = received;
        std::stable_sort(expected.begin(), expected.end(),
                         [&](const QString& a, const QString& b) { return collator.compare(a, b) < 0; });
        QCOMPARE(list.Rows(), expected);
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
