#pragma once
// Whether a key or click of the player waits to be handled, so that long work on the GUI thread can
// give way at once. The desktop's probe is app/CInputProbe.
class IInputProbe
{
public:
    virtual ~IInputProbe() = default;

    // Cheap enough to be asked between two received lines.
    virtual bool InputWaiting() = 0;
};
