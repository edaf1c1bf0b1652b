#pragma once
// Tells whether the player has pressed a key or a mouse button that the client has not handled yet,
// so that long work on the GUI thread can give way at once. On X11 it listens on a connection of its
// own for the server's raw input events (XInput 2), which arrive beside the key events of the
// client's own connection; elsewhere it never reports. Input while another application is active
// is not counted.
#include "protocol/IInputProbe.h"

#include <QElapsedTimer>

#include <memory>

class CInputProbe final : public IInputProbe
{
public:
    // The probe for the display the client runs on; nullptr when there is none to be had.
    static std::unique_ptr<CInputProbe> ForDisplay();
    ~CInputProbe() override;
    CInputProbe(const CInputProbe&) = delete;
    CInputProbe& operator=(const CInputProbe&) = delete;

    // Cheap to call often: the connection is looked at once every kIntervalNs at most.
    bool InputWaiting() override;

private:
    static constexpr qint64 kIntervalNs = 250'000;

    struct Connection;
    explicit CInputProbe(std::unique_ptr<Connection> connection);

    std::unique_ptr<Connection> m_connection;
    QElapsedTimer m_sinceLook;
};
