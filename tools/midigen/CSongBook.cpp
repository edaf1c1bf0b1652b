/*
 * Turns compact text scores into the bytes of Standard MIDI Files. A constant table holds one
 * arrangement per song, and Songs passes each through Render, which lays out a tempo track,
 * melody, chords, bass and drums in a CMidiWriter and returns its bytes. Bars are cut at '|';
 * melody words go through NoteNumber and chord names through ParseChord, which builds on
 * NoteNumber itself. No random choice is made and no state carries over between songs. A score
 * that cannot be parsed, or a melody bar of the wrong length, throws rather than giving a partial
 * song.
 */
#include "CSongBook.h"

#include "CMidiWriter.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace {

constexpr int kDivision = 480;        // ticks per quarter note
// 120 ticks. Score lengths and drum patterns count in this unit, so 480 has to stay divisible by
// 4.
constexpr int kStep = kDivision / 4;  // one sixteenth
// Channels count from zero here, so 9 is the channel General MIDI calls 10 and reserves for
// percussion.
constexpr int kDrums = 9;

// General MIDI percussion keys
constexpr int kKick = 36, kSideStick = 37, kSnare = 38, kClosedHat = 42, kPedalHat = 44, kCrash = 49, kTambourine = 54,
              kTriangle = 81, kShaker = 70;

// The score of one song. The table below fills it by position, so a field added or moved here
// shifts the meaning of the values in each entry.
struct Arrangement
{
    // Names both the first track and, through Song::name, the file.
    const char* name;
    int bpm;
    // Also the numerator of the time signature, whose denominator Render fixes at a quarter.
    int beatsPerBar;  // quarter notes per bar
    // Program numbers count from zero, as the MIDI message carries them.
    int melodyProgram, padProgram, bassProgram;
    int melodyVolume, padVolume, bassVolume;
    // Selects the rhythm of the chord track as well as that of the bass.
    enum class Bass { Halves, OomPah, Eighths, Waltz } bass;
    // per bar, separated by '|': chords ("Am", "G7", two in a bar joined by '-')
    const char* chords;
    // per bar, separated by '|': notes "E5:4" (name, octave, length in sixteenths), rests "r:4"
    const char* melody;
    // drum lines: key and a pattern of one bar in sixteenths ('x' loud, 'o' soft)
    std::vector<std::pair<int, const char*>> drums;
    // extra snare hits in the last bar of every eight, leading into the next phrase
    const char* fill = "";
};

// Adds the letter's semitone, its accidentals and twelve per octave, with C4 as 60. "E5" gives 12
// * 6 + 7 = 79 and "Bb5" gives 72 + 11 - 1 = 82. An empty name throws from at().
int NoteNumber(const std::string& name)
{
    // Semitones above C, since an octave number changes at C and not at A; that is why A and B
    // hold the highest values.
    static const int base[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    std::size_t i = 0;
    const char letter = char(std::toupper(name.at(i++)));
    if (letter < 'A' || letter > 'G')
        throw std::invalid_argument("bad note " + name);
    int n = base[letter - 'A'];
    // The letter is already consumed, so the second character of "Bb" can only mean a flat.
    // Repeated signs add up.
    while (i < name.size() && (name[i] == '#' || name[i] == 'b')) {
        n += name[i] == '#' ? 1 : -1;
        ++i;
    }
    const int octave = i < name.size() ? std::stoi(name.substr(i)) : 4;
    return 12 * (octave + 1) + n;
}

// Root (octave 3) and the chord's pitch classes as offsets.
struct Chord
{
    // MIDI key of the root in octave 3, from 48 for C to 59 for B; Render shifts it by octaves for
    // each part.
    int root;
    std::vector<int> tones;
};

// Splits the name after its accidentals: "Bb" has root 58 and no suffix, hence a major triad,
// while "Am" has root 57 and suffix "m". An unknown suffix throws, so a typing slip cannot pass as
// a major chord.
Chord ParseChord(const std::string& text)
{
    std::size_t i = 1;
    while (i < text.size() && (text[i] == '#' || text[i] == 'b'))
        ++i;
    Chord c{NoteNumber(text.substr(0, i) + "3"), {0, 4, 7}};
    const std::string quality = text.substr(i);
    if (quality == "m")
        c.tones = {0, 3, 7};
    else if (quality == "7")
        c.tones = {0, 4, 7, 10};
    else if (quality == "m7")
        c.tones = {0, 3, 7, 10};
    else if (!quality.empty())
        throw std::invalid_argument("bad chord " + text);
    return c;
}

// Adjacent separators give an empty part, but a separator at the very end adds none, because
// getline finds nothing left to read.
std::vector<std::string> Split(const std::string& text, char sep)
{
    std::vector<std::string> parts;
    std::string part;
    std::istringstream in(text);
    while (std::getline(in, part, sep))
        parts.push_back(part);
    return parts;
}

// Runs of blanks count as one gap, so no empty words come out.
std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

std::vector<std::uint8_t> Render(const Arrangement& a)
{
    CMidiWriter midi(kDivision);
    // The first track added gets index 0, the one meant for tempo and metre, so this call must
    // stay ahead of the four parts.
    const int conductor = midi.AddTrack(a.name);
    midi.Tempo(conductor, 0, a.bpm);
    // The denominator is given as a power of two: 2 stands for quarter notes.
    midi.TimeSignature(conductor, 0, a.beatsPerBar, 2);

    const int melody = midi.AddTrack("melody"), pad = midi.AddTrack("chords"), bass = midi.AddTrack("bass"),
              drums = midi.AddTrack("drums");
    // 1920 ticks in a four-beat bar, 1440 in the waltz.
    const int barTicks = a.beatsPerBar * kDivision;
    struct Voice
    {
        int track, channel, program, volume, pan;
    };
    for (const Voice& v :
         {Voice{melody, 0, a.melodyProgram, a.melodyVolume, 64}, Voice{pad, 1, a.padProgram, a.padVolume, 44},
          Voice{bass, 2, a.bassProgram, a.bassVolume, 70}}) {
        midi.Program(v.track, 0, v.channel, v.program);
        midi.Controller(v.track, 0, v.channel, 7, v.volume);
        midi.Controller(v.track, 0, v.channel, 10, v.pan);
        midi.Controller(v.track, 0, v.channel, 91, 48);
    }
    // The drum channel gets no program change; its keys select the instruments.
    midi.Controller(drums, 0, kDrums, 7, 90);
    midi.Controller(drums, 0, kDrums, 91, 30);

    const std::vector<std::string> chordBars = Split(a.chords, '|');
    const std::vector<std::string> melodyBars = Split(a.melody, '|');
    // The loop below indexes both lists with the same bar number, so a missing melody bar would be
    // read past the end.
    if (chordBars.size() != melodyBars.size())
        throw std::logic_error(std::string(a.name) + ": chords and melody differ in length");

    for (std::size_t bar = 0; bar < chordBars.size(); ++bar) {
        const std::uint32_t start = std::uint32_t(bar) * barTicks;
        // melody
        std::uint32_t t = start;
        for (const std::string& w : Words(melodyBars[bar])) {
            const std::size_t colon = w.find(':');
            // "E5:4" lasts 4 * 120 = 480 ticks. A word without a colon is handed to stoi whole, so
            // "E5" alone throws.
            const int len = std::stoi(w.substr(colon + 1)) * kStep;
            const std::string pitch = w.substr(0, colon);
            if (pitch != "r") {
                // Notes that begin on a quarter beat are struck harder than those in between.
                const bool strong = (t - start) % kDivision == 0;
                // Sounding for nine tenths (432 of 480 ticks) leaves a gap, so a repeated key is
                // released before it is struck again.
                midi.Note(melody, t, std::uint32_t(len * 9 / 10), 0, NoteNumber(pitch), strong ? 100 : 88);
            }
            // Advances by the full written length, for rests too; the shortened sound must not
            // shift what follows.
            t += std::uint32_t(len);
        }
        // Catches a miscounted bar at once; otherwise the melody would drift against chords and
        // drums. The message counts bars from one.
        if (t != start + std::uint32_t(barTicks))
            throw std::logic_error(std::string(a.name) + ": bar " + std::to_string(bar + 1) + " has the wrong length");
        // chords and bass
        const std::vector<std::string> chords = Words(std::string(chordBars[bar]));
        std::vector<std::string> parts;
        for (const std::string& c : chords)
            for (const std::string& p : Split(c, '-'))
                parts.push_back(p);
        // The chords of a bar share it equally: "Am-D" gives two parts of 960 ticks, or two beats
        // each.
        const int partTicks = barTicks / int(parts.size());
        for (std::size_t p = 0; p < parts.size(); ++p) {
            const Chord c = ParseChord(parts[p]);
            const std::uint32_t from = start + std::uint32_t(p * partTicks);
            const int beats = partTicks / kDivision;
            // chord tones voiced around middle C
            auto voiced = [&](int tone) {
                // Folds the tone into keys 55 to 67. For Am the raw keys 69, 72 and 76 become 57,
                // 60 and 64, so neighbouring chords lie close together. The window spans 13
                // semitones, so a tone lowered into it never falls out at the bottom.
                int n = c.root + 12 + tone;
                while (n > 67)
                    n -= 12;
                while (n < 55)
                    n += 12;
                return n;
            };
            switch (a.bass) {
            case Arrangement::Bass::Waltz:
                // Chords fall on the beats after the first, which belongs to the bass.
                for (int beat = 1; beat < beats; ++beat)
                    for (int tone : c.tones)
                        midi.Note(pad, from + beat * kDivision, kDivision * 2 / 3, 1, voiced(tone), 58);
                midi.Note(bass, from, kDivision * 9 / 10, 2, c.root - 12, 96);
                break;
            case Arrangement::Bass::OomPah:
                // Even beats carry the bass and odd ones the chord. The third beat takes the
                // fifth, so C alternates keys 36 and 43; with two chords in the bar each part has
                // two beats and the bass stays on the root.
                for (int beat = 0; beat < beats; ++beat) {
                    if (beat % 2 == 1)
                        for (int tone : c.tones)
                            midi.Note(pad, from + beat * kDivision, kDivision / 2, 1, voiced(tone), 64);
                    else
                        midi.Note(bass, from + beat * kDivision, kDivision * 3 / 4, 2,
                                  c.root + (beat % 4 == 2 ? 7 : 0) - 12, 100);
                }
                break;
            case Arrangement::Bass::Halves:
                // Held chords end ten ticks early, so a tone shared with the next chord is struck
                // afresh.
                for (int tone : c.tones)
                    midi.Note(pad, from, std::uint32_t(partTicks - 10), 1, voiced(tone), 52);
                for (int beat = 0; beat < beats; beat += 2)
                    midi.Note(bass, from + beat * kDivision, kDivision * 2 - 20, 2,
                              c.root + (beat % 4 == 2 ? 7 : 0) - 12, 92);
                break;
            case Arrangement::Bass::Eighths:
                for (int tone : c.tones)
                    midi.Note(pad, from, std::uint32_t(partTicks - 10), 1, voiced(tone), 56);
                // Two bass notes per beat, 240 ticks apart and 210 long. A bar-long chord ends on
                // fifth and octave (e = 6 and 7); half a bar stops at e = 3 and keeps to the root.
                for (int e = 0; e < beats * 2; ++e)
                    midi.Note(bass, from + e * kDivision / 2, kDivision / 2 - 30, 2,
                              c.root - 12
                                  + (e % 8 == 6       ? 7
                                         : e % 8 == 7 ? 12
                                                      : 0),
                              e % 2 ? 80 : 100);
                break;
            }
        }
        // drums: a crash on the first bar and every eighth bar
        if (bar % 8 == 0)
            midi.Note(drums, start, kStep * 2, kDrums, kCrash, bar == 0 ? 96 : 80);
        // One character per sixteenth: 16 in a four-beat bar, 12 in the waltz. In
        // "x.......x......." the hits fall 0 and 960 ticks into the bar.
        for (const auto& [key, pattern] : a.drums) {
            const std::string p = pattern;
            for (std::size_t s = 0; s < p.size(); ++s)
                if (p[s] == 'x' || p[s] == 'o')
                    midi.Note(drums, start + std::uint32_t(s) * kStep, kStep, kDrums, key, p[s] == 'x' ? 100 : 60);
        }
        // Bars count from zero, so this is the 8th, 16th and so on, just before the next crash.
        if (bar % 8 == 7)
            for (std::size_t st = 0; a.fill[st]; ++st)
                if (a.fill[st] == 'x' || a.fill[st] == 'o')
                    midi.Note(drums, start + std::uint32_t(st) * kStep, kStep, kDrums, kSnare,
                              a.fill[st] == 'x' ? 104 : 70);
    }
    // The end comes from the bar count, not the last note, so a closing rest still counts: 16 bars
    // of 1920 give 30720 ticks.
    midi.SetEnd(std::uint32_t(chordBars.size()) * barTicks);
    return midi.Bytes();
}

// Chords and melody need the same number of bars, and each melody bar must add up to four
// sixteenths per beat.
const Arrangement kSongs[] = {
    {"default",
     100,
     4,
     73 /* flute */,
     48 /* strings */,
     33 /* finger bass */,
     100,
     70,
     90,
     Arrangement::Bass::Halves,
     "C|G|Am|F|C|F|G|G|Am|F|C|G|F|G|C|C",
     "E5:4 G5:4 C6:6 B5:2|A5:4 G5:4 D5:8|C5:4 E5:4 A5:6 G5:2|F5:4 E5:4 C5:8|"
     "E5:4 G5:4 C6:4 D6:4|E6:6 D6:2 C6:4 A5:4|B5:4 C6:2 B5:2 A5:4 B5:4|G5:12 r:4|"
     "A5:4 B5:4 C6:6 A5:2|F5:4 A5:4 C6:8|G5:4 E5:4 C5:6 E5:2|D5:4 G5:4 B5:8|"
     "A5:4 C6:4 F6:6 E6:2|D6:4 C6:2 D6:2 B5:8|C6:4 G5:4 E5:4 G5:4|C6:12 r:4",
     {{kKick, "x.......x......."}, {kSideStick, "............o..."}, {kClosedHat, "o...o...o...o..."}}},
    {"town",
     120,
     4,
     21 /* accordion */,
     45 /* pizzicato */,
     58 /* tuba */,
     96,
     76,
     96,
     Arrangement::Bass::OomPah,
     "G|C|D|G|G|C|D|G|C|G|Am-D|G|C|G|D|G",
     "D5:2 G5:2 G5:2 A5:2 B5:4 G5:4|C6:4 B5:2 A5:2 G5:4 E5:4|F#5:2 G5:2 A5:2 B5:2 A5:4 D5:4|G5:8 B5:4 r:4|"
     "D5:2 G5:2 G5:2 A5:2 B5:4 D6:4|E6:4 D6:2 C6:2 G5:4 E5:4|A5:2 B5:2 C6:2 A5:2 F#5:4 A5:4|G5:12 r:4|"
     "E5:4 G5:4 C6:4 E6:4|D6:4 B5:4 G5:8|A5:4 C6:4 D6:2 C6:2 B5:2 A5:2|B5:4 G5:4 D5:8|"
     "E5:2 F#5:2 G5:2 A5:2 B5:4 C6:4|D6:4 B5:2 G5:2 D5:4 G5:4|A5:4 F#5:2 A5:2 D6:4 C6:4|B5:4 A5:2 F#5:2 G5:8",
     {{kKick, "x.......x......."}, {kSnare, "....o.......o..."}, {kTambourine, "..o...o...o...o."}},
     "..............oo"},
    {"field",
     132,
     4,
     61 /* brass */,
     48 /* strings */,
     33 /* finger bass */,
     92,
     74,
     92,
     Arrangement::Bass::Eighths,
     "Am|Am|F|G|Am|Am|F-G|E|F|G|C|Am|F|G|E|E7|Am|F|G|Am",
     "A4:4 E5:4 E5:3 D5:1 C5:2 D5:2|E5:8 A5:4 G5:4|F5:4 E5:2 D5:2 C5:4 A4:4|B4:4 D5:4 G5:8|"
     "A4:4 E5:4 E5:3 D5:1 E5:2 G5:2|A5:8 C6:4 B5:4|A5:4 F5:4 G5:4 D5:4|E5:12 G#5:4|"
     "A5:4 C6:4 A5:4 F5:4|G5:4 B5:4 D6:8|C6:4 G5:4 E5:4 G5:4|A5:8 E5:8|"
     "F5:4 A5:4 C6:4 A5:4|B5:4 G5:4 D5:4 G5:4|G#5:4 B5:4 E6:8|D6:4 C6:4 B5:4 G#5:4|"
     "A5:4 E5:4 A5:4 C6:4|C6:4 A5:4 F5:8|G5:4 B5:4 D6:4 B5:4|A5:12 r:4",
     {{kKick, "x.....x.x......."}, {kSnare, "....x.......x.oo"}, {kClosedHat, "o.o.o.o.o.o.o.o."}},
     "........oxox...."},
    {"shop",
     150,
     3,
     10 /* music box */,
     11 /* vibraphone */,
     32 /* acoustic bass */,
     100,
     64,
     88,
     Arrangement::Bass::Waltz,
     "F|F|C7|C7|C7|C7|F|F|F|F|Bb|Bb|F|C7|F|F|Bb|Bb|F|F|C7|C7|F|F|Bb|Bb|F|Dm|Gm|C7|F|F",
     "A5:4 C6:4 A5:4|F5:8 A5:4|G5:4 Bb5:4 G5:4|E5:8 G5:4|Bb5:4 A5:4 G5:4|C6:8 Bb5:4|A5:4 G5:4 F5:4|C5:8 r:4|"
     "A5:4 C6:4 F6:4|E6:4 D6:4 C6:4|D6:4 F6:4 D6:4|Bb5:8 D6:4|C6:4 A5:4 F5:4|G5:4 A5:4 Bb5:4|A5:4 G5:4 E5:4|F5:8 r:4|"
     "D6:4 Bb5:4 F5:4|D5:8 F5:4|C6:4 A5:4 F5:4|C5:8 F5:4|E5:4 G5:4 Bb5:4|C6:4 Bb5:4 G5:4|A5:8 F5:4|C6:8 r:4|"
     "D6:4 C6:4 Bb5:4|F5:8 D6:4|C6:4 A5:4 F5:4|D5:4 F5:4 A5:4|Bb5:4 A5:4 G5:4|E5:4 G5:4 C6:4|A5:4 G5:4 E5:4|F5:8 r:4",
     {{kPedalHat, "....o...o..."}, {kShaker, "..o...o...o."}, {kTriangle, "x..........."}}},
};

}  // namespace

std::vector<CSongBook::Song> CSongBook::Songs()
{
    std::vector<Song> songs;
    // Keeps the table's order. An exception from Render passes to the caller, so no incomplete
    // list is returned.
    for (const Arrangement& a : kSongs)
        songs.push_back({a.name, Render(a)});
    return songs;
}
