#pragma once
// Where notices for the player go that come from no part of the screen (a file refused for its kind
// or size): the game log, in the running program.
#include <QString>

class INoticeSink
{
public:
    virtual ~INoticeSink() = default;

    virtual void Notice(const QString& text) = 0;
};
