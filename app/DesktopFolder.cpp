/*
 * Checks that the folder exists, then hands its absolute path to the desktop.
 */
#include "DesktopFolder.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

bool OpenFolderInFileManager(const QString& folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}
