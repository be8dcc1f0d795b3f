/*
 * Checks the date text layer by its results: FormatDateText turns a DateSerial into text from a
 * named format or a token string, ParseDateText reads many typed, pasted and copied forms back
 * into a DateSerial or nothing, and ParseShortDate accepts only the strict short form and reports
 * failure with an error message. Most tests are tables of named rows looped over, with the row
 * name streamed into each failure, so a failing row identifies itself. The round-trip test ties
 * the two directions together: every supported day, formatted in each listed format, must parse
 * back to the same serial.
 */
#include "dates/date_text.h"

#include <gtest/gtest.h>

#include <QString>

namespace mekuri {
namespace {

// Lets case tables name dates by civil year, month and day instead of by serial number.
DateSerial ymd(int y, int m, int d) { return DateSerial::fromCivil(y, m, d); }

// Parse tests compare ISO strings rather than DateSerial values, so a failing expectation prints a
// readable date on both sides.
std::string iso(DateSerial d) { return d.toQDate().toString(Qt::ISODate).toStdString(); }

// The rows use two dates: 1988-12-31, a Saturday late in an era, and 2019-05-01, a Wednesday that
// is the first day of an era. Between them they exercise era year 1, two-digit parts, zero
// padding, trailing spaces and the weekday suffix of each named format.
TEST(FormatDateText, NamedFormats) {
    struct Case {
        const char* name;
        QStringView format;
        DateSerial date;
        const char* expected;
    } const cases[] = {
        {"status ends with one space", FMT_WAREKI_STATUS, ymd(1988, 12, 31), "昭和 63 年 12 月 31 日 "},
        {"status 2019-05-01", FMT_WAREKI_STATUS, ymd(2019, 5, 1), "令和 1 年 5 月 1 日 "},
        {"spaced has no trailing space", FMT_WAREKI_SPACED, ymd(1988, 12, 31), "昭和 63 年 12 月 31 日"},
        {"wareki", FMT_WAREKI, ymd(1988, 12, 31), "昭和63年12月31日"},
        {"wareki first day of an era", FMT_WAREKI, ymd(2019, 5, 1), "令和1年5月1日"},
        {"wareki with Saturday", FMT_WAREKI_YOUBI, ymd(1988, 12, 31), "昭和63年12月31日(土)"},
        {"wareki with Wednesday", FMT_WAREKI_YOUBI, ymd(2019, 5, 1), "令和1年5月1日(水)"},
        {"seireki", FMT_SEIREKI, ymd(2019, 5, 1), "2019/5/1"},
        {"seireki two-digit parts", FMT_SEIREKI, ymd(1988, 12, 31), "1988/12/31"},
        {"seireki with Wednesday", FMT_SEIREKI_YOUBI, ymd(2019, 5, 1), "2019/5/1(水)"},
        {"seireki with Saturday", FMT_SEIREKI_YOUBI, ymd(1988, 12, 31), "1988/12/31(土)"},
        {"kinen", FMT_KINEN, ymd(2019, 5, 1), "2019/05/01"},
        {"file date", FMT_FILE_DATE, ymd(2019, 5, 1), "20190501"},
        {"short", FMT_SHORT, ymd(2019, 5, 1), "2019/05/01"},
        {"first supported day", FMT_WAREKI_YOUBI, ymd(1900, 1, 1), "明治33年1月1日(月)"},
        {"last supported day", FMT_WAREKI_YOUBI, ymd(2087, 12, 31), "令和69年12月31日(水)"},
    };
    // The expected UTF-8 literal is turned into a QString so the comparison uses the same string
    // type FormatDateText returns.
    for (const Case& c : cases) EXPECT_EQ(FormatDateText(c.format, c.date), QString::fromUtf8(c.expected)) << c.name;
}

// Every token string is applied to 2019-04-30. So "m/d" gives 4/30, while "dddd" is copied
// unchanged: a letter run is matched as a whole, and a run of four d's is not a token.
TEST(FormatDateText, TokenLanguage) {
    struct Case {
        const char* name;
        const char16_t* format;
        // A null-terminated UTF-16 literal, wrapped in QStringView in the loop below, so the
        // format can contain the Japanese characters directly.
        const char* expected;
    } const cases[] = {
        {"gge is gg then e", u"gge", "平成31"},
        {"quoted letters are literal", u"\"yyyy\"yyyy", "yyyy2019"},
        {"unclosed quote runs to the end", u"d\"日 dd", "30日 dd"},
        {"empty quotes vanish", u"m\"\"d", "430"},
        {"unknown runs are copied", u"yy yyyyy x ee", "yy yyyyy x ee"},
        {"other characters are copied", u"(d)-[m] ・", "(30)-[4] ・"},
        {"a run is taken whole", u"dddd", "dddd"},
        {"separator", u"m/d", "4/30"},
        {"empty format", u"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatDateText(QStringView(c.format), ymd(2019, 4, 30)), QString::fromUtf8(c.expected)) << c.name;
    }
}

// The seven days from 2019-05-05, a Sunday, step through the week, so index i of names must be the
// ddd output for 5 + i. This pins the weekday table to Sunday-first order.
TEST(FormatDateText, WeekdayNamesSundayFirst) {
    const char* names[] = {"日", "月", "火", "水", "木", "金", "土"};
    for (int i = 0; i < 7; ++i) {  // 2019-05-05 was a Sunday
        EXPECT_EQ(FormatDateText(u"ddd", ymd(2019, 5, 5 + i)), QString::fromUtf8(names[i]));
    }
}

// The first day of an era prints e = 1; the day before it the previous era.
TEST(FormatDateText, EraBoundaries) {
    // Each pair is the last day of one era and the first day of the next, from 1912 to 2019. The
    // second day of each pair must restart the era year at 1, and the first must still carry the
    // old era and its last year.
    struct Case {
        DateSerial date;
        const char* expected;
    } const cases[] = {
        {ymd(1912, 7, 29), "明治45年7月29日"}, {ymd(1912, 7, 30), "大正1年7月30日"},
        {ymd(1926, 12, 24), "大正15年12月24日"}, {ymd(1926, 12, 25), "昭和1年12月25日"},
        {ymd(1989, 1, 7), "昭和64年1月7日"},   {ymd(1989, 1, 8), "平成1年1月8日"},
        {ymd(2019, 4, 30), "平成31年4月30日"}, {ymd(2019, 5, 1), "令和1年5月1日"},
    };
    // FMT_WAREKI is used because it carries only era, year, month and day, so nothing else can
    // hide an era error.
    for (const Case& c : cases) EXPECT_EQ(FormatDateText(FMT_WAREKI, c.date), QString::fromUtf8(c.expected));
}

// FMT_FILE_DATE is the one named format left out of this list, so its output is not required to
// parse.
TEST(ParseDateText, RoundTripOfEveryFormatThatReadsBack) {
    const QStringView formats[] = {FMT_SEIREKI, FMT_KINEN,         FMT_SHORT,        FMT_WAREKI,
                                   FMT_WAREKI_SPACED, FMT_WAREKI_STATUS, FMT_WAREKI_YOUBI, FMT_SEIREKI_YOUBI};
    for (QStringView format : formats) {
        SCOPED_TRACE(format.toString().toStdString());
        // Exhaustive over the supported range. ASSERT inside the nested loop ends the whole test
        // at the first failing day, so a systematic fault prints one message rather than one per
        // day, and SCOPED_TRACE names the format involved.
        for (int s = kFirstSupportedDate.days(); s <= kLastSupportedDate.days(); ++s) {
            const QString text = FormatDateText(format, DateSerial(s));
            const std::optional<DateSerial> back = ParseDateText(text);
            ASSERT_TRUE(back.has_value()) << text.toStdString();
            ASSERT_EQ(back->days(), s) << text.toStdString();
        }
    }
}

// The parser's range is wider than the formatter's: 1899-12-31 and 2088-01-01 are accepted. An era
// year past the era's end counts on rather than being refused, so H32/1/1 is 2020-01-01. Leading
// zeros, full-width characters, era letters in either case, 元 for year 1, and blanks around the
// text or the parts are all accepted.
TEST(ParseDateText, AcceptedForms) {
    struct Case {
        const char* name;
        const char* text;
        DateSerial expected;
    } const cases[] = {
        {"western", "2019/5/1", ymd(2019, 5, 1)},
        {"western with leading zeros", "2019/02/28", ymd(2019, 2, 28)},
        {"western without leading zeros", "2019/2/28", ymd(2019, 2, 28)},
        {"leap day", "2020/2/29", ymd(2020, 2, 29)},
        {"outside the supported range still a date", "1899/12/31", ymd(1899, 12, 31)},
        {"far future", "2088/1/1", ymd(2088, 1, 1)},
        {"era letter", "H25/3/8", ymd(2013, 3, 8)},
        {"every era letter M", "M45/7/29", ymd(1912, 7, 29)},
        {"every era letter T", "T1/7/30", ymd(1912, 7, 30)},
        {"every era letter S", "S64/1/7", ymd(1989, 1, 7)},
        {"every era letter R", "R1/5/1", ymd(2019, 5, 1)},
        {"lower-case letter", "h25/3/8", ymd(2013, 3, 8)},
        {"era year with a leading zero", "H01/01/08", ymd(1989, 1, 8)},
        {"era name with slashes", "令和1/5/1", ymd(2019, 5, 1)},
        {"kanji form", "2019年5月1日", ymd(2019, 5, 1)},
        {"kanji era form", "平成25年3月8日", ymd(2013, 3, 8)},
        {"gannen", "令和元年5月1日", ymd(2019, 5, 1)},
        {"gannen with a letter", "H元/1/8", ymd(1989, 1, 8)},
        {"last day of heisei", "平成31年4月30日", ymd(2019, 4, 30)},
        {"after heisei's end by its numbering", "平成31年5月1日", ymd(2019, 5, 1)},
        {"letter past the era's end", "H32/1/1", ymd(2020, 1, 1)},
        {"showa 64 past its end", "S64/1/8", ymd(1989, 1, 8)},
        {"meiji first day", "M1/10/23", ymd(1868, 10, 23)},
        {"full-width digits", "２０１９/５/１", ymd(2019, 5, 1)},
        {"full-width separators", "２０１９／０５／０１", ymd(2019, 5, 1)},
        {"full-width letter", "Ｈ２５／３／８", ymd(2013, 3, 8)},
        {"full-width kanji form", "令和２年１２月３１日", ymd(2020, 12, 31)},
        {"blanks around", "  2019 / 5 / 1  ", ymd(2019, 5, 1)},
        {"tab and ideographic space", "\t2019/5/1\u3000", ymd(2019, 5, 1)},
        {"spaced era form", "昭和 63 年 12 月 31 日", ymd(1988, 12, 31)},
        {"blank after the letter", "H 25/3/8", ymd(2013, 3, 8)},
    };
    // The ASSERT guards the dereference of d on the next line; without it an empty result would be
    // read.
    for (const Case& c : cases) {
        const std::optional<DateSerial> d = ParseDateText(QString::fromUtf8(c.text));
        ASSERT_TRUE(d.has_value()) << c.name;
        EXPECT_EQ(iso(*d), iso(c.expected)) << c.name;
    }
}

// The rejected forms are impossible calendar days, western years that are not four digits or are
// 0000, wrong part counts, trailing text or a time of day, and unknown or doubled era letters.
// Also rejected are era year 0 and days before an era's first day. 1900/2/29 fails because 1900 is
// divisible by 100 but not by 400, so it has no leap day.
TEST(ParseDateText, RejectedTexts) {
    struct Case {
        const char* name;
        const char* text;
    } const cases[] = {
        {"empty", ""},
        {"blanks only", "   "},
        {"month 13", "2019/13/1"},
        {"month 0", "2019/0/1"},
        {"day 0", "2019/5/0"},
        {"30 February", "2019/2/30"},
        {"29 February of a common year", "2019/2/29"},
        {"29 February 1900", "1900/2/29"},
        {"31 April", "2019/4/31"},
        {"two-digit year", "19/5/1"},
        {"five-digit year", "20190/5/1"},
        {"year 0", "0000/1/1"},
        {"three-digit month", "2019/005/1"},
        {"two parts", "2019/5"},
        {"four parts", "2019/5/1/1"},
        {"bare number", "43586"},
        {"time of day", "2019/5/1 10:00"},
        {"trailing garbage", "2019/5/1x"},
        {"unknown letter", "X25/3/8"},
        {"two letters", "HH25/3/8"},
        {"era without year", "H/3/8"},
        {"era year 0", "H0/3/8"},
        {"before heisei's first day", "H1/1/7"},
        {"before reiwa's first day", "令和1年4月30日"},
        {"before meiji's first day", "M1/1/1"},
        {"gannen without era", "元年5月1日"},
        {"mixed styles", "2019年5/1"},
        {"kanji form without 日", "2019年5月1"},
        {"slash form with 日", "2019/5/1日"},
        {"unknown era name", "天保3年1月1日"},
        {"negative", "-2019/5/1"},
        {"decimal", "2019/5/1.5"},
        {"arabic-indic digits", "٢٠١٩/5/1"},
        {"circled digit", "2019/5/①"},
    };
    for (const Case& c : cases) EXPECT_FALSE(ParseDateText(QString::fromUtf8(c.text)).has_value()) << c.name;
}

// What the program itself copies and what people type or paste: weekday
// copies, dot and hyphen forms, full-width text, kanji numerals.
TEST(ParseDateText, CopiedAndTypedForms) {
    // These rows are the looser forms. A weekday in ASCII or full-width parentheses is accepted,
    // either as a bare name or written out, and only when it matches the date (see the next test).
    // Dots, hyphens, full-width forms and a minus sign work as separators. Kanji numerals use 十
    // for tens: 三十一 is 31, 十二 is 12, and 十 alone is 10. A western year is written digit by digit,
    // with 〇 as zero.
    struct Case {
        const char* name;
        const char* text;
        DateSerial expected;
    } const cases[] = {
        {"western copy with weekday", "2019/5/1(水)", ymd(2019, 5, 1)},
        {"era copy with weekday", "令和元年5月1日(水)", ymd(2019, 5, 1)},
        {"era copy as FMT_WAREKI_YOUBI writes it", "令和1年5月1日(水)", ymd(2019, 5, 1)},
        {"full-width parentheses", "2019/5/1（水）", ymd(2019, 5, 1)},
        {"weekday written out", "2019年5月1日(水曜日)", ymd(2019, 5, 1)},
        {"blank before the weekday", "1988/12/31 (土)", ymd(1988, 12, 31)},
        {"letter with dots", "R1.5.1", ymd(2019, 5, 1)},
        {"last day of heisei with dots", "H31.4.30", ymd(2019, 4, 30)},
        {"full-width dots", "Ｈ３１．４．３０", ymd(2019, 4, 30)},
        {"western with hyphens", "2019-05-01", ymd(2019, 5, 1)},
        {"western with dots", "2019.5.1", ymd(2019, 5, 1)},
        {"letter with hyphens", "R1-5-1", ymd(2019, 5, 1)},
        {"full-width hyphens", "２０１９－０５－０１", ymd(2019, 5, 1)},
        {"minus sign as hyphen", "2019−5−1", ymd(2019, 5, 1)},
        {"era name with dots", "平成31.4.30", ymd(2019, 4, 30)},
        {"kanji numerals", "令和元年五月一日", ymd(2019, 5, 1)},
        {"kanji numerals with ten", "平成三十一年四月三十日", ymd(2019, 4, 30)},
        {"kanji ten alone", "昭和六十三年十二月十日", ymd(1988, 12, 10)},
        {"kanji twenty", "令和二年二月二十日", ymd(2020, 2, 20)},
        {"kanji western year digit by digit", "二〇一九年五月一日", ymd(2019, 5, 1)},
        {"kanji numerals with weekday", "令和元年五月一日(水)", ymd(2019, 5, 1)},
    };
    // Same checking shape as AcceptedForms: the ASSERT protects the dereference, and the dates are
    // compared as ISO text.
    for (const Case& c : cases) {
        const std::optional<DateSerial> d = ParseDateText(QString::fromUtf8(c.text));
        ASSERT_TRUE(d.has_value()) << c.name;
        EXPECT_EQ(iso(*d), iso(c.expected)) << c.name;
    }
}

// The refused rows cover a weekday that disagrees with the date, broken or repeated parentheses,
// and text after the weekday. An era year of three or four digits is refused: R001 fails where H01
// is accepted. So are a text that mixes separators, and kanji numbers that are malformed or too
// large. 一九 is refused as a western year because a year needs four digits.
TEST(ParseDateText, RefusedCopiedAndTypedForms) {
    struct Case {
        const char* name;
        const char* text;
    } const cases[] = {
        {"weekday of another day", "2019/5/1(木)"},
        {"era copy with a wrong weekday", "令和元年5月1日(火)"},
        {"weekday without closing parenthesis", "2019/5/1(水"},
        {"empty parentheses", "2019/5/1()"},
        {"not a weekday", "2019/5/1(祝)"},
        {"weekday without parentheses", "2019/5/1水"},
        {"two weekdays", "2019/5/1(水)(水)"},
        {"text after the weekday", "2019/5/1(水)x"},
        {"era letter with a four-digit year", "H2019/5/1"},
        {"era name with a four-digit year", "平成2019年5月1日"},
        {"era letter with a three-digit year", "R001/5/1"},
        {"mixed separators", "2019-5/1"},
        {"dot then hyphen", "R1.5-1"},
        {"dot after 年", "2019年5.1"},
        {"trailing dot", "2019.5.1."},
        {"kanji numeral too large for a month", "2019年十三月1日"},
        {"two tens", "2019年5月十十日"},
        {"zero tens", "2019年5月〇十日"},
        {"kanji digits after ten-form", "2019年5月二十一二日"},
        {"hundred is not read", "令和元年五月百日"},
        {"kanji year too short for western", "一九年五月一日"},
    };
    for (const Case& c : cases) EXPECT_FALSE(ParseDateText(QString::fromUtf8(c.text)).has_value()) << c.name;
}

// ParseShortDate takes only ASCII digits with slashes and no surrounding blanks. A short year,
// full-width digits, an era letter or the kanji form all fail, as does a day that does not exist,
// such as 2019/02/29.
TEST(ParseShortDate, ReadsOnlyTheShortForm) {
    struct Case {
        const char* text;
        std::optional<DateSerial> expected;
    } const cases[] = {
        {"2019/05/01", ymd(2019, 5, 1)}, {"2019/5/1", ymd(2019, 5, 1)},  {"2020/02/29", ymd(2020, 2, 29)},
        {"2019/02/29", std::nullopt},    {"H31/04/30", std::nullopt},    {"2019年5月1日", std::nullopt},
        {" 2019/05/01", std::nullopt},   {"２０１９/05/01", std::nullopt}, {"2019/05/01 ", std::nullopt},
        {"", std::nullopt},              {"19/05/01", std::nullopt},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        // Expected<DateSerial> gives ok() and dereference on success, and error() with a message
        // on failure.
        const Expected<DateSerial> d = ParseShortDate(text);
        if (c.expected) {
            ASSERT_TRUE(d.ok()) << c.text;
            EXPECT_EQ(iso(*d), iso(*c.expected)) << c.text;
        } else {
            ASSERT_FALSE(d.ok()) << c.text;
            // The message must quote the input in single quotes: for "19/05/01" the error has to
            // contain '19/05/01', and for the empty input it has to contain ''.
            EXPECT_TRUE(d.error().contains(QStringLiteral("'%1'").arg(text))) << d.error().toStdString();
        }
    }
}

}  // namespace
}  // namespace mekuri
