#pragma once

// Where the program takes its holidays from. The holiday file has no year:
// its days are the holidays of every year. The law, worked out by the
// holiday calculator, gives each year its own days and their names. The
// user chooses in the settings menu; the file is the default, and the
// choice is kept in section KYUJITSU_MODE, key "0" (0 file, 1 law).

#include "holidays/holiday_calculator.h"
#include "holidays/holiday_table.h"
#include "settings/ini_file.h"

#include <QDate>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace mekuri {

enum class HolidaySource { File = 0, Law = 1 };

inline const QString kHolidaySourceSection = QStringLiteral("KYUJITSU_MODE");

// The stored choice; anything but 1 (missing, unreadable, another number)
// is the file.
HolidaySource readHolidaySource(const IniFile& ini);
void writeHolidaySource(IniFile& ini, HolidaySource source);

// "file" or "law" as the command line spells them; nullopt for anything else.
std::optional<HolidaySource> holidaySourceFromName(const QString& name);

// The law's holidays of year in date order; none before the law (1948) or
// past the calculator's range. Worked out once per year and kept.
std::vector<Holiday> lawHolidays(int year);

// The bold-day mask of one month of one year by the law: bit d-1 for day d.
quint32 lawBoldMask(int year, int month);

// The law's name of date ("憲法記念日", "振替休日", "国民の休日"); empty when
// date is no holiday by the law.
QString lawHolidayName(const QDate& date);

// The page's holiday slots for one month of one year by the law (day numbers
// in date order, 0 for the unused slots).
std::array<qint32, 10> lawHolidayRow(int year, int month);

// The days of year the holiday file marks (its days of each month, taken as
// that year's) and the law does not, and the law's days the file does not
// mark, in date order: what a file-mode page of that year gets wrong.
struct HolidayDifference {
    std::vector<QDate> onlyInFile;
    std::vector<QDate> onlyByLaw;
    bool empty() const { return onlyInFile.empty() && onlyByLaw.empty(); }
};
HolidayDifference compareWithLaw(const HolidayTable& file, int year);

// The holidays of year as the program uses them from source: the law's with
// their names, or the file's days with the law's name where it has one.
std::vector<Holiday> holidaysOfYear(const HolidayTable& file, HolidaySource source, int year);

}  // namespace mekuri
