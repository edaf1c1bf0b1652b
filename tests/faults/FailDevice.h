#pragma once
// An in-memory device that takes at most chunk bytes per write and fails every write once failAfter
// bytes have been taken, as a disk does that fills up in the middle of a file.
#include <QBuffer>

class FailDevice : public QBuffer
{
public:
    FailDevice(qint64 failAfter, qint64 chunk) : m_failAfter(failAfter), m_chunk(chunk) { }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        const qint64 room = std::min(m_failAfter - size(), m_chunk);
        if (room <= 0)
            return -1;
        return QBuffer::writeData(data, std::min(length, room));
    }

private:
    qint64 m_failAfter;
    qint64 m_chunk;
};
