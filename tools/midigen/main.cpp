// midigen: writes the practice world's songs as Standard MIDI Files.
//   midigen DIR   writes DIR/default.mid, DIR/town.mid, DIR/field.mid, DIR/shop.mid
#include "CSongBook.h"

#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>

// Exit codes: 0 when all songs are written, 1 for a failure while making or writing them, 2 for a
// wrong argument count.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: midigen DIR\n");
        return 2;
    }
    try {
        const std::filesystem::path dir = argv[1];
        std::filesystem::create_directories(dir);
        // Songs renders the whole list before the first pass, so a faulty score stops the run
        // before any song file is touched.
        for (const CSongBook::Song& song : CSongBook::Songs()) {
            const std::filesystem::path path = dir / (song.name + ".mid");
            const std::filesystem::path temp = dir / (song.name + ".mid.part");
            {
                // The inner block closes the stream before the rename, which some platforms refuse
                // on an open file.
                std::ofstream out(temp, std::ios::binary | std::ios::trunc);
                out.write(reinterpret_cast<const char*>(song.bytes.data()), std::streamsize(song.bytes.size()));
                // Stream errors stick, so this one test also covers a failed open or write.
                if (!out.flush()) {
                    std::fprintf(stderr, "midigen: cannot write %s\n", temp.string().c_str());
                    return 1;
                }
            }
            std::filesystem::rename(temp, path);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "midigen: %s\n", e.what());
        return 1;
    }
    return 0;
}
