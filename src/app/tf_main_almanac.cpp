// The traditional calendar where the user looks: "暦注を表示" in the
// settings menu adds the 旧暦 date, 六曜, 節気 and 雑節 to the click readout
// and the 旧暦 month to the "陰暦" entry; every day of the calendar has a
// tooltip with them. The switch is off by default; off, the readouts are
// exactly as without it and the settings file is never written.
#include "app/tf_main.h"

#include "dates/date_text.h"
#include "dates/lunisolar_calendar.h"
#include "holidays/holiday_source.h"
#include "platform/month_calendar.h"

#include <QAction>
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>

namespace mekuri {

namespace {

// Shows a day's tooltip for the day under the pointer.
class DayTooltips : public QObject {
public:
    DayTooltips(const TF_MAIN& window, MonthCalendar* calendar) : QObject(calendar), m_window(window) {
        calendar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip) return false;
        auto* calendar = static_cast<MonthCalendar*>(watched);
        auto* help = static_cast<QHelpEvent*>(event);
        const QDate date = dayAt(*calendar, help->pos());
        if (date.isValid()) {
            QToolTip::showText(help->globalPos(), m_window.dayTooltip(DateSerial::fromQDate(date)), calendar,
                               calendar->dayCellRect(date));
        } else {
            QToolTip::hideText();
        }
        return true;
    }

private:
    // The shown day whose cell holds pos: the visible months and the
    // neighbouring days drawn before and after them.
    static QDate dayAt(const MonthCalendar& calendar, const QPoint& pos) {
        const QDate first = calendar.firstVisibleMonth().addDays(-7);
        const QDate last = calendar.firstVisibleMonth().addMonths(calendar.visibleMonthCount()).addDays(14);
        for (QDate d = first; d <= last; d = d.addDays(1)) {
            if (calendar.dayCellRect(d).contains(pos)) return d;
        }
        return {};
    }

    const TF_MAIN& m_window;
};

}  // namespace

void TF_MAIN::setUpAlmanacFeature() {
    connectEntry("POP_REKICHU", &TF_MAIN::POP_REKICHUClick);
    new DayTooltips(*this, MonthCalendar1());
}

void TF_MAIN::POP_REKICHUClick() { toggleStoredFlag("POP_REKICHU", QStringLiteral("REKICHU")); }

QString TF_MAIN::almanacReadout(DateSerial date) const {
    if (!action("POP_REKICHU")->isChecked()) return {};
    return QStringLiteral("  ") + almanacText(date);
}

QString TF_MAIN::almanacMonthCaption(DateSerial date) const {
    const LunarDate lunar = lunarDateOf(date);
    if (!action("POP_REKICHU")->isChecked() || !lunar.ok()) return {};
    return QStringLiteral("  旧暦では ") + (lunar.leap ? QStringLiteral("閏") : QString()) +
           lunarMonthName(lunar.month).toString();
}

QString TF_MAIN::dayTooltip(DateSerial date) const {
    QString tip = FormatDateText(FMT_WAREKI_SPACED, date);
    const QString notes = almanacText(date);
    if (!notes.isEmpty()) tip += u'\n' + notes;
    // A bold day that is a national holiday of its own year is named,
    // whichever source draws the bold days; one the law does not know (a day
    // off the user wrote into the holiday file) is just a holiday.
    if (MonthCalendar1()->isDayBold(date.toQDate())) {
        const QString name = lawHolidayName(date.toQDate());
        tip += u'\n' + (name.isEmpty() ? QStringLiteral("休日") : name);
    }
    return tip;
}

}  // namespace mekuri
