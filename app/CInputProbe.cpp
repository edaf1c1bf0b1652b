#include "CInputProbe.h"

#include <QGuiApplication>
#include <QSocketNotifier>

#ifdef VORN_HAVE_XI
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

struct CInputProbe::Connection
{
    Display* display = nullptr;
    int opcode = 0;
    // Drains what arrives while nobody asks, so nothing piles up in the X server for us.
    std::unique_ptr<QSocketNotifier> idleReader;

    // True when a raw press was among the events read.
    bool Drain()
    {
        bool pressed = false;
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.xcookie.type == GenericEvent && event.xcookie.extension == opcode)
                pressed = true;
        }
        return pressed;
    }

    ~Connection()
    {
        idleReader.reset();
        if (display)
            XCloseDisplay(display);
    }
};

std::unique_ptr<CInputProbe> CInputProbe::ForDisplay()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto connection = std::make_unique<Connection>();
    connection->display = XOpenDisplay(nullptr);
    if (!connection->display)
        return nullptr;
    int event = 0;
    int error = 0;
    int major = 2;
    int minor = 0;
    if (!XQueryExtension(connection->display, "XInputExtension", &connection->opcode, &event, &error)
        || XIQueryVersion(connection->display, &major, &minor) != Success)
        return nullptr;
    unsigned char bits[XIMaskLen(XI_LASTEVENT)] = {};
    XISetMask(bits, XI_RawKeyPress);
    XISetMask(bits, XI_RawButtonPress);
    XIEventMask mask;
    mask.deviceid = XIAllMasterDevices;
    mask.mask_len = sizeof bits;
    mask.mask = bits;
    XISelectEvents(connection->display, DefaultRootWindow(connection->display), &mask, 1);
    XFlush(connection->display);
    Connection* raw = connection.get();
    raw->idleReader = std::make_unique<QSocketNotifier>(ConnectionNumber(raw->display), QSocketNotifier::Read);
    QObject::connect(raw->idleReader.get(), &QSocketNotifier::activated, [raw] { raw->Drain(); });
    return std::unique_ptr<CInputProbe>(new CInputProbe(std::move(connection)));
}

bool CInputProbe::InputWaiting()
{
    if (m_sinceLook.isValid() && m_sinceLook.nsecsElapsed() < kIntervalNs)
        return false;
    m_sinceLook.start();
    return m_connection->Drain() && QGuiApplication::applicationState() == Qt::ApplicationActive;
}

#else

struct CInputProbe::Connection
{ };

std::unique_ptr<CInputProbe> CInputProbe::ForDisplay() { return nullptr; }

bool CInputProbe::InputWaiting() { return false; }

#endif

CInputProbe::CInputProbe(std::unique_ptr<Connection> connection) : m_connection(std::move(connection)) { }

CInputProbe::~CInputProbe() = default;
