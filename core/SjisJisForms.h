#pragma once
// Characters that Linux input methods and JIS-based text give in their JIS X 0208 (or JIS X 0201)
// Unicode form, where code page 932 maps the same code to another character: U+301C WAVE DASH is typed,
// while 0x8160 reads back as U+FF5E. The converter behind "windows-31j" knows only the code page's
// forms, so the encoder table takes these in addition.
#include <cstdint>

namespace Sjis {

struct JisForm
{
    char16_t unicode;
    std::uint16_t code;  // Shift-JIS code; below 0x100 a single byte
};

inline constexpr JisForm kJisForms[] = {
    {u'\u00A2', 0x8191},  // CENT SIGN (code page: U+FFE0)
    {u'\u00A3', 0x8192},  // POUND SIGN (U+FFE1)
    {u'\u00A5', 0x005C},  // YEN SIGN, JIS X 0201 at 0x5C
    {u'\u00A6', 0xFA55},  // BROKEN BAR (U+FFE4)
    {u'\u00AC', 0x81CA},  // NOT SIGN (U+FFE2)
    {u'\u2014', 0x815C},  // EM DASH (U+2015)
    {u'\u2016', 0x8161},  // DOUBLE VERTICAL LINE (U+2225)
    {u'\u203E', 0x007E},  // OVERLINE, JIS X 0201 at 0x7E
    {u'\u2212', 0x817C},  // MINUS SIGN (U+FF0D)
    {u'\u301C', 0x8160},  // WAVE DASH (U+FF5E)
};

}
