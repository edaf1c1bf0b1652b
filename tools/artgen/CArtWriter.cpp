/*
 * Collects the generated pictures in lists of file name and image, then encodes them in memory and
 * saves them. WriteAll goes through such a list and stops at the first failure, so files already
 * written stay in place. The error text is set only when a call returns false, and the pointer
 * must then be valid. The contact sheet puts both lists on one canvas and saves it through the
 * same helpers.
 */
#include "CArtWriter.h"

#include "CArtCanvas.h"
#include "CCharacterArt.h"
#include "CMapPictures.h"
#include "CPanelPictures.h"
#include "CPixelFont.h"
#include "CTileSheetArt.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QBuffer>

namespace artgen {

namespace {

bool WriteBytes(const QString& path, const QByteArray& bytes, QString* error)
{
    // The result is not checked here: if the folder could not be made, the open below fails and
    // reports it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    // The order matters: QSaveFile writes to a temporary file, and only commit puts it in place of
    // the target. After a failed or short write commit is skipped, and an existing file keeps its
    // old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = path + QStringLiteral(": ") + file.errorString();
        return false;
    }
    return true;
}

QByteArray Encode(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // A buffer has no file name from which Qt could choose the format, so it is passed in.
    // WriteAll takes an empty result as failure.
    image.save(&buffer, format);
    return bytes;
}

bool WriteAll(const QString& dir, const QList<CArtWriter::NamedImage>& images, QString* error)
{
    for (const auto& [name, image] : images) {
        // The suffix test is case-sensitive, and a name without ".bmp" is saved as PNG.
        const char* format = name.endsWith(QLatin1String(".bmp")) ? "BMP" : "PNG";
        const QByteArray bytes = Encode(image, format);
        if (bytes.isEmpty()) {
            *error = name + QStringLiteral(": cannot encode");
            return false;
        }
        if (!WriteBytes(dir + QLatin1Char('/') + name, bytes, error))
            return false;
    }
    return true;
}

}  // namespace

QList<CArtWriter::NamedImage> CArtWriter::BuiltinPictures()
{
    // Built once and shared by the miniatures and the application icon.
    const CTileSheetArt field(CTileSheetArt::Theme::Field);
    return {
        {QStringLiteral("130.png"), CMapPictures::Frame()},
        {QStringLiteral("182.png"), CMapPictures::Sky()},
        {QStringLiteral("167.png"), CMapPictures::Compass()},
        {QStringLiteral("185.png"), CMapPictures::SunAndMoon()},
        {QStringLiteral("163.png"), CMapPictures::Marks()},
        {QStringLiteral("160.png"), CMapPictures::Items()},
        {QStringLiteral("194.png"), CMapPictures::Parchment()},
        {QStringLiteral("197.png"), CMapPictures::Miniatures(field)},
        {QStringLiteral("134.png"), CPanelPictures::Background()},
        {QStringLiteral("199.png"), CPanelPictures::GaugeFrame()},
        {QStringLiteral("143.png"), CPanelPictures::GaugeBars()},
        {QStringLiteral("139.png"), CPanelPictures::PageFrames()},
        {QStringLiteral("140.png"), CPanelPictures::Keypad()},
        {QStringLiteral("144.png"), CPanelPictures::ChatButtons()},
        {QStringLiteral("vorn.png"), CMapPictures::AppIcon(field)},
    };
}

QList<CArtWriter::NamedImage> CArtWriter::RunFolderPictures()
{
    QList<NamedImage> out = {
        {QStringLiteral("CHIP/default.bmp"), CTileSheetArt(CTileSheetArt::Theme::Field).Sheet()},
        {QStringLiteral("CHIP/town.bmp"), CTileSheetArt(CTileSheetArt::Theme::Town).Sheet()},
        {QStringLiteral("CHIP/snow.bmp"), CTileSheetArt(CTileSheetArt::Theme::Snow).Sheet()},
    };
    // Names and Picture read the same table, so each name listed here has a figure.
    for (const QString& name : CCharacterArt::Names())
        out.append({QStringLiteral("CHARA/") + name + QStringLiteral(".bmp"), CCharacterArt::Picture(name)});
    return out;
}

QByteArray CArtWriter::SampleAliases()
{
    // Keys in Shift-JIS; the reader lower-cases them, so they are written in lower case.
    static const char* const lines[] = {
        "wolf grey wolf",
        "wolf snow wolf",
        "wolf \x98\x54",  // 狼
        "slime blue slime",
        "slime ice slime",
        "slime \x83\x58\x83\x89\x83\x43\x83\x80",  // スライム
        "bat cave bat",
        "bat frost bat",
        "bat \xe5\x9e\xe5\x95",       // 蝙蝠
        "merchant \x8f\xa4\x90\x6c",  // 商人
        "merchant shopkeeper",
        "guard \x89\x71\x95\xba",  // 衛兵
        "guard town guard",
        "cat \x94\x4c",             // 猫
        "knight \x8b\x52\x8e\x6d",  // 騎士
        "knight black knight",
    };
    QByteArray bytes;
    // A line feed ends each line, the last one too.
    for (const char* line : lines)
        bytes += QByteArray(line) + '\n';
    return bytes;
}

bool CArtWriter::WriteBuiltin(const QString& dir, QString* error) { return WriteAll(dir, BuiltinPictures(), error); }

bool CArtWriter::WriteRunFolder(const QString& dir, QString* error)
{
    // The alias file is written only after the pictures have succeeded.
    return WriteAll(dir, RunFolderPictures(), error)
        && WriteBytes(dir + QStringLiteral("/CHARA/sample.ali"), SampleAliases(), error);
}

bool CArtWriter::WriteContactSheet(const QString& file, QString* error)
{
    // Every picture at twice its size (the wide sky strip at its own) on a dark cloth, labelled.
    QList<NamedImage> all = RunFolderPictures();
    all += BuiltinPictures();
    const int width = 2200, gap = 16;
    int x = gap, y = gap, rowHeight = 0;
    // Two passes are needed: the canvas height is known only once all pictures have a place. Each
    // entry holds a picture's top left corner and its index in the list.
    QList<QPair<QPoint, int>> places;
    // The doubled width must fit in 2200 - 32 = 2168 pixels, so pictures up to 1084 wide are
    // doubled.
    auto scaleOf = [&](const QImage& img) { return img.width() * 2 <= width - 2 * gap ? 2 : 1; };
    for (int i = 0; i < all.size(); ++i) {
        const QSize s = all[i].second.size() * scaleOf(all[i].second);
        // Starts a new row when the picture would run into the right margin. The extra 12 pixels
        // are the label's space: after a row at y = 16 with a tallest picture of 256, the next
        // starts at 16 + 256 + 16 + 12 = 300.
        if (x + s.width() > width - gap) {
            x = gap;
            y += rowHeight + gap + 12;
            rowHeight = 0;
        }
        places.append({QPoint(x, y + 12), i});
        x += s.width() + gap;
        rowHeight = std::max(rowHeight, s.height());
    }
    // The last row ends at y + 12 + rowHeight, which leaves one gap below it.
    CArtCanvas sheet(width, y + rowHeight + gap + 12, qRgb(40, 40, 48));
    for (const auto& [at, i] : places) {
        const QImage& img = all[i].second;
        const int k = scaleOf(img);
        CPixelFont::Draw(sheet, at.x(), at.y() - 10, all[i].first, qRgb(230, 230, 230));
        for (int py = 0; py < img.height() * k; ++py)
            for (int px = 0; px < img.width() * k; ++px) {
                // Integer division repeats source pixels: with k = 2, columns 6 and 7 both read
                // column 3.
                const QRgb c = img.pixel(px / k, py / k);
                sheet.Plot(at.x() + px, at.y() + py, qAlpha(c) ? (c | 0xff000000) : qRgb(40, 40, 48));
            }
    }
    // The data is PNG whatever suffix the given file name has.
    return WriteBytes(file, Encode(sheet.Flattened(0xff000000), "PNG"), error);
}

}  // namespace artgen
