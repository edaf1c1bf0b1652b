#include "CDailyLogFile.h"

#include <QDir>

#include <cstring>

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
    // Lines are gathered here, so the file needs no buffer of its own.
    return m_file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered);
}

bool CDailyLogFile::Close()
{
    if (!m_file.isOpen())
        return true;
    const bool flushed = Flush();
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
    // A text file: a line break inside the text is written as CR LF too. Most lines have none: one copy
    // into the room the gathered lines keep.
    if (!trimmed.contains('\n')) {
        const qsizetype at = m_gathered.size();
        m_gathered.resize(at + trimmed.size() + 2);
        char* out = m_gathered.data() + at;
        std::memcpy(out, trimmed.data(), size_t(trimmed.size()));
        out[trimmed.size()] = '\r';
        out[trimmed.size() + 1] = '\n';
        return m_gathered.size() < kWriteAhead || WriteAhead();
    }
    for (qsizetype at = 0;;) {
        const qsizetype lf = trimmed.indexOf('\n', at);
        if (lf < 0) {
            m_gathered.append(trimmed.sliced(at));
            break;
        }
        m_gathered.append(trimmed.sliced(at, lf - at)).append("\r\n", 2);
        at = lf + 1;
    }
    m_gathered.append("\r\n", 2);
    return m_gathered.size() < kWriteAhead || WriteAhead();
}

bool CDailyLogFile::Checked(bool ok)
{
    if (!ok) {
        m_gathered.resize(0);
        m_file.close();
    }
    return ok;
}

bool CDailyLogFile::WriteAhead() { return Checked(m_writer.Hand(int(m_file.handle()), m_gathered)); }

bool CDailyLogFile::Flush()
{
    if (!m_file.isOpen())
        return true;
    if (!Checked(m_writer.Wait()))
        return false;
    if (m_gathered.isEmpty())
        return true;
    const bool written = m_file.write(m_gathered) == m_gathered.size();
    m_gathered.resize(0);  // its room is kept for the next batch
    return Checked(written);
}
