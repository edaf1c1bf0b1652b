// The one reader of the client's files: only regular files, never blocking on a FIFO or a device, and
// at most up to the limit of their kind; each refusal named once.
#include "core/BoundedFile.h"
#include "tests/core/NoticeList.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <thread>

#include <sys/stat.h>
#include <sys/types.h>

class TestBoundedFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    NoticeList m_sink;
    QStringList& m_notices = m_sink.notices;

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    // True only when the file opened and took the full count of bytes. The QFile closes and
    // flushes as it leaves scope, so the caller can read the file back at once.
    static bool Write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        BoundedFile::SetSink(&m_sink);
    }
    void cleanupTestCase() { BoundedFile::SetSink(nullptr); }
    void init() { m_notices.clear(); }

    void kinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("notice");  // a part of it; empty: none
        const QByteArray kib(1024, 'k');
        QTest::newRow("regular") << "plain.txt" << int(BoundedFile::Outcome::Read) << kib << QString();
        QTest::newRow("empty") << "empty.txt" << int(BoundedFile::Outcome::Read) << QByteArray() << QString();
        // 64 times 1024 bytes is exactly the limit that kinds() passes, and the limit itself is
        // still allowed.
        QTest::newRow("at the limit") << "limit.txt" << int(BoundedFile::Outcome::Read) << kib.repeated(64)
                                      << QString();
        QTest::newRow("a byte over") << "over.txt" << int(BoundedFile::Outcome::Refused) << QByteArray()
                                     << "64 KiB を超えています";
        QTest::newRow("a link to a regular file") << "link.txt" << int(BoundedFile::Outcome::Read) << kib << QString();
        QTest::newRow("missing") << "missing.txt" << int(BoundedFile::Outcome::Missing) << QByteArray() << QString();
        // The link exists but its target does not. That counts as missing, which raises no notice,
        // rather than as a refusal.
        QTest::newRow("a dangling link") << "dangling.txt" << int(BoundedFile::Outcome::Missing) << QByteArray()
                                         << QString();
        QTest::newRow("a FIFO") << "fifo.txt" << int(BoundedFile::Outcome::Refused) << QByteArray()
                                << "通常のファイルではありません";
        QTest::newRow("a link to /dev/zero")
            << "zero.txt" << int(BoundedFile::Outcome::Refused) << QByteArray() << "通常のファイルではありません";
        QTest::newRow("a folder") << "folder.txt" << int(BoundedFile::Outcome::Refused) << QByteArray()
                                  << "通常のファイルではありません";
    }
    void kinds()
    {
        QFETCH(QString, name);
        QFETCH(int, outcome);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, notice);
        const QByteArray kib(1024, 'k');
        // The files are made anew for each row. Write() truncates what is there, while the links,
        // the FIFO and the folder remain from the first row, so making them again fails and their
        // results go unchecked.
        QVERIFY(Write(Path("plain.txt"), kib));
        QVERIFY(Write(Path("empty.txt"), {}));
        QVERIFY(Write(Path("limit.txt"), kib.repeated(64)));
        QVERIFY(Write(Path("over.txt"), kib.repeated(64) + 'x'));
        QFile::link(Path("plain.txt"), Path("link.txt"));
        // Nothing ever creates nowhere.txt, which is what leaves this link dangling.
        QFile::link(Path("nowhere.txt"), Path("dangling.txt"));
        ::mkfifo(QFile::encodeName(Path("fifo.txt")).constData(), 0600);
        QFile::link("/dev/zero", Path("zero.txt"));
        QDir(m_dir.path()).mkdir("folder.txt");

        // A FIFO nobody writes to would block open() and read() for ever; /dev/zero would never end.
        const BoundedFile::Result read = BoundedFile::Read(Path(name), 64 * 1024);
        QCOMPARE(int(read.outcome), outcome);
        QCOMPARE(read.bytes, bytes);
        // Rows without a notice end here, so the repeat checks below run for refused files only.
        if (notice.isEmpty()) {
            QVERIFY(m_notices.isEmpty());
            return;
        }
        QCOMPARE(m_notices.size(), 1);
        QVERIFY2(m_notices.front().contains(notice), qPrintable(m_notices.front()));
        // The notice names the path that was asked for, so zero.txt and not the /dev/zero behind
        // it.
        QVERIFY(m_notices.front().contains(QDir::toNativeSeparators(Path(name))));
        QCOMPARE(read.error, m_notices.front());
        // Checked without reading, the same; named once a run however often it is met.
        QCOMPARE(int(BoundedFile::Check(Path(name), 64 * 1024)), outcome);
        QCOMPARE(int(BoundedFile::Read(Path(name), 64 * 1024).outcome), outcome);
        QCOMPARE(m_notices.size(), 1);
    }

    void noticesWaitForTheSink()
    {
        BoundedFile::SetSink(nullptr);
        QVERIFY(Write(Path("early.txt"), QByteArray(2048, 'e')));
        QCOMPARE(int(BoundedFile::Read(Path("early.txt"), 1024).outcome), int(BoundedFile::Outcome::Refused));
        QVERIFY(m_notices.isEmpty());
        BoundedFile::SetSink(&m_sink);
        QCOMPARE(m_notices.size(), 1);
        QVERIFY(m_notices.front().contains("1 KiB"));
    }

    // A file refused on a worker thread (a song being loaded) is named on the program's thread.
    void noticesFromAWorkerReachTheSinkOnItsThread()
    {
        struct ThreadSink final : INoticeSink
        {
            QStringList notices;
            QThread* thread = nullptr;
            void Notice(const QString& text) override
            {
                notices << text;
                thread = QThread::currentThread();
            }
        } sink;
        QVERIFY(Write(Path("worker.mid"), QByteArray(4096, 'w')));
        BoundedFile::SetSink(&sink);
        std::thread worker([this] { BoundedFile::Read(Path("worker.mid"), 1024); });
        worker.join();
        QVERIFY(sink.notices.isEmpty());
        QTRY_COMPARE(sink.notices.size(), 1);
        QCOMPARE(sink.thread, QThread::currentThread());
        QVERIFY(sink.notices.front().contains("worker.mid"));
        BoundedFile::SetSink(&m_sink);
    }

    void limitTexts()
    {
        // Whole MiB amounts are given in MiB, and 512 KiB, less than one MiB, stays in KiB.
        QCOMPARE(BoundedFile::LimitText(BoundedFile::kMiB), QString("1 MiB"));
        QCOMPARE(BoundedFile::LimitText(16 * BoundedFile::kMiB), QString("16 MiB"));
        QCOMPARE(BoundedFile::LimitText(512 * BoundedFile::kKiB), QString("512 KiB"));
    }
};

QTEST_GUILESS_MAIN(TestBoundedFile)
#include "TestBoundedFile.moc"
