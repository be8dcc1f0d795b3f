/*
 * Converts between Qt strings and CP932 bytes using the tables of cp932_table.h. Decoding walks
 * the bytes directly: it maps single bytes through kSingleByte and lead/trail pairs through
 * kLeadRow and kRows, and computes user-defined rows into the private-use area. Encoding looks
 * each code unit up in a reverse table of 65536 entries. That table is built once, on first use,
 * from the same tables, skipping holes and the pairs listed in kReadOnlyPairs.
 */
#include "settings/cp932.h"

#include "settings/cp932_table.h"

#include <algorithm>
#include <array>
#include <memory>

namespace mekuri {

namespace {

using namespace cp932;

// Trail bytes run from kFirstTrail to FC, with 7F excluded.
bool isTrail(uchar b) { return b >= kFirstTrail && b <= 0xFC && b != 0x7F; }

// The character of a lead and trail byte pair, or kHole.
char16_t pairChar(uchar lead, uchar trail) {
    const quint8 row = kLeadRow[lead];
    if (row < kRowCount) return kRows[row][trail - kFirstTrail];
    if (row == kUserRow) {
        // Each user row has 188 characters, because 7F is skipped. Lead F1 with trail kFirstTrail
        // therefore gives U+E000 + 188 = U+E0BC.
        const int index = trail - kFirstTrail - (trail > 0x7F ? 1 : 0);  // [0, 187]
        return char16_t(0xE000 + (lead - 0xF0) * 188 + index);
    }
    return kHole;
}

// Each BMP character's code: one byte below 0x100, else lead << 8 | trail;
// 0 when the character has none (U+0000 itself is never looked up).
class WriteTable {
public:
    WriteTable() {
        m_codes.fill(0);
        for (int b = 0x80; b < 0x100; ++b) {
            // Only bytes that are not lead bytes have a one-byte code.
            if (kLeadRow[b] == kNotLead) m_codes[kSingleByte[b]] = quint16(b);
        }
        for (int lead = 0x81; lead < 0x100; ++lead) {
            if (kLeadRow[lead] == kNotLead) continue;
            for (int trail = kFirstTrail; trail <= 0xFC; ++trail) {
                if (!isTrail(uchar(trail))) continue;
                const char16_t c = pairChar(uchar(lead), uchar(trail));
                const quint16 code = quint16(lead << 8 | trail);
                // kReadOnlyPairs must be sorted for binary_search. The pairs it lists still decode
                // but are never produced. For any other character with several pairs, the last
                // pair in lead/trail order overwrites the earlier ones.
                if (c == kHole || std::binary_search(std::begin(kReadOnlyPairs), std::end(kReadOnlyPairs), code)) {
                    continue;
                }
                m_codes[c] = code;
            }
        }
    }
    quint16 code(char16_t c) const { return m_codes[c]; }

private:
    std::array<quint16, 0x10000> m_codes;
};

const WriteTable& writeTable() {
    // Built once, on the heap because the table takes 128 KiB; a function-local static is
    // initialised only once, even across threads.
    static const auto table = std::make_unique<const WriteTable>();
    return *table;
}

}  // namespace

QString decodeCp932(QByteArrayView bytes, bool* invalid) {
    // Each byte yields at most one code unit, so the buffer is sized to the byte count and trimmed
    // afterwards.
    QString out(bytes.size(), Qt::Uninitialized);  // never more characters than bytes
    char16_t* dst = reinterpret_cast<char16_t*>(out.data());
    char16_t* const begin = dst;
    const uchar* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = p + bytes.size();
    bool bad = false;
    while (p < end) {
        const uchar b = *p++;
        if (b < 0x80) {
            *dst++ = b;
            continue;
        }
        if (kLeadRow[b] == kNotLead) {
            *dst++ = kSingleByte[b];
            continue;
        }
        // A lead byte at the end, or one not followed by a trail byte, becomes 0x1A and sets the
        // invalid flag.
        if (p == end || !isTrail(*p)) {
            // The next byte, if any, is read on its own.
            *dst++ = 0x1A;
            bad = true;
            continue;
        }
        const char16_t c = pairChar(b, *p++);
        if (c == kHole) {
            *dst++ = 0xFFFD;
            bad = true;
        } else {
            *dst++ = c;
        }
    }
    out.truncate(dst - begin);
    if (invalid) *invalid = bad;
    return out;
}

QByteArray encodeCp932(QStringView text, bool* unencodable) {
    // Two bytes per code unit is the most any unit produces, and a surrogate pair shares its two
    // bytes.
    QByteArray out(text.size() * 2, Qt::Uninitialized);  // at most two bytes a code unit
    char* dst = out.data();
    char* const begin = dst;
    const char16_t* p = text.utf16();
    const char16_t* const end = p + text.size();
    const WriteTable& table = writeTable();
    bool bad = false;
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            *dst++ = char(c);
            continue;
        }
        const quint16 code = table.code(c);
        // Codes of 0x100 and above are pairs, written lead first; nonzero codes below that are
        // single bytes; 0 means no code.
        if (code >= 0x100) {
            *dst++ = char(code >> 8);
            *dst++ = char(code & 0xFF);
        } else if (code != 0) {
            *dst++ = char(code);
        } else {
            // One substitute for a surrogate pair, as for any one character.
            if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) ++p;
            *dst++ = char(0xFC);
            *dst++ = char(0xFC);
            bad = true;
        }
    }
    out.truncate(dst - begin);
    if (unencodable) *unencodable = bad;
    return out;
}

bool canEncodeCp932(QStringView text) {
    const WriteTable& table = writeTable();
    // Makes the same per-unit test as encodeCp932 without building any output; empty text yields
    // true.
    return std::all_of(text.begin(), text.end(), [&](QChar c) { return c.unicode() < 0x80 || table.code(c.unicode()) != 0; });
}

}  // namespace mekuri
