// Calendar colours, week start, nickname and window reset on the main
// window: what each command shows, what it writes (settings file, colour
// files byte for byte) and what a restart shows. Dialogs are scripted.
#include "app/tf_main.h"

#include "platform/month_calendar.h"
#include "platform/system_colors.h"
#include "scripted_dialogs.h"
#include "settings/color_file.h"
#include "settings/ini_file.h"
#include "settings/save_file.h"
#include "support/full_disk.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QStatusBar>
#include <QTest>

#include <memory>

namespace mekuri {
namespace {

using test::ScriptedDialogs;
using test::TempProgramDir;

// ---- colour file bytes, built by hand from the format ----

QByteArray shortString(const QByteArray& s) { return char(s.size()) + s; }

// Writes the four bytes lowest first. For example, 0x01020304 becomes 04 03 02 01.
QByteArray le32(quint32 v) {
    QByteArray b;
    for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
    return b;
}

// colorValue: the tagged value of "Color" (empty: no property).
QByteArray colorFileBytes(const QByteArray& colorValue, const QStringList& custom) {
    // Each name goes out as a one-byte length followed by its bytes, so every name used here has
    // to stay under 256 bytes.
    QByteArray stream = "TPF0" + shortString("TColorDialog") + shortString("ColorDialog1");
    // An empty colorValue leaves out the Color property altogether, which is how a file without a
    // stored colour is built.
    if (!colorValue.isEmpty()) stream += shortString("Color") + colorValue;
    // Each custom-colour line is written as a tagged short string, and the list is closed by a
    // single zero byte.
    if (!custom.isEmpty()) {
        stream += shortString("CustomColors.Strings") + '\x01';
        for (const QString& line : custom) stream += '\x06' + shortString(line.toLatin1());
        stream += '\0';
    }
    stream += shortString("Options") + '\x0B' + shortString("cdFullOpen") +
              shortString("cdPreventFullOpen") + '\0';
    // Left and Top carry the same fixed values in every file this builder makes.
    stream += shortString("Left") + QByteArray("\x03\x88\x00", 3);
    stream += shortString("Top") + QByteArray("\x03\xB8\x00", 3);
    stream += QByteArray(2, '\0');
    // The fixed header is followed by the stream length as a little-endian 32-bit value, so the
    // file is always 22 bytes longer than the stream. The 125-byte example therefore holds a
    // 103-byte stream.
    return QByteArray("\xFF\x0A\x00TCOLORDIALOG\x00\x30\x10", 18) + le32(quint32(stream.size())) + stream;
}

// Wraps an identifier such as clNavy as the tagged value of the Color property.
QByteArray identifierValue(const QByteArray& id) { return '\x07' + shortString(id); }

// "mkribodc.dat" right after the factory colours, without custom colours:
// the 125-byte example of the format.
QByteArray factoryBodyFileExample() {
    // A literal file rather than one built by colorFileBytes. Comparing it with what the program
    // writes also checks the hand-built layout the other tests rely on.
    return QByteArray::fromHex(
        "FF0A0054434F4C4F524449414C4F4700"
        "301067000000545046300C54436F6C6F"
        "724469616C6F670C436F6C6F72446961"
        "6C6F673105436F6C6F720709636C4274"
        "6E46616365074F7074696F6E730B0A63"
        "6446756C6C4F70656E11636450726576"
        "656E7446756C6C4F70656E00044C6566"
        "7403880003546F7003B8000000");
}

// Builds ColorA to ColorP. Every line is FFFFFFFF except ColorC (i == 2, so 'A' + 2), which is
// 102030 and two characters shorter.
QStringList sixteenCustomColors() {
    QStringList lines;
    for (int i = 0; i < 16; ++i) {
        lines << QStringLiteral("Color%1=%2").arg(QChar(u'A' + i)).arg(i == 2 ? "102030" : "FFFFFFFF");
    }
    return lines;
}

// A chooser stand-in that also records the state it was opened with.
class RecordingDialogs : public ScriptedDialogs {
public:
    // The state is recorded before the scripted answer is applied, so openedWith holds what the
    // chooser was opened with and not what it returned.
    bool chooseColor(ColorDialogState& state) override {
        openedWith.push_back(state);
        return ScriptedDialogs::chooseColor(state);
    }
    std::vector<ColorDialogState> openedWith;
};

class AppearanceTest : public ::testing::Test {
protected:
    // Every test starts from the shipped files in a fresh temporary program folder.
    void SetUp() override { dir.installAllShipped(); }

    // Each call builds a new window on the same folder, which is how the tests model a restart.
    // EXPECT is used instead of ASSERT because the function returns a value.
    std::unique_ptr<TF_MAIN> open() {
        auto w = std::make_unique<TF_MAIN>(AppPaths::fromFolder(dir.dir()));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }
    // Loads the file anew on every call, so each check sees what has been written to disk by then.
    IniFile settings() const { return IniFile::loadOrEmpty(dir.path(QStringLiteral("mkri.ini"))); }

    // The four main-window colour files, all with the same custom colours.
    void writeColorFiles(const QStringList& custom) const {
        // The four files get four different non-factory colours, so a reset to the factory colours
        // changes every one of them.
        dir.write(QStringLiteral("mkrittlc.dat"), colorFileBytes(identifierValue("clNavy"), custom));
        dir.write(QStringLiteral("mkritexc.dat"), colorFileBytes(identifierValue("clRed"), custom));
        dir.write(QStringLiteral("mkrimonc.dat"), colorFileBytes(identifierValue("clYellow"), custom));
        dir.write(QStringLiteral("mkribodc.dat"), colorFileBytes(identifierValue("clLime"), custom));
    }

    TempProgramDir dir;
    RecordingDialogs dialogs;
};

// ---- week start ----

TEST_F(AppearanceTest, WeekdayEntryStoresItsTagAndTheCalendarUsesItAtOnceAndAfterRestart) {
    // stored is the value written under FIRST_DAY: 0 for Monday through 6 for Sunday.
    const struct {
        const char* entry;
        const char16_t* caption;
        int stored;
    } cases[] = {
        {"POP_MON", u"月曜日", 0}, {"POP_TUES", u"火曜日", 1}, {"POP_WED", u"水曜日", 2},
        {"POP_THUR", u"木曜日", 3}, {"POP_FRI", u"金曜日", 4}, {"POP_SAT", u"土曜日", 5},
        {"POP_SUN", u"日曜日", 6},
    };
    for (const auto& c : cases) {
        {
            auto w = open();
            QAction* entry = w->action(c.entry);
            ASSERT_TRUE(entry && entry->isEnabled()) << c.entry;
            EXPECT_EQ(entry->text(), QString::fromUtf16(c.caption));
            // Start from a different day so the change is visible.
            w->MonthCalendar1()->setFirstDayOfWeek((c.stored + 3) % 7);
            entry->trigger();
            EXPECT_EQ(w->MonthCalendar1()->firstDayOfWeek(), c.stored) << c.entry;
            EXPECT_EQ(settings().value(QStringLiteral("FIRST_DAY"), QStringLiteral("0")),
                      QString::number(c.stored))
                << c.entry;
            // The weekday entries set a value but are not left checked.
            EXPECT_FALSE(entry->isChecked());
        }
        // The first window is destroyed at the end of the inner block. A fresh window then has to
        // read the stored week start.
        EXPECT_EQ(open()->MonthCalendar1()->firstDayOfWeek(), c.stored) << c.entry;
    }
    // Across all seven entries and restarts, no message box is shown.
    EXPECT_TRUE(dialogs.messages.empty());
}

// A settings file with an undecodable byte no longer blocks the week start
// (or any other save): its bytes are kept as mkri.bak.ini, the status line
// says so once, and the setting is saved.
TEST_F(AppearanceTest, AnUndecodableSettingsFileIsKeptAsBakAndTheWeekStartSaved) {
    // Valid lines surround a value that cannot be decoded, so the whole original file has to be
    // kept byte for byte.
    const QByteArray broken("[MY_NAME]\r\n0=\x82\xa0\x82\r\n[MENU]\r\n0=1\r\n");
    dir.write(QStringLiteral("mkri.ini"), broken);
    auto w = open();
    // A known status text is set first, so any change made by the save shows up.
    w->setStatusText(QStringLiteral("readout"));
    w->action("POP_SUN")->trigger();
    EXPECT_EQ(w->statusText(), QStringLiteral("元の mkri.ini を mkri.bak.ini に残しました"));
    EXPECT_EQ(dir.read(QStringLiteral("mkri.bak.ini")), broken);
    EXPECT_EQ(settings().value(QStringLiteral("FIRST_DAY"), QStringLiteral("0")), QStringLiteral("6"));
    EXPECT_TRUE(dialogs.messages.empty());

    // Once: the next save is over a clean file and says nothing.
    w->setStatusText(QStringLiteral("readout"));
    w->action("POP_MON")->trigger();
    EXPECT_EQ(w->statusText(), QStringLiteral("readout"));
    EXPECT_EQ(settings().value(QStringLiteral("FIRST_DAY"), QStringLiteral("0")), QStringLiteral("0"));
    EXPECT_EQ(dir.read(QStringLiteral("mkri.bak.ini")), broken);
}

// ---- nickname ----

TEST_F(AppearanceTest, NicknameIsStoredAndBecomesTheCaption) {
    {
        auto w = open();
        // Answers are queued before the trigger. Each prompt records its caption, text and initial
        // value for the checks below.
        dialogs.inputAnswers.push_back(QStringLiteral("ぽろん〜カレンダー"));
        w->action("POP_RENAME")->trigger();
        ASSERT_EQ(dialogs.prompts.size(), 1u);
        EXPECT_EQ(dialogs.prompts[0].caption, QStringLiteral("このソフトに愛称をつける"));
        EXPECT_EQ(dialogs.prompts[0].text, QStringLiteral("本名：ﾎﾟﾛﾝのあなたに合わせたｶﾚﾝﾀﾞｰ"));
        EXPECT_EQ(dialogs.prompts[0].initial, QStringLiteral("ﾎﾟﾛﾝのあなたに合わせたｶﾚﾝﾀﾞｰ"));
        EXPECT_EQ(w->windowTitle(), QStringLiteral("ぽろん〜カレンダー"));
    }
    auto w = open();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ぽろん〜カレンダー"));
    // The prompt starts with the current caption.
    dialogs.inputAnswers.push_back(std::nullopt);
    w->action("POP_RENAME")->trigger();
    EXPECT_EQ(dialogs.prompts.back().initial, QStringLiteral("ぽろん〜カレンダー"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ぽろん〜カレンダー"));
}

TEST_F(AppearanceTest, EmptyNicknameIsStoredAsEmpty) {
    {
        auto w = open();
        // Unlike bookmark titles, an empty nickname is accepted. It is stored as an empty value
        // under the key, not as a missing key.
        dialogs.inputAnswers.push_back(QString());
        w->action("POP_RENAME")->trigger();
        EXPECT_EQ(w->windowTitle(), QString());
    }
    EXPECT_EQ(settings().value(QStringLiteral("MY_NAME"), QStringLiteral("0")), QString(""));
    EXPECT_EQ(open()->windowTitle(), QString());
}

TEST_F(AppearanceTest, CancelledNicknameChangesNothing) {
    auto w = open();
    dialogs.inputAnswers.push_back(std::nullopt);
    w->action("POP_RENAME")->trigger();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("ﾎﾟﾛﾝのあなたに合わせたｶﾚﾝﾀﾞｰ"));
    // A cancel writes nothing, so no settings file appears.
    EXPECT_FALSE(dir.exists(QStringLiteral("mkri.ini")));
}

// ---- factory size and position ----

TEST_F(AppearanceTest, FactorySizeAsksWithNoAsDefault) {
    auto w = open();
    // The bounds are read back after setting them, so the later comparison uses what the window
    // actually took and not the rect that was asked for.
    w->setOuterBounds(QRect(300, 200, 500, 400));
    const QRect moved = w->outerBounds();

    // The confirmation opens with No focused, and the answer No leaves the bounds exactly as they
    // were.
    dialogs.confirmAnswers.push_back(Answer::No);
    w->action("POP_SYUKKA_SIZE")->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text,
              QStringLiteral("当ソフトを出荷時のサイズ・位置に戻しますか？\n\n[画面外に隠れた場合などの対処用]"));
    EXPECT_TRUE(dialogs.messages[0].focusNo);
    EXPECT_EQ(w->outerBounds(), moved);

    dialogs.confirmAnswers.push_back(Answer::Yes);
    w->action("POP_SYUKKA_SIZE")->trigger();
    EXPECT_EQ(w->outerBounds(), QRect(24, 24, 253, 306));
    EXPECT_FALSE(dir.exists(QStringLiteral("mkri.ini"))) << "the geometry waits for the close";

    // Anything but No goes on: the close box too.
    w->setOuterBounds(QRect(300, 200, 500, 400));
    // Answer::Closed comes from closing the box. Like Yes, it resets the bounds, because only No
    // stops the reset.
    dialogs.confirmAnswers.push_back(Answer::Closed);
    w->action("POP_SYUKKA_SIZE")->trigger();
    EXPECT_EQ(w->outerBounds(), QRect(24, 24, 253, 306));
}

// ---- factory colours ----

TEST_F(AppearanceTest, FactoryColoursWriteTheFourFilesAndShowThem) {
    // Files with non-factory colours and no custom list, so the reset has something to change.
    writeColorFiles({});
    auto w = open();
    dialogs.confirmAnswers.push_back(Answer::Yes);
    w->action("POP_SYOKI_IRO_RECOV")->trigger();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text, QStringLiteral("ｶﾚﾝﾀﾞｰの色を出荷時に戻しますか？"));
    EXPECT_TRUE(dialogs.messages[0].focusNo);

    // The body file must equal the fixed example byte for byte, and the other three files must
    // match the builder with their factory identifiers.
    EXPECT_EQ(dir.read(QStringLiteral("mkribodc.dat")), factoryBodyFileExample());
    EXPECT_EQ(dir.read(QStringLiteral("mkribodc.dat")).size(), 125);
    EXPECT_EQ(dir.read(QStringLiteral("mkrittlc.dat")), colorFileBytes(identifierValue("clActiveCaption"), {}));
    EXPECT_EQ(dir.read(QStringLiteral("mkritexc.dat")), colorFileBytes(identifierValue("clWindowText"), {}));
    EXPECT_EQ(dir.read(QStringLiteral("mkrimonc.dat")), colorFileBytes(identifierValue("clInfoBk"), {}));

    MonthCalendar* cal = w->MonthCalendar1();
    // The factory colours shown at once are the system colour values, not colours read back from
    // the files.
    EXPECT_EQ(cal->color(MonthCalendar::TitleBackground), colorFromValue(kClActiveCaption));
    EXPECT_EQ(cal->color(MonthCalendar::Text), colorFromValue(kClWindowText));
    EXPECT_EQ(cal->color(MonthCalendar::MonthBackground), colorFromValue(kClInfoBk));
    EXPECT_EQ(w->bodyColor(), colorFromValue(kClBtnFace));
    // The status bar takes the body colour as well.
    EXPECT_EQ(w->StatusBar1()->palette().color(QPalette::Window), colorFromValue(kClBtnFace));
}

TEST_F(AppearanceTest, FactoryColoursCarryTheChoosersCustomColours) {
    const QStringList custom = sixteenCustomColors();
    // The custom lists already in the files are the ones the rewritten files must carry over.
    writeColorFiles(custom);
    auto w = open();
    dialogs.confirmAnswers.push_back(Answer::Yes);
    w->action("POP_SYOKI_IRO_RECOV")->trigger();
    EXPECT_EQ(dir.read(QStringLiteral("mkrittlc.dat")), colorFileBytes(identifierValue("clActiveCaption"), custom));
    EXPECT_EQ(dir.read(QStringLiteral("mkritexc.dat")), colorFileBytes(identifierValue("clWindowText"), custom));
    EXPECT_EQ(dir.read(QStringLiteral("mkrimonc.dat")), colorFileBytes(identifierValue("clInfoBk"), custom));
    EXPECT_EQ(dir.read(QStringLiteral("mkribodc.dat")), colorFileBytes(identifierValue("clBtnFace"), custom));
    // The 16 lines (17 bytes each, ColorC=102030 two fewer) stand between
    // Color and Options.
    EXPECT_EQ(dir.read(QStringLiteral("mkribodc.dat")).size(), 125 + 22 + 16 * 17 - 2 + 1);
}

TEST_F(AppearanceTest, FactoryColoursAnsweredNoChangeNothing) {
    writeColorFiles({});
    auto w = open();
    const QByteArray before = dir.read(QStringLiteral("mkrittlc.dat"));
    const QColor title = w->MonthCalendar1()->color(MonthCalendar::TitleBackground);
    // With No, neither the files nor the calendar colour change.
    dialogs.confirmAnswers.push_back(Answer::No);
    w->action("POP_SYOKI_IRO_RECOV")->trigger();
    EXPECT_EQ(dir.read(QStringLiteral("mkrittlc.dat")), before);
    EXPECT_EQ(w->MonthCalendar1()->color(MonthCalendar::TitleBackground), title);
}

// ---- window body colour ----

TEST_F(AppearanceTest, BodyColourOpensWithTheStoredStateAndWritesTheChoice) {
    writeColorFiles({});
    // The body file now holds other custom colours than the chooser had at start.
    const QStringList stored = sixteenCustomColors();
    // The body file holds a colour and custom list that differ from the other three files, so the
    // chooser's starting state can be traced to this file alone.
    dir.write(QStringLiteral("mkribodc.dat"), colorFileBytes(identifierValue("clSilver"), stored));
    auto w = open();
    ASSERT_EQ(w->action("POP_BODY_C")->data().toInt(), 4);
    QStringList chosenCustom = stored;
    chosenCustom[0] = QStringLiteral("ColorA=0000FF");
    // The chooser returns 0x00102030. The test expects red 0x30 and blue 0x10 from it, so the
    // lowest byte of the value is red.
    dialogs.colorAnswers.push_back(0x00102030u);
    // On OK the chooser also hands back this custom list, which must replace the stored one in the
    // written file.
    dialogs.customColorsOnOk = chosenCustom;
    w->action("POP_BODY_C")->trigger();

    ASSERT_EQ(dialogs.openedWith.size(), 1u);
    // The stored identifier is opened as its numeric value, together with the body file's own
    // custom list.
    EXPECT_EQ(dialogs.openedWith[0].color, 0x00C0C0C0u);
    EXPECT_EQ(dialogs.openedWith[0].customColors, stored);
    EXPECT_EQ(w->bodyColor(), QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(w->StatusBar1()->palette().color(QPalette::Window), QColor(0x30, 0x20, 0x10));
    // The chosen colour is written as a numeric value whose four bytes run lowest first, not as an
    // identifier.
    EXPECT_EQ(dir.read(QStringLiteral("mkribodc.dat")),
              colorFileBytes(QByteArray("\x04\x30\x20\x10\x00", 5), chosenCustom));
    EXPECT_TRUE(dialogs.messages.empty());

    // And the next start shows it.
    EXPECT_EQ(open()->bodyColor(), QColor(0x30, 0x20, 0x10));
}

TEST_F(AppearanceTest, BodyColourCancelledChangesNothing) {
    writeColorFiles({});
    auto w = open();
    const QByteArray before = dir.read(QStringLiteral("mkribodc.dat"));
    const QColor body = w->bodyColor();
    // A cancelled chooser changes neither the colour on screen nor the file.
    dialogs.colorAnswers.push_back(std::nullopt);
    w->action("POP_BODY_C")->trigger();
    EXPECT_EQ(w->bodyColor(), body);
    EXPECT_EQ(dir.read(QStringLiteral("mkribodc.dat")), before);
}

TEST_F(AppearanceTest, UnwritableBodyFileShowsTheColourKeepsTheOldBytesAndReports) {
    writeColorFiles({});
    auto w = open();
    const QByteArray before = dir.read(QStringLiteral("mkribodc.dat"));
    dialogs.colorAnswers.push_back(0x000000FFu);
    // A commit hook that always fails makes every save fail. It is cleared right after the trigger
    // so later tests save normally.
    setCommitHookForTesting([](const QString&) { return false; });
    w->action("POP_BODY_C")->trigger();
    setCommitHookForTesting({});
    // The new colour is shown even though saving failed, the file keeps its old bytes, and exactly
    // one error is reported.
    EXPECT_EQ(w->bodyColor(), QColor(Qt::red));
    EXPECT_EQ(dir.read(QStringLiteral("mkribodc.dat")), before);
    EXPECT_EQ(dialogs.texts(MessageIcon::Error).size(), 1);
}

// The same on a full disk: the writes themselves fail (a file-size limit).
TEST_F(AppearanceTest, BodyColourOnAFullDiskKeepsTheOldBytesAndReports) {
    writeColorFiles({});
    auto w = open();
    const QByteArray before = dir.read(QStringLiteral("mkribodc.dat"));
    dialogs.colorAnswers.push_back(0x000000FFu);
    {
        // Writes beyond 16 bytes fail while the limit is in scope. ok() checks that the limit
        // could be set at all, and the error must name the file it failed on.
        test::FileSizeLimit limit(16);
        ASSERT_TRUE(limit.ok());
        w->action("POP_BODY_C")->trigger();
    }
    EXPECT_EQ(dir.read(QStringLiteral("mkribodc.dat")), before);
    const QStringList errors = dialogs.texts(MessageIcon::Error);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("mkribodc.dat"))) << qPrintable(errors[0]);
}

TEST_F(AppearanceTest, BadBodyFileStopsBeforeTheChooserOpens) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not a colour file", QByteArrayLiteral("hello")},
        {"custom colour that is not hexadecimal",
         colorFileBytes(identifierValue("clLime"), {QStringLiteral("ColorA=XYZ")})},
    };
    // The window starts from valid files, and the bad bytes are written only after it is open, so
    // only the chooser command reads them.
    for (const auto& c : cases) {
        writeColorFiles({});
        auto w = open();
        const QColor body = w->bodyColor();
        dir.write(QStringLiteral("mkribodc.dat"), c.bytes);
        // dialogs is shared by all iterations, so its records and the chooser log are cleared
        // before each case.
        dialogs.clear();
        dialogs.openedWith.clear();
        w->action("POP_BODY_C")->trigger();
        // A file that cannot be read stops the command before the chooser opens. It leaves one
        // error, the old colour, and the bad bytes untouched.
        EXPECT_TRUE(dialogs.openedWith.empty()) << c.name;
        EXPECT_EQ(dialogs.texts(MessageIcon::Error).size(), 1) << c.name;
        EXPECT_EQ(w->bodyColor(), body) << c.name;
        EXPECT_EQ(dir.read(QStringLiteral("mkribodc.dat")), c.bytes) << c.name;
    }
}

}  // namespace
}  // namespace mekuri
