#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Collects timed MIDI events per track and writes a Standard MIDI File (format 1).
class CMidiWriter
{
public:
    explicit CMidiWriter(int ticksPerQuarter);

    int TicksPerQuarter() const { return m_division; }
    // Adds a track and answers its index; track 0 is meant for tempo and metre.
    int AddTrack(const std::string& name);

    void Tempo(int track, std::uint32_t tick, int beatsPerMinute);
    void TimeSignature(int track, std::uint32_t tick, int numerator, int denominatorPower);
    void Program(int track, std::uint32_t tick, int channel, int program);
    void Controller(int track, std::uint32_t tick, int channel, int controller, int value);
    void Note(int track, std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity);
    // Every track ends here (a loop point that keeps the last bar's length).
    void SetEnd(std::uint32_t tick) { m_end = tick; }

    std::vector<std::uint8_t> Bytes() const;

private:
    struct Event
    {
        std::uint32_t tick;
        int order;  // note-offs before note-ons at the same tick, then insertion order
        std::vector<std::uint8_t> data;
    };
    struct Track
    {
        std::vector<Event> events;
    };
    void Add(int track, std::uint32_t tick, int order, std::vector<std::uint8_t> data);

    int m_division;
    std::uint32_t m_end = 0;
    std::vector<Track> m_tracks;
    int m_sequence = 0;
};
