/*
 * Holds an INI file as one string of its kept lines, each already in written form, which the
 * nested Builder makes from text fed in pieces. The text is indexed by an open-addressing hash of
 * each section's first header and by a sorted list of repeated headers that have entries. Reads
 * find the section in the hash, then walk the entry lines under its first header and each recorded
 * repeat. Changes splice m_text through replaceText, which moves every stored offset past the
 * change so the hash and repeats stay valid. Writing walks m_text once, merging each section's
 * parts, and encodes in the loaded encoding, falling back to UTF-8 with a mark when CP932 cannot
 * hold the text.
 */
#include "settings/ini_file.h"

#include "settings/save_file.h"

#include <QDir>
#include <QFileInfo>
#include <QHashFunctions>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstring>
#include <new>
#include <tuple>

namespace mekuri {

namespace {

// Every code unit up to and including the space counts, so tabs, other C0 controls and blanks are
// trimmed; non-ASCII spaces are not.
bool isControl(QChar c) { return c.unicode() <= 32; }

// [b, e) of text without codes 0..32 at either end.
std::pair<qsizetype, qsizetype> trimmedRange(QStringView text, qsizetype b, qsizetype e) {
    while (b < e && isControl(text[b])) ++b;
    while (e > b && isControl(text[e - 1])) --e;
    // Both loops stop at b == e, so an all-blank range comes back with b == e, which endLine
    // treats as an empty line.
    return {b, e};
}

// A hash that agrees with QStringView::compare(Qt::CaseInsensitive): that
// compare folds each UTF-16 unit, a low surrogate together with the unit
// before it, and so does this.
size_t foldedHash(QStringView name) {
    // FNV-1a-style constants mixed with Qt's global seed, so slot order can differ between runs.
    quint64 h = 0xcbf29ce484222325ull ^ QHashSeed::globalSeed();
    char16_t previous = 0;
    for (QChar qc : name) {
        const char16_t unit = qc.unicode();
        // A high surrogate is hashed as itself when met; the low surrogate after it then adds the
        // folded code point of the whole pair, as the case-insensitive compare folds it.
        const char32_t folded = QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(previous)
                                    ? QChar::toCaseFolded(QChar::surrogateToUcs4(previous, unit))
                                    : QChar::toCaseFolded(char32_t(unit));
        h = (h ^ folded) * 0x100000001b3ull;
        previous = unit;
    }
    // The shift-multiply-shift finish spreads high bits into low ones, since the table only uses h
    // & mask as the slot.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return size_t(h);
}

bool sameName(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// The file cannot hold a line break inside a line.
QString oneLine(QStringView text) {
    QString out = text.toString();
    for (QChar& c : out) {
        // Example: "a\r\nb" becomes "a  b", two blanks.
        if (c == u'\r' || c == u'\n') c = u' ';
    }
    return out;
}

QByteArray byteOrderMark(TextEncoding encoding) {
    switch (encoding) {
    case TextEncoding::Utf8Bom: return QByteArrayLiteral("\xEF\xBB\xBF");
    case TextEncoding::Utf16LeBom: return QByteArrayLiteral("\xFF\xFE");
    case TextEncoding::Utf16BeBom: return QByteArrayLiteral("\xFE\xFF");
    // CP932 has no mark and gives an empty prefix, so such a file starts with its first header.
    case TextEncoding::Cp932: break;
    }
    return {};
}

// Offsets live in 32 bits; texts beyond that are far past the file limit.
constexpr qsizetype kMaxTextLength = qsizetype(std::numeric_limits<quint32>::max()) - 2;

}  // namespace

// Turns lines, fed in pieces, into m_text: each line trimmed, comments,
// empty lines and lines before the first header dropped, headers as "[name]"
// and entries as "key=value" with the blanks around "=" gone. The line is
// rewritten in place at the end of m_text, so a line of any length costs no
// second copy.
class IniFile::Builder {
public:
    // The Builder writes straight into ini.m_text; finish must follow the last feed, or the last
    // line stays raw and no section is indexed.
    explicit Builder(IniFile& ini) : m_ini(ini) {}

    void reserve(qint64 chars) {
        // The extra unit is room for the "\n" a last line without a break gains; an out-of-range
        // hint reserves nothing.
        if (chars > 0 && chars < kMaxTextLength) m_ini.m_text.reserve(qsizetype(chars) + 1);
    }

    void feed(QStringView piece) {
        const qsizetype n = piece.size();
        // The next CR and the next LF, each looked for again only once
        // passed, so the search stays linear whichever of them a file uses.
        qsizetype cr = -1, lf = -1;
        qsizetype i = 0;
        while (i < n) {
            // A found position already passed is searched again; one not yet reached, including n
            // for none, is reused.
            if (cr >= 0 && cr < i) cr = -1;
            if (lf >= 0 && lf < i) lf = -1;
            if (cr == -1) cr = piece.indexOf(u'\r', i);
            if (lf == -1) lf = piece.indexOf(u'\n', i);
            if (cr == -1) cr = n;
            if (lf == -1) lf = n;
            // Example with piece "a\r\nb": j = 1 ends "a"; the LF at 2 ends an empty line, which
            // endLine drops; "b" stays open for a later piece or finish.
            const qsizetype j = std::min(cr, lf);
            append(piece.sliced(i, j - i));
            // A piece ending in CR and the next starting with LF read as one piece would, since
            // the extra empty line is dropped either way.
            if (j == n) return;  // the line goes on in the next piece
            // CR LF ends a line and then an empty one, which is dropped.
            endLine();
            i = j + 1;
        }
    }

    void finish() {
        // m_headers counts repeats too, so the table is sized for the most sections there can be.
        endLine();
        m_ini.indexSections(m_headers);
    }

private:
    void append(QStringView text) {
        // The check comes before the append; load turns the bad_alloc into an error, parse lets it
        // reach its caller.
        if (m_ini.m_text.size() + text.size() > kMaxTextLength) throw std::bad_alloc();
        m_ini.m_text.append(text);
    }

    void endLine() {
        QString& t = m_ini.m_text;
        // The current line is m_text[m_lineStart, size): everything appended since the last "\n"
        // written.
        const qsizetype start = m_lineStart;
        const auto [b, e] = trimmedRange(t, start, t.size());
        if (b == e || t[b] == u';') return drop();
        // Example: "  [ Main ] " becomes "[Main]\n"; "[]" is a header with an empty name. Headers
        // are tested before any "=" split, so "[a=b]" is a header.
        if (t[b] == u'[' && t[e - 1] == u']' && e - b >= 2) {
            const auto [nb, ne] = trimmedRange(t, b + 1, e - 1);
            writeLine({{nb, ne}}, u'[', u']');
            m_seenHeader = true;
            ++m_headers;
            return;
        }
        // Dropping entries before any header keeps m_text starting with a header, as isHeader's
        // callers and writeLines rely on.
        if (!m_seenHeader) return drop();
        // eq is relative to b; only the first "=" splits, so "k = a=b" becomes "k=a=b".
        const qsizetype eq = QStringView(t).sliced(b, e - b).indexOf(u'=');
        if (eq < 0) {
            // A line without "=" is kept trimmed as a keyless entry, which findEntry never
            // matches.
            writeLine({{b, e}}, 0, 0);
        } else {
            const auto key = trimmedRange(t, b, b + eq);
            const auto value = trimmedRange(t, b + eq + 1, e);
            writeLine({key, value}, 0, 0);
        }
    }

    void drop() { m_ini.m_text.truncate(m_lineStart); }

    // Rewrites the line from m_lineStart as open, the parts (joined by "="
    // when there are two), close, "\n". Every part moves left or stays, so
    // the moves are done in place.
    void writeLine(std::initializer_list<std::pair<qsizetype, qsizetype>> parts, char16_t open, char16_t close) {
        QString& t = m_ini.m_text;
        // Example: "[ ab ]" gives 2 + 0 + 1 + 2 = 5 units, "[ab]\n"; "k = v" gives 0 + 1 + 1 + 2 =
        // 4, "k=v\n".
        qsizetype length = (open ? 2 : 0) + qsizetype(parts.size()) - 1 + 1;  // brackets, "=", "\n"
        for (const auto& [b, e] : parts) length += e - b;
        const qsizetype oldSize = t.size();
        if (m_lineStart + length > oldSize) t.resize(m_lineStart + length);  // at most one more: the "\n"
        // data() is taken after the resize, which may reallocate.
        QChar* d = t.data();
        qsizetype w = m_lineStart;
        if (open) d[w++] = QChar(open);
        bool firstPart = true;
        for (const auto& [b, e] : parts) {
            if (!firstPart) d[w++] = u'=';
            firstPart = false;
            // memmove, not memcpy: when nothing was trimmed, source and destination overlap or
            // coincide.
            std::memmove(d + w, d + b, size_t(e - b) * sizeof(QChar));  // b >= w: a left move
            w += e - b;
        }
        if (close) d[w++] = QChar(close);
        d[w++] = u'\n';
        // Cuts off what the rewrite freed, so the next line starts right after this "\n".
        t.resize(w);
        m_lineStart = w;
    }

    IniFile& m_ini;
    qsizetype m_lineStart = 0;
    qsizetype m_headers = 0;
    bool m_seenHeader = false;
};

IniFile IniFile::parse(QStringView text, TextEncoding encoding) {
    IniFile ini;
    // m_hadInvalidBytes stays false: text given here is already decoded.
    ini.m_encoding = encoding;
    Builder builder(ini);
    builder.reserve(text.size());
    builder.feed(text);
    builder.finish();
    return ini;
}

Expected<IniFile> IniFile::load(const QString& path) {
    // A missing file (or a link to nothing) reads as an empty file.
    if (!QFileInfo::exists(path)) return IniFile{};
    try {
        IniFile ini;
        Builder builder(ini);
        const Expected<TextFileInfo> read = readTextFileInPieces(
            path, [&](qint64 size) { builder.reserve(size); }, [&](QString piece) { builder.feed(piece); });
        // A read error returns before finish, so a partly built file never escapes.
        if (!read.ok()) return Error{read.error()};
        builder.finish();
        // Encoding and the invalid-bytes flag come from the read, so save writes the same encoding
        // back and refuses a file that had bad bytes.
        ini.m_encoding = read->encoding;
        ini.m_hadInvalidBytes = read->hadInvalidBytes;
        return ini;
    } catch (const std::bad_alloc&) {
        return outOfMemoryReading(path);
    }
}

IniFile IniFile::loadOrEmpty(const QString& path) {
    Expected<IniFile> ini = load(path);
    // Any failure gives a default IniFile: CP932, no sections, every read returning its default.
    return ini.ok() ? std::move(ini).value() : IniFile{};
}

// ---- the index ----

qsizetype IniFile::lineEnd(qsizetype pos) const { return m_text.indexOf(u'\n', pos); }

bool IniFile::isHeader(qsizetype pos) const {
    const qsizetype end = lineEnd(pos);
    // For lines the Builder writes, a line starting "[" and ending "]" is always a header, since
    // an entry shaped so would have been taken as one.
    return end - pos >= 2 && m_text[pos] == u'[' && m_text[end - 1] == u']';
}

QStringView IniFile::headerName(qsizetype pos) const {
    // Example: "[ab]\n" at 10 has its "\n" at 14, so the name is the 2 units from 11.
    return QStringView(m_text).sliced(pos + 1, lineEnd(pos) - pos - 2);
}

qsizetype IniFile::findSection(QStringView name) const {
    // Before indexing there is no table to probe.
    if (m_slots.empty()) return -1;
    const size_t mask = m_slots.size() - 1;
    // Probing ends at a free slot; the table is at most three quarters full, so one always exists.
    for (size_t i = foldedHash(name) & mask; m_slots[i] != 0; i = (i + 1) & mask) {
        // Slots hold offset + 1 so that offset 0, the first header, is not read as a free slot.
        const qsizetype header = qsizetype(m_slots[i]) - 1;
        if (sameName(headerName(header), name)) return header;
    }
    return -1;
}

void IniFile::insertSlot(qsizetype header) {
    // Example: with 8 slots a sixth section gives 24 > 24, false, and fits; a seventh gives 28 >
    // 24 and doubles to 16. An empty table becomes 8.
    if ((m_sectionCount + 1) * 4 > qsizetype(m_slots.size()) * 3) {
        // Keep the table at most three quarters full.
        const size_t capacity = std::max<size_t>(8, m_slots.size() * 2);
        const std::vector<quint32> old = std::exchange(m_slots, std::vector<quint32>(capacity));
        const size_t mask = m_slots.size() - 1;
        for (quint32 slot : old) {
            if (slot == 0) continue;
            // Names are reread from m_text, so the stored offsets must be current; replaceText
            // keeps them so.
            size_t i = foldedHash(headerName(qsizetype(slot) - 1)) & mask;
            while (m_slots[i] != 0) i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }
    const size_t mask = m_slots.size() - 1;
    size_t i = foldedHash(headerName(header)) & mask;
    while (m_slots[i] != 0) i = (i + 1) & mask;
    m_slots[i] = quint32(header + 1);
    ++m_sectionCount;
}

void IniFile::indexSections(qsizetype headerCount) {
    // Sized once for every header, so the table never grows while reading.
    size_t capacity = 8;
    while (qsizetype(capacity) * 3 < (headerCount + 1) * 4) capacity *= 2;
    m_slots.assign(capacity, 0);
    m_sectionCount = 0;
    m_repeats.clear();
    // Room for the most there can be; only what is used takes memory, and
    // the vector never grows by copying.
    m_repeats.reserve(size_t(headerCount));
    const qsizetype size = m_text.size();
    for (qsizetype pos = 0; pos < size; pos = lineEnd(pos) + 1) {
        if (!isHeader(pos)) continue;
        const qsizetype first = findSection(headerName(pos));
        if (first < 0) {
            insertSlot(pos);
            continue;
        }
        // A repeat only matters when entries follow it.
        const qsizetype next = lineEnd(pos) + 1;
        // A repeat followed by another header or the end is not recorded, so m_repeats holds only
        // parts that add entries.
        if (next < size && !isHeader(next)) m_repeats.push_back({quint32(first), quint32(pos)});
    }
    // Sorting by first groups each section's repeats for repeatsOf; within a group, header order
    // is file order.
    std::sort(m_repeats.begin(), m_repeats.end(),
              [](const Repeat& a, const Repeat& b) { return std::tie(a.first, a.header) < std::tie(b.first, b.header); });
}

namespace {

// The repeats of the section whose first header is first (sorted by first).
template <typename Repeats>
auto repeatsOf(const Repeats& repeats, qsizetype first) {
    using R = typename Repeats::value_type;
    // Only first is compared, matching the sort's leading key; the 0 in the probe is never read.
    return std::equal_range(repeats.begin(), repeats.end(), R{quint32(first), 0},
                            [](const R& a, const R& b) { return a.first < b.first; });
}

}  // namespace

template <typename F>
void IniFile::forEachHeader(qsizetype first, F&& f) const {
    // The first part is always visited; a false from f skips the rest.
    if (!f(first)) return;
    if (m_repeats.empty()) return;
    const auto [begin, end] = repeatsOf(m_repeats, first);
    for (auto it = begin; it != end; ++it) {
        if (!f(qsizetype(it->header))) return;
    }
}

qsizetype IniFile::lastHeader(qsizetype first) const {
    const auto [begin, end] = repeatsOf(m_repeats, first);
    // Empty repeats are not recorded, so this is the last part with entries, or first itself.
    return begin == end ? first : qsizetype(std::prev(end)->header);
}

template <typename F>
void IniFile::forEachEntry(qsizetype first, F&& f) const {
    const qsizetype size = m_text.size();
    forEachHeader(first, [&](qsizetype header) {
        // A part's entries run from the line after its header to the next header or the end of
        // m_text.
        for (qsizetype pos = lineEnd(header) + 1; pos < size && !isHeader(pos); pos = lineEnd(pos) + 1) {
            if (!f(pos)) return false;
        }
        return true;
    });
}

qsizetype IniFile::findEntry(QStringView section, QStringView key) const {
    const qsizetype first = findSection(section);
    if (first < 0) return -1;
    qsizetype found = -1;
    forEachEntry(first, [&](qsizetype pos) {
        const QStringView line = QStringView(m_text).sliced(pos, lineEnd(pos) - pos);
        const qsizetype eq = line.indexOf(u'=');
        // Keyless lines are skipped; the first keyed match in file order, across all parts, wins,
        // so a repeated key reads as its first occurrence. An entry "=x" has the empty key.
        if (eq >= 0 && sameName(line.first(eq), key)) {
            found = pos;
            return false;
        }
        return true;
    });
    return found;
}

void IniFile::replaceText(qsizetype pos, qsizetype length, QStringView text) {
    // Checked before the change, so an oversized result leaves text and offsets untouched.
    if (m_text.size() - length + text.size() > kMaxTextLength) throw std::bad_alloc();
    m_text.replace(pos, length, text.data(), text.size());
    const qsizetype delta = text.size() - length;
    if (delta == 0) return;
    // Offsets at or after the end of the replaced range move by delta; with length 0 that includes
    // a header at pos, which the insert now precedes. The callers here change one entry's value,
    // delete one entry line, or insert at a line boundary.
    const qsizetype from = pos + length;
    for (quint32& slot : m_slots) {
        if (slot != 0 && qsizetype(slot) - 1 >= from) slot = quint32(qsizetype(slot) + delta);
    }
    for (Repeat& r : m_repeats) {
        if (qsizetype(r.first) >= from) r.first = quint32(r.first + delta);
        if (qsizetype(r.header) >= from) r.header = quint32(r.header + delta);
    }
}

// ---- reading ----

std::optional<QStringView> IniFile::valueView(QStringView section, QStringView key) const {
    const qsizetype pos = findEntry(section, key);
    if (pos < 0) return std::nullopt;
    const QStringView line = QStringView(m_text).sliced(pos, lineEnd(pos) - pos);
    // Lines findEntry returns always hold "=", so the slice starts at least one past pos; it ends
    // before the "\n".
    return line.sliced(line.indexOf(u'=') + 1);
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const {
    const std::optional<QStringView> v = valueView(section, key);
    if (!v) return std::nullopt;
    return v->toString();
}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const {
    return value(section, key).value_or(def);
}

std::optional<int> IniFile::parseInteger(QStringView text) {
    // At least three units: "0x" alone falls to the decimal path and fails at "x".
    if (text.size() >= 3 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')) {
        // Hex digits only: Qt's own parser would also take blanks, a sign or
        // a second "0x".
        quint64 v = 0;
        for (qsizetype j = 2; j < text.size(); ++j) {
            const char16_t c = text[j].unicode();
            int digit = -1;
            if (c >= u'0' && c <= u'9') digit = c - u'0';
            else if (c >= u'a' && c <= u'f') digit = c - u'a' + 10;
            else if (c >= u'A' && c <= u'F') digit = c - u'A' + 10;
            if (digit < 0) return std::nullopt;
            // v is at most FFFFFFFF before each step, so v * 16 + 15 never overflows 64 bits.
            v = v * 16 + quint64(digit);
            // Read as a 32-bit two's-complement pattern: at most FFFFFFFF.
            if (v > 0xFFFFFFFFull) return std::nullopt;
        }
        // Example: "0xFFFFFFFF" gives -1, "0x80000000" gives INT_MIN, "0x100000000" nullopt.
        return static_cast<int>(static_cast<quint32>(v));
    }
    if (text.isEmpty()) return std::nullopt;
    qsizetype i = 0;
    if (text[0] == u'+' || text[0] == u'-') i = 1;
    if (i >= text.size()) return std::nullopt;
    for (qsizetype j = i; j < text.size(); ++j) {
        if (text[j] < u'0' || text[j] > u'9') return std::nullopt;
    }
    bool ok = false;
    // Only an optional sign and ASCII digits reach here; values outside int are rejected, not
    // wrapped. Example: "2147483648" gives nullopt.
    const qlonglong v = text.toLongLong(&ok, 10);
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) {
        return std::nullopt;
    }
    return static_cast<int>(v);
}

int IniFile::readInteger(const QString& section, const QString& key, int def) const {
    const std::optional<QStringView> v = valueView(section, key);
    if (!v) return def;
    return parseInteger(*v).value_or(def);
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const {
    const std::optional<QStringView> v = valueView(section, key);
    if (!v) return def;
    const std::optional<int> n = parseInteger(*v);
    // Example: "2" and "-1" read as true, "0" and "0x0" as false, "yes" as def.
    return n ? *n != 0 : def;
}

double IniFile::readFloat(const QString& section, const QString& key, double def) const {
    const std::optional<QStringView> v = valueView(section, key);
    if (!v || v->isEmpty()) return def;
    for (QChar c : *v) {
        // Only a plain decimal spelling; no blanks, no "inf"/"nan", no hex.
        if (!(c.isDigit() || c == u'.' || c == u'-' || c == u'+' || c == u'e' || c == u'E')) return def;
    }
    bool ok = false;
    const double d = v->toDouble(&ok);
    // Example: "1e999" passes the character filter but gives no finite double, so def is returned.
    return ok && std::isfinite(d) ? d : def;
}

bool IniFile::hasSection(const QString& section) const { return findSection(section) >= 0; }

int IniFile::entryCount(const QString& section) const {
    const qsizetype first = findSection(section);
    if (first < 0) return 0;
    int count = 0;
    forEachEntry(first, [&](qsizetype) {
        ++count;
        // Stops at INT_MAX so the count cannot overflow.
        return count < std::numeric_limits<int>::max();
    });
    return count;
}

QStringList IniFile::sectionLines(const QString& section, qsizetype maxLines) const {
    QStringList lines;
    const qsizetype first = findSection(section);
    // maxLines 0 must return here: the callback appends before testing the limit, so it would
    // yield one line.
    if (first < 0 || maxLines == 0) return lines;
    forEachEntry(first, [&](qsizetype pos) {
        lines.append(m_text.mid(pos, lineEnd(pos) - pos));
        return maxLines < 0 || lines.size() < maxLines;
    });
    return lines;
}

QStringList IniFile::sectionNames() const {
    QStringList names;
    for (qsizetype pos = 0; pos < m_text.size(); pos = lineEnd(pos) + 1) {
        // Only a section's first header owns its slot, so a name used twice is listed once,
        // spelled as its first header has it.
        if (isHeader(pos) && findSection(headerName(pos)) == pos) names.append(headerName(pos).toString());
    }
    return names;
}

// ---- changing ----

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    // Section and key get the same cleaning before both lookup and write, so what is found is what
    // gets written.
    const QString v = oneLine(value);
    const QString name = trimControl(oneLine(section));
    const QString k = trimControl(oneLine(key));
    if (const qsizetype pos = findEntry(name, k); pos >= 0) {
        // The first "=" after pos is the entry's own; only the value up to the "\n" is replaced,
        // keeping the key's spelling.
        const qsizetype eq = m_text.indexOf(u'=', pos);
        replaceText(eq + 1, lineEnd(pos) - eq - 1, v);
        return;
    }
    const QString line = k + u'=' + v + u'\n';
    const qsizetype first = findSection(name);
    if (first < 0) {
        const qsizetype header = m_text.size();
        // When m_text is empty the header lands at 0, so m_text still starts with a header.
        // insertSlot follows replaceText, so the slot records the final offset.
        replaceText(header, 0, QString(u'[' + name + QStringLiteral("]\n") + line));
        insertSlot(header);
        return;
    }
    // After the last entry of the section's last part.
    qsizetype end = lineEnd(lastHeader(first)) + 1;
    while (end < m_text.size() && !isHeader(end)) end = lineEnd(end) + 1;
    // Inserting at the next header's offset moves that header in replaceText. Example: in
    // "[A]\nx=1\n[B]\n", key y of A goes just before "[B]".
    replaceText(end, 0, line);
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeBool(const QString& section, const QString& key, bool value) {
    writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// Example: 0.1 gives "0.1" and 1e20 gives "1e+20"; both pass readFloat's filter.
QString IniFile::formatFloat(double value) { return QString::number(value, 'g', 15); }

void IniFile::writeFloat(const QString& section, const QString& key, double value) {
    writeString(section, key, formatFloat(value));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    const qsizetype pos = findEntry(section, key);
    // The whole line and its "\n" go; a later occurrence of the same key then becomes the one
    // found.
    if (pos >= 0) replaceText(pos, lineEnd(pos) + 1 - pos, {});
}

// ---- writing ----

template <typename Out>
void IniFile::writeLines(Out&& out) const {
    const qsizetype size = m_text.size();
    const auto writeEntries = [&](qsizetype header) {
        qsizetype pos = lineEnd(header) + 1;
        for (; pos < size && !isHeader(pos); pos = lineEnd(pos) + 1) {
            out(QStringView(m_text).sliced(pos, lineEnd(pos) - pos));
        }
        // The offset of the next header, or size.
        return pos;
    };
    qsizetype pos = 0;
    while (pos < size) {
        // pos is a header: m_text starts with one and every part ends at one.
        if (findSection(headerName(pos)) != pos) {
            // A repeat: its entries went out with the section's first header.
            pos = lineEnd(pos) + 1;
            while (pos < size && !isHeader(pos)) pos = lineEnd(pos) + 1;
            continue;
        }
        // Example: "[A]\na=1\n[B]\nb=1\n[a]\nc=2\n" is written "[A]", "a=1", "c=2", "", "[B]",
        // "b=1", "": the repeat's entries join the first part and its header is not written.
        out(QStringView(m_text).sliced(pos, lineEnd(pos) - pos));
        const qsizetype next = writeEntries(pos);
        forEachHeader(pos, [&](qsizetype header) {
            // forEachHeader also passes the first header, whose entries were written just above.
            if (header != pos) writeEntries(header);
            return true;
        });
        // An empty view stands for the blank line after each section.
        out(QStringView());
        // Resumes after the first part; repeats met later are skipped by the branch above.
        pos = next;
    }
}

QString IniFile::toText() const {
    QString text;
    // The quarter extra is a guess at the CR units and blank lines added.
    text.reserve(m_text.size() + m_text.size() / 4);
    writeLines([&](QStringView line) {
        text += line;
        text += QStringLiteral("\r\n");
    });
    return text;
}

QByteArray IniFile::toBytes() const {
    // Encoded straight into the result, short lines a block at a time, so
    // the text is never held a second time beside the bytes.
    const auto encodeAll = [this](TextEncoding encoding, bool* lossy) {
        QByteArray bytes = byteOrderMark(encoding);
        QStringEncoder encoder = textEncoder(encoding);
        const auto append = [&](QStringView text) {
            const qsizetype old = bytes.size();
            // Grown to the encoder's worst case for this text, then cut back to what was written.
            bytes.resize(old + encoder.requiredSpace(text.size()));
            char* end = encoder.appendToBuffer(bytes.data() + old, text);
            bytes.resize(end - bytes.constData());
        };
        QString block;
        writeLines([&](QStringView line) {
            // A line over 4096 units is encoded on its own, after the block is flushed so order is
            // kept.
            if (line.size() > (1 << 12)) {
                append(block);
                block.clear();
                append(line);
                append(u"\r\n");
                return;
            }
            block += line;
            block += QStringLiteral("\r\n");
            // Short lines are gathered into blocks of about 64Ki units, so the encoder runs per
            // block rather than per line.
            if (block.size() >= (1 << 16)) {
                append(block);
                block.clear();
            }
        });
        append(block);
        *lossy = encoder.hasError();
        return bytes;
    };
    bool lossy = false;
    QByteArray bytes = encodeAll(m_encoding, &lossy);
    // Only a lossy CP932 result is redone; any other encoding returns as encoded.
    if (!lossy || m_encoding != TextEncoding::Cp932) return bytes;
    // Freed before the second pass, so both results are never held together.
    bytes.clear();
    // m_encoding stays CP932, so each call to toBytes repeats the fallback.
    return encodeAll(TextEncoding::Utf8Bom, &lossy);
}

Status IniFile::save(const QString& path) const {
    // Checked before any bytes are built, so a refused file is never touched.
    if (m_hadInvalidBytes) {
        return Error{QStringLiteral("ファイル %1 に書き込めません。\n"
                                    "読めない文字が含まれているため、書き込むとその部分が別の文字に変わってしまいます。"
                                    "テキストエディターで直してからやり直して下さい。")
                         .arg(QDir::toNativeSeparators(path))};
    }
    try {
        // toBytes runs before writeFileAtomic is called, so a bad_alloc while building the bytes
        // leaves the file untouched.
        return writeFileAtomic(path, toBytes());
    } catch (const std::bad_alloc&) {
        return Error{QStringLiteral("ファイル %1 に書き込むためのメモリが足りません。").arg(QDir::toNativeSeparators(path))};
    }
}

}  // namespace mekuri
