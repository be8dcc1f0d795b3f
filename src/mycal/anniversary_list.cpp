/*
 * Reads and writes the anniversary list as lines of text. Loading keeps at most kMaxAnniversaries
 * non-blank lines and reports whether more follow. Saving encodes the lines in CP932 with CRLF
 * breaks and writes the file atomically.
 */
#include "mycal/anniversary_list.h"

#include "settings/save_file.h"
#include "settings/text_file.h"

#include <algorithm>

namespace mekuri {

Expected<QStringList> loadAnniversaryList(const QString& path, bool* moreLines) {
    Expected<DecodedText> read = readTextFile(path);
    if (!read.ok()) return Error{read.error()};
    const QStringView text = read->text;
    QStringList lines;
    bool more = false;
    // The same lines as splitLines, taken one at a time up to the limit.
    for (qsizetype start = 0; start < text.size();) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\r' && text[end] != u'\n') ++end;
        const QStringView line = text.sliced(start, end - start);
        // A line made only of codes up to 32 is skipped and does not count toward the limit.
        if (std::any_of(line.begin(), line.end(), [](QChar c) { return c.unicode() > 32; })) {
            if (lines.size() == kMaxAnniversaries) {
                more = true;
                break;
            }
            lines.append(line.toString());
        }
        // A CRLF pair ends a line as one break, and a lone CR or LF ends a line too.
        if (end + 1 < text.size() && text[end] == u'\r' && text[end + 1] == u'\n') ++end;
        start = end + 1;
    }
    if (moreLines) *moreLines = more;
    return lines;
}

QByteArray anniversaryListBytes(const QStringList& lines) {
    if (lines.isEmpty()) return {};
    return encodeText(joinCrLf(lines, true), TextEncoding::Cp932).bytes;
}

Status saveAnniversaryList(const QString& path, const QStringList& lines) {
    const EncodedText encoded = encodeText(joinCrLf(lines, !lines.isEmpty()), TextEncoding::Cp932);
    // The save is refused if any character has no CP932 form.
    if (encoded.lossy) {
        return Error{QStringLiteral("記念日のリストに保存できない文字があります: ") + path};
    }
    return writeFileAtomic(path, encoded.bytes);
}

}  // namespace mekuri
