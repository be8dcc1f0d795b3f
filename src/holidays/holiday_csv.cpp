/*
 * Parses a holiday CSV into holidays grouped by year. Bytes are decoded and split into lines, the
 * first line must equal the fixed header, and undecodable bytes are then traced to a line number.
 * Each later non-blank line must be one valid "year/month/day,name" pair with a date not seen
 * before. Any failure returns a Japanese message naming the first bad line. holidaysOfYear picks
 * one year out of the result and, when that year is missing, lists the years the file does hold
 * through yearsText.
 */
#include "holidays/holiday_csv.h"

#include "settings/cp932.h"
#include "settings/text_file.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace mekuri {

namespace {

// Trims control codes, then strips one pair of surrounding quotes, turns doubled quotes into one,
// and trims again so blanks inside the quotes go too: "\" 元日 \"" gives "元日". A lone quote
// character is left as it is.
QString unquote(const QString& field) {
    QString f = trimControl(field);
    if (f.size() >= 2 && f.startsWith(u'"') && f.endsWith(u'"')) {
        f = f.mid(1, f.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        f = trimControl(f);
    }
    return f;
}

// The two-argument arg fills %2 with reason and %3 with the line in a single pass, so a % sequence
// inside either text is not substituted again.
Error lineError(int lineNo, const QString& line, const QString& reason) {
    return Error{QStringLiteral("祝日のCSVファイルの %1行目が正しくありません。\n\n%2\n\n「%3」")
                     .arg(lineNo)
                     .arg(reason, line)};
}

// The first line (1-based) holding bytes that are not valid in the file's
// encoding, or 0 when that cannot be told line by line (UTF-16).
int firstUndecodableLine(const QByteArray& bytes, TextEncoding encoding) {
    if (encoding != TextEncoding::Cp932 && encoding != TextEncoding::Utf8Bom) return 0;
    const QByteArray body = encoding == TextEncoding::Utf8Bom ? bytes.mid(3) : bytes;
    const QList<QByteArray> lines = body.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        bool invalid = false;
        if (encoding == TextEncoding::Cp932) {
            decodeCp932(lines[i], &invalid);
        } else {
            // Each line gets a fresh decoder, so an error on one line does not carry over to the
            // next.
            QStringDecoder utf8(QStringDecoder::Utf8);
            const QString text = utf8.decode(lines[i]);
            // Either a decoder error or a U+FFFD in the decoded text marks the line.
            invalid = utf8.hasError() || text.contains(QChar::ReplacementCharacter);
        }
        if (invalid) return int(i) + 1;
    }
    return 0;
}

}  // namespace

QList<int> HolidayCsv::years() const {
    QList<int> out;
    for (const auto& entry : byYear) out.append(entry.first);
    return out;
}

QString holidayCsvHeader() { return QStringLiteral("国民の祝日・休日月日,国民の祝日・休日名称"); }

// Applies the same header test as parseHolidayCsv without checking any other line.
bool looksLikeHolidayCsv(const QByteArray& bytes) {
    const QStringList lines = splitLines(decodeText(bytes).text);
    return !lines.isEmpty() && trimControl(lines.first()) == holidayCsvHeader();
}

Expected<HolidayCsv> parseHolidayCsv(const QByteArray& bytes) {
    const DecodedText decoded = decodeText(bytes);
    const QStringList lines = splitLines(decoded.text);
    if (lines.isEmpty() || trimControl(lines.first()) != holidayCsvHeader()) {
        return Error{QStringLiteral(
                         "内閣府の祝日のCSVファイルではありません。\n\n"
                         "1行目が「%1」ではありません。")
                         .arg(holidayCsvHeader())};
    }

    // This check runs only after the header has matched.
    if (decoded.hadInvalidBytes) {
        // Names are only comments, but a damaged file is no source of holidays.
        const int lineNo = firstUndecodableLine(bytes, decoded.encoding);
        if (lineNo > 0) {
            // If the byte-level line number lies past the decoded lines, the message quotes an
            // empty line.
            return lineError(lineNo, lineNo <= lines.size() ? trimControl(lines[lineNo - 1]) : QString(),
                             decoded.encoding == TextEncoding::Cp932
                                 ? QStringLiteral("Shift-JIS として読めない文字があります。")
                                 : QStringLiteral("UTF-8 として読めない文字があります。"));
        }
        return Error{QStringLiteral("祝日のCSVファイルに読めない文字があります。")};
    }

    // Accepts a four-digit year and one- or two-digit month and day, as in "2024/1/8". QDate then
    // rejects dates such as "2023/2/29".
    static const QRegularExpression datePattern(QStringLiteral("^(\\d{4})/(\\d{1,2})/(\\d{1,2})$"));
    HolidayCsv csv;
    std::map<QDate, int> lineOfDate;
    for (int i = 1; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        const QString line = trimControl(lines[i]);
        if (line.isEmpty()) continue;
        QStringList fields = line.split(u',');
        while (fields.size() > 2 && unquote(fields.last()).isEmpty()) fields.removeLast();
        if (fields.size() != 2) {
            return lineError(lineNo, line,
                             QStringLiteral("「日付,名称」の2つの項目になっていません。"));
        }
        const QString dateText = unquote(fields[0]);
        const QString name = unquote(fields[1]);
        const QRegularExpressionMatch m = datePattern.match(dateText);
        if (!m.hasMatch()) {
            return lineError(lineNo, line,
                             QStringLiteral("日付「%1」が 年/月/日 の形ではありません。").arg(dateText));
        }
        const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (!date.isValid()) {
            return lineError(lineNo, line, QStringLiteral("日付「%1」はありえない日付です。").arg(dateText));
        }
        if (name.isEmpty()) {
            return lineError(lineNo, line, QStringLiteral("休日の名称がありません。"));
        }
        // Keeps the first line of each date, so the duplicate message can name both lines.
        const auto [it, inserted] = lineOfDate.emplace(date, lineNo);
        if (!inserted) {
            return lineError(lineNo, line,
                             QStringLiteral("同じ日付が %1行目にもあります。").arg(it->second));
        }
        csv.byYear[date.year()].push_back({date, name});
    }
    // A file holding only the header, or only blank lines after it, is refused.
    if (csv.byYear.empty()) {
        return Error{QStringLiteral("祝日のCSVファイルに休日が1つもありません。")};
    }
    // Holidays are sorted by date within each year, so the order of lines in the file does not
    // matter.
    for (auto& [year, holidays] : csv.byYear) {
        std::sort(holidays.begin(), holidays.end(),
                  [](const Holiday& a, const Holiday& b) { return a.date < b.date; });
    }
    return csv;
}

Expected<HolidayCsv> readHolidayCsv(const QString& path) {
    const Expected<QByteArray> bytes = readWholeFile(path);
    if (!bytes.ok()) return Error{bytes.error()};
    return parseHolidayCsv(*bytes);
}

// Returns the year's holidays by value.
Expected<std::vector<Holiday>> holidaysOfYear(const HolidayCsv& csv, int year) {
    const auto it = csv.byYear.find(year);
    if (it == csv.byYear.end()) {
        return Error{QStringLiteral("祝日のCSVファイルには %1年の休日がありません。\n\n"
                                    "このファイルにあるのは %2 の休日です。")
                         .arg(year)
                         .arg(yearsText(csv.years()))};
    }
    return it->second;
}

// Joins runs of consecutive years: [2023, 2024, 2025, 2027] gives "2023年から2025年、2027年". A run
// merges only while each next year is exactly one more, so a list out of order is not merged.
QString yearsText(const QList<int>& years) {
    QStringList runs;
    for (qsizetype i = 0; i < years.size();) {
        qsizetype j = i;
        while (j + 1 < years.size() && years[j + 1] == years[j] + 1) ++j;
        runs << (j == i ? QStringLiteral("%1年").arg(years[i])
                        : QStringLiteral("%1年から%2年").arg(years[i]).arg(years[j]));
        i = j + 1;
    }
    return runs.join(QStringLiteral("、"));
}

}  // namespace mekuri
