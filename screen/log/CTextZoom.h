#pragma once
// The text size of text controls, in percent of the normal size: Ctrl+wheel over a watched control
// and Ctrl++ / Ctrl+- / Ctrl+0 in it step the size through kSteps (Ctrl+0 back to 100 %).
//
// The documents are left as they are (what the command line encodes and sends does not depend on the
// size): the controls' layouts measure their fonts for a device of the screen's resolution times the
// size, so every point size of the markup grows in proportion. At 100 % the layouts have no device of
// their own, as without a zoom.
#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <memory>

class QKeyEvent;
class QPlainTextEdit;

class CTextZoom : public QObject
{
    Q_OBJECT
public:
    static constexpr int kNormalPercent = 100;
    static constexpr std::array kSteps = {70, 80, 90, 100, 110, 125, 150, 175, 200, 250, 300};
    static constexpr int kMinPercent = kSteps.front();
    static constexpr int kMaxPercent = kSteps.back();
    // One step of a wheel (a notch of eighths of degrees, as Qt counts them).
    static constexpr int kWheelStep = 120;

    // The next step above and below; a size between steps goes to its neighbour, and the ends stay.
    static int StepIn(int percent);
    static int StepOut(int percent);
    static int Bounded(int percent);

    // What a key does to the size. Ctrl with + (Ctrl+Shift+; on a Japanese keyboard), =, ; zoom in,
    // with - or _ out, with 0 back to normal; the number pad's keys stay game keys.
    enum class KeyAction { None, In, Out, Normal };
    static KeyAction ActionOf(const QKeyEvent& event);

    explicit CTextZoom(QObject* parent = nullptr);
    ~CTextZoom() override;

    // The control is shown at this zoom; its keys (while it has the focus) and Ctrl+wheel over it
    // change the zoom. Watch after the control's other event filters: the zoom takes its keys first.
    void Watch(QPlainTextEdit* edit);

    int Percent() const { return m_percent; }
    // Bounded; emits nothing.
    void SetPercent(int percent);

signals:
    // The player changed the size.
    void zoomedByPlayer(int percent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Device;

    void ZoomByPlayer(int percent);
    void Apply(QPlainTextEdit* edit);
    QPlainTextEdit* EditOf(QObject* watched) const;

    std::unique_ptr<Device> m_device;
    QList<QPointer<QPlainTextEdit>> m_edits;
    int m_percent = kNormalPercent;
    int m_wheelRest = 0;
};
