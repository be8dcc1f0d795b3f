/*
 * Keeps the user's choice of holiday source in the INI file and works out the law's holidays. The
 * law's holidays are cached per year behind a mutex, and month masks, names and page slot rows are
 * all derived from that list. For file mode, comparison and listing walk the file table's month
 * masks day by day against the year's real month lengths.
 */
#include "holidays/holiday_source.h"

#include <map>
#include <mutex>

namespace mekuri {

namespace {

const QString kKey = QStringLiteral("0");

// Days of date's month in a mask.
quint32 dayBit(const QDate& date) { return 1u << (date.day() - 1); }

}  // namespace

HolidaySource readHolidaySource(const IniFile& ini) {
    // A missing key reads as 0, so the file is the source.
    return ini.readInteger(kHolidaySourceSection, kKey, 0) == 1 ? HolidaySource::Law : HolidaySource::File;
}

void writeHolidaySource(IniFile& ini, HolidaySource source) {
    ini.writeInteger(kHolidaySourceSection, kKey, source == HolidaySource::Law ? 1 : 0);
}

std::optional<HolidaySource> holidaySourceFromName(const QString& name) {
    if (name == QStringLiteral("file")) return HolidaySource::File;
    if (name == QStringLiteral("law")) return HolidaySource::Law;
    return std::nullopt;
}

std::vector<Holiday> lawHolidays(int year) {
    // Pages are drawn on pool threads too: the kept years are shared.
    static std::mutex lock;
    static std::map<int, std::vector<Holiday>> years;
    // Years out of range return empty before the lock is taken and are never cached.
    if (year < kFirstHolidayYear || year > kLastHolidayYear) return {};
    const std::lock_guard<std::mutex> guard(lock);
    auto it = years.find(year);
    if (it == years.end()) {
        Expected<std::vector<Holiday>> days = calculateHolidays(year);
        // A failed calculation is cached as an empty year, so it is not retried.
        it = years.emplace(year, days.ok() ? std::move(days.value()) : std::vector<Holiday>{}).first;
    }
    return it->second;
}

quint32 lawBoldMask(int year, int month) {
    quint32 mask = 0;
    for (const Holiday& h : lawHolidays(year)) {
        if (h.date.month() == month) mask |= dayBit(h.date);
    }
    return mask;
}

QString lawHolidayName(const QDate& date) {
    if (!date.isValid()) return {};
    for (const Holiday& h : lawHolidays(date.year())) {
        if (h.date == date) return h.name;
    }
    return {};
}

// Fills at most ten slots, and any further holidays of the month are dropped.
std::array<qint32, 10> lawHolidayRow(int year, int month) {
    std::array<qint32, 10> row{};
    size_t slot = 0;
    for (const Holiday& h : lawHolidays(year)) {
        if (h.date.month() == month && slot < row.size()) row[slot++] = h.date.day();
    }
    return row;
}

HolidayDifference compareWithLaw(const HolidayTable& file, int year) {
    HolidayDifference diff;
    for (int month = 1; month <= 12; ++month) {
        const quint32 fromFile = file.boldMask(month);
        const quint32 byLaw = lawBoldMask(year, month);
        // Only days that exist in that month of year are checked, so a file mark on 2/29 is
        // ignored for 2023.
        const int days = QDate(year, month, 1).daysInMonth();
        for (int d = 1; d <= days; ++d) {
            const quint32 bit = 1u << (d - 1);
            if ((fromFile & bit) && !(byLaw & bit)) diff.onlyInFile.push_back(QDate(year, month, d));
            if ((byLaw & bit) && !(fromFile & bit)) diff.onlyByLaw.push_back(QDate(year, month, d));
        }
    }
    return diff;
}

// In file mode each marked day becomes a holiday of year, named by the law or left unnamed.
std::vector<Holiday> holidaysOfYear(const HolidayTable& file, HolidaySource source, int year) {
    if (source == HolidaySource::Law) return lawHolidays(year);
    std::vector<Holiday> out;
    for (int month = 1; month <= 12; ++month) {
        const quint32 mask = file.boldMask(month);
        const int days = QDate(year, month, 1).daysInMonth();
        for (int d = 1; d <= days; ++d) {
            if (!(mask & (1u << (d - 1)))) continue;
            const QDate date(year, month, d);
            out.push_back(Holiday{date, lawHolidayName(date)});
        }
    }
    return out;
}

}  // namespace mekuri
