#include "EndToEnd.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTest>

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(25);
    }
    return true;
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QString ShotPath(const QString& name)
{
    const QString dir = qEnvironmentVariableIsEmpty("VORN_E2E_SHOTS")
        ? QStringLiteral(VORN_BUILD_DIR "/e2e-screenshots")
        : qEnvironmentVariable("VORN_E2E_SHOTS");
    QDir().mkpath(dir);
    return dir + '/' + name + ".png";
}

QImage Part(const QImage& image, const QRect& rect) { return image.copy(rect).convertToFormat(QImage::Format_RGB32); }

int Ink(const QImage& image, const QRect& rect)
{
    const QImage part = Part(image, rect.intersected(image.rect()));
    QHash<QRgb, int> counts;
    for (int y = 0; y < part.height(); ++y)
        for (int x = 0; x < part.width(); ++x)
            ++counts[part.pixel(x, y)];
    int most = 0;
    for (const int n : counts)
        most = std::max(most, n);
    return int(part.width() * part.height()) - most;
}

MainWindowParts::MainWindowParts(const QSize& window)
{
    constexpr int kMenuBar = 24, kStatusBar = 22, kLeft = 325, kMapHeight = 305;
    const int view = window.height() - kMenuBar - kStatusBar;
    const int right = window.width() - kLeft;
    const int third = view / 3;
    map = QRect(0, kMenuBar, kLeft, kMapHeight);
    log = QRect(kLeft, kMenuBar, right, 2 * third);
    commandLine = QRect(kLeft, kMenuBar + 2 * third, right, view - 2 * third);
    list = QRect(kLeft, kMenuBar + 2 * third, 3 * right / 4, view - 2 * third);
    statusMessage = QRect(0, window.height() - kStatusBar, window.width() / 2, kStatusBar);
}
