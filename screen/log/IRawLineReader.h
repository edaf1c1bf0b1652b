#pragma once
// Reads a server line kept as it came (Block::raw) into what the log shows of it: the text and the
// runs AppendMarkupLine gives a line it reads at once, line break and screen cut aside.
#include "CLogBuffer.h"

class IRawLineReader
{
public:
    virtual ~IRawLineReader() = default;
    // Sets block's text and runs; leaves its other fields alone.
    virtual void ReadRaw(QByteArrayView raw, CLogBuffer::Block& block) = 0;
};
