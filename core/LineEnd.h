#pragma once
// The first CR or LF byte of a stretch of bytes, found sixteen bytes at a time.
#include <QtGlobal>

namespace LineEnd {

// Offset of the first CR or LF in data[0, size), or size when there is none.
qsizetype Find(const char* data, qsizetype size);

}
