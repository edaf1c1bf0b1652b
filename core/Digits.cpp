#include "Digits.h"

int ParseDigits(QByteArrayView text)
{
    // Wraps like the 32-bit arithmetic it stands for instead of overflowing.
    unsigned value = 0;
    for (char c : text)
        value = value * 10u + ((c >= '0' && c <= '9') ? unsigned(c - '0') : 0u);
    return static_cast<int>(value);
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}
