#pragma once

// Windows' code page 932 as the codec reads it. The data is generated into
// cp932_table.cpp by scripts/cp932_tables.py from Python's cp932 codec;
// cp932.h is the interface the program uses.

#include <QtGlobal>

namespace mekuri::cp932 {

// kLeadRow values that are not rows of kRows.
inline constexpr quint8 kNotLead = 0xFF;   // a byte read on its own (kSingleByte)
inline constexpr quint8 kEmptyRow = 0xFE;  // a lead byte with no characters (0x85, 0x86, 0xEB, ...)
inline constexpr quint8 kUserRow = 0xFD;   // 0xF0-0xF9: the user-defined area, U+E000 onwards

inline constexpr int kRowCount = 45;
inline constexpr int kFirstTrail = 0x40;
inline constexpr int kTrailSpan = 0xFD - kFirstTrail;  // trail bytes 0x40-0xFC, 0x7F excepted
inline constexpr char16_t kHole = 0xFFFF;              // a pair Windows does not read
inline constexpr int kReadOnlyPairCount = 398;

// The character of each byte that is not a lead byte (zero for lead bytes).
extern const char16_t kSingleByte[256];
// The row of kRows of each lead byte, or one of the markers above.
extern const quint8 kLeadRow[256];
// Per row, the character of each trail byte from 0x40, kHole where none.
extern const char16_t kRows[kRowCount][kTrailSpan + 1];
// Pairs that read as a character Windows writes with other bytes, ascending.
extern const quint16 kReadOnlyPairs[kReadOnlyPairCount];

}  // namespace mekuri::cp932
