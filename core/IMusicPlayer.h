#pragma once
#include <QByteArray>

// The background music as the session sees it; the application shell provides the player.
class IMusicPlayer
{
public:
    virtual ~IMusicPlayer() = default;
    virtual void Play(const QByteArray& songName) = 0;
    virtual void Stop() = 0;
};
