#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The practice world's songs: short looping General MIDI tunes with melody, chords,
// bass and drums, written out note by note so every build makes the same files.
class CSongBook
{
public:
    struct Song
    {
        std::string name;                 // file name without ".mid"
        std::vector<std::uint8_t> bytes;  // the Standard MIDI File
    };

    static std::vector<Song> Songs();
};
