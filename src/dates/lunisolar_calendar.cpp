/*
 * Computes the traditional Japanese calendar for a date: the lunar month and day, 六曜, the solar
 * term and the 雑節 that fall on it, all as JST dates. Sun-longitude instants from astronomy.h
 * become JST days per year (YearTerms). New moons between consecutive months holding 冬至 are
 * numbered into a MonthRun with at most one leap month. Both tables are filled lazily, one slot
 * per year, by the process-wide Almanac, whose mutex guards both public lookups. The public
 * functions check the supported range first and then read from these caches.
 */
#include "dates/lunisolar_calendar.h"

#include "dates/astronomy.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <vector>

namespace mekuri {
namespace {

constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2087;
// The solar terms of the year before the first and after the last are
// needed for the months that straddle the range's ends.
constexpr int kFirstTermYear = kFirstYear - 1;
// One slot per year from 1899 through 2088: 2087 + 1 − 1899 + 1 = 190.
constexpr int kYearCount = kLastYear + 1 - kFirstTermYear + 1;

// Indices into YearTerms::terms, where index i is 15·i degrees counted from the spring equinox at
// 0°.
constexpr int kWinterSolstice = 18;  // 270°
constexpr int kSpringEquinox = 0;
constexpr int kAutumnEquinox = 12;
constexpr int kRisshun = 21;  // 315°

// Sun longitudes of the 雑節 that are not solar terms.
constexpr double kDoyoLongitudes[] = {297.0, 27.0, 117.0, 207.0};
constexpr double kNyubaiLongitude = 80.0;
constexpr double kHangeshoLongitude = 100.0;

struct YearTerms {
    std::array<DateSerial, 24> terms;  // by multiple of 15°
    std::array<DateSerial, 4> doyo;
    DateSerial nyubai;
    DateSerial hangesho;
};

struct LunarMonth {
    DateSerial start;
    int number = 0;
    bool leap = false;
};

// The months from one month 11 up to (not including) the next.
struct MonthRun {
    std::vector<LunarMonth> months;
    DateSerial end;
};

// Example: 315° gives March 20 + 319.6 days, about early February of the next year, so the
// subtraction brings it back to early February of year; 285° (小寒) lands near January 3. Every term
// of a year thus falls in that calendar year, which solarTermOn relies on.
DateSerial jstDateOfLongitude(double longitude, int year)
{
    // A first guess from the mean motion, counted from the March equinox;
    // longitudes past 冬至 come early in the year.
    double guess = astronomy::julianDay(year, 3, 20) + longitude / 360.0 * 365.2422;
    if (longitude > 270.0)
        guess -= 365.2422;
    return DateSerial(astronomy::jstDayOf(astronomy::sunLongitudeInstant(longitude, guess)));
}

YearTerms computeYearTerms(int year)
{
    YearTerms t;
    for (int i = 0; i < 24; ++i)
        t.terms[i] = jstDateOfLongitude(15.0 * i, year);
    for (int i = 0; i < 4; ++i)
        t.doyo[i] = jstDateOfLongitude(kDoyoLongitudes[i], year);
    t.nyubai = jstDateOfLongitude(kNyubaiLongitude, year);
    t.hangesho = jstDateOfLongitude(kHangeshoLongitude, year);
    return t;
}

class Almanac {
public:
    static Almanac& instance()
    {
        static Almanac almanac;
        return almanac;
    }

    // Returns a copy, so the caller holds no reference into the cache after the lock is released.
    YearTerms termsOf(int year)
    {
        std::lock_guard lock(m_mutex);
        return terms(year);
    }

    // The month holding date, with its first day; date must lie in range.
    LunarMonth monthOf(DateSerial date)
    {
        std::lock_guard lock(m_mutex);
        const int year = date.year();
        const MonthRun* run = &months(year);
        // A run holds the months from month 11 of year − 1 up to month 11 of year; a date on or
        // after that later month's start belongs to the next year's run.
        if (date >= run->end)
            run = &months(year + 1);
        // upper_bound finds the first month starting after date, and the one before it holds date.
        // This needs date not to lie before the run's first month, which the callers' range check
        // provides.
        auto it = std::upper_bound(run->months.begin(), run->months.end(), date,
                                   [](DateSerial d, const LunarMonth& m) { return d < m.start; });
        return *std::prev(it);
    }

private:
    const YearTerms& terms(int year)
    {
        auto& slot = m_terms[year - kFirstTermYear];
        if (!slot)
            slot = computeYearTerms(year);
        return *slot;
    }

    // The UT instant of the new moon that starts the month holding 冬至 of year.
    double month11NewMoon(int year)
    {
        // Steps back one month when the new moon nearest 21 December falls on a JST day after the
        // solstice, so the result is the last new moon on or before the solstice day.
        const DateSerial solstice = terms(year).terms[kWinterSolstice];
        const double solsticeJd = astronomy::julianDay(year, 12, 21);
        double moon = astronomy::newMoonNear(solsticeJd);
        if (DateSerial(astronomy::jstDayOf(moon)) > solstice)
            moon = astronomy::newMoonNear(moon - 29.53);
        return moon;
    }

    // The months that end with the month 11 of year.
    const MonthRun& months(int year)
    {
        auto& slot = m_runs[year - kFirstTermYear];
        if (slot)
            return *slot;

        // Collects each new moon's JST day from month 11 of the previous year until the next month
        // 11 begins, giving 12 or 13 months.
        double moon = month11NewMoon(year - 1);
        const DateSerial end(astronomy::jstDayOf(month11NewMoon(year)));
        MonthRun run;
        run.end = end;
        for (DateSerial start(astronomy::jstDayOf(moon)); start < end;
             moon = astronomy::newMoonNear(moon + 29.53), start = DateSerial(astronomy::jstDayOf(moon)))
            run.months.push_back({start, 0, false});

        // Principal terms are the even indices (0°, 30°, … 330°) of both years, which together
        // cover every month of the run.
        std::vector<DateSerial> principalTerms;
        for (int y : {year - 1, year})
            for (int i = 0; i < 24; i += 2)
                principalTerms.push_back(terms(y).terms[i]);
        auto holdsPrincipalTerm = [&](std::size_t i) {
            const DateSerial from = run.months[i].start;
            const DateSerial to = i + 1 < run.months.size() ? run.months[i + 1].start : end;
            return std::any_of(principalTerms.begin(), principalTerms.end(),
                               [&](DateSerial t) { return from <= t && t < to; });
        };

        // Only a 13-month run has a leap month: the first month after month 11 with no principal
        // term, which keeps the number of the month before it. Otherwise numbering goes 11, 12, 1,
        // 2 …, since 12 % 12 + 1 = 1.
        bool leapToPlace = run.months.size() == 13;
        int number = 11;
        for (std::size_t i = 0; i < run.months.size(); ++i) {
            if (i > 0 && leapToPlace && !holdsPrincipalTerm(i)) {
                run.months[i].leap = true;
                leapToPlace = false;
            } else if (i > 0) {
                number = number % 12 + 1;
            }
            run.months[i].number = number;
        }
        slot = std::move(run);
        return *slot;
    }

    std::mutex m_mutex;
    std::array<std::optional<YearTerms>, kYearCount> m_terms;
    std::array<std::optional<MonthRun>, kYearCount> m_runs;
};

bool inRange(DateSerial date) { return kFirstSupportedDate <= date && date <= kLastSupportedDate; }

}  // namespace

LunarDate lunarDateOf(DateSerial date)
{
    if (!inRange(date))
        return {};
    const LunarMonth month = Almanac::instance().monthOf(date);
    return {month.number, month.leap, date - month.start + 1};
}

std::optional<Rokuyo> rokuyoOf(DateSerial date)
{
    const LunarDate lunar = lunarDateOf(date);
    if (!lunar.ok())
        return std::nullopt;
    // Example: month 1, day 1 gives 2, which is 先勝; month 3, day 5 gives 8 % 6 = 2 as well.
    return Rokuyo((lunar.month + lunar.day) % 6);
}

QStringView rokuyoName(Rokuyo rokuyo)
{
    static const QStringView kNames[] = {u"大安", u"赤口", u"先勝", u"友引", u"先負", u"仏滅"};
    return kNames[int(rokuyo)];
}

std::optional<int> solarTermOn(DateSerial date)
{
    if (!inRange(date))
        return std::nullopt;
    // Terms are looked up by calendar year, since each year's 24 terms fall within it.
    const YearTerms terms = Almanac::instance().termsOf(date.year());
    const auto it = std::find(terms.terms.begin(), terms.terms.end(), date);
    if (it == terms.terms.end())
        return std::nullopt;
    return int(it - terms.terms.begin());
}

QStringView solarTermName(int index)
{
    static const QStringView kNames[] = {
        u"春分", u"清明", u"穀雨", u"立夏", u"小満", u"芒種", u"夏至", u"小暑",
        u"大暑", u"立秋", u"処暑", u"白露", u"秋分", u"寒露", u"霜降", u"立冬",
        u"小雪", u"大雪", u"冬至", u"小寒", u"大寒", u"立春", u"雨水", u"啓蟄"};
    return index >= 0 && index < 24 ? kNames[index] : QStringView();
}

QStringList zassetsuOn(DateSerial date)
{
    QStringList names;
    if (!inRange(date))
        return names;
    const YearTerms t = Almanac::instance().termsOf(date.year());
    const DateSerial risshun = t.terms[kRisshun];
    const DateSerial equinoxes[] = {t.terms[kSpringEquinox], t.terms[kAutumnEquinox]};
    auto add = [&](bool on, const char16_t* name) {
        if (on)
            names.append(QString::fromUtf16(name));
    };
    // Offsets count 立春 as day 1: 八十八夜 is day 88, so +87; 二百十日 is +209 and 二百二十日 is +219. Several
    // names can fall on one day, and they are appended in this order.
    add(date == risshun - 1, u"節分");
    add(std::any_of(std::begin(equinoxes), std::end(equinoxes), [&](DateSerial e) { return date == e - 3; }),
        u"彼岸入り");
    add(std::any_of(std::begin(equinoxes), std::end(equinoxes), [&](DateSerial e) { return date == e + 3; }),
        u"彼岸明け");
    // Counted with 立春 as day 1.
    add(date == risshun + 87, u"八十八夜");
    add(date == t.nyubai, u"入梅");
    add(date == t.hangesho, u"半夏生");
    // The 土用 longitudes 297°, 27°, 117° and 207° each lie 18° before 立春, 立夏, 立秋 and 立冬.
    add(std::find(t.doyo.begin(), t.doyo.end(), date) != t.doyo.end(), u"土用入り");
    add(date == risshun + 209, u"二百十日");
    add(date == risshun + 219, u"二百二十日");
    return names;
}

QStringView lunarMonthName(int month)
{
    static const QStringView kNames[] = {u"睦月", u"如月", u"弥生", u"卯月", u"皐月", u"水無月",
                                         u"文月", u"葉月", u"長月", u"神無月", u"霜月", u"師走"};
    return month >= 1 && month <= 12 ? kNames[month - 1] : QStringView();
}

QString lunarDateText(const LunarDate& date)
{
    // Example: day 1 of a leap fourth month gives 旧閏4月1日.
    return QStringLiteral("旧%1%2月%3日").arg(date.leap ? QStringLiteral("閏") : QString()).arg(date.month).arg(date.day);
}

QString almanacText(DateSerial date)
{
    const LunarDate lunar = lunarDateOf(date);
    if (!lunar.ok())
        return {};
    // rokuyoOf has a value here, since it returns nothing only on the same check lunarDateOf
    // already passed. A result might read "旧3月5日 先勝 春分".
    QStringList parts{lunarDateText(lunar), rokuyoName(*rokuyoOf(date)).toString()};
    if (const auto term = solarTermOn(date))
        parts.append(solarTermName(*term).toString());
    parts.append(zassetsuOn(date));
    return parts.join(u' ');
}

}  // namespace mekuri
