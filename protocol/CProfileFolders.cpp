#include "CProfileFolders.h"

#include "CCharacterProfile.h"
#include "SessionState.h"
#include "core/FileNames.h"
#include "core/Sjis.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

const QString kFolderSuffix = QStringLiteral(".Chara");
const QString kProfileFileName = QStringLiteral(".vokrc");

// True when the folder holds a profile file of another identity (or one that cannot be read).
bool HoldsOtherIdentity(const QString& folder, const QByteArray& userId)
{
    // An empty folder name counts as free, which ends the search in SaveProfile; creating the
    // folder then fails and is reported there.
    if (folder.isEmpty())
        return false;
    const QString path = QDir(folder).filePath(kProfileFileName);
    if (!QFileInfo::exists(path))
        return false;
    // The load is given no error target: an unreadable profile only makes its folder count as
    // taken, so it is not overwritten.
    CCharacterProfile stored;
    return !stored.Load(path) || stored.userId != userId;
}

}

CProfileFolders::SaveResult CProfileFolders::SaveProfile(const CCharacterProfile& profile, QString& profilePath,
                                                         const QByteArray& characterName, const QString& programFolder,
                                                         SessionState& session)
{
    SaveResult result;
    if (!profilePath.isEmpty()) {
        result.written = profile.Save(profilePath, &result.error);
        return result;
    }
    // No folder before the character has a name: a later "#name" files the profile under it.
    if (characterName.isEmpty())
        return result;
    // The name is used as one folder-name component only.
    if (!IsSafeFileNameComponent(characterName)) {
        result.error = QStringLiteral("キャラクター名をフォルダ名に使えません: %1").arg(Sjis::toUnicode(characterName));
        return result;
    }
    // The number is the menu count; a folder of that number and name holding another identity's
    // profile is never replaced: the next number that is free (or already this identity's) is taken.
    QByteArray entry;
    QString folder;
    for (int number = session.characterMenuCount;; ++number) {
        entry = QByteArray::number(number).rightJustified(2, '0') + '_' + characterName;
        folder = ChildFilePath(programFolder, entry, kFolderSuffix);
        if (!HoldsOtherIdentity(folder, profile.userId))
            break;
        if (number >= std::max(99, session.characterMenuCount)) {
            result.error = QStringLiteral("プロファイルのフォルダを作成できません: %1").arg(folder);
            return result;
        }
    }
    if (!QFileInfo::exists(folder)) {
        if (!QDir().mkdir(folder)) {
            // Nothing is recorded, so the next save tries again.
            result.error = QStringLiteral("プロファイルのフォルダを作成できません: %1").arg(folder);
            return result;
        }
        session.logFolder = folder + QLatin1Char('/');
        result.folderCreated = true;
    }
    result.entry = entry;
    profilePath = QDir(folder).filePath(kProfileFileName);
    result.written = profile.Save(profilePath, &result.error);
    return result;
}

CProfileFolders::OpenResult CProfileFolders::OpenProfile(const QString& path, CCharacterProfile& profile,
                                                         QString& profilePath, SessionState& session)
{
    OpenResult result;
    result.read = profile.Load(path, &result.error);
    // A failed load leaves the profile, the log folder and the profile path as they were.
    if (!result.read)
        return result;
    session.logFolder = LogFolderFor(path);
    profilePath.clear();
    return result;
}

CProfileFolders::OpenResult CProfileFolders::SelectCharacter(const QByteArray& entryName, CCharacterProfile& profile,
                                                             QString& profilePath, const QString& programFolder,
                                                             SessionState& session)
{
    const QString path = ProfilePathFor(programFolder, entryName);
    OpenResult result = OpenProfile(path, profile, profilePath, session);
    profilePath = path;
    return result;
}

QString CProfileFolders::LogFolderFor(const QString& profilePath)
{
    const QFileInfo file(profilePath);
    const QString folder = file.absolutePath();
    // A profile already in its own folder logs beside itself: "/x/03_Alice.Chara/.vokrc" gives
    // "/x/03_Alice.Chara/".
    if (file.fileName().endsWith(kProfileFileName) && QFileInfo(folder).fileName().endsWith(kFolderSuffix))
        return folder + QLatin1Char('/');
    const QString name = file.fileName();
    // A root folder already ends in a separator, so none is added. For a file elsewhere,
    // "/x/old.vokrc" gives "/x/old.Chara/"; a name without a dot is used whole, since left(-1)
    // returns the entire string.
    const QString base = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return base + name.left(name.indexOf(QLatin1Char('.'))) + kFolderSuffix + QLatin1Char('/');
}

QString CProfileFolders::ProfilePathFor(const QString& programFolder, const QByteArray& entryName)
{
    const QString folder = ChildFilePath(programFolder, entryName, kFolderSuffix);
    return folder.isEmpty() ? QString() : QDir(folder).filePath(kProfileFileName);
}

QByteArray CProfileFolders::WaitingCaption(const QByteArray& entryName) { return WaitingCaptionFor(entryName.mid(3)); }

QByteArray CProfileFolders::WaitingCaptionFor(const QByteArray& characterName)
{
    // The fixed part is converted to Shift-JIS first, so that the name's bytes can be appended
    // without converting them.
    return Sjis::fromUnicode(u"VORN (接続待ち) : ") + characterName;
}
