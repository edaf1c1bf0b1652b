// What reaches the practice world from outside: world files, character records (its own file and the
// peer's hand-over), menu answers, help page requests and client text. The first byte picks the reader.
#include "CCharacter.h"
#include "CChoiceMenu.h"
#include "CHelpHttpServer.h"
#include "CMapEncoder.h"
#include "CWorldMap.h"
#include "WorldText.h"

#include <cstdint>
#include <cstdlib>

using namespace world;

namespace {

// Aborts rather than asserts, so a failed check also stops the fuzzer in a build with NDEBUG.
void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// A file that Parse refuses is a valid outcome; only a parsed map goes on to the encoder.
void WorldFile(const QByteArray& text)
{
    CWorldMap map;
    QString error;
    if (!map.Parse(text, &error))
        return;
    const QHash<QPoint, int> items{{map.Start(), 3}};
    const QList<QPoint> marks{map.Board()};
    const CMapEncoder encoder(map, items, marks);
    for (bool size57 : {false, true}) {
        CViewOptions view;
        view.pos = map.Start();
        view.size57 = size57;
        view.northUp = !size57;
        CViewFigure self;
        self.pos = view.pos;
        const QList<QByteArray> lines = encoder.Encode(view, self, {self});
        // The first line is 118 bytes for the normal view and 116 or 117 for the size57 view; 117
        // is not accepted for the normal one.
        Check(lines.front().size() == (size57 ? 116 : 118) || (size57 && lines.front().size() == 117));
    }
    Check(encoder.EagleEye(map.Start()).size() == 17);
}

// Compares the second writing with the first, not with the input, so a record may be normalised
// when first read but must be stable afterwards.
void Record(const QByteArray& record)
{
    CCharacter ch;
    if (!CCharacter::FromRecord(record, &ch))
        return;
    CCharacter again;
    Check(CCharacter::FromRecord(ch.Record(), &again) && again.Record() == ch.Record());
}

void MenuAnswer(const QByteArray& answer)
{
    CChoiceMenu menu(CChoiceMenu::Kind::Shop, "title", QList<QByteArray>(12, "row"));
    // The same menu reads the answer twice, so state left by the first reading is covered too.
    // Picks must lie in 0 to 11 for the 12 rows.
    for (int round = 0; round < 2; ++round)
        for (int index : menu.Read(answer).picked)
            Check(index >= 0 && index < 12);
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // Relies on the size check above: with size 0, size - 1 would wrap.
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    // For example, a first byte of 7 gives 2, the menu answer; remainder 4 goes to the default
    // case.
    switch (data[0] % 5) {
    case 0: WorldFile(input); break;
    case 1: Record(input); break;
    case 2: MenuAnswer(input); break;
    case 3: Check(CHelpHttpServer::Answer(input).startsWith("HTTP/1.0 ")); break;
    default:
        Check(WorldText::Fixed(input, 31).size() == 31);
        // Cutting must not split a double-byte character: after 30 single bytes, a plain cut at 31
        // would keep just its lead byte.
        if (WorldText::IsValidSjis(input))
            Check(WorldText::IsValidSjis(WorldText::Fixed(input, 31)));
        break;
    }
    return 0;
}
