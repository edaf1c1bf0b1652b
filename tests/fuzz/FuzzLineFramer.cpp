// Framing in chunks of a size the first byte picks (1 to 256): every byte is accounted for (a line, its
// terminator, the partial line held or one dropped), no line holds a CR or LF outside a double-byte
// character, and the lines are those of the bytes held walked character by character after each chunk.
#include "core/Sjis.h"
#include "protocol/CLineFramer.h"

#include <QByteArrayView>

#include <cstdint>
#include <cstdlib>
#include <vector>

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
    // The character walk over the bytes held after each chunk; a partial line that ends in a CR or LF
    // trail byte is dropped.
    std::vector<QByteArray> walked;
    QByteArray held;
    qsizetype scanned = 0;  // bytes of held walked already, a character boundary
    for (qsizetype c = 0; c < stream.size(); c += chunkSize) {
        held += stream.sliced(c, std::min(chunkSize, stream.size() - c));
        qsizetype start = 0;
        qsizetype i = scanned;
        while (i < held.size()) {
            const auto b = static_cast<unsigned char>(held[i]);
            if (b == '\r' || b == '\n') {
                walked.push_back(held.mid(start, i - start));
                start = ++i;
            } else if (Sjis::isLeadByte(b) && i + 1 == held.size()) {
                break;  // its trail byte comes with a later chunk
            } else {
                i += Sjis::isLeadByte(b) ? 2 : 1;
            }
        }
        if (start > 0)
            held = held.mid(start);
        scanned = i - start;
        if (held.endsWith('\r') || held.endsWith('\n')) {
            held.clear();
            scanned = 0;
        }
    }

    CLineFramer framer;
    size_t taken = 0;
    qsizetype accounted = 0;
    for (qsizetype i = 0; i < stream.size(); i += chunkSize) {
        framer.Append(stream.sliced(i, std::min(chunkSize, stream.size() - i)));
        while (const auto line = framer.TakeLine()) {
            if (HasTerminatorOutsideCharacter(*line))
                std::abort();
            if (taken >= walked.size() || walked[taken++] != *line)
                std::abort();
            // Inputs stay far below the line bound, so every line ended at a terminator.
            accounted += line->size() + 1;
        }
    }
    if (accounted + framer.Pending().size() + framer.Dropped() != stream.size() || taken != walked.size()
        || framer.Pending() != held)
        std::abort();
    return 0;
}
