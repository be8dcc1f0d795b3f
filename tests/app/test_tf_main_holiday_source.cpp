// The holiday source on a real main window offscreen: the two settings-menu
// entries, the bold days of each shown year, the holiday name in the readout,
// the choice kept across a restart, and the My Calendar page's red days.
#include "app/tf_main.h"

#include "app/scripted_dialogs.h"
#include "mycal/page_layout.h"
#include "platform/month_calendar.h"
#include "settings/ini_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QTest>

#include <memory>

namespace mekuri {
namespace {

using test::ScriptedDialogs;
using test::TempProgramDir;

// Each test gets its own temporary program folder and scripted dialogs. The tests read back what
// the dialogs recorded and never show them.
class HolidaySourceTest : public ::testing::Test {
protected:
    void SetUp() override { dir.installAllShipped(); }  // the 2027 holiday file

    // EXPECT is used rather than ASSERT because googletest allows ASSERT only in functions
    // returning void. If the window is never exposed, the test still gets the window and goes on,
    // with the failure recorded.
    std::unique_ptr<TF_MAIN> open() {
        auto w = std::make_unique<TF_MAIN>(AppPaths::fromFolder(dir.dir()));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // The fallback "(none)" comes back when the settings file or its entry is absent. That keeps
    // "never written" apart from a stored "0" for the file source.
    QString stored() const {
        return IniFile::loadOrEmpty(dir.path(QStringLiteral("mkri.ini")))
            .readString(QStringLiteral("KYUJITSU_MODE"), QStringLiteral("0"), QStringLiteral("(none)"));
    }
    // The date is selected first so the calendar moves to that month and year. The bold query is
    // then asked of the year actually on screen, which matters in law mode where each year has its
    // own days.
    static bool bold(TF_MAIN& w, const QDate& d) {
        w.MonthCalendar1()->setSelectedDate(d);
        return w.MonthCalendar1()->isDayBold(d);
    }
    // The click handler is called directly after selecting, so statusText() reflects the selected
    // date.
    static void click(TF_MAIN& w, const QDate& d) {
        w.MonthCalendar1()->setSelectedDate(d);
        w.MonthCalendar1Click();
    }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
};

TEST_F(HolidaySourceTest, FileIsTheDefaultAndItsDaysAreEveryYearsDays) {
    auto w = open();
    EXPECT_TRUE(w->action("POP_KYUJITSU_FILE")->isChecked());
    EXPECT_FALSE(w->action("POP_KYUJITSU_AUTO")->isChecked());
    EXPECT_TRUE(w->action("POP_KYUJITSU_AUTO")->isEnabled());
    // The file's days repeat in every year, so a day from the 2027 file is bold in 2026 as well.
    EXPECT_TRUE(bold(*w, QDate(2026, 9, 20))) << "the file's 2027 day, shown in 2026 too";
    // The next test shows this day is a law holiday in 2026; file mode still leaves it plain
    // because the file does not list it.
    EXPECT_FALSE(bold(*w, QDate(2026, 9, 21)));
    click(*w, QDate(2027, 5, 3));
    EXPECT_EQ(w->statusText(), QStringLiteral("令和 9 年 5 月 3 日  未(ひつじ)")) << "no name in file mode";
    w->close();
    // The window is closed before reading so any write made on closing would already be on disk.
    EXPECT_EQ(stored(), QStringLiteral("(none)")) << "nothing is written until the user chooses";
}

// The two blocks stand for two runs: the first window is destroyed at the end of its block before
// the second opens on the same folder.
TEST_F(HolidaySourceTest, LawGivesEachYearItsOwnDaysAndNamesAndIsKept) {
    {
        auto w = open();
        w->action("POP_KYUJITSU_AUTO")->trigger();
        EXPECT_TRUE(w->action("POP_KYUJITSU_AUTO")->isChecked());
        EXPECT_EQ(stored(), QStringLiteral("1")) << "written when chosen";
        EXPECT_TRUE(dialogs.messages.empty());

        for (const QDate d : {QDate(2026, 9, 21), QDate(2026, 9, 22), QDate(2026, 5, 6)}) {
            EXPECT_TRUE(bold(*w, d)) << d.toString(Qt::ISODate).toStdString();
        }
        EXPECT_FALSE(bold(*w, QDate(2026, 9, 20)));
        // Scrolled to the next year, the calendar shows that year's days.
        EXPECT_TRUE(bold(*w, QDate(2027, 9, 20)));
        EXPECT_FALSE(bold(*w, QDate(2027, 9, 21)));
        EXPECT_FALSE(bold(*w, QDate(1940, 1, 1))) << "no holidays before the law";

        click(*w, QDate(2027, 5, 3));
        EXPECT_EQ(w->statusText(), QStringLiteral("令和 9 年 5 月 3 日  未(ひつじ)  憲法記念日"));
        click(*w, QDate(2026, 9, 22));
        EXPECT_EQ(w->statusText(), QStringLiteral("令和 8 年 9 月 22 日  午(うま)  国民の休日"));
        click(*w, QDate(2027, 5, 7));
        EXPECT_EQ(w->statusText(), QStringLiteral("令和 9 年 5 月 7 日  未(ひつじ)")) << "no name on a working day";
        w->close();
    }
    {
        auto w = open();
        EXPECT_TRUE(w->action("POP_KYUJITSU_AUTO")->isChecked()) << "the choice survives a restart";
        EXPECT_TRUE(bold(*w, QDate(2026, 9, 21)));

        w->action("POP_KYUJITSU_FILE")->trigger();
        EXPECT_EQ(stored(), QStringLiteral("0"));
        EXPECT_FALSE(bold(*w, QDate(2026, 9, 21))) << "back to the file's days";
        EXPECT_TRUE(bold(*w, QDate(2026, 9, 20)));
        w->close();
    }
}

// The settings file is made read-only so saving the choice fails. Permissions are restored before
// any assertion, so an early ASSERT return cannot leave the file read-only.
TEST_F(HolidaySourceTest, AChoiceTheSettingsFileDoesNotTakeChangesNothing) {
    auto w = open();
    const QString ini = dir.path(QStringLiteral("mkri.ini"));
    // The file holds a single known entry, so the byte comparison at the end shows that nothing
    // was written or appended.
    dir.write(QStringLiteral("mkri.ini"), QByteArrayLiteral("[MENU]\r\n0=1\r\n"));
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    w->action("POP_KYUJITSU_AUTO")->trigger();
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(dialogs.messages.size(), 1u) << "the failed save is reported";
    // After the refused save, the menu check, the stored source and the bold days all stay on the
    // file source.
    EXPECT_TRUE(w->action("POP_KYUJITSU_FILE")->isChecked());
    EXPECT_EQ(w->holidaySource(), HolidaySource::File);
    EXPECT_TRUE(bold(*w, QDate(2026, 9, 20))) << "still the file's days";
    EXPECT_EQ(dir.read(QStringLiteral("mkri.ini")), QByteArrayLiteral("[MENU]\r\n0=1\r\n"));
    w->close();
}

// This test works on PageInputs directly, without a window, so only the table and the chosen
// source decide the red days.
TEST(HolidaySourcePage, TheLawsRedDaysOfThePagesOwnYear) {
    const HolidayLoad file = loadHolidayFile(test::shippedDataDir() + QStringLiteral("/horiday.txt"));
    ASSERT_FALSE(file.fault);
    PageInputs in;
    in.displayedDate = QDate(2026, 9, 1);
    setHolidays(in, file.table, HolidaySource::Law);
    // Law mode gives the three September 2026 holidays, padded with zeros up to the ten slots.
    const std::array<qint32, 10> september2026{21, 22, 23, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(in.holidays, september2026);
    EXPECT_EQ(in.holidaySlotCount, 10);

    setHolidays(in, file.table, HolidaySource::File);
    // rows appears to be indexed from zero by month, so index 8 is September, the month of
    // displayedDate.
    EXPECT_EQ(in.holidays, file.table.rows[8]) << "the file's row, whatever the year";
    EXPECT_EQ(in.holidaySlotCount, file.table.slotCount);
}

}  // namespace
}  // namespace mekuri
