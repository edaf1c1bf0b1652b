#include "CDailyLogFile.h"

#include <QDir>

QString CDailyLogFile::FileName(const QDate& date)
{
    return QStringLiteral("log%1%2%3.txt")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

bool CDailyLogFile::Open(const QString& folder, const QDate& date)
{
    return OpenPath(QDir(folder).filePath(FileName(date)));
}

bool CDailyLogFile::OpenPath(const QString& path)
{
    Close();
    m_file.setFileName(path);
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append);
}

bool CDailyLogFile::Close()
{
    if (!m_file.isOpen())
        return true;
    const bool flushed = m_file.flush();
    m_file.close();
    return flushed;
}

bool CDailyLogFile::WriteLine(QByteArrayView text)
{
    if (!m_file.isOpen())
        return true;
    const QByteArrayView trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    // A text file: a line break inside the text is written as CR LF too.
    QByteArray inner;
    QByteArrayView out = trimmed;
    if (trimmed.contains('\n'))
        out = inner = trimmed.toByteArray().replace("\n", "\r\n");
    if (m_file.write(out.data(), out.size()) == out.size() && m_file.write("\r\n", 2) == 2)
        return true;
    m_file.close();
    return false;
}

bool CDailyLogFile::Flush()
{
    if (!m_file.isOpen() || m_file.flush())
        return true;
    m_file.close();
    return false;
}
