// "#ex-eagleeye" rows of any form, then the surrounding map drawn with its pictures.
#include "CDrawBitmap.h"
#include "CMapPictures.h"
#include "CSurroundMap.h"

#include <QGuiApplication>

#include <cstdint>

namespace {

// Both pictures are set once before the first input and shared by every run; they are never freed.
CDrawBitmap* g_parchment = nullptr;
CDrawBitmap* g_miniatures = nullptr;

}

// libFuzzer calls this once before any input, so the pictures are not loaded again for each run.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QGuiApplication(*argc, *argv);
    g_parchment = new CDrawBitmap();
    g_parchment->Load(CMapPictures::BuiltInPath(CMapPictures::kParchment));
    g_miniatures = new CDrawBitmap();
    g_miniatures->Load(CMapPictures::BuiltInPath(CMapPictures::kMiniatures));
    if (g_parchment->IsEmpty() || g_miniatures->IsEmpty())
        qWarning("FuzzSurroundMap: built-in pictures missing, drawing only the empty case");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    CSurroundMap map;
    // The keyword with its blank is 13 bytes. Lines without it go in whole, so AddRow also meets
    // text that never was a row.
    for (const QByteArray& line : input.split('\n'))
        map.AddRow(line.startsWith("#ex-eagleeye ") ? line.mid(13) : line);
    map.Draw(*g_parchment, *g_miniatures, QStringLiteral("Vorn Island"));
    return 0;
}
