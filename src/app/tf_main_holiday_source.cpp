// The holiday source: the holiday file, whose days are the holidays of every
// year, or the holiday law, which gives each year its own days and names.
// The choice changes the calendar's bold days at once and is kept in the
// settings file; the My Calendar page and the command line read it there.
#include "app/tf_main.h"

#include "platform/command_guard.h"
#include "platform/month_calendar.h"
#include "settings/ini_file.h"

#include <QAction>

namespace mekuri {

void TF_MAIN::setUpHolidaySourceFeature() {
    connectEntry("POP_KYUJITSU_FILE", &TF_MAIN::POP_KYUJITSU_FILEClick);
    connectEntry("POP_KYUJITSU_AUTO", &TF_MAIN::POP_KYUJITSU_AUTOClick);
}

void TF_MAIN::applyHolidaySource(HolidaySource source) {
    m_holidaySource = source;
    action(source == HolidaySource::Law ? "POP_KYUJITSU_AUTO" : "POP_KYUJITSU_FILE")->setChecked(true);
    m_calendar->refreshMonthInfo();
}

void TF_MAIN::chooseHolidaySource(HolidaySource source) {
    // Stored first: a choice the settings file did not take (a full disk, a
    // read-only file) is reported and the calendar and menu stay as they were.
    try {
        throwIfFailed(changeIniFile(Ini_File(), [source](IniFile& ini) { writeHolidaySource(ini, source); }));
    } catch (...) {
        applyHolidaySource(m_holidaySource);
        throw;
    }
    applyHolidaySource(source);
}

void TF_MAIN::POP_KYUJITSU_FILEClick() { chooseHolidaySource(HolidaySource::File); }

void TF_MAIN::POP_KYUJITSU_AUTOClick() { chooseHolidaySource(HolidaySource::Law); }

QString TF_MAIN::holidayNameSuffix(const QDate& date) const {
    if (m_holidaySource != HolidaySource::Law) return {};
    const QString name = lawHolidayName(date);
    return name.isEmpty() ? QString() : QStringLiteral("  ") + name;
}

}  // namespace mekuri
