#include "CDailyLog.h"
#include "CMarkupEdit.h"
#include "IShellWindows.h"

#include "core/CSettings.h"
#include "core/Sjis.h"

#include <QDir>
#include <QFileInfo>

void CDailyLog::ShowFolder(const QString& folder, IShellWindows& shell, CMarkupEdit& log)
{
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        shell.ShowMessage(QString::fromUtf8(kNoFolder).arg(folder.isEmpty() ? QStringLiteral("(キャラクター未選択)")
                                                                            : QDir::toNativeSeparators(folder)));
        return;
    }
    // The path first: a desktop without a file manager may take the request and show nothing.
    log.AppendPlainLine(Sjis::fromUnicode(QStringLiteral("ログフォルダ: %1").arg(QDir::toNativeSeparators(folder))));
    if (!shell.OpenFolder(folder))
        shell.ShowMessage(QStringLiteral("ログフォルダを開けません: %1").arg(QDir::toNativeSeparators(folder)));
}

CDailyLog::CDailyLog(const CSettings& settings, QObject* parent) : QObject(parent), m_settings(settings) { }

bool CDailyLog::Saving() const { return m_settings.Values().log_save; }

void CDailyLog::Open(const QString& folder, const QDate& day)
{
    if (!Saving() || folder.isEmpty())
        return;
    if (!m_file.Open(folder, day))
        emit warning(QString::fromUtf8(kOpenWarning));
}

void CDailyLog::Close()
{
    if (!Saving())
        return;
    if (!m_file.Close())
        emit warning(QString::fromUtf8(kWriteWarning));
}

void CDailyLog::WriteLine(QByteArrayView line)
{
    if (!Saving())
        return;
    if (!m_file.WriteLine(line))
        emit warning(QString::fromUtf8(kWriteWarning));
}

void CDailyLog::Flush()
{
    if (!m_file.Flush())
        emit warning(QString::fromUtf8(kWriteWarning));
}
