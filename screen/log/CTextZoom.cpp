#include "CTextZoom.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QPaintDevice>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

// Only measured, never painted on: the resolution the layouts resolve point sizes with.
class CTextZoom::Device : public QPaintDevice
{
public:
    QPaintEngine* paintEngine() const override { return nullptr; }
    int dpiX = 96;
    int dpiY = 96;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmDpiX:
        case PdmPhysicalDpiX: return dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY: return dpiY;
        case PdmDevicePixelRatio:
        case PdmDevicePixelRatioScaled: return QPaintDevice::metric(metric);
        case PdmDepth: return 32;
        default: return 0;
        }
    }
};

int CTextZoom::StepIn(int percent)
{
    const auto* next = std::upper_bound(kSteps.begin(), kSteps.end(), percent);
    return next == kSteps.end() ? kMaxPercent : *next;
}

int CTextZoom::StepOut(int percent)
{
    const auto* next = std::lower_bound(kSteps.begin(), kSteps.end(), percent);
    return next == kSteps.begin() ? kMinPercent : *(next - 1);
}

int CTextZoom::Bounded(int percent) { return std::clamp(percent, kMinPercent, kMaxPercent); }

CTextZoom::KeyAction CTextZoom::ActionOf(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers mods = event.modifiers();
    if (!(mods & Qt::ControlModifier) || (mods & (Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier)))
        return KeyAction::None;
    switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
    case Qt::Key_Semicolon: return KeyAction::In;
    case Qt::Key_Minus:
    case Qt::Key_Underscore: return KeyAction::Out;
    case Qt::Key_0: return (mods & Qt::ShiftModifier) ? KeyAction::None : KeyAction::Normal;
    default: return KeyAction::None;
    }
}

CTextZoom::CTextZoom(QObject* parent) : QObject(parent), m_device(std::make_unique<Device>()) { }

CTextZoom::~CTextZoom()
{
    // The layouts outlive the device when the controls are deleted after the zoom.
    for (const QPointer<QPlainTextEdit>& edit : m_edits) {
        if (edit)
            edit->document()->documentLayout()->setPaintDevice(nullptr);
    }
}

void CTextZoom::Watch(QPlainTextEdit* edit)
{
    m_edits.append(edit);
    edit->installEventFilter(this);
    edit->viewport()->installEventFilter(this);
    Apply(edit);
}

void CTextZoom::SetPercent(int percent)
{
    percent = Bounded(percent);
    if (percent == m_percent)
        return;
    m_percent = percent;
    for (const QPointer<QPlainTextEdit>& edit : m_edits) {
        if (edit)
            Apply(edit);
    }
}

void CTextZoom::ZoomByPlayer(int percent)
{
    const int was = m_percent;
    SetPercent(percent);
    if (m_percent != was)
        emit zoomedByPlayer(m_percent);
}

void CTextZoom::Apply(QPlainTextEdit* edit)
{
    QTextDocument* doc = edit->document();
    QAbstractTextDocumentLayout* layout = doc->documentLayout();
    const bool normal = m_percent == kNormalPercent;
    if (!normal) {
        m_device->dpiX = qRound(edit->logicalDpiX() * m_percent / 100.0);
        m_device->dpiY = qRound(edit->logicalDpiY() * m_percent / 100.0);
    }
    if (normal && !layout->paintDevice())
        return;
    QScrollBar* bar = edit->verticalScrollBar();
    const bool atEnd = bar->value() == bar->maximum();
    layout->setPaintDevice(normal ? nullptr : m_device.get());
    doc->markContentsDirty(0, doc->characterCount());
    // The plain-text layout counts its size in lines, which stay as many: the control is told that its
    // scroll range changed all the same.
    emit layout->documentSizeChanged(layout->documentSize());
    // A log that showed its newest line still does, also once the control has shown or hidden its
    // horizontal scroll bar for the new widths (it does that queued).
    if (atEnd) {
        bar->setValue(bar->maximum());
        QMetaObject::invokeMethod(
            bar, [bar] { bar->setValue(bar->maximum()); }, Qt::QueuedConnection);
    }
    edit->viewport()->update();
}

QPlainTextEdit* CTextZoom::EditOf(QObject* watched) const
{
    for (const QPointer<QPlainTextEdit>& edit : m_edits) {
        if (edit && (watched == edit || watched == edit->viewport()))
            return edit;
    }
    return nullptr;
}

bool CTextZoom::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        const KeyAction action = ActionOf(*static_cast<QKeyEvent*>(event));
        if (action == KeyAction::None || !EditOf(watched))
            return false;
        // Claimed before any shortcut, then acted on as a key press.
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            ZoomByPlayer(action == KeyAction::In        ? StepIn(m_percent)
                             : action == KeyAction::Out ? StepOut(m_percent)
                                                        : kNormalPercent);
        }
        return true;
    }
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (!(wheel->modifiers() & Qt::ControlModifier) || !EditOf(watched))
            return false;
        // A touchpad's small deltas add up to steps; the rest waits for the next event.
        m_wheelRest += wheel->angleDelta().y();
        int percent = m_percent;
        for (; m_wheelRest >= kWheelStep; m_wheelRest -= kWheelStep)
            percent = StepIn(percent);
        for (; m_wheelRest <= -kWheelStep; m_wheelRest += kWheelStep)
            percent = StepOut(percent);
        ZoomByPlayer(percent);
        wheel->accept();
        return true;
    }
    default: return false;
    }
}
