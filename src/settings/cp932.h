#pragma once

// Code page 932, the legacy code page of Japanese Windows, read and written
// byte for byte as Windows does on every platform, from the program's own
// tables (no ICU, no platform converter).
//
// Reading: bytes below 0x81 are themselves (0x5C is U+005C, 0x7E U+007E);
// 0xA1-0xDF are half-width katakana; 0xA0 and 0xFD-0xFF are U+F8F0-U+F8F3;
// a lead byte (0x81-0x9F, 0xE0-0xFC) and a trail byte (0x40-0xFC but 0x7F)
// are one character, the user-defined area 0xF040-0xF9FC being
// U+E000-U+E757. Writing picks the bytes Windows picks where a character
// has several codes (U+2252 is 0x81E0, never 0x8790; the NEC-selected IBM
// extensions 0xED40-0xEEFC are read but written as 0xFA40-0xFC4B), and
// never approximates: a character without a code is reported.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace mekuri {

// Decodes bytes. Bytes Windows would not read set *invalid (when given) and
// stand in the text as: U+001A for a lead byte whose next byte is not a trail
// byte, or that ends the bytes (the next byte is read on its own); U+FFFD for
// a lead and trail byte pair with no character.
QString decodeCp932(QByteArrayView bytes, bool* invalid = nullptr);

// Encodes text. A character with no code page 932 form (U+301C, U+00A5, a
// character beyond the BMP, a lone surrogate) sets *unencodable (when given)
// and is written 0xFC 0xFC, bytes that read as nothing: such output must not
// be stored.
QByteArray encodeCp932(QStringView text, bool* unencodable = nullptr);

// Whether every character of text has a code page 932 form.
bool canEncodeCp932(QStringView text);

}  // namespace mekuri
