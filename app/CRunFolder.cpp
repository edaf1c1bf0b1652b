/*
 * Fills a program folder with pictures, music and a world list, and reports what is still absent.
 * AssetSources names the places to copy from, Seed copies, Missing checks a fixed list of files,
 * and MissingMessage puts the result into words. Files already in place are kept, so a repeated
 * Seed adds just what is absent.
 */
#include "CRunFolder.h"

#include "core/AtomicFile.h"
#include "core/Sjis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace CRunFolder {

namespace {

const char* const kAssetFolders[] = {"CHIP", "CHARA", "midi"};
const char* const kNeeded[] = {"CHIP/default.bmp", "CHARA/PLAYER.bmp", "midi/default.mid", "worlds.ini"};

// The two practice world instances on this computer, as scripts/prepare-run-folder.sh lists them.
QByteArray PracticeWorldList()
{
    return Sjis::fromUnicode(u"[ヴォルン島 (練習の世界)]\r\n"
                             u"Line1=城壁の町ヴォルンと、風の草原、南の森、闇の洞窟。\r\n"
                             u"Line2=はじめての人はここから。町の広場で目を覚まします。\r\n"
                             u"Line3=草原の東の魔法陣は「北の島」へ通じています。\r\n"
                             u"Address=127.0.0.1\r\n"
                             u"Port=20017\r\n"
                             u"[北の島 (練習の世界 その2)]\r\n"
                             u"Line1=もう一つの練習の世界。霜の村、凍った湖、氷の洞窟のある雪の島。\r\n"
                             u"Line2=ヴォルン島とは魔法陣で行き来できます。\r\n"
                             u"Address=127.0.0.1\r\n"
                             u"Port=20018\r\n");
}

}

QStringList AssetSources(const QString& executableFolder)
{
    const QDir dir(executableFolder);
    // The order is the preference Seed follows. For a program in /usr/bin the second entry becomes
    // /usr/share/vorn/assets.
    return {dir.filePath(QStringLiteral("assets")),
            QDir::cleanPath(dir.filePath(QStringLiteral("../share/vorn/assets")))};
}

bool Seed(const QString& programFolder, const QStringList& sources)
{
    const QDir target(programFolder);
    bool ok = QDir().mkpath(programFolder);
    for (const char* folder : kAssetFolders) {
        const QString name = QString::fromLatin1(folder);
        for (const QString& source : sources) {
            const QDir from(QDir(source).filePath(name));
            const QStringList files = from.entryList(QDir::Files);
            // A source folder that does not exist also lists as empty, so the next source gets its
            // turn. If none has files, ok stays as it was and the gap shows up in Missing.
            if (files.isEmpty())
                continue;
            if (!target.mkpath(name)) {
                ok = false;
                break;
            }
            for (const QString& file : files) {
                const QString to = target.filePath(name + u'/' + file);
                // QFile::copy does not overwrite, so an existing file is skipped first and not
                // taken for a failure. One failed copy clears ok, but the remaining files are
                // still tried.
                if (!QFileInfo::exists(to) && !QFile::copy(from.filePath(file), to))
                    ok = false;
            }
            // The first source with files serves the whole folder; two sources are not mixed
            // within it.
            break;
        }
    }
    const QString worlds = target.filePath(QStringLiteral("worlds.ini"));
    if (!QFileInfo::exists(worlds) && !WriteFileAtomically(worlds, PracticeWorldList()))
        ok = false;
    return ok;
}

QStringList Missing(const QString& programFolder)
{
    QStringList missing;
    for (const char* needed : kNeeded) {
        const QString name = QString::fromLatin1(needed);
        if (!QFileInfo::exists(QDir(programFolder).filePath(name)))
            missing << name;
    }
    return missing;
}

QString MissingMessage(const QString& programFolder, const QStringList& missing, bool installed)
{
    // The remedies differ: an installed program needs a writable folder or its package again, a
    // build needs the preparing script.
    if (installed)
        return QStringLiteral("プログラムフォルダ %1 に次のファイルがありません:\n%2\n\n"
                              "インストールされた地図の絵と音楽 (/usr/share/vorn/assets) を写せませんでした。"
                              "フォルダに書き込めるか確かめ、vorn パッケージを入れ直してください。")
            .arg(QDir::toNativeSeparators(programFolder), missing.join(u'\n'));
    return QStringLiteral("プログラムフォルダ %1 に次のファイルがありません:\n%2\n\n"
                          "地図の絵、音楽、ワールドの一覧はビルドが作ります。ビルドしたフォルダで "
                          "scripts/prepare-run-folder.sh を実行して run/ を用意し、vorn --home run で"
                          "起動してください (scripts/run.sh がその両方を行います)。")
        .arg(QDir::toNativeSeparators(programFolder), missing.join(u'\n'));
}

}
