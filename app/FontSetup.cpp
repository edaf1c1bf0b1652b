/*
 * Maps the two Japanese font names used by the program to fonts found on the system, and tests
 * whether Japanese text can be drawn at all. The substitutions only name fonts; HasJapaneseFont
 * looks at real glyphs, and the message is for when it returns false.
 */
#include "FontSetup.h"

#include <QFont>
#include <QFontDatabase>
#include <QRawFont>
#include <QStringList>

namespace {

// Keeps the order of candidates, so the first installed one is preferred: with only VL Gothic and
// Noto installed, VL Gothic comes first. With none installed the whole list is registered.
void Substitute(const QString& name, const QStringList& candidates)
{
    const QStringList installed = QFontDatabase::families();
    QStringList found;
    for (const QString& c : candidates) {
        if (installed.contains(c, Qt::CaseInsensitive))
            found.append(c);
    }
    QFont::insertSubstitutions(name, found.isEmpty() ? candidates : found);
}

}

void InstallFontSubstitutions()
{
    Substitute(QStringLiteral("ＭＳ ゴシック"),
               {QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック"), QStringLiteral("IPA Gothic"),
                QStringLiteral("VL Gothic"), QStringLiteral("Noto Sans Mono CJK JP")});
    Substitute(QStringLiteral("ＭＳ Ｐゴシック"),
               {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"), QStringLiteral("IPA P Gothic"),
                QStringLiteral("VL PGothic"), QStringLiteral("Noto Sans CJK JP")});
}

bool HasJapaneseFont()
{
    const QString sample = QStringLiteral("あア漢");
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
        // Being listed for Japanese is not enough; the font itself is asked for each glyph.
        const QRawFont font = QRawFont::fromFont(QFont(family), QFontDatabase::Japanese);
        if (!font.isValid())
            continue;
        // One family must cover all three characters; hiragana in one font and kanji in another do
        // not count.
        bool covered = true;
        for (const QChar c : sample)
            covered = covered && font.supportsCharacter(c);
        if (covered)
            return true;
    }
    return false;
}

QString NoJapaneseFontMessage()
{
    return QStringLiteral("No Japanese font is installed, so the game's text shows as boxes.\n"
                          "Install one of these packages, then start VORN again:\n"
                          "    fonts-ipafont-gothic, fonts-vlgothic, fonts-noto-cjk\n"
                          "(for example: sudo apt install fonts-ipafont-gothic)\n\n"
                          "日本語のフォントがないため、文字が □ で表示されます。"
                          "上のどれかのパッケージを入れて、VORN を起動し直してください。");
}
