/*
 * Collects MIDI events per track in memory and serialises them as a format 1 Standard MIDI File.
 * The event methods all go through Add, which accepts ticks in any order, because Bytes sorts a
 * copy of each track and only then turns absolute ticks into deltas. AddTrack must come first,
 * since its returned index is what the other calls use to pick a track.
 */
#include "CMidiWriter.h"

#include <algorithm>

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(std::uint8_t(v >> s));
}

void PutVarLen(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    // Five groups of 7 bits cover 32 bits. They are collected lowest first and emitted reversed,
    // so 200 becomes 0x81 0x48.
    std::uint8_t buf[5];
    int n = 0;
    buf[n++] = v & 0x7f;
    while (v >>= 7)
        buf[n++] = std::uint8_t(0x80 | (v & 0x7f));
    while (n)
        out.push_back(buf[--n]);
}

}  // namespace

CMidiWriter::CMidiWriter(int ticksPerQuarter) : m_division(ticksPerQuarter) { }

int CMidiWriter::AddTrack(const std::string& name)
{
    m_tracks.emplace_back();
    const int index = int(m_tracks.size()) - 1;
    std::vector<std::uint8_t> meta = {0xff, 0x03};
    PutVarLen(meta, std::uint32_t(name.size()));
    meta.insert(meta.end(), name.begin(), name.end());
    Add(index, 0, 0, meta);
    return index;
}

void CMidiWriter::Add(int track, std::uint32_t tick, int order, std::vector<std::uint8_t> data)
{
    // At equal ticks the lower order goes first and the sequence keeps call order within it; this
    // holds while m_sequence stays below 1000000.
    m_tracks[track].events.push_back({tick, order * 1000000 + m_sequence++, std::move(data)});
}

void CMidiWriter::Tempo(int track, std::uint32_t tick, int bpm)
{
    // 120 bpm gives 500000 microseconds per quarter, stored as 07 A1 20. bpm must be at least 4
    // for the value to fit three bytes.
    const std::uint32_t us = 60000000u / std::uint32_t(bpm);
    Add(track, tick, 1, {0xff, 0x51, 0x03, std::uint8_t(us >> 16), std::uint8_t(us >> 8), std::uint8_t(us)});
}

void CMidiWriter::TimeSignature(int track, std::uint32_t tick, int numerator, int denominatorPower)
{
    Add(track, tick, 1, {0xff, 0x58, 0x04, std::uint8_t(numerator), std::uint8_t(denominatorPower), 24, 8});
}

void CMidiWriter::Program(int track, std::uint32_t tick, int channel, int program)
{
    Add(track, tick, 1, {std::uint8_t(0xc0 | channel), std::uint8_t(program)});
}

void CMidiWriter::Controller(int track, std::uint32_t tick, int channel, int controller, int value)
{
    Add(track, tick, 1, {std::uint8_t(0xb0 | channel), std::uint8_t(controller), std::uint8_t(value)});
}

void CMidiWriter::Note(int track, std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity)
{
    key = std::clamp(key, 0, 127);
    // A note-on with velocity 0 would mean note-off, hence the minimum of 1.
    velocity = std::clamp(velocity, 1, 127);
    Add(track, tick, 2, {std::uint8_t(0x90 | channel), std::uint8_t(key), std::uint8_t(velocity)});
    // Order 0 releases a key before a new note strikes it at the same tick. The minimum length of
    // 1 keeps a note's own release after its start.
    Add(track, tick + std::max<std::uint32_t>(1, length), 0, {std::uint8_t(0x80 | channel), std::uint8_t(key), 0});
}

std::vector<std::uint8_t> CMidiWriter::Bytes() const
{
    std::vector<std::uint8_t> out = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1};
    out.push_back(std::uint8_t(m_tracks.size() >> 8));
    out.push_back(std::uint8_t(m_tracks.size()));
    out.push_back(std::uint8_t(m_division >> 8));
    out.push_back(std::uint8_t(m_division));
    for (const Track& track : m_tracks) {
        std::vector<Event> events = track.events;
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
        });
        std::vector<std::uint8_t> body;
        std::uint32_t now = 0;
        for (const Event& e : events) {
            // With a nonzero m_end, later events are pulled back to it: at m_end 1920, a release
            // at 2000 is written at 1920.
            const std::uint32_t tick = std::min(e.tick, m_end ? std::max(m_end, now) : e.tick);
            PutVarLen(body, tick - now);
            now = tick;
            body.insert(body.end(), e.data.begin(), e.data.end());
        }
        PutVarLen(body, m_end > now ? m_end - now : 0);
        body.insert(body.end(), {0xff, 0x2f, 0x00});
        out.insert(out.end(), {'M', 'T', 'r', 'k'});
        Put32(out, std::uint32_t(body.size()));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}
