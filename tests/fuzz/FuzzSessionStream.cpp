// Received bytes: framed in chunks of a size the input picks, every byte accounted for (a line, its
// terminator or the partial line held), no terminator left inside a line outside a double-byte
// character; then the same chunks through the session document's ReceiveChunk and dispatcher.
#include "../protocol/RecordingScreen.h"
#include "core/Sjis.h"
#include "protocol/CLineFramer.h"
#include "protocol/CVORNDoc.h"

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
    const qsizetype chunkSize = 1 + (data[0] & 0xFF);
    const int flags = data[0] >> 6;
    QByteArrayView bytes(reinterpret_cast<const char*>(data) + 1, qsizetype(size) - 1);
    // A transfer would open real sockets; the fuzzer keeps to what arrives.
    QByteArray stream = bytes.toByteArray();
    stream.replace("#ch-srv", "#ch-xxx");

    CLineFramer framer;
    qsizetype accounted = 0;
    for (qsizetype i = 0; i < stream.size(); i += chunkSize) {
        framer.Append(QByteArrayView(stream).sliced(i, std::min(chunkSize, stream.size() - i)));
        while (const auto line = framer.TakeLine()) {
            if (HasTerminatorOutsideCharacter(*line))
                std::abort();
            accounted += line->size() + 1;
        }
    }
    if (accounted + framer.Pending().size() != stream.size())
        std::abort();

    CVORNApp& app = theApp();
    app.settings = CSettings();
    app.settings.list_sel = flags & 1;
    app.echoFlags = CVORNApp::ReceiveEcho | CVORNApp::SendEcho;
    // Profiles cannot be written here: every save fails and is reported.
    app.SetProgramFolder(QStringLiteral("/nonexistent-vorn-fuzz"));
    RecordingScreen screen;
    CVORNDoc doc(&screen);
    for (qsizetype i = 0; i < stream.size(); i += chunkSize)
        doc.ReceiveChunk(stream.mid(i, chunkSize));
    if (doc.receiveBuffer().Pending() != framer.Pending())
        std::abort();
    return 0;
}
