// The holiday source: the stored choice, the law's days and names of a year,
// the page slots of a month, and what a yearless file gets wrong in a year.
#include "holidays/holiday_source.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <algorithm>

namespace mekuri {
namespace {

IniFile iniOf(const char* text) { return IniFile::parse(QString::fromUtf8(text)); }

TEST(HolidaySource, StoredChoice) {
    struct Case {
        const char* name;
        const char* ini;
        HolidaySource expected;
    } const cases[] = {
        {"nothing stored is the file", "", HolidaySource::File},
        {"0 is the file", "[KYUJITSU_MODE]\n0=0\n", HolidaySource::File},
        {"1 is the law", "[KYUJITSU_MODE]\n0=1\n", HolidaySource::Law},
        {"section names are case-blind", "[kyujitsu_mode]\n0=1\n", HolidaySource::Law},
        {"another number is the file", "[KYUJITSU_MODE]\n0=2\n", HolidaySource::File},
        {"an unreadable value is the file", "[KYUJITSU_MODE]\n0=law\n", HolidaySource::File},
    };
    for (const Case& c : cases) EXPECT_EQ(readHolidaySource(iniOf(c.ini)), c.expected) << c.name;

    IniFile ini;
    writeHolidaySource(ini, HolidaySource::Law);
    EXPECT_EQ(ini.readString(QStringLiteral("KYUJITSU_MODE"), QStringLiteral("0"), QString()), QStringLiteral("1"));
    writeHolidaySource(ini, HolidaySource::File);
    EXPECT_EQ(ini.readString(QStringLiteral("KYUJITSU_MODE"), QStringLiteral("0"), QString()), QStringLiteral("0"));
}

TEST(HolidaySource, NamesOfTheLawsDays) {
    struct Case {
        QDate date;
        const char16_t* name;  // empty: no holiday
    } const cases[] = {
        {{2027, 5, 3}, u"憲法記念日"},
        {{2026, 5, 6}, u"振替休日"},          // 5/3 fell on a Sunday
        {{2026, 9, 22}, u"国民の休日"},       // between 敬老の日 and 秋分の日
        {{2026, 9, 21}, u"敬老の日"},
        {{2019, 5, 1}, u"天皇の即位の日"},    // a one-off day by its own law
        {{2019, 4, 30}, u"国民の休日"},
        {{2020, 7, 24}, u"スポーツの日"},     // moved for the Games
        {{2021, 8, 9}, u"振替休日"},
        {{2019, 12, 23}, u""},                // no emperor's birthday in 2019
        {{2026, 9, 24}, u""},
        {{1947, 1, 1}, u""},                  // before the law
        {{2087, 1, 1}, u"元日"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(lawHolidayName(c.date), QString::fromUtf16(c.name)) << c.date.toString(Qt::ISODate).toStdString();
    }
}

TEST(HolidaySource, MonthMasksAndPageSlotsOfAYear) {
    EXPECT_EQ(lawBoldMask(2026, 9), (1u << 20) | (1u << 21) | (1u << 22));  // 21, 22, 23
    EXPECT_EQ(lawBoldMask(2027, 9), (1u << 19) | (1u << 22));               // 20, 23
    EXPECT_EQ(lawBoldMask(2026, 6), 0u);
    EXPECT_EQ(lawBoldMask(1920, 1), 0u);
    const std::array<qint32, 10> may2026{3, 4, 5, 6, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(lawHolidayRow(2026, 5), may2026);
    const std::array<qint32, 10> may2019{1, 2, 3, 4, 5, 6, 0, 0, 0, 0};
    EXPECT_EQ(lawHolidayRow(2019, 5), may2019);
}

TEST(HolidaySource, WhatTheShipped2027FileGetsWrongInOtherYears) {
    const HolidayLoad load = loadHolidayFile(test::shippedDataDir() + QStringLiteral("/horiday.txt"));
    ASSERT_FALSE(load.fault);
    EXPECT_TRUE(compareWithLaw(load.table, 2027).empty()) << "the file is the law's 2027";

    const HolidayDifference d2026 = compareWithLaw(load.table, 2026);
    auto has = [](const std::vector<QDate>& days, const QDate& d) {
        return std::find(days.begin(), days.end(), d) != days.end();
    };
    for (const QDate d : {QDate(2026, 5, 6), QDate(2026, 9, 21), QDate(2026, 9, 22)}) {
        EXPECT_TRUE(has(d2026.onlyByLaw, d)) << d.toString(Qt::ISODate).toStdString();
    }
    EXPECT_TRUE(has(d2026.onlyInFile, QDate(2026, 9, 20)));  // 2027's 敬老の日
    EXPECT_FALSE(has(d2026.onlyInFile, QDate(2026, 9, 23)));  // 秋分の日 in both years

    // The file's days of a year carry the law's name where the law knows them.
    const std::vector<Holiday> fileDays = holidaysOfYear(load.table, HolidaySource::File, 2026);
    ASSERT_FALSE(fileDays.empty());
    const auto sept20 = std::find_if(fileDays.begin(), fileDays.end(),
                                     [](const Holiday& h) { return h.date == QDate(2026, 9, 20); });
    ASSERT_NE(sept20, fileDays.end());
    EXPECT_TRUE(sept20->name.isEmpty());
    EXPECT_EQ(fileDays.front(), (Holiday{QDate(2026, 1, 1), QStringLiteral("元日")}));
    EXPECT_EQ(holidaysOfYear(load.table, HolidaySource::Law, 2026), lawHolidays(2026));
}

}  // namespace
}  // namespace mekuri
