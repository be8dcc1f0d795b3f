// "暦注を表示", the day tooltips and the 旧暦 month of "陰暦", through the real
// window offscreen.
#include "app/tf_main.h"

#include "app/scripted_dialogs.h"
#include "platform/month_calendar.h"
#include "settings/ini_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QHelpEvent>
#include <QMenu>
#include <QTest>
#include <QToolTip>

#include <memory>
#include <ostream>

// Lets googletest print a failing QString as quoted UTF-8 text instead of raw bytes, so mismatched
// Japanese readouts stay legible in the log.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace mekuri {
namespace {

// The expected strings in these tests are UTF-8 literals, and this turns each one into a QString
// for the comparisons.
QString u8(const char* text) { return QString::fromUtf8(text); }

class AlmanacWindowTest : public ::testing::Test {
protected:
    // The scripted dialog service is installed before any window exists, so every dialog the
    // window raises, even during construction, goes to m_dialogs instead of the screen. The
    // program folder is filled with the shipped files first.
    void SetUp() override {
        setDialogServiceForTesting(&m_dialogs);
        m_dir.installAllShipped();
    }
    // Kept apart from SetUp so a test can write mkri.ini before the window is built, as
    // SwitchIsReadAtStart does. The ASSERT_TRUE returns only from open, and the test itself
    // carries on.
    void open() {
        m_window = std::make_unique<TF_MAIN>(AppPaths::fromFolder(m_dir.dir()));
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    }
    // The window is destroyed first, while the scripted service is still installed. Anything it
    // does on destruction therefore still reaches m_dialogs.
    void TearDown() override {
        m_window.reset();
        setDialogServiceForTesting(nullptr);
    }

    MonthCalendar* calendar() const { return m_window->MonthCalendar1(); }
    // Selecting the date brings its month into view, and only then is the cell rectangle asked
    // for. An empty rectangle means the day has no visible cell.
    QRect showDay(const QDate& date) {
        calendar()->setSelectedDate(date);
        return calendar()->dayCellRect(date);
    }
    // Clicks the centre of the day's cell with the real mouse path and returns what the status
    // line reads afterwards.
    QString clickReadout(const QDate& date) {
        const QRect cell = showDay(date);
        EXPECT_FALSE(cell.isEmpty());
        QTest::mouseClick(calendar(), Qt::LeftButton, Qt::NoModifier, cell.center());
        return m_window->statusText();
    }
    // Selects the day, then pops up the edit menu before reading the POP_INREKI caption, so any
    // caption that is set when the menu is shown applies to that day. The menu is hidden again
    // before returning.
    QString inrekiCaption(const QDate& date) {
        showDay(date);
        QMenu* edit = m_window->menu("POP_EDIT_MN");
        edit->popup(m_window->mapToGlobal(QPoint(10, 10)));
        const QString caption = m_window->action("POP_INREKI")->text();
        edit->hide();
        return caption;
    }
    // Sends a synthetic tooltip help event with both the widget-relative and the global position.
    // An empty string means no tip became visible at that point.
    QString tooltipAt(const QPoint& pos) {
        QHelpEvent help(QEvent::ToolTip, pos, calendar()->mapToGlobal(pos));
        QCoreApplication::sendEvent(calendar(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    }
    // Reads key "0" of section REKICHU from the settings file on disk. A missing file loads as
    // empty, and an absent key comes back as an empty string.
    QString iniValue() {
        return IniFile::loadOrEmpty(m_dir.path(QStringLiteral("mkri.ini"))).value(u8("REKICHU"), u8("0")).value_or(QString());
    }

    test::ScriptedDialogs m_dialogs;
    test::TempProgramDir m_dir;
    std::unique_ptr<TF_MAIN> m_window;
};

// Besides the default readout and caption, this checks that showing the window, clicking a day and
// opening a menu create no settings file.
TEST_F(AlmanacWindowTest, OffByDefaultReadoutsAndSettingsFileAsBefore) {
    open();
    ASSERT_TRUE(m_window->action("POP_REKICHU")->isEnabled());
    EXPECT_FALSE(m_window->action("POP_REKICHU")->isChecked());
    EXPECT_EQ(m_window->action("POP_REKICHU")->text(), u8("暦注を表示"));
    EXPECT_EQ(clickReadout(QDate(2027, 2, 7)), u8("令和 9 年 2 月 7 日  未(ひつじ)"));
    EXPECT_EQ(inrekiCaption(QDate(2027, 2, 7)), u8("2月は 如月 きさらぎ"));
    EXPECT_FALSE(m_dir.exists(QStringLiteral("mkri.ini")));
}

TEST_F(AlmanacWindowTest, OnAddsTheNotesAndIsSaved) {
    open();
    // Triggering the checkable entry toggles it, and the new state is written to the file at once
    // as REKICHU 0=1.
    m_window->action("POP_REKICHU")->trigger();
    EXPECT_TRUE(m_window->action("POP_REKICHU")->isChecked());
    EXPECT_EQ(iniValue(), u8("1"));

    // Each case pairs a click readout with a menu caption. 2027-02-07 is the first day of the
    // lunar year. 2033-12-22 begins a leap 11th month, which shows as 閏 in both texts, while the
    // day before is still the 30th of the ordinary 11th month. 節分 and 冬至 show that seasonal notes
    // follow the lunar day.
    struct Case {
        QDate date;
        const char* readout;
        const char* caption;
    } const cases[] = {
        {QDate(2027, 2, 7), "令和 9 年 2 月 7 日  未(ひつじ)  旧1月1日 先勝", "2月は 如月 きさらぎ  旧暦では 睦月"},
        {QDate(2024, 2, 3), "令和 6 年 2 月 3 日  辰(たつ)  旧12月24日 大安 節分",
         "2月は 如月 きさらぎ  旧暦では 師走"},
        {QDate(2033, 12, 22), "令和 15 年 12 月 22 日  丑(うし)  旧閏11月1日 大安",
         "12月は 師走 しわす, しはす  旧暦では 閏霜月"},
        {QDate(2033, 12, 21), "令和 15 年 12 月 21 日  丑(うし)  旧11月30日 仏滅 冬至",
         "12月は 師走 しわす, しはす  旧暦では 霜月"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(clickReadout(c.date), u8(c.readout));
        EXPECT_EQ(inrekiCaption(c.date), u8(c.caption));
    }

    // A second trigger turns the notes off and writes 0 rather than removing the key. The readout
    // goes back to the plain form.
    m_window->action("POP_REKICHU")->trigger();
    EXPECT_EQ(iniValue(), u8("0"));
    EXPECT_EQ(clickReadout(QDate(2027, 2, 7)), u8("令和 9 年 2 月 7 日  未(ひつじ)"));
}

TEST_F(AlmanacWindowTest, SwitchIsReadAtStart) {
    // The file is written with CRLF line ends before the window exists, so only the reading done
    // at construction can turn the switch on.
    m_dir.write(QStringLiteral("mkri.ini"), "[REKICHU]\r\n0=1\r\n\r\n");
    open();
    EXPECT_TRUE(m_window->action("POP_REKICHU")->isChecked());
    EXPECT_EQ(clickReadout(QDate(2017, 2, 26)), u8("平成 29 年 2 月 26 日  酉(とり)  旧2月1日 友引"));
}

// Tooltips show whether or not the switch is on.
TEST_F(AlmanacWindowTest, DayTooltips) {
    open();
    const QRect cell = showDay(QDate(2027, 2, 7));
    ASSERT_FALSE(cell.isEmpty());
    // Outside the month blocks there is no day and no tip.
    EXPECT_EQ(tooltipAt(QPoint(1, 1)), QString());
    // A day's tip has the date on the first line and the lunar day with its note on the second. A
    // third line is added only when the day is a holiday.
    EXPECT_EQ(tooltipAt(cell.center()), u8("令和 9 年 2 月 7 日\n旧1月1日 先勝"));

    struct Case {
        QDate date;
        const char* tip;
    } const cases[] = {
        {QDate(2021, 2, 3), "令和 3 年 2 月 3 日\n旧12月22日 先負 立春"},
        {QDate(2027, 2, 11), "令和 9 年 2 月 11 日\n旧1月5日 大安\n建国記念の日"},
        // The file's days are bold in every year; the law knows no 1900 holiday.
        {QDate(1900, 1, 1), "明治 33 年 1 月 1 日\n旧12月1日 赤口\n休日"},
    };
    // These cases call dayTooltip directly instead of going through a help event. Each day is
    // shown first so its month is the one on screen.
    for (const Case& c : cases) {
        showDay(c.date);
        EXPECT_EQ(m_window->dayTooltip(DateSerial::fromQDate(c.date)), u8(c.tip));
    }
}

// Holiday names in the tooltip follow the bold days of either source.
TEST_F(AlmanacWindowTest, TooltipNamesTheBoldDaysHolidayOfItsOwnYear) {
    open();
    // section(u'\n', 2) returns the third line onward, which is just the holiday name, or an empty
    // string when the tip has only two lines.
    auto tipEnd = [this](const QDate& d) {
        showDay(d);
        return m_window->dayTooltip(DateSerial::fromQDate(d)).section(u'\n', 2);
    };
    // File mode (the shipped 2027 file): 2026-09-20 is bold but no holiday of
    // 2026; 2026-09-21 is 2026's 敬老の日 but not bold.
    EXPECT_EQ(tipEnd(QDate(2026, 9, 20)), QStringLiteral("休日"));
    EXPECT_EQ(tipEnd(QDate(2026, 9, 21)), QString());
    EXPECT_EQ(tipEnd(QDate(2026, 9, 23)), QStringLiteral("秋分の日"));

    // Switches the holiday source from the shipped file to computed holidays. The bold days and
    // their names then follow that year's own rules, including a day between two holidays and a
    // substitute holiday.
    m_window->action("POP_KYUJITSU_AUTO")->trigger();
    EXPECT_EQ(tipEnd(QDate(2026, 9, 20)), QString());
    EXPECT_EQ(tipEnd(QDate(2026, 9, 21)), QStringLiteral("敬老の日"));
    EXPECT_EQ(tipEnd(QDate(2026, 9, 22)), QStringLiteral("国民の休日"));
    EXPECT_EQ(tipEnd(QDate(2026, 5, 6)), QStringLiteral("振替休日"));

    // With both on, the readout names the holiday before the almanac notes.
    m_window->action("POP_REKICHU")->trigger();
    // The readout puts the holiday name before the lunar notes.
    EXPECT_EQ(clickReadout(QDate(2027, 2, 11)), u8("令和 9 年 2 月 11 日  未(ひつじ)  建国記念の日  旧1月5日 大安"));
}

}  // namespace
}  // namespace mekuri
