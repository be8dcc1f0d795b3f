// mekuri-cli date: run as a program, checked by exit code and output.
#include "cli/cli_runner.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QString>
#include <QStringList>

namespace {

using mekuri::test::CliRun;

// Prefixes the "date" subcommand, so each case lists only what follows it; for example,
// runCli({"parse", "H25/3/8"}) runs "mekuri-cli date parse H25/3/8".
CliRun runCli(const QStringList& args) {
    return mekuri::test::runMekuriCli(QStringList{QStringLiteral("date")} + args);
}

// Each case gives a format name, an ISO date and the exact stdout, including the trailing newline
// and any spaces the format puts before it, as in the status form's "日 \n".
TEST(CliDate, FormatPrintsTheNamedFormat) {
    struct Case {
        const char* format;
        const char* date;
        const char* expected;
    } const cases[] = {
        {"FMT_WAREKI_STATUS", "1988-12-31", "昭和 63 年 12 月 31 日 \n"},
        {"FMT_WAREKI_YOUBI", "1988-12-31", "昭和63年12月31日(土)\n"},
        {"FMT_SEIREKI", "2019-05-01", "2019/5/1\n"},
        {"FMT_FILE_DATE", "2019-05-01", "20190501\n"},
        {"FMT_SHORT", "2087-12-31", "2087/12/31\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli({QStringLiteral("format"), QString::fromUtf8(c.format), QString::fromUtf8(c.date)});
        // stderr is streamed only to explain a failing case; the exit code alone decides success.
        EXPECT_EQ(r.code, 0) << c.format << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), c.expected) << c.format;
    }
}

// The era form printed follows the date, not the era named in the input: 平成31年5月1日 comes out as
// 令和1年5月1日. 元年 prints as 1年. The 1000/1/1 case gets the ISO date alone, with no era form after it.
TEST(CliDate, ParsePrintsIsoAndEraForm) {
    struct Case {
        QStringList args;
        const char* expected;
    } const cases[] = {
        {{QStringLiteral("H25/3/8")}, "2013-03-08 平成25年3月8日\n"},
        {{QStringLiteral("令和元年5月1日")}, "2019-05-01 令和1年5月1日\n"},
        {{QStringLiteral("平成"), QStringLiteral("31"), QStringLiteral("年"), QStringLiteral("5"),
          QStringLiteral("月"), QStringLiteral("1"), QStringLiteral("日")},
         "2019-05-01 令和1年5月1日\n"},
        {{QStringLiteral("1000/1/1")}, "1000-01-01\n"},
    };
    for (const Case& c : cases) {
        // Appending the case's list keeps the split text as seven separate arguments, so parse
        // must join words it receives apart.
        const CliRun r = runCli(QStringList{QStringLiteral("parse")} + c.args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), c.expected);
    }
}

// Code 1 is for input the tool reads but refuses: a day that does not exist, a date before its
// era, a date outside the range, or a lunar range given backwards. Code 2 is for a malformed
// command line: an unknown format or subcommand, a date not in ISO form, or a missing operand. The
// range cases show 1899-12-31 and 2088-01-01 being refused.
TEST(CliDate, RefusalsAndUsageErrors) {
    struct Case {
        const char* name;
        QStringList args;
        int code;
    } const cases[] = {
        {"not a date", {QStringLiteral("parse"), QStringLiteral("2019/2/30")}, 1},
        {"before the era", {QStringLiteral("parse"), QStringLiteral("H1/1/7")}, 1},
        {"impossible day", {QStringLiteral("format"), QStringLiteral("FMT_SEIREKI"), QStringLiteral("2019-02-29")}, 1},
        {"outside the range", {QStringLiteral("format"), QStringLiteral("FMT_SEIREKI"), QStringLiteral("1899-12-31")}, 1},
        {"unknown format", {QStringLiteral("format"), QStringLiteral("FMT_NONE"), QStringLiteral("2019-05-01")}, 2},
        {"date not ISO", {QStringLiteral("format"), QStringLiteral("FMT_SEIREKI"), QStringLiteral("2019/5/1")}, 2},
        {"missing text", {QStringLiteral("parse")}, 2},
        {"lunar outside the range", {QStringLiteral("lunar"), QStringLiteral("2087-12-31"), QStringLiteral("2088-01-01")}, 1},
        {"lunar impossible day", {QStringLiteral("lunar"), QStringLiteral("2021-02-29")}, 1},
        {"lunar range backwards", {QStringLiteral("lunar"), QStringLiteral("2020-01-02"), QStringLiteral("2020-01-01")}, 1},
        {"lunar date not ISO", {QStringLiteral("lunar"), QStringLiteral("2020/1/1")}, 2},
        {"lunar without a date", {QStringLiteral("lunar")}, 2},
        {"no subcommand", {}, 2},
        {"unknown subcommand", {QStringLiteral("shift"), QStringLiteral("1")}, 2},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.name;
        // A refusal must print nothing to stdout, so no partial result is left for a caller who
        // reads stdout.
        EXPECT_TRUE(r.out.isEmpty()) << c.name;
        // The platform may add its own notes to stderr; ours start with the tool's name.
        EXPECT_TRUE(r.err.contains(QStringLiteral("mekuri-cli"))) << c.name;
    }
}

// One start date prints one line, and the same date given as start and end also prints one line.
// Otherwise every day from start to end inclusive gets a line of seven tab-separated fields, with
// "-" where a field is empty.
TEST(CliDate, LunarPrintsOneLineADay) {
    struct Case {
        QStringList args;
        const char* expected;
    } const cases[] = {
        {{QStringLiteral("2017-02-25"), QStringLiteral("2017-02-26")},
         "2017-02-25\t0\t1\t29\t大安\t-\t-\n"
         "2017-02-26\t0\t2\t1\t友引\t-\t-\n"},
        {{QStringLiteral("2033-12-21"), QStringLiteral("2033-12-22")},
         "2033-12-21\t0\t11\t30\t仏滅\t冬至\t-\n"
         "2033-12-22\t1\t11\t1\t大安\t-\t-\n"},
        {{QStringLiteral("2024-02-03")}, "2024-02-03\t0\t12\t24\t大安\t-\t節分\n"},
        {{QStringLiteral("2024-07-19"), QStringLiteral("2024-07-19")}, "2024-07-19\t0\t6\t14\t先勝\t-\t土用入り\n"},
    };
    for (const Case& c : cases) {
        const CliRun r = runCli(QStringList{QStringLiteral("lunar")} + c.args);
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), c.expected);
    }
}

TEST(CliDate, LunarWholeRange) {
    // These two dates are the widest span the tool accepts; one day either side is refused in
    // RefusalsAndUsageErrors.
    const CliRun r = runCli({QStringLiteral("lunar"), QStringLiteral("1900-01-01"), QStringLiteral("2087-12-31")});
    ASSERT_EQ(r.code, 0);
    // SkipEmptyParts drops the empty piece after the final newline, so the count equals the number
    // of printed days.
    const QStringList lines = r.out.split(u'\n', Qt::SkipEmptyParts);
    // The span is 188 years with 46 leap years (every fourth year from 1904 to 2084, since 1900 is
    // not a leap year), so 188 × 365 + 46 = 68666 lines.
    EXPECT_EQ(lines.size(), 68666);
    EXPECT_EQ(lines.front(), QStringLiteral("1900-01-01\t0\t12\t1\t赤口\t-\t-"));
    // Only the date of the last line is pinned, which shows that the range end is inclusive.
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("2087-12-31\t")));
}

}  // namespace
