#pragma once
// What every end-to-end test uses: waiting for a condition, the test's files, the screenshots.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

#include <functional>

// How long a wait for something that is to happen may take. Generous, since the machine may be busy:
// a wait ends as soon as its condition holds, so a passing test never waits this long.
constexpr int kWaitMs = 30000;

// Polls the condition, with the event loop running, until it holds (true) or the time is up (false).
bool WaitFor(const std::function<bool()>& done, int timeoutMs = kWaitMs);

QByteArray ReadFile(const QString& path);
bool WriteFile(const QString& path, const QByteArray& bytes);

// Where a test's screenshot of this name goes (VORN_E2E_SHOTS, or build/e2e-screenshots).
QString ShotPath(const QString& name);
// The part of an image, in one format, so that parts of two screenshots compare.
QImage Part(const QImage& image, const QRect& rect);
// Pixels of the part that differ from its most common colour (its background): the ink drawn on it.
int Ink(const QImage& image, const QRect& rect);

// The practice worlds of these tests: the island of the build, and the small world of the server's
// own tests (the shop, the board and the portal a few steps from the start).
#define VORN_REAL_WORLD VORN_BUILD_DIR "/world/vorn-island.txt"
#define VORN_SMALL_WORLD VORN_TEST_DATA "/tools/practice-world.txt"

#define SKIP_WITHOUT_DISPLAY()                                                                                         \
    if (!CDesktop::HasDisplay())                                                                                       \
    QSKIP("no X display (scripts/e2e.sh runs these tests under Xvfb)")

// The parts of the main window in a screenshot of it (there is no window manager, so no frame): the
// menu bar on top, the status bar at the bottom, the view between them with the map and the panel on
// the left, the log over the command line on the right; a selection list takes the left three
// quarters of the command line's place.
struct MainWindowParts
{
    explicit MainWindowParts(const QSize& window);
    QRect map;
    QRect log;
    QRect commandLine;
    QRect list;
    QRect statusMessage;  // the left half of the status bar
};
