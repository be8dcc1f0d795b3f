// The click readout, the day count and the date tools of the main window,
// driven through the real window offscreen with scripted dialogs.
#include "app/tf_main.h"

#include "platform/dialogs.h"
#include "platform/month_calendar.h"
#include "settings/ini_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QTest>
#include <QToolButton>

#include <deque>
#include <memory>
#include <ostream>

// Readable failure output for the Japanese texts.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace mekuri {
namespace {

// Answers prompts from a script and records every message.
class ScriptedDialogs : public DialogService {
public:
    // One record per inputQuery call, kept so a test can check the caption, the prompt text and
    // the initial value the window offered.
    struct Prompt {
        QString caption;
        QString prompt;
        QString initial;
    };
    // Answers are taken from the front, one per prompt. A test that queues too few gets a failure
    // from inputQuery, and chooseWithAnswer fails if any answer is left unused.
    std::deque<std::optional<QString>> answers;  // nullopt: Cancel
    std::vector<Prompt> prompts;
    QStringList warnings;
    QStringList informations;
    QStringList errors;

    // Sums all three message lists, so one number shows either that no box appeared (0) or that
    // exactly one did (1).
    int messageCount() const { return int(warnings.size() + informations.size() + errors.size()); }

    void warning(const QString& text) override { warnings.append(text); }
    void information(const QString& text) override { informations.append(text); }
    void error(const QString& text) override { errors.append(text); }
    // No tested entry may ask for a confirmation. If one does, the test fails and the window gets
    // No, so the rest of the test still runs.
    Answer confirm(const QString&, bool, MessageIcon) override {
        ADD_FAILURE() << "unexpected confirmation";
        return Answer::No;
    }
    // The prompt is recorded before the queue is checked, so an unexpected prompt still shows up
    // in prompts. With an empty queue it fails the test and answers as if Cancel was pressed.
    std::optional<QString> inputQuery(const QString& caption, const QString& prompt,
                                      const QString& initial) override {
        prompts.push_back({caption, prompt, initial});
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected prompt " << caption.toStdString();
            return std::nullopt;
        }
        std::optional<QString> a = answers.front();
        answers.pop_front();
        return a;
    }
    // Colour and file dialogs answer as if cancelled, and nothing about them is recorded.
    bool chooseColor(ColorDialogState&) override { return false; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&, const QString&) override {
        return std::nullopt;
    }
};

// Decodes the UTF-8 source literals, so Japanese expected text compares equal to the window's
// QString values.
QString u8(const char* text) { return QString::fromUtf8(text); }

// Each test gets a fresh window over a temporary program folder that has the shipped files
// installed. Every dialog goes to m_dialogs.
class DatesWindowTest : public ::testing::Test {
protected:
    // The dialog service is installed before the window is built, so messages raised during
    // construction are also scripted. The window must be exposed before any click, so day cells
    // have real geometry. The status text is then cleared so each test starts from empty.
    void SetUp() override {
        setDialogServiceForTesting(&m_dialogs);
        m_dir.installAllShipped();
        m_window = std::make_unique<TF_MAIN>(AppPaths::fromFolder(m_dir.dir()));
        m_window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        m_window->setStatusText(QString());
    }
    // The window is destroyed first, so it never exists while the dialog service pointer is
    // cleared.
    void TearDown() override {
        m_window.reset();
        setDialogServiceForTesting(nullptr);
    }

    MonthCalendar* calendar() const { return m_window->MonthCalendar1(); }
    QAction* startButton() const { return m_window->action("TOOL_BAR_DATE"); }
    // Changes the selection without a mouse click. The assertion stops the test early if the
    // calendar did not take the date.
    void select(const QDate& date) {
        calendar()->setSelectedDate(date);
        ASSERT_EQ(calendar()->selectedDate(), date);
    }
    // A mouse click on the day's cell, as the user does it.
    void clickDay(const QDate& date) {
        select(date);  // scrolls the day into view
        // An empty rectangle means the day has no visible cell, and a click there would land on
        // nothing.
        const QRect cell = calendar()->dayCellRect(date);
        ASSERT_FALSE(cell.isEmpty()) << date.toString(Qt::ISODate).toStdString();
        QTest::mouseClick(calendar(), Qt::LeftButton, Qt::NoModifier, cell.center());
        ASSERT_EQ(calendar()->selectedDate(), date);
    }
    // Clicks the tool button rather than triggering the action, so the press takes the same path
    // as the user's.
    void pressStart() { QTest::mouseClick(m_window->toolButton("TOOL_BAR_DATE"), Qt::LeftButton); }
    // Sets the checked state directly rather than triggering the action, so the result does not
    // depend on the state before.
    void setIncludeStartDay(bool on) { m_window->action("POP_KAISHI_ADD")->setChecked(on); }
    // Triggering a checkable QAction flips it, so choose("POP_KAISHI_ADD") toggles the setting.
    void choose(const char* entry) { m_window->action(entry)->trigger(); }
    // Runs a prompting entry with one scripted answer.
    void chooseWithAnswer(const char* entry, std::optional<QString> answer) {
        // The answer is queued before the entry runs because the prompt is answered inside
        // trigger. The empty check afterwards proves the entry actually prompted.
        m_dialogs.answers.push_back(std::move(answer));
        choose(entry);
        EXPECT_TRUE(m_dialogs.answers.empty());
    }
    // The idle state: unchecked, captioned 開始, with the hint text exactly as stored, trailing bar
    // included.
    void expectIdleButton() {
        EXPECT_FALSE(startButton()->isChecked());
        EXPECT_EQ(startButton()->text(), u8("開始"));
        EXPECT_EQ(TF_MAIN::hintOf(startButton()), u8("先に開始日を指定して下さい|"));
    }

    // Members are destroyed in reverse order, so the window goes before the temporary folder and
    // the scripted dialogs.
    ScriptedDialogs m_dialogs;
    test::TempProgramDir m_dir;
    std::unique_ptr<TF_MAIN> m_window;
};

TEST_F(DatesWindowTest, EntriesOfTheFeatureAreEnabled) {
    for (const char* name : {"TOOL_BAR_DATE", "POP_KAISHI_ADD", "POP_TODAY", "POP_SHITEI", "POP_KEIKA",
                             "POP_HEISEI", "POP_SYOUWA", "POP_WASEI", "POP_SEIWA", "POP_COPY_WAREKI",
                             "POP_COPY_WA2", "POP_COPY_SEIREKI", "POP_COPY_SE2", "POP_INREKI"}) {
        // An assert here, so a missing entry stops the loop before the next line dereferences a
        // null action.
        ASSERT_NE(m_window->action(name), nullptr) << name;
        EXPECT_TRUE(m_window->action(name)->isEnabled()) << name;
    }
    expectIdleButton();
}

// Readout format: era, year, month, day, two spaces, then the zodiac animal. The cases straddle
// the Shōwa/Heisei change (1988/12/31 is Shōwa 63, 1989/1/8 is Heisei 1), include a leap day, and
// cover both ends of the range, 1900/1/1 and 2087/12/31.
TEST_F(DatesWindowTest, ClickReadoutIsTheEraFormAndTheZodiacAnimal) {
    struct Case {
        QDate date;
        const char* expected;
    } const cases[] = {
        {QDate(2019, 5, 1), "令和 1 年 5 月 1 日  亥(い)"},
        {QDate(2016, 2, 29), "平成 28 年 2 月 29 日  申(さる)"},
        {QDate(2020, 1, 1), "令和 2 年 1 月 1 日  子(ね)"},
        {QDate(1900, 1, 1), "明治 33 年 1 月 1 日  子(ね)"},
        {QDate(2087, 12, 31), "令和 69 年 12 月 31 日  未(ひつじ)"},
        {QDate(1988, 12, 31), "昭和 63 年 12 月 31 日  辰(たつ)"},
        {QDate(1989, 1, 8), "平成 1 年 1 月 8 日  巳(み)"},
    };
    for (const Case& c : cases) {
        // Each click rewrites the status text with that day's readout.
        clickDay(c.date);
        EXPECT_EQ(m_window->statusText(), u8(c.expected));
    }
}

// One count runs like this: choose the setting, select the start day, press Start, then click the
// end day. Without the start day, 2019/5/1 to 2019/5/10 is 9 days; with it, 10. Across the whole
// range, 188 years hold 46 leap days, so 188×365+46 = 68666 days inclusive.
TEST_F(DatesWindowTest, DayCount) {
    struct Case {
        const char* name;
        QDate start;
        QDate end;
        bool includeStartDay;
        const char* expected;
    } const cases[] = {
        {"same day, setting off", QDate(2019, 5, 1), QDate(2019, 5, 1), false, "2019/5/1～2019/5/1は 0 日間"},
        {"same day, setting on", QDate(2019, 5, 1), QDate(2019, 5, 1), true, "2019/5/1～2019/5/1は 1 日間"},
        {"year end, off", QDate(2019, 12, 31), QDate(2020, 1, 1), false, "2019/12/31～2020/1/1は 1 日間"},
        {"year end, on", QDate(2019, 12, 31), QDate(2020, 1, 1), true, "2019/12/31～2020/1/1は 2 日間"},
        {"leap day counted", QDate(2020, 2, 28), QDate(2020, 3, 1), false, "2020/2/28～2020/3/1は 2 日間"},
        {"forward, on", QDate(2019, 5, 1), QDate(2019, 5, 10), true, "2019/5/1～2019/5/10は 10 日間"},
        {"forward, off", QDate(2019, 5, 1), QDate(2019, 5, 10), false, "2019/5/1～2019/5/10は 9 日間"},
        // The start day counts backwards too (the same ten days as forward).
        {"backward, on", QDate(2019, 5, 10), QDate(2019, 5, 1), true, "2019/5/10～2019/5/1は 10 日間"},
        {"backward, off", QDate(2019, 5, 10), QDate(2019, 5, 1), false, "2019/5/10～2019/5/1は 9 日間"},
        {"whole range", QDate(1900, 1, 1), QDate(2087, 12, 31), true, "1900/1/1～2087/12/31は 68666 日間"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setting is applied before Start is pressed. The off and on cases for one pair of
        // dates differ only by the start day, e.g. 0 and 1 for the same day.
        setIncludeStartDay(c.includeStartDay);
        // The start day is whatever is selected when Start is pressed.
        select(c.start);
        pressStart();
        // While the window waits for an end day, the button stays checked, is captioned 処理中.., has
        // no hint, and the status asks for the end day.
        ASSERT_TRUE(startButton()->isChecked());
        EXPECT_EQ(startButton()->text(), u8("処理中.."));
        EXPECT_EQ(TF_MAIN::hintOf(startButton()), QString());
        EXPECT_EQ(m_window->statusText(), u8("終了日を指定して下さい"));
        // The click on the end day ends the count: the result replaces the prompt and the button
        // returns to idle.
        clickDay(c.end);
        EXPECT_EQ(m_window->statusText(), u8(c.expected));
        expectIdleButton();
        // A new count needs a new press: the next click is a readout.
        clickDay(c.end);
        // Only the readout has " 年 " in it, so this shows the click was not taken as another end
        // day.
        EXPECT_TRUE(m_window->statusText().contains(u8(" 年 "))) << m_window->statusText().toStdString();
    }
}

// Toggling while a count is waiting keeps the start day. Each toggle is written to mkri.ini at
// once.
TEST_F(DatesWindowTest, TogglingTheSettingKeepsTheStartDayAndIsSaved) {
    ASSERT_TRUE(m_window->action("POP_KAISHI_ADD")->isChecked());  // default on
    select(QDate(2019, 5, 1));
    pressStart();
    choose("POP_KAISHI_ADD");
    EXPECT_FALSE(m_window->action("POP_KAISHI_ADD")->isChecked());
    EXPECT_TRUE(startButton()->isChecked());
    // With "0" as the default, this check holds whether the key was written or is absent. The
    // check after toggling back is the one that shows writing.
    EXPECT_EQ(IniFile::loadOrEmpty(m_dir.path("mkri.ini")).value(u8("KAISHI_ADD"), u8("0")), u8("0"));
    // The pending count uses the new setting: 9 days, without the start day.
    clickDay(QDate(2019, 5, 10));
    EXPECT_EQ(m_window->statusText(), u8("2019/5/1～2019/5/10は 9 日間"));

    choose("POP_KAISHI_ADD");
    EXPECT_TRUE(m_window->action("POP_KAISHI_ADD")->isChecked());
    EXPECT_EQ(IniFile::loadOrEmpty(m_dir.path("mkri.ini")).value(u8("KAISHI_ADD"), u8("0")), u8("1"));
    // A save that succeeds shows no box.
    EXPECT_EQ(m_dialogs.messageCount(), 0);
}

TEST_F(DatesWindowTest, SettingThatCannotBeSavedIsReported) {
    // A folder in the settings file's place makes every write fail.
    ASSERT_TRUE(QDir(m_dir.dir()).mkdir(u8("mkri.ini")));
    // The toggle's save fails on the folder and is reported by exactly one error box.
    choose("POP_KAISHI_ADD");
    EXPECT_EQ(m_dialogs.errors.size(), 1);
}

// A second press cancels the pending count: the button goes idle and the status text is emptied.
TEST_F(DatesWindowTest, PressingStartTwiceLeavesNoStartDay) {
    select(QDate(2019, 5, 1));
    pressStart();
    pressStart();
    expectIdleButton();
    EXPECT_EQ(m_window->statusText(), QString());
    clickDay(QDate(2019, 5, 10));
    // The click is now a readout, not the end of a count.
    EXPECT_EQ(m_window->statusText(), u8("令和 1 年 5 月 10 日  亥(い)"));
}

TEST_F(DatesWindowTest, KeyboardMovesUpdateNothing) {
    clickDay(QDate(2019, 5, 1));
    const QString readout = m_window->statusText();
    calendar()->setFocus();
    // Right then Down moves 2019/5/1 → 5/2 → 5/9 (one week down). The selection moves, but only
    // mouse clicks change the status text.
    QTest::keyClick(calendar(), Qt::Key_Right);
    QTest::keyClick(calendar(), Qt::Key_Down);
    EXPECT_EQ(calendar()->selectedDate(), QDate(2019, 5, 9));
    EXPECT_EQ(m_window->statusText(), readout);

    // Nor does a keyboard move end a count.
    pressStart();
    // Even during a count, a keyboard move does not count as the end day.
    QTest::keyClick(calendar(), Qt::Key_Right);
    EXPECT_TRUE(startButton()->isChecked());
    EXPECT_EQ(m_window->statusText(), u8("終了日を指定して下さい"));
}

TEST_F(DatesWindowTest, HintReplacesTheReadout) {
    clickDay(QDate(2019, 5, 1));
    // Hints and readouts share the status text, so the last writer wins.
    m_window->DisplayHint(u8("今日の日付へジャンプ"));
    EXPECT_EQ(m_window->statusText(), u8("今日の日付へジャンプ"));
}

TEST_F(DatesWindowTest, JumpToToday) {
    select(QDate(2000, 1, 1));
    // The "x" marker shows that the jump leaves the status text alone.
    m_window->setStatusText(u8("x"));
    choose("POP_TODAY");
    EXPECT_EQ(calendar()->selectedDate(), QDate::currentDate());
    EXPECT_EQ(m_window->statusText(), u8("x"));
}

// start.expected is the day selected before every case. Failures, out-of-range days and Cancel all
// leave it selected. Only unreadable text, impossible days and a weekday that does not match the
// date raise the error box; days outside 1900–2087 are ignored silently.
TEST_F(DatesWindowTest, JumpToATypedDate) {
    struct Case {
        const char* name;
        std::optional<QString> answer;
        QDate expected;     // the selected date afterwards
        bool errorBox;
    } const start{"", std::nullopt, QDate(2000, 6, 15), false};
    const Case cases[] = {
        {"western", u8("2019/5/1"), QDate(2019, 5, 1), false},
        {"era letter", u8("H25/3/8"), QDate(2013, 3, 8), false},
        {"copy with weekday", u8("2019/5/1(水)"), QDate(2019, 5, 1), false},
        {"dot form", u8("Ｈ３１．４．３０"), QDate(2019, 4, 30), false},
        {"weekday of another day", u8("2019/5/1(木)"), start.expected, true},
        {"era letter with a western year", u8("H2019/5/1"), start.expected, true},
        {"first supported day", u8("1900/1/1"), QDate(1900, 1, 1), false},
        {"last supported day", u8("2087/12/31"), QDate(2087, 12, 31), false},
        {"day before the range", u8("1899/12/31"), start.expected, false},
        {"day after the range", u8("2088/1/1"), start.expected, false},
        {"no such day", u8("2019/2/30"), start.expected, true},
        {"not a date", u8("abc"), start.expected, true},
        {"cancel", std::nullopt, start.expected, false},
    };
    const QDate today = QDate::currentDate();
    // Built from today's date, like the window's example, so the test passes on any day.
    const QString prompt = u8("例.%1年%2月1日なら %1/%2/1 と入力").arg(today.year()).arg(today.month());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(start.expected);
        m_window->setStatusText(u8("before"));
        // A fresh script per case, so prompt and message counts are per case. The service still
        // points at the same m_dialogs object.
        m_dialogs = ScriptedDialogs();
        chooseWithAnswer("POP_SHITEI", c.answer);
        ASSERT_EQ(m_dialogs.prompts.size(), 1u);
        EXPECT_EQ(m_dialogs.prompts[0].caption, u8("指定日へジャンプ(半角数字)"));
        EXPECT_EQ(m_dialogs.prompts[0].prompt, prompt);
        EXPECT_EQ(m_dialogs.prompts[0].initial, QString());
        EXPECT_EQ(calendar()->selectedDate(), c.expected);
        // A jump changes only the selection, never the status text.
        EXPECT_EQ(m_window->statusText(), u8("before"));
        if (c.errorBox) {
            EXPECT_EQ(m_dialogs.errors, QStringList{u8("日付の入力エラー　あるいは\nその日は存在しません")});
            EXPECT_EQ(m_dialogs.messageCount(), 1);
        } else {
            EXPECT_EQ(m_dialogs.messageCount(), 0);
        }
    }
}

// The answer must be a plain signed 32-bit decimal integer. Anything else, such as a value past
// 2147483647, a decimal, full-width digits, spaces, a hex prefix or a bare sign, raises the
// warning and leaves the date alone. A valid count that would leave 1900/1/1–2087/12/31 is ignored
// without a message: 1900/1/1 + 68665 lands exactly on 2087/12/31.
TEST_F(DatesWindowTest, JumpByDays) {
    struct Case {
        const char* name;
        QDate from;
        std::optional<QString> answer;
        QDate expected;
        bool warning;
    } const cases[] = {
        {"forward", QDate(2019, 5, 1), u8("10"), QDate(2019, 5, 11), false},
        {"backward", QDate(2019, 5, 1), u8("-20"), QDate(2019, 4, 11), false},
        {"plus sign", QDate(2019, 5, 1), u8("+1"), QDate(2019, 5, 2), false},
        {"zero", QDate(2019, 5, 1), u8("0"), QDate(2019, 5, 1), false},
        {"past the last day", QDate(2087, 12, 31), u8("1"), QDate(2087, 12, 31), false},
        {"back from the last day", QDate(2087, 12, 31), u8("-1"), QDate(2087, 12, 30), false},
        {"before the first day", QDate(1900, 1, 1), u8("-1"), QDate(1900, 1, 1), false},
        {"whole range", QDate(1900, 1, 1), u8("68665"), QDate(2087, 12, 31), false},
        {"largest 32-bit number", QDate(2019, 5, 1), u8("2147483647"), QDate(2019, 5, 1), false},
        {"smallest 32-bit number", QDate(2019, 5, 1), u8("-2147483648"), QDate(2019, 5, 1), false},
        {"beyond 32 bits", QDate(2019, 5, 1), u8("2147483648"), QDate(2019, 5, 1), true},
        {"decimal", QDate(2019, 5, 1), u8("10.5"), QDate(2019, 5, 1), true},
        {"full-width digits", QDate(2019, 5, 1), u8("２０"), QDate(2019, 5, 1), true},
        {"empty", QDate(2019, 5, 1), u8(""), QDate(2019, 5, 1), true},
        {"blank around", QDate(2019, 5, 1), u8(" 10"), QDate(2019, 5, 1), true},
        {"hexadecimal", QDate(2019, 5, 1), u8("$A"), QDate(2019, 5, 1), true},
        {"sign only", QDate(2019, 5, 1), u8("-"), QDate(2019, 5, 1), true},
        {"cancel", QDate(2019, 5, 1), std::nullopt, QDate(2019, 5, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(c.from);
        m_window->setStatusText(u8("before"));
        m_dialogs = ScriptedDialogs();
        chooseWithAnswer("POP_KEIKA", c.answer);
        ASSERT_EQ(m_dialogs.prompts.size(), 1u);
        EXPECT_EQ(m_dialogs.prompts[0].caption, u8("日付指定２(半角数字)"));
        EXPECT_EQ(m_dialogs.prompts[0].prompt, u8("例えば10日後なら 10 ，20日前なら -20 と入力"));
        // Like the other prompts, the day jump sets only the selection.
        EXPECT_EQ(calendar()->selectedDate(), c.expected);
        EXPECT_EQ(m_window->statusText(), u8("before"));
        if (c.warning) {
            EXPECT_EQ(m_dialogs.warnings, QStringList{u8("入力エラー\n半角数字を入力して下さい")});
            EXPECT_EQ(m_dialogs.messageCount(), 1);
        } else {
            EXPECT_EQ(m_dialogs.messageCount(), 0);
        }
    }
}

// Inside an era the entry shows the full era date. After the era's end it shows the year the era
// would have reached: 2019−1988 = Heisei 31, 2087−1988 = 99, 1989−1925 = Shōwa 64. Before the era
// it shows the date in its own era.
TEST_F(DatesWindowTest, EraYearReadouts) {
    struct Case {
        const char* entry;
        QDate date;
        const char* expected;
    } const cases[] = {
        {"POP_HEISEI", QDate(2018, 1, 1), "平成 30 年 1 月 1 日"},
        {"POP_HEISEI", QDate(2018, 12, 31), "平成 30 年 12 月 31 日"},
        {"POP_HEISEI", QDate(2019, 1, 1), "平成でいえば 31 年です"},
        {"POP_HEISEI", QDate(2019, 4, 30), "平成でいえば 31 年です"},
        {"POP_HEISEI", QDate(2019, 12, 31), "平成でいえば 31 年です"},
        {"POP_HEISEI", QDate(2087, 12, 31), "平成でいえば 99 年です"},
        {"POP_HEISEI", QDate(1989, 1, 7), "昭和 64 年 1 月 7 日"},
        {"POP_SYOUWA", QDate(1988, 12, 31), "昭和 63 年 12 月 31 日"},
        {"POP_SYOUWA", QDate(1989, 1, 1), "昭和でいえば 64 年です"},
        {"POP_SYOUWA", QDate(1989, 1, 8), "昭和でいえば 64 年です"},
        {"POP_SYOUWA", QDate(1926, 12, 24), "大正 15 年 12 月 24 日"},
        {"POP_SYOUWA", QDate(1900, 1, 1), "明治 33 年 1 月 1 日"},
    };
    for (const Case& c : cases) {
        select(c.date);
        choose(c.entry);
        EXPECT_EQ(m_window->statusText(), u8(c.expected)) << c.entry << ' ' << c.expected;
    }
    EXPECT_EQ(m_dialogs.messageCount(), 0);
}

// Success selects the day and shows it in western form in the status. M30 (1897) is before the
// range and is ignored silently. H1/1/7 is no Heisei day, since 1989/1/7 reads as Shōwa 64, so it
// raises the error box. So does an impossible day.
TEST_F(DatesWindowTest, EraToWesternConversion) {
    struct Case {
        const char* name;
        std::optional<QString> answer;
        QDate expected;
        const char* status;
        bool errorBox;
    } const cases[] = {
        {"help text example", u8("H25/3/8"), QDate(2013, 3, 8), "2013/3/8", false},
        {"era name and gannen", u8("令和元年5月1日"), QDate(2019, 5, 1), "2019/5/1", false},
        {"past the era's end", u8("平成31年5月1日"), QDate(2019, 5, 1), "2019/5/1", false},
        {"western text", u8("2019/5/1"), QDate(2019, 5, 1), "2019/5/1", false},
        {"before the range", u8("M30/1/1"), QDate(2000, 6, 15), "before", false},
        {"before the era", u8("H1/1/7"), QDate(2000, 6, 15), "before", true},
        {"no such day", u8("R1/2/30"), QDate(2000, 6, 15), "before", true},
        {"cancel", std::nullopt, QDate(2000, 6, 15), "before", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        select(QDate(2000, 6, 15));
        m_window->setStatusText(u8("before"));
        m_dialogs = ScriptedDialogs();
        chooseWithAnswer("POP_WASEI", c.answer);
        ASSERT_EQ(m_dialogs.prompts.size(), 1u);
        EXPECT_EQ(m_dialogs.prompts[0].caption, u8("和暦→西暦変換"));
        EXPECT_EQ(m_dialogs.prompts[0].prompt,
                  u8("例. 平成25年3月8日なら H25/3/8 と半角で入力\n\n先頭文字\n明治 M 大正 T 昭和 S 平成 H 令和 R"));
        EXPECT_EQ(calendar()->selectedDate(), c.expected);
        EXPECT_EQ(m_window->statusText(), u8(c.status));
        // Exactly one error box for the failing cases and none otherwise.
        EXPECT_EQ(m_dialogs.errors.size(), c.errorBox ? 1 : 0);
        if (c.errorBox) {
            EXPECT_EQ(m_dialogs.errors[0], u8("日付の入力エラー　あるいは\nその日は存在しません"));
        }
    }
}

TEST_F(DatesWindowTest, WesternToEraExplains) {
    m_window->setStatusText(u8("before"));
    // The entry only explains in one information box; the status text stays as it was.
    choose("POP_SEIWA");
    EXPECT_EQ(m_dialogs.informations,
              QStringList{u8("西暦→和暦へは、\n\n1. ｶﾚﾝﾀﾞｰ上の日付(西暦表示)をｸﾘｯｸ\n\n2. 画面下に 和暦 が表示されます")});
    EXPECT_EQ(m_window->statusText(), u8("before"));
}

TEST_F(DatesWindowTest, ClipboardCopies) {
    struct Case {
        const char* entry;
        const char* expected;
    } const cases[] = {
        {"POP_COPY_WAREKI", "昭和63年12月31日"},
        {"POP_COPY_WA2", "昭和63年12月31日(土)"},
        {"POP_COPY_SEIREKI", "1988/12/31"},
        {"POP_COPY_SE2", "1988/12/31(土)"},
    };
    // 1988/12/31 is the last full Shōwa year-end, and a Saturday, which gives the (土) suffix.
    select(QDate(1988, 12, 31));  // a Saturday
    m_window->setStatusText(u8("before"));
    for (const Case& c : cases) {
        // Reseeded each time, so a copy that writes nothing fails instead of passing on the
        // previous case's text.
        QGuiApplication::clipboard()->setText(u8("old"));
        choose(c.entry);
        EXPECT_EQ(QGuiApplication::clipboard()->text(), u8(c.expected)) << c.entry;
    }
    EXPECT_EQ(m_window->statusText(), u8("before"));
    EXPECT_EQ(m_dialogs.messageCount(), 0);
}

// Whatever the four copies put on the clipboard, pasted into either date
// prompt, selects the copied day again.
TEST_F(DatesWindowTest, CopiedDatesPasteBackIntoTheDatePrompts) {
    // 2 prompts × 4 copy formats × 4 days make 32 round trips. The days sit at the Shōwa/Heisei
    // change, the first Reiwa day and the end of the range.
    const char* copies[] = {"POP_COPY_WAREKI", "POP_COPY_WA2", "POP_COPY_SEIREKI", "POP_COPY_SE2"};
    const QDate days[] = {QDate(1988, 12, 31), QDate(2019, 5, 1), QDate(1989, 1, 8), QDate(2087, 12, 31)};
    for (const char* prompt : {"POP_SHITEI", "POP_WASEI"}) {
        for (const char* copy : copies) {
            for (const QDate& day : days) {
                select(day);
                choose(copy);
                const QString pasted = QGuiApplication::clipboard()->text();
                // Moving away first makes each successful paste visibly change the selection.
                select(QDate(2000, 6, 15));
                chooseWithAnswer(prompt, pasted);
                EXPECT_EQ(calendar()->selectedDate(), day) << prompt << ' ' << pasted.toStdString();
            }
        }
    }
    // Not one of the 32 pastes may raise any message.
    EXPECT_EQ(m_dialogs.messageCount(), 0);
}

// The month-name caption of POP_INREKI is refreshed from the selected month when the edit menu
// opens, so it is read after popup.
TEST_F(DatesWindowTest, ClassicalMonthNameWhenTheMenuOpens) {
    struct Case {
        QDate date;
        const char* caption;
    } const cases[] = {
        {QDate(2019, 12, 1), "12月は 師走 しわす, しはす"},
        {QDate(2019, 5, 31), "5月は 皐月 さつき"},
        {QDate(2019, 1, 1), "1月は 睦月 むつき"},
    };
    QMenu* edit = m_window->menu("POP_EDIT_MN");
    ASSERT_NE(edit, nullptr);
    for (const Case& c : cases) {
        select(c.date);
        edit->popup(m_window->mapToGlobal(QPoint(10, 10)));
        EXPECT_EQ(m_window->action("POP_INREKI")->text(), u8(c.caption));
        // Closing the menu lets the next popup refresh the caption again.
        edit->hide();
    }
}

}  // namespace
}  // namespace mekuri
