#pragma once

// The traditional Japanese calendar (旧暦, the 天保暦 rules in use since
// 1844) and the almanac notes printed beside it: 六曜, the 二十四節気 and
// the 雑節, for every day from 1900-01-01 to 2087-12-31, in Japan standard
// time.
//
// Rules: a month begins on the date of a new moon. The 中気 (the Sun at a
// multiple of 30°) belong to the month whose dates hold their date. The
// month holding 冬至 is month 11; when thirteen months begin between two
// month-11 starts, the first of them holding no 中気 is a leap month and
// repeats the previous month's number. For 2033–2034 this gives 閏11月 from
// 2033-12-22, the reading the calendar publishers adopted.
//
// The astronomy (astronomy.h) runs once per year the first time a day of it
// is asked for and is kept; later lookups cost a binary search. Safe to call
// from several threads.

#include "dates/date_serial.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace mekuri {

struct LunarDate {
    int month = 0;  // 1..12 when ok()
    bool leap = false;
    int day = 0;    // 1..30 when ok()

    bool ok() const { return month > 0; }
    friend bool operator==(const LunarDate&, const LunarDate&) = default;
};

enum class Rokuyo { Taian, Shakku, Sensho, Tomobiki, Senbu, Butsumetsu };

// The 旧暦 date of a day; not ok() outside 1900-01-01..2087-12-31.
LunarDate lunarDateOf(DateSerial date);

// (month + day) mod 6 over 大安, 赤口, 先勝, 友引, 先負, 仏滅; a leap month
// counts with its own number. Empty outside the supported range.
std::optional<Rokuyo> rokuyoOf(DateSerial date);
QStringView rokuyoName(Rokuyo rokuyo);

// The solar term that begins on date, as the multiple of 15° of the Sun's
// longitude (0 春分, 1 清明, ..., 23 啓蟄); empty on other days and outside
// the supported range.
std::optional<int> solarTermOn(DateSerial date);
// 春分, 清明, 穀雨, ... for 0..23.
QStringView solarTermName(int index);

// The 雑節 of date in a fixed order (節分, 彼岸入り, 彼岸明け, 八十八夜,
// 入梅, 半夏生, 土用入り, 二百十日, 二百二十日); empty on other days.
QStringList zassetsuOn(DateSerial date);

// 睦月, 如月, ... 師走 for 1..12.
QStringView lunarMonthName(int month);

// "旧1月1日", "旧閏11月1日".
QString lunarDateText(const LunarDate& date);

// The day's notes joined by one blank: 旧暦 date, 六曜, then the solar term
// and the 雑節 if any ("旧1月1日 先勝 立春"); empty outside the range.
QString almanacText(DateSerial date);

}  // namespace mekuri
