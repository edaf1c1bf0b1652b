#pragma once
// The code-page-932 tables, generated at build time by tools/sjisgen (SjisTables.cpp in the build folder).
#include <cstdint>

namespace Sjis::Tables {

// Lead bytes 0x81-0x9F and 0xE0-0xFC give rows 0-59; trail bytes 0x40-0xFC columns 0-188.
inline constexpr int kLeadCount = 60;
inline constexpr int kTrailCount = 0xFC - 0x40 + 1;
constexpr int LeadRow(unsigned char lead) { return lead <= 0x9F ? lead - 0x81 : lead - 0xE0 + 0x1F; }

// Bytes 0x80-0xFF read alone (the lead-byte entries are not used).
extern const char16_t kSingle[128];
// Pairs; 0 where the trail byte is not taken: the lead byte alone is U+FFFD, the trail byte is read again.
extern const char16_t kPairs[kLeadCount * kTrailCount];
// Every UTF-16 unit to its code: below 0x100 one byte, otherwise lead << 8 | trail; 0 where there is
// none (surrogates included, and U+0000 is handled before the table); kDropped where the converter
// writes nothing (default-ignorable characters: U+200B, the variation selectors, ...).
inline constexpr std::uint16_t kDropped = 0xFFFF;
extern const std::uint16_t kEncode[0x10000];

}
