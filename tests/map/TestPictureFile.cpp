// Picture files with bounded cost: a small file that would decode into a huge picture is refused from
// its header, as are files that are too large, not regular, or pictures over 4,096 × 4,096.
#include "PictureFile.h"

#include "core/BoundedFile.h"
#include "tests/core/NoticeList.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Appends the low bytes of value, least significant first, as BMP headers need: 1078 in 4 bytes
// becomes 36 04 00 00.
void PutLE(QByteArray& out, quint32 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// An 8-bit BMP of width × height compressed as RLE8 that holds only its end mark: about 1 KiB for any size.
QByteArray Rle8Bitmap(int width, int height)
{
    const quint32 paletteBytes = 256 * 4;
    // The length is given because the first byte is zero and would end a plain C string. The pair
    // 0, 1 is the RLE8 end-of-bitmap mark.
    const QByteArray pixels("\x00\x01", 2);
    // File header 14, info header 40 and palette 1,024 bytes: pixels start at 1078 and the whole
    // file is 1,080 bytes, whatever width and height claim.
    const quint32 offset = 14 + 40 + paletteBytes;
    QByteArray out("BM");
    PutLE(out, offset + quint32(pixels.size()), 4);
    PutLE(out, 0, 4);
    PutLE(out, offset, 4);
    PutLE(out, 40, 4);
    PutLE(out, quint32(width), 4);
    PutLE(out, quint32(height), 4);
    PutLE(out, 1, 2);
    PutLE(out, 8, 2);
    PutLE(out, 1, 4);  // BI_RLE8
    PutLE(out, quint32(pixels.size()), 4);
    PutLE(out, 2835, 4);
    PutLE(out, 2835, 4);
    PutLE(out, 256, 4);
    PutLE(out, 0, 4);
    // The palette is a ramp of greys: entry 128 is 0x808080, written as 80 80 80 00.
    for (int i = 0; i < 256; ++i)
        PutLE(out, quint32(i * 0x010101), 4);
    return out + pixels;
}

// These bytes are also stored under a .bmp name, so the format has to be told from the content for
// the notice to give the size.
QByteArray Png(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

}

class TestPictureFile : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    NoticeList m_sink;
    QStringList& m_notices = m_sink.notices;

private slots:
    void initTestCase() { BoundedFile::SetSink(&m_sink); }
    void cleanupTestCase() { BoundedFile::SetSink(nullptr); }

    void sizes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");  // read; empty: refused
        QTest::addColumn<QString>("notice");
        QTest::newRow("a small picture") << Rle8Bitmap(64, 32) << QSize(64, 32) << QString();
        QTest::newRow("4,096 square") << Rle8Bitmap(4096, 4096) << QSize(4096, 4096) << QString();
        QTest::newRow("RLE8 5,700 square in 1 KiB") << Rle8Bitmap(5700, 5700) << QSize() << "5700 × 5700";
        QTest::newRow("too wide") << Rle8Bitmap(4097, 1) << QSize() << "4097 × 1";
        QTest::newRow("PNG too tall") << Png(1, 4097) << QSize() << "1 × 4097";
        // A picture in another format that breaks off in its header: the reader's answers about it
        // are not to be trusted.
        QTest::newRow("JPEG without a header") << QByteArray("\xff\xd8\xff\xe0garbage") << QSize() << QString();
        QTest::newRow("JPEG cut after its mark") << QByteArray("\xff\xd8") << QSize() << QString();
        QTest::newRow("GIF cut in its header") << QByteArray("GIF89a\x10\x00") << QSize() << QString();
        QTest::newRow("over 16 MiB") << Rle8Bitmap(16, 16) + QByteArray(16 * 1024 * 1024, '\0') << QSize()
                                     << "16 MiB を超えています";
    }
    void sizes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        QFETCH(QString, notice);
        m_notices.clear();
        const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".bmp");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const QImage image = PictureFile::Read(path);
        QCOMPARE(image.isNull(), !size.isValid());
        if (size.isValid())
            QCOMPARE(image.size(), size);
        QCOMPARE(m_notices.size(), notice.isEmpty() ? 0 : 1);
        if (!notice.isEmpty()) {
            QVERIFY2(m_notices.front().contains(notice), qPrintable(m_notices.front()));
            QVERIFY(m_notices.front().contains(QDir::toNativeSeparators(path)));
        }
    }

    void builtInPicturesAreRead()
    {
        // The generated resources: read as they are.
        QVERIFY(!PictureFile::Read(QStringLiteral(":/pictures/130.png")).isNull());
    }
};

// Runs on a QCoreApplication without a GUI platform; QImage works there, QPixmap would not.
QTEST_GUILESS_MAIN(TestPictureFile)
#include "TestPictureFile.moc"
