#include "dates/date_text.h"

namespace mekuri {

namespace {

bool isAsciiLetter(QChar c) {
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}

bool isAsciiDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }

QString weekdayName(int weekday) {
    static const char16_t* const kNames[7] = {u"日", u"月", u"火", u"水", u"木", u"金", u"土"};
    return QString::fromUtf16(kNames[weekday]);
}

// Full-width digits, letters, "／", "．", "－" and parentheses become ASCII,
// the ideographic space a space, and the minus signs an input method may give
// for a hyphen a "-": people type dates with the input method switched on.
QString foldWidth(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF3A) || (u >= 0xFF41 && u <= 0xFF5A) ||
            u == 0xFF0F || u == 0xFF0E || u == 0xFF0D || u == 0xFF08 || u == 0xFF09) {
            out += QChar(char16_t(u - 0xFEE0));
        } else if (u == 0x3000) {
            out += QLatin1Char(' ');
        } else if (u == 0x2010 || u == 0x2011 || u == 0x2212) {
            out += QLatin1Char('-');
        } else {
            out += c;
        }
    }
    return out;
}

// 〇 一 … 九 as 0..9; -1 for any other character.
int kanjiDigit(QChar c) {
    static constexpr char16_t kDigits[] = u"〇一二三四五六七八九";
    for (int i = 0; i < 10; ++i) {
        if (c.unicode() == kDigits[i]) return i;
    }
    return -1;
}

// A left-to-right reader over the folded text.
class Scanner {
public:
    explicit Scanner(QStringView text) : m_text(text) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }
    void skipBlanks() {
        while (!atEnd() && isBlank(m_text[m_pos])) ++m_pos;
    }
    bool take(QChar c) {
        if (peek() != c) return false;
        ++m_pos;
        return true;
    }
    bool takeText(QStringView s) {
        if (!m_text.sliced(m_pos).startsWith(s)) return false;
        m_pos += s.size();
        return true;
    }
    // A number of minDigits..maxDigits digits, not followed by another
    // digit: ASCII digits, or kanji numerals written digit by digit (二〇一九)
    // or with 十 (十二, 三十一, 二十), which count as two digits.
    std::optional<int> number(int minDigits, int maxDigits) {
        qsizetype end = m_pos;
        while (end < m_text.size() && isAsciiDigit(m_text[end])) ++end;
        if (end > m_pos) {
            const qsizetype count = end - m_pos;
            if (count < minDigits || count > maxDigits) return std::nullopt;
            int value = 0;
            for (; m_pos < end; ++m_pos) value = value * 10 + (m_text[m_pos].unicode() - u'0');
            return value;
        }
        return kanjiNumber(minDigits, maxDigits);
    }

private:
    std::optional<int> kanjiNumber(int minDigits, int maxDigits) {
        qsizetype end = m_pos;
        int value = 0;
        int count = 0;
        while (end < m_text.size() && kanjiDigit(m_text[end]) >= 0) {
            value = value * 10 + kanjiDigit(m_text[end]);
            ++count;
            ++end;
        }
        if (end < m_text.size() && m_text[end] == u'十') {
            // [一..九]十[一..九]: at most one digit before and one after 十.
            if (count > 1 || (count == 1 && value == 0)) return std::nullopt;
            const int tens = count == 0 ? 1 : value;
            ++end;
            int ones = 0;
            if (end < m_text.size() && kanjiDigit(m_text[end]) > 0) ones = kanjiDigit(m_text[end++]);
            if (end < m_text.size() && (kanjiDigit(m_text[end]) >= 0 || m_text[end] == u'十')) return std::nullopt;
            value = tens * 10 + ones;
            count = 2;
        }
        if (count == 0 || count < minDigits || count > maxDigits) return std::nullopt;
        m_pos = end;
        return value;
    }

    QStringView m_text;
    qsizetype m_pos = 0;
};

const Era* takeEra(Scanner& in) {
    if (isAsciiLetter(in.peek())) {
        const Era* era = eraByLetter(in.peek());
        if (era) in.take(in.peek());
        return era;
    }
    for (const Era& era : EraTable()) {
        if (in.takeText(era.EraName)) return &era;
    }
    return nullptr;
}

std::optional<DateSerial> validDate(int year, int month, int day) {
    const CivilDate civil{year, month, day};
    if (year < 1 || !civil.ok()) return std::nullopt;
    return DateSerial::fromCivil(civil);
}

// An optional weekday after the date, as the copies with weekday write it:
// "(水)", also "(水曜)" or "(水曜日)", blanks allowed after it. 0 (Sunday) to
// 6 when one is there, -1 when there is none, nullopt for a malformed one.
std::optional<int> takeWeekday(Scanner& in) {
    if (!in.take(u'(')) return -1;
    in.skipBlanks();
    int weekday = -1;
    for (int i = 0; i < 7; ++i) {
        if (in.take(weekdayName(i)[0])) {
            weekday = i;
            break;
        }
    }
    if (weekday < 0) return std::nullopt;
    if (in.take(u'曜')) in.take(u'日');
    in.skipBlanks();
    if (!in.take(u')')) return std::nullopt;
    in.skipBlanks();
    return weekday;
}

}  // namespace

QString FormatDateText(QStringView format, DateSerial date) {
    const CivilDate c = date.civil();
    QString out;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar ch = format[i];
        if (ch == u'"') {
            const qsizetype close = format.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? format.size() : close;
            out += format.sliced(i + 1, end - i - 1);
            i = close < 0 ? format.size() : close + 1;
            continue;
        }
        if (ch == u'/') {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        if (!isAsciiLetter(ch)) {
            out += ch;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < format.size() && format[end] == ch) ++end;
        const QStringView token = format.sliced(i, end - i);
        if (token == u"yyyy") out += QString::number(c.year).rightJustified(4, u'0');
        else if (token == u"mm") out += QString::number(c.month).rightJustified(2, u'0');
        else if (token == u"m") out += QString::number(c.month);
        else if (token == u"dd") out += QString::number(c.day).rightJustified(2, u'0');
        else if (token == u"d") out += QString::number(c.day);
        else if (token == u"ddd") out += weekdayName(date.weekday());
        else if (token == u"gg") out += eraOf(date).EraName;
        else if (token == u"e") out += QString::number(eraYearOf(date));
        else out += token;
        i = end;
    }
    return out;
}

std::optional<DateSerial> ParseDateText(QStringView text) {
    const QString folded = foldWidth(text);
    Scanner in(folded);
    in.skipBlanks();
    const Era* era = takeEra(in);
    if (!era && isAsciiLetter(in.peek())) return std::nullopt;  // a letter that names no era
    in.skipBlanks();

    // An era year has at most two digits: "H2019/5/1" is a slip, not 平成 2019.
    std::optional<int> year;
    if (era && in.take(u'元')) year = 1;
    else year = era ? in.number(1, 2) : in.number(4, 4);
    if (!year) return std::nullopt;
    in.skipBlanks();

    // The first separator decides the style; the others must follow it.
    QChar afterMonth;
    QChar afterDay;
    if (in.take(u'年')) {
        afterMonth = u'月';
        afterDay = u'日';
    } else if (in.take(u'/')) {
        afterMonth = u'/';
    } else if (in.take(u'.')) {
        afterMonth = u'.';
    } else if (in.take(u'-')) {
        afterMonth = u'-';
    } else {
        return std::nullopt;
    }
    in.skipBlanks();
    const std::optional<int> month = in.number(1, 2);
    if (!month) return std::nullopt;
    in.skipBlanks();
    if (!in.take(afterMonth)) return std::nullopt;
    in.skipBlanks();
    const std::optional<int> day = in.number(1, 2);
    if (!day) return std::nullopt;
    in.skipBlanks();
    if (!afterDay.isNull()) {
        if (!in.take(afterDay)) return std::nullopt;
        in.skipBlanks();
    }
    const std::optional<int> weekday = takeWeekday(in);
    if (!weekday) return std::nullopt;
    if (!in.atEnd()) return std::nullopt;

    std::optional<DateSerial> date;
    if (!era) {
        date = validDate(*year, *month, *day);
    } else if (*year >= 1) {
        date = validDate(westernYearOfEra(*era, *year), *month, *day);
        if (date && *date < era->EraFirstDay) date.reset();
    }
    // A weekday that does not fit the date makes the text no date at all.
    if (date && *weekday >= 0 && date->weekday() != *weekday) date.reset();
    return date;
}

Expected<DateSerial> ParseShortDate(QStringView text) {
    Scanner in(text);
    const std::optional<int> year = in.number(4, 4);
    std::optional<int> month;
    std::optional<int> day;
    if (year && in.take(u'/')) month = in.number(1, 2);
    if (month && in.take(u'/')) day = in.number(1, 2);
    if (day && in.atEnd()) {
        if (const std::optional<DateSerial> date = validDate(*year, *month, *day)) return *date;
    }
    return Error{QStringLiteral("'%1' は正しい日付ではありません").arg(text)};
}

}  // namespace mekuri
