#pragma once
// One who handles menu and accelerator commands (the ids of CommandIds.h). The main frame offers each
// command to its targets in the order they were added, then handles it itself.
class ICommandTarget
{
public:
    virtual ~ICommandTarget() = default;

    // True when the command was handled here.
    virtual bool OnCommand(int commandId) = 0;
};
