#pragma once
// Sees every key pressed in a log control (the game log, the command line) before the control acts on
// it; CViewKeys implements it.
class CMarkupEdit;
class QKeyEvent;

class IKeyFilter
{
public:
    virtual ~IKeyFilter() = default;

    // True when the filter swallowed the key.
    virtual bool FilterKey(CMarkupEdit& source, QKeyEvent& event) = 0;
};
