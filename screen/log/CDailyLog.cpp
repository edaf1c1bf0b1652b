#include "CDailyLog.h"

void CDailyLog::Open(const QString& folder)
{
    if (folder.isEmpty())
        return;
    if (!m_file.Open(folder, QDate::currentDate()))
        emit warning(QString::fromUtf8(kOpenWarning));
}

void CDailyLog::Close()
{
    if (!m_file.Close())
        emit warning(QString::fromUtf8(kWriteWarning));
}

void CDailyLog::WriteLine(QByteArrayView line)
{
    if (!m_file.WriteLine(line))
        emit warning(QString::fromUtf8(kWriteWarning));
}

void CDailyLog::Flush()
{
    if (!m_file.Flush())
        emit warning(QString::fromUtf8(kWriteWarning));
}
