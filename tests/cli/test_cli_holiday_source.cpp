// The holiday source on the command line: "holidays show" of a year from the
// law or the folder's file, and the file-mode page export that warns when the
// file's days are not the law's holidays of the exported year.
#include "support/test_support.h"

#include "cli/cli_runner.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

namespace {

using mekuri::test::CliRun;
using mekuri::test::runMekuriCli;
using mekuri::test::TempProgramDir;

// Prefixes "holidays show", so callers pass only the year and options.
CliRun show(const QStringList& args) { return runMekuriCli(QStringList{QStringLiteral("holidays"), QStringLiteral("show")} + args); }

// For 2019 the whole list is compared exactly: one "date<TAB>name" line per day, in date order. It
// includes the one-off days 2019-05-01 and 2019-10-22, the 国民の休日 days between holidays, and each
// 振替休日.
TEST(CliHolidaysShow, TheLawsMovedAndOneOffDays) {
    const CliRun r2019 = show({QStringLiteral("2019"), QStringLiteral("--holidays"), QStringLiteral("law")});
    ASSERT_EQ(r2019.code, 0) << r2019.err.toStdString();
    EXPECT_EQ(r2019.out, QStringLiteral("2019-01-01\t元日\n"
                                        "2019-01-14\t成人の日\n"
                                        "2019-02-11\t建国記念の日\n"
                                        "2019-03-21\t春分の日\n"
                                        "2019-04-29\t昭和の日\n"
                                        "2019-04-30\t国民の休日\n"
                                        "2019-05-01\t天皇の即位の日\n"
                                        "2019-05-02\t国民の休日\n"
                                        "2019-05-03\t憲法記念日\n"
                                        "2019-05-04\tみどりの日\n"
                                        "2019-05-05\tこどもの日\n"
                                        "2019-05-06\t振替休日\n"
                                        "2019-07-15\t海の日\n"
                                        "2019-08-11\t山の日\n"
                                        "2019-08-12\t振替休日\n"
                                        "2019-09-16\t敬老の日\n"
                                        "2019-09-23\t秋分の日\n"
                                        "2019-10-14\t体育の日\n"
                                        "2019-10-22\t即位礼正殿の儀\n"
                                        "2019-11-03\t文化の日\n"
                                        "2019-11-04\t振替休日\n"
                                        "2019-11-23\t勤労感謝の日\n"));

    // The Games moved 海の日, スポーツの日 and 山の日 in 2020 and 2021.
    const struct {
        const char* year;
        // Each entry must appear as a line that ends in a newline.
        QStringList lines;
        // Each entry is a date that must not appear anywhere in the output, with or without a
        // name.
        QStringList absent;
    } cases[] = {
        {"2020",
         {QStringLiteral("2020-07-23\t海の日"), QStringLiteral("2020-07-24\tスポーツの日"),
          QStringLiteral("2020-08-10\t山の日"), QStringLiteral("2020-02-24\t振替休日")},
         {QStringLiteral("2020-07-20"), QStringLiteral("2020-10-12"), QStringLiteral("2020-08-11")}},
        {"2021",
         {QStringLiteral("2021-07-22\t海の日"), QStringLiteral("2021-07-23\tスポーツの日"),
          QStringLiteral("2021-08-08\t山の日"), QStringLiteral("2021-08-09\t振替休日")},
         {QStringLiteral("2021-07-19"), QStringLiteral("2021-10-11"), QStringLiteral("2021-08-11")}},
    };
    for (const auto& c : cases) {
        const CliRun r = show({QString::fromLatin1(c.year), QStringLiteral("--holidays"), QStringLiteral("law")});
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        // Appending the newline makes each expected text match only up to a line's end, so a
        // longer name on that day would fail.
        for (const QString& line : c.lines) EXPECT_TRUE(r.out.contains(line + u'\n')) << line.toStdString();
        // Only the date text is searched, so any line for that day, whatever its name, fails the
        // check.
        for (const QString& day : c.absent) EXPECT_FALSE(r.out.contains(day)) << day.toStdString();
    }
}

// In file mode, the month and day pairs from the shipped file (HolidaysCheck shows 1: 1 11 and 9:
// 20 23) are applied to 2026. A pair that is a law holiday in 2026 takes the law's name, and one
// that is not prints with an empty name after the tab, like 2026-01-11. September's 20th is listed
// and the 21st is not.
TEST(CliHolidaysShow, FileModeListsTheFilesDaysAsThatYearsWithTheLawsNames) {
    TempProgramDir dir;
    dir.installAllShipped();  // the 2027 holiday file, no settings file: file mode
    const CliRun r = show({QStringLiteral("2026"), QStringLiteral("--dir"), dir.dir()});
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("2026-01-01\t元日\n2026-01-11\t\n"))) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("\n2026-09-20\t\n")));
    EXPECT_FALSE(r.out.contains(QStringLiteral("2026-09-21")));

    // The folder's stored choice is the default source.
    dir.write(QStringLiteral("mkri.ini"), QByteArrayLiteral("[KYUJITSU_MODE]\r\n0=1\r\n"));
    // With 0=1 under [KYUJITSU_MODE] and no --holidays option, the same command lists the law's
    // days, including the 21st to the 23rd of September that file mode lacked.
    const CliRun law = show({QStringLiteral("2026"), QStringLiteral("--dir"), dir.dir()});
    ASSERT_EQ(law.code, 0) << law.err.toStdString();
    EXPECT_TRUE(law.out.contains(QStringLiteral("\n2026-09-21\t敬老の日\n2026-09-22\t国民の休日\n2026-09-23\t秋分の日\n")));
}

TEST(CliHolidaysShow, RefusesBadUsage) {
    // Each line must exit 2: no year, the years 1899 and 2088 just outside the range, a --holidays
    // value other than law or the file, and --dir with no folder after it.
    for (const QStringList& args : {QStringList{}, QStringList{QStringLiteral("1899")}, QStringList{QStringLiteral("2088")},
                                    QStringList{QStringLiteral("2026"), QStringLiteral("--holidays"), QStringLiteral("both")},
                                    QStringList{QStringLiteral("2026"), QStringLiteral("--dir")}}) {
        EXPECT_EQ(show(args).code, 2) << args.join(u' ').toStdString();
    }
}

// A file-mode export of September 2026 still succeeds, but stderr gets exactly one warning line
// for 2026. It names the law holidays the file misses, with their names, and the file's days that
// are not law holidays, and it points to --holidays law.
TEST(CliPageHolidays, FileModeExportOfAnotherYearWarnsAndNamesTheDays) {
    TempProgramDir dir;
    dir.installAllShipped();
    dir.write(QStringLiteral("mkri.ini"), QByteArrayLiteral("[SETTEI]\r\nDisp=0\r\n"));
    const QString out = dir.path(QStringLiteral("p.png"));
    // The fixed options send every export to the same p.png with divisor 15; `more` is appended
    // after them.
    auto page = [&](const char* month, const QStringList& more = {}) {
        return runMekuriCli(QStringList{QStringLiteral("page"), QStringLiteral("--month"), QString::fromLatin1(month),
                                        QStringLiteral("--dir"), dir.dir(), QStringLiteral("--out"), out, QStringLiteral("--divisor"),
                                        QStringLiteral("15")} +
                            more);
    };
    const CliRun sept2026 = page("2026-09");
    ASSERT_EQ(sept2026.code, 0) << sept2026.err.toStdString();
    EXPECT_TRUE(sept2026.err.contains(QStringLiteral("warning: 2026:"))) << sept2026.err.toStdString();
    EXPECT_TRUE(sept2026.err.contains(QStringLiteral("2026-09-21 (敬老の日)")));
    EXPECT_TRUE(sept2026.err.contains(QStringLiteral("2026-09-22 (国民の休日)")));
    EXPECT_TRUE(sept2026.err.contains(QStringLiteral("2026-09-20 (not a holiday by law)")));
    EXPECT_TRUE(sept2026.err.contains(QStringLiteral("--holidays law")));
    EXPECT_EQ(sept2026.err.count(QStringLiteral("warning")), 1) << "one line for the year";

    // No warning appears for 2027, the year the shipped file was written for, or when --holidays
    // law is given. None appears for June 2026 either, even though 2026 differs from the file in
    // September, so the warning follows the exported month rather than the whole year.
    for (const auto& [month, more] : {std::pair{"2027-09", QStringList{}},
                                      std::pair{"2026-09", QStringList{QStringLiteral("--holidays"), QStringLiteral("law")}},
                                      std::pair{"2026-06", QStringList{}}}) {
        const CliRun r = page(month, more);
        ASSERT_EQ(r.code, 0) << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("warning"))) << month << " " << r.err.toStdString();
    }

    // In law mode a faulty holiday file does not stop the page.
    dir.write(QStringLiteral("horiday.txt"), QByteArrayLiteral("[HORIDAY]\r\n1=x\r\n"));
    // In file mode the faulty file makes the same export fail.
    EXPECT_NE(page("2026-09").code, 0);
    const CliRun law = page("2026-09", {QStringLiteral("--holidays"), QStringLiteral("law")});
    EXPECT_EQ(law.code, 0) << law.err.toStdString();
}

}  // namespace
