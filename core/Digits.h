#pragma once
#include <QByteArrayView>

// Decimal number read left to right; every byte that is not "0"-"9" counts as the digit 0.
int ParseDigits(QByteArrayView text);
// "0"-"9" give 0-9, "A"-"F" and "a"-"f" give 10-15, anything else 0.
int HexDigitValue(char c);
