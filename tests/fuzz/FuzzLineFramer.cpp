// Framing in chunks of a size the first byte picks (1 to 256): every byte is accounted for (a line, its
// terminator, the partial line held or one dropped) and no line holds a CR or LF outside a double-byte character.
#include "core/Sjis.h"
#include "protocol/CLineFramer.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstdlib>

namespace {

bool HasTerminatorOutsideCharacter(const QByteArray& line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto b = static_cast<unsigned char>(line[i]);
        if (b == '\r' || b == '\n')
            return true;
        if (Sjis::isLeadByte(b))
            ++i;
    }
    return false;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const qsizetype chunkSize = 1 + data[0];
    const QByteArrayView stream(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    CLineFramer framer;
    qsizetype accounted = 0;
    for (qsizetype i = 0; i < stream.size(); i += chunkSize) {
        framer.Append(stream.sliced(i, std::min(chunkSize, stream.size() - i)));
        while (const auto line = framer.TakeLine()) {
            if (HasTerminatorOutsideCharacter(*line))
                std::abort();
            // Inputs stay far below the line bound, so every line ended at a terminator.
            accounted += line->size() + 1;
        }
    }
    if (accounted + framer.Pending().size() + framer.Dropped() != stream.size())
        std::abort();
    return 0;
}
