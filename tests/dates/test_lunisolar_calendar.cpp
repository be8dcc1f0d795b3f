/*
 * Checks the lunisolar layer. lunarDateOf gives the month, leap flag and day for a DateSerial,
 * rokuyoOf and rokuyoName give the six-day label, solarTermOn and zassetsuOn give the term and the
 * seasonal day names, and almanacText and lunarDateText build display strings. The tests check
 * published dates, then walk every supported day for internal consistency. They then compare
 * new-moon, term and seasonal dates with instants from test::readGoldenInstants, turned into
 * Japan-time dates. One day past either end of the range, every query returns empty.
 */
#include "dates/lunisolar_calendar.h"

#include "dates/lunar_golden.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>
#include <ctime>
#include <cstdio>

namespace mekuri {
namespace {

DateSerial day(int y, int m, int d) { return DateSerial::fromCivil(y, m, d); }
std::string iso(DateSerial d) { return d.toQDate().toString(Qt::ISODate).toStdString(); }

// One published date: the civil date, then the expected lunar month, leap flag, lunar day and
// rokuyo name.
struct LunarCase {
    const char* name;
    int y, m, d;
    int month;
    bool leap;
    int lunarDay;
    const char* rokuyo;
};

// Published 旧暦 dates, and the cases that short lunar series get wrong.
const LunarCase kLunarCases[] = {
    {"new moon a minute before midnight starts the month that day", 2017, 2, 26, 2, false, 1, "友引"},
    {"day before it is the last of month 1", 2017, 2, 25, 1, false, 29, "大安"},
    {"2033: leap 11 from 22 December", 2033, 12, 22, 11, true, 1, "大安"},
    {"2033: day before is the last of the ordinary month 11", 2033, 12, 21, 11, false, 30, "仏滅"},
    {"2034 new year after the leap 11", 2034, 2, 19, 1, false, 1, "先勝"},
    {"2034: month 12 follows the leap 11", 2034, 1, 20, 12, false, 1, "赤口"},
    {"2033: month 8 without a principal term is not leap", 2033, 8, 25, 8, false, 1, "友引"},
    {"2023 leap 2", 2023, 3, 22, 2, true, 1, "友引"},
    {"2023 month 3 after the leap 2", 2023, 4, 20, 3, false, 1, "先負"},
    {"2020 leap 4", 2020, 5, 23, 4, true, 1, "仏滅"},
    {"2025 leap 6", 2025, 7, 25, 6, true, 1, "赤口"},
    {"2027 new year", 2027, 2, 7, 1, false, 1, "先勝"},
    {"2024 new year", 2024, 2, 10, 1, false, 1, "先勝"},
    {"2025 new year", 2025, 1, 29, 1, false, 1, "先勝"},
    {"2017 leap 5", 2017, 6, 24, 5, true, 1, "大安"},
    {"2014 leap 9", 2014, 10, 24, 9, true, 1, "先負"},
    {"2012 leap 3", 2012, 4, 21, 3, true, 1, "先負"},
    {"first supported day", 1900, 1, 1, 12, false, 1, "赤口"},
};

TEST(LunisolarCalendar, KnownDates) {
    for (const LunarCase& c : kLunarCases) {
        SCOPED_TRACE(c.name);
        const DateSerial date = day(c.y, c.m, c.d);
        const LunarDate lunar = lunarDateOf(date);
        EXPECT_EQ(lunar, (LunarDate{c.month, c.leap, c.lunarDay})) << iso(date) << " gave " << lunar.month
                                                                   << (lunar.leap ? "L" : "") << "/" << lunar.day;
        // The ASSERT guards the dereference of rokuyoOf's optional result on the next line.
        ASSERT_TRUE(rokuyoOf(date));
        EXPECT_EQ(rokuyoName(*rokuyoOf(date)), QString::fromUtf8(c.rokuyo));
    }
}

TEST(LunisolarCalendar, OutsideTheRangeIsEmpty) {
    for (DateSerial date : {day(1899, 12, 31), day(2088, 1, 1)}) {
        EXPECT_FALSE(lunarDateOf(date).ok());
        EXPECT_FALSE(rokuyoOf(date));
        EXPECT_FALSE(solarTermOn(date));
        EXPECT_TRUE(zassetsuOn(date).isEmpty());
        EXPECT_TRUE(almanacText(date).isEmpty());
    }
}

// Every day of the range: days count up by one within a month, months have
// 29 or 30 days and follow each other, leap months repeat the number
// before them and come at most once a year.
TEST(LunisolarCalendar, WholeRangeIsConsistent) {
    // monthLength is seeded with the day number already reached, so it counts the whole month. The
    // check at 442 skips the first month, because its start may lie before the range and its
    // length would be wrong.
    LunarDate previous = lunarDateOf(kFirstSupportedDate);
    int monthLength = previous.day;
    int leapMonths = 0;
    for (DateSerial date = kFirstSupportedDate + 1; date <= kLastSupportedDate; date = date + 1) {
        const LunarDate lunar = lunarDateOf(date);
        ASSERT_TRUE(lunar.ok()) << iso(date);
        if (lunar.day != 1) {
            ASSERT_EQ(lunar.day, previous.day + 1) << iso(date);
            ASSERT_EQ(lunar.month, previous.month) << iso(date);
            ASSERT_EQ(lunar.leap, previous.leap) << iso(date);
            ++monthLength;
            previous = lunar;
            continue;
        }
        // date - monthLength is the day the month just ended began. When that day is
        // kFirstSupportedDate, nothing proves the month did not start earlier, so its length is
        // not checked.
        if (date - monthLength > kFirstSupportedDate) {
            ASSERT_TRUE(monthLength == 29 || monthLength == 30) << iso(date) << " " << monthLength;
        }
        monthLength = 1;
        // A leap month must repeat the previous month number, and the previous month must not
        // itself be leap, so two leap months never follow each other.
        if (lunar.leap) {
            ++leapMonths;
            ASSERT_EQ(lunar.month, previous.month) << iso(date);
            ASSERT_FALSE(previous.leap) << iso(date);
        } else {
            // Ordinary months advance by one and wrap: 11 % 12 + 1 = 12, and 12 % 12 + 1 = 1.
            ASSERT_EQ(lunar.month, previous.month % 12 + 1) << iso(date);
        }
        previous = lunar;
    }
    // 7 leap months in 19 years: about 69 in 188 years.
    EXPECT_GE(leapMonths, 67);
    EXPECT_LE(leapMonths, 71);
}

// An empty term means no solar term that day. Several seasonal day names would be joined with
// commas, so the expected text has to list all of them.
TEST(LunisolarCalendar, SolarTermsAndZassetsu) {
    struct Case {
        int y, m, d;
        const char* term;  // "" for none
        const char* zassetsu;
    } const cases[] = {
        {2024, 3, 20, "春分", ""},
        {2023, 3, 21, "春分", ""},
        {2024, 6, 21, "夏至", ""},
        {2024, 12, 21, "冬至", ""},
        {2021, 2, 2, "", "節分"},
        {2021, 2, 3, "立春", ""},
        {2025, 2, 2, "", "節分"},
        {2024, 2, 3, "", "節分"},
        {2024, 3, 17, "", "彼岸入り"},
        {2024, 3, 23, "", "彼岸明け"},
        {2024, 9, 19, "", "彼岸入り"},
        {2024, 9, 25, "", "彼岸明け"},
        {2024, 5, 1, "", "八十八夜"},
        {2024, 6, 10, "", "入梅"},
        {2024, 7, 1, "", "半夏生"},
        {2024, 1, 18, "", "土用入り"},
        {2024, 4, 16, "", "土用入り"},
        {2024, 7, 19, "", "土用入り"},
        {2024, 10, 20, "", "土用入り"},
        {2024, 8, 31, "", "二百十日"},
        {2024, 9, 10, "", "二百二十日"},
        {2024, 3, 19, "", ""},
        {2017, 3, 5, "啓蟄", ""},
    };
    for (const Case& c : cases) {
        const DateSerial date = day(c.y, c.m, c.d);
        SCOPED_TRACE(iso(date));
        const auto term = solarTermOn(date);
        EXPECT_EQ(term ? solarTermName(*term).toString() : QString(), QString::fromUtf8(c.term));
        EXPECT_EQ(zassetsuOn(date).join(u','), QString::fromUtf8(c.zassetsu));
    }
}

// Each year has all 24 solar terms, in order, each 14 to 16 days apart.
TEST(LunisolarCalendar, TwentyFourTermsAYear) {
    // Walks each civil year from 1900 to 2087 day by day. Consecutive terms must be 14 to 16 days
    // apart, and their index must rise by one modulo 24, so 23 is followed by 0. last is only read
    // once found is non-empty.
    for (int year = 1900; year <= 2087; ++year) {
        std::vector<int> found;
        DateSerial last;
        for (DateSerial date = day(year, 1, 1); date <= day(year, 12, 31); date = date + 1) {
            if (const auto term = solarTermOn(date)) {
                if (!found.empty()) {
                    ASSERT_GE(date - last, 14) << iso(date);
                    ASSERT_LE(date - last, 16) << iso(date);
                    ASSERT_EQ(*term, (found.back() + 1) % 24) << iso(date);
                }
                found.push_back(*term);
                last = date;
            }
        }
        ASSERT_EQ(found.size(), 24u) << year;
        EXPECT_EQ(found.front(), 19) << year;  // 小寒
    }
}

// Every new-moon date and every solar-term and 雑節 date of the range against
// the dates of libnova's instants. An instant within two minutes of a
// midnight in Japan decides nothing (the theories and ΔT are not that sure).
TEST(LunisolarCalendar, AgreesWithLibnovaDates) {
    const auto golden = test::readGoldenInstants();
    ASSERT_GT(golden.size(), 8000u);
    int newMoons = 0, checked = 0, undecided = 0;
    for (const auto& g : golden) {
        // Adding 9/24 of a day moves the UT instant to Japan time before flooring, so the date
        // changes at Japan's midnight.
        const DateSerial date(int(std::floor(g.jdUt - 2415018.5 + 9.0 / 24)));
        if (date < kFirstSupportedDate || date > kLastSupportedDate)
            continue;
        // The new moon is counted before the two-minute skip, so the total at 553 includes the
        // undecided instants.
        newMoons += g.newMoon;
        if (test::minutesFromJstMidnight(g.jdUt) < 2) {
            ++undecided;
            continue;
        }
        ++checked;
        SCOPED_TRACE(iso(date));
        if (g.newMoon) {
            EXPECT_EQ(lunarDateOf(date).day, 1);
        } else if (std::fmod(g.sunLongitude, 15) == 0) {
            EXPECT_EQ(solarTermOn(date), int(g.sunLongitude / 15));
        } else {
            const QString name = g.sunLongitude == 80    ? QStringLiteral("入梅")
                                 : g.sunLongitude == 100 ? QStringLiteral("半夏生")
                                                         : QStringLiteral("土用入り");
            EXPECT_TRUE(zassetsuOn(date).contains(name)) << g.sunLongitude;
        }
    }
    // And no month begins on a day without a new moon.
    int firstDays = 0;
    // Each day 1 in the range must match one golden new moon, so equality rules out a month that
    // begins on a day without a new moon.
    for (DateSerial date = kFirstSupportedDate; date <= kLastSupportedDate; date = date + 1)
        firstDays += lunarDateOf(date).day == 1;
    EXPECT_EQ(firstDays, newMoons);
    std::printf("%d dates checked, %d instants within two minutes of midnight\n", checked, undecided);
}

TEST(LunisolarCalendar, Texts) {
    EXPECT_EQ(almanacText(day(2027, 2, 7)), QStringLiteral("旧1月1日 先勝"));
    EXPECT_EQ(lunarDateText({11, true, 1}), QStringLiteral("旧閏11月1日"));
    // section(u' ', 2) takes the third space-separated field of the almanac text, which must be
    // the term name on a day that has a solar term.
    EXPECT_EQ(almanacText(day(2021, 2, 3)).section(u' ', 2), QStringLiteral("立春"));
    EXPECT_EQ(lunarMonthName(1), QStringLiteral("睦月"));
    EXPECT_EQ(lunarMonthName(12), QStringLiteral("師走"));
    // Month 13 is out of range and yields an empty name rather than failing.
    EXPECT_TRUE(lunarMonthName(13).isEmpty());
}

}  // namespace
}  // namespace mekuri
