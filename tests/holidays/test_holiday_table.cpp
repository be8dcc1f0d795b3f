/*
 * Tests the holiday table reader, from splitting comma text through loading and restoring the
 * holiday file. Most cases parse text in memory with IniFile::parse and pass it to
 * loadHolidayTable. They check the slot layout (four slots, or ten when an h10 section has an
 * entry), the month and 1-based item of the first fault, and which slots were stored before it.
 * Further tests map rows to day bitmasks with boldMask, and load real files in several encodings,
 * hostile files and very large files. The last tests check that RestoreFactoryHolidays copies
 * horiday0.txt over horiday.txt and optionally keeps the old bytes.
 */
#include "holidays/holiday_table.h"

#include "settings/text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>

using namespace mekuri;
using mekuri::test::readFileBytes;
using mekuri::test::shippedDataDir;
using mekuri::test::TempProgramDir;

namespace {

using Row = std::array<qint32, 10>;

// Keeps each case on disk-free text: the UTF-8 literal is parsed as an INI file and handed
// straight to the table loader, so only parsing and loading are exercised, not encoding detection.
HolidayLoad loadText(const char* text) { return loadHolidayTable(IniFile::parse(QString::fromUtf8(text))); }

// ---- splitting -------------------------------------------------------------

struct SplitCase {
    // The name becomes the test's suffix through the instantiation lambda, so it must be a valid
    // identifier and unique among the cases.
    const char* name;
    const char* value;
    QStringList items;
};

class CommaText : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommaText, Splits) {
    // With no item limit every item is returned, which is why a trailing comma yields a final
    // empty item here but not in the limited cases further down.
    EXPECT_EQ(splitCommaText(QString::fromUtf8(GetParam().value)), GetParam().items);
}

// Blanks and commas both separate, but only commas create empty items: "1,,3" keeps an empty
// middle item, while " 1 ,\t2 " skips the blanks. Quotes protect commas and blanks, and a doubled
// quote inside them becomes one quote.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommaText,
    ::testing::Values(
        SplitCase{"empty_value_gives_no_items", "", {}},
        SplitCase{"blanks_only_give_no_items", " \t ", {}},
        SplitCase{"plain", "1,2,3", {"1", "2", "3"}},
        SplitCase{"blanks_around_commas_are_skipped", " 1 ,\t2 , 3 ", {"1", "2", "3"}},
        SplitCase{"a_blank_separates_like_a_comma", "1 2", {"1", "2"}},
        SplitCase{"two_commas_give_an_empty_item", "1,,3", {"1", "", "3"}},
        SplitCase{"trailing_comma_gives_a_final_empty_item", "1,2,", {"1", "2", ""}},
        SplitCase{"a_lone_comma_gives_two_empty_items", ",", {"", ""}},
        SplitCase{"quoted_item_keeps_commas_and_blanks", "\"1, 2\",3", {"1, 2", "3"}},
        SplitCase{"doubled_quote_is_one_quote", "\"a\"\"b\",c", {"a\"b", "c"}},
        SplitCase{"unmatched_quote_runs_to_the_end", "1,\"2,3", {"1", "2,3"}},
        SplitCase{"text_after_a_closing_quote_is_a_new_item", "\"1\"2", {"1", "2"}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- loading ---------------------------------------------------------------

struct LoadCase {
    const char* name;
    const char* text;
    // The expected slot count; four unless an h10 section holds at least one entry.
    int slotCount;
    int faultMonth;  // 0: loads without fault
    // 1-based position, within the month's value, of the item that faulted; ignored when
    // faultMonth is 0.
    int faultItem;
    int month;  // the row checked
    // All ten slots; slots the case does not list are zero from aggregate initialisation.
    Row row;
};

class HolidayLoading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(HolidayLoading, LayoutFaultAndRow) {
    const LoadCase& c = GetParam();
    const HolidayLoad load = loadText(c.text);
    EXPECT_EQ(load.table.slotCount, c.slotCount);
    if (c.faultMonth == 0) {
        EXPECT_FALSE(load.fault) << load.fault->reason.toStdString();
    } else {
        ASSERT_TRUE(load.fault);
        EXPECT_EQ(load.fault->month, c.faultMonth);
        EXPECT_EQ(load.fault->item, c.faultItem);
        EXPECT_FALSE(load.fault->reason.isEmpty());
    }
    // Checked even after a fault, because slots before the faulty item are kept: "1=1,,3,4" faults
    // at item 2 yet leaves row {1}.
    EXPECT_EQ(load.table.rows[c.month - 1], c.row);
}

// What a month that was never read, or that faulted at its first item, holds.
constexpr Row kZero{};

// A short value in a ten-slot file faults at the first missing item: "1,2,3,4" faults at item 5,
// and so does "1,2,3,4," because its empty fifth item counts. Items past the slot count are never
// examined, so "1,2,3,4,," loads in a four-slot file. Day values are not range-checked here: 0,
// 32, -1 and 99 all load. Key "01" does not select January.
INSTANTIATE_TEST_SUITE_P(
    Cases, HolidayLoading,
    ::testing::Values(
        LoadCase{"ten_slot_layout", "[h10]\n1=10\n[HORIDAY]\n1=1,2,3,4,5,0,0,0,0,0\n", 10, 0, 0, 1,
                 {1, 2, 3, 4, 5, 0, 0, 0, 0, 0}},
        LoadCase{"without_h10_only_four_slots_are_read", "[HORIDAY]\n1=1,2,3,4,5,0,0,0,0,0\n", 4, 0, 0,
                 1, {1, 2, 3, 4}},
        LoadCase{"empty_h10_directly_before_HORIDAY_is_four_slots",
                 "[h10]\n[HORIDAY]\n1=1,2,3,4,5,0,0,0,0,0\n", 4, 0, 0, 1, {1, 2, 3, 4}},
        LoadCase{"h10_in_capitals_with_a_keyless_entry", "[H10]\nyes\n[HORIDAY]\n1=1,2,3,4,5,6,7,8,9,10\n",
                 10, 0, 0, 1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        LoadCase{"h10_with_only_a_comment_is_empty", "[h10]\n; 1=10\n[HORIDAY]\n1=1,0,0,0\n", 4, 0, 0, 1,
                 {1}},
        LoadCase{"four_items_in_a_ten_slot_file_fail_at_item_5", "[h10]\n1=10\n[HORIDAY]\n1=1,2,3,4\n", 10,
                 1, 5, 1, {1, 2, 3, 4}},
        LoadCase{"ten_items_in_a_four_slot_file_use_four", "[HORIDAY]\n1=1,2,3,4,5,6,7,8,9,10\n", 4, 0, 0,
                 1, {1, 2, 3, 4}},
        LoadCase{"empty_value_fails", "[HORIDAY]\n1=\n", 4, 1, 1, 1, kZero},
        LoadCase{"missing_key_1_leaves_january_empty", "[HORIDAY]\n2=11,0,0,0\n", 4, 0, 0, 2, {11}},
        LoadCase{"leading_zero_key_is_not_january", "[HORIDAY]\n01=1,2,3,4\n", 4, 0, 0, 1, kZero},
        LoadCase{"two_commas_among_used_items_fail", "[HORIDAY]\n1=1,,3,4\n", 4, 1, 2, 1, {1}},
        LoadCase{"two_commas_after_the_used_items_are_ignored", "[HORIDAY]\n1=1,2,3,4,,\n", 4, 0, 0, 1,
                 {1, 2, 3, 4}},
        LoadCase{"blanks_around_commas_load", "[HORIDAY]\n1= 1 , 2 ,3 ,\t4\n", 4, 0, 0, 1, {1, 2, 3, 4}},
        LoadCase{"trailing_comma_after_item_10_is_harmless",
                 "[h10]\n1=10\n[HORIDAY]\n1=1,2,3,4,5,6,7,8,9,10,\n", 10, 0, 0, 1,
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        LoadCase{"trailing_comma_after_item_4_of_ten_fails", "[h10]\n1=10\n[HORIDAY]\n1=1,2,3,4,\n", 10, 1,
                 5, 1, {1, 2, 3, 4}},
        LoadCase{"values_0_32_minus1_99_load", "[HORIDAY]\n1=0,32,-1,99\n", 4, 0, 0, 1, {0, 32, -1, 99}},
        LoadCase{"quoted_items_load", "[HORIDAY]\n1=\"1\",\"2\",3,4\n", 4, 0, 0, 1, {1, 2, 3, 4}},
        LoadCase{"a_blank_between_numbers_separates", "[HORIDAY]\n1=1 2 3 4\n", 4, 0, 0, 1, {1, 2, 3, 4}},
        LoadCase{"signed_32_bit_limits_load", "[HORIDAY]\n1=-2147483648,2147483647,+5,0\n", 4, 0, 0, 1,
                 {-2147483647 - 1, 2147483647, 5, 0}},
        LoadCase{"beyond_32_bits_fails", "[HORIDAY]\n1=1,2147483648,0,0\n", 4, 1, 2, 1, {1}},
        LoadCase{"hexadecimal_is_not_a_day_number", "[HORIDAY]\n1=0x1,0,0,0\n", 4, 1, 1, 1, kZero},
        LoadCase{"a_word_is_not_a_day_number", "[HORIDAY]\n1=1,2,three,4\n", 4, 1, 3, 1, {1, 2}},
        LoadCase{"comments_and_blanks_around_equals_anywhere",
                 "; top\n[HORIDAY]\n  ; inside\n 1 = 5 ,0,0,0 \n;end\n", 4, 0, 0, 1, {5}},
        LoadCase{"section_and_key_names_ignore_case", "[horiday]\n1=7,0,0,0\n", 4, 0, 0, 1, {7}},
        LoadCase{"lines_before_the_first_section_are_dropped", "1=9,9,9,9\n[HORIDAY]\n", 4, 0, 0, 1, kZero},
        LoadCase{"no_HORIDAY_section_is_no_fault", "[other]\n1=9,9,9,9\n", 4, 0, 0, 1, kZero},
        LoadCase{"empty_file_is_no_fault", "", 4, 0, 0, 12, kZero}),
    [](const auto& info) { return std::string(info.param.name); });

// Month 3 faults at item 2 ("x"): months 1 and 2 are complete, month 3 keeps 21 in slot 1, and
// months 4 and 5 stay zero even though their text is valid.
TEST(HolidayTable, LoadStopsAtTheFirstFaultyMonthAndKeepsEarlierRows) {
    const HolidayLoad load = loadText(
        "[HORIDAY]\n1=1,0,0,0\n2=11,0,0,0\n3=21,x,0,0\n4=29,0,0,0\n5=3,4,5,0\n");
    ASSERT_TRUE(load.fault);
    EXPECT_EQ(load.fault->month, 3);
    EXPECT_EQ(load.fault->item, 2);
    EXPECT_TRUE(load.fault->reason.contains(QStringLiteral("x")));
    EXPECT_EQ(load.table.rows[0], (Row{1}));
    EXPECT_EQ(load.table.rows[1], (Row{11}));
    EXPECT_EQ(load.table.rows[2], (Row{21}));  // slots before the fault are stored
    EXPECT_EQ(load.table.rows[3], kZero);      // no later month is read
    EXPECT_EQ(load.table.rows[4], kZero);
}

// Each reason must contain its fragment; for a non-numeric item the fragment is the item text
// itself, so the message quotes what was found.
TEST(HolidayTable, FaultReasonsSayWhy) {
    struct Case {
        const char* text;
        const char* says;
    };
    const Case cases[] = {
        {"[HORIDAY]\n1=\n", "空"},
        {"[HORIDAY]\n1=1,2\n", "2個"},
        {"[HORIDAY]\n1=1,,3,4\n", "空"},
        {"[HORIDAY]\n1=abc,0,0,0\n", "abc"},
        {"[HORIDAY]\n1=99999999999,0,0,0\n", "範囲"},
    };
    for (const Case& c : cases) {
        const HolidayLoad load = loadText(c.text);
        ASSERT_TRUE(load.fault) << c.text;
        EXPECT_TRUE(load.fault->reason.contains(QString::fromUtf8(c.says)))
            << c.text << " -> " << load.fault->reason.toStdString();
    }
}

// The limit counts items, empty ones included, and splitting stops once it is reached: with a
// limit of 10, "1,2,3,4," gives five items, while a limit of 0 gives none.
TEST(HolidayTable, SplittingStopsAfterTheItemsTheLayoutHolds) {
    const struct {
        const char* value;
        qsizetype maxItems;
        QStringList items;
    } cases[] = {
        {"1,2,3,4,5", 4, {"1", "2", "3", "4"}},
        {"1,2,3,4,", 4, {"1", "2", "3", "4"}},
        {"1,2,3,4,", 10, {"1", "2", "3", "4", ""}},   // the final empty item still counts
        {"1,2", 10, {"1", "2"}},
        {"\"a,b\",\"c\",d", 2, {"a,b", "c"}},
        {"1,2", 0, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(splitCommaText(QString::fromUtf8(c.value), c.maxItems), c.items) << c.value << " / " << c.maxItems;
    }
}

// A month value of a million items uses its ten slots; the rest are never
// split (they cost no memory, and no time to speak of).
TEST(HolidayTable, AHugeMonthValueUsesOnlyItsSlots) {
    QString value;
    // Item i is i % 31 + 1, so items 1 to 10 are 2 to 11, the row expected below.
    for (int i = 1; i <= 1000000; ++i) value += QString::number(i % 31 + 1) + u',';
    // The keyless "1" line in h10 is enough for ten slots, and key 2 fills rows[1].
    const HolidayLoad load = loadHolidayTable(
        IniFile::parse(QStringLiteral("[h10]\n1\n[HORIDAY]\n2=") + value + QStringLiteral("\n")));
    ASSERT_FALSE(load.fault) << load.fault->reason.toStdString();
    EXPECT_EQ(load.table.rows[1], (Row{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
    // A faulty item deep inside is beyond the slots, so no fault either.
    const HolidayLoad deep = loadText("[HORIDAY]\n1=1,2,3,4,x\n");
    EXPECT_FALSE(deep.fault);
    // A long item is quoted by its start in the fault message.
    const HolidayLoad longItem = loadHolidayTable(
        IniFile::parse(QStringLiteral("[HORIDAY]\n1=") + QString(100000, u'x') + QStringLiteral(",0,0,0\n")));
    ASSERT_TRUE(longItem.fault);
    // The reason quotes only the start of the 100000-character item, so it stays under 100
    // characters.
    EXPECT_LT(longItem.fault->reason.size(), 100);
}

// A holiday file that is no file this program wrote is not read and is no
// faulty file to restore over: the load says why, and the table is empty.
TEST(HolidayFile, HostileFilesAreRefusedNotRestored) {
    // Each hostile kind comes from the shared test support. The load must finish within the
    // finishesWithin limit and return a refusal naming the file. It must report no fault, because
    // a fault would offer a factory restore, and it must leave the table default and the file
    // unchanged.
    for (const test::HostileCase& c : test::kHostileFiles) {
        TempProgramDir dir;
        const QString path = dir.path(QStringLiteral("horiday.txt"));
        test::makeHostileFile(path, c.kind);
        HolidayLoad load;
        ASSERT_TRUE(test::finishesWithin(20, [&] { load = loadHolidayFile(path); })) << c.name << " blocked";
        ASSERT_TRUE(load.refusal) << c.name;
        EXPECT_TRUE(load.refusal->contains(QStringLiteral("horiday.txt"))) << c.name;
        EXPECT_FALSE(load.fault) << c.name;
        EXPECT_EQ(load.table.rows, HolidayTable{}.rows) << c.name;
        EXPECT_TRUE(test::isUnchangedHostileFile(path, c.kind)) << c.name;
    }
}

// 10^5 sections before HORIDAY: loaded in time linear in the file (a
// quadratic reader took 44 s); the bound is a generous sanity check.
TEST(HolidayFile, ManySectionsLoadInProportion) {
    TempProgramDir dir;
    // The h10 entry makes the file ten-slot, and 100000 empty sections then lie between it and
    // HORIDAY.
    QByteArray bytes = "[h10]\r\n1\r\n";
    for (int i = 0; i < 100000; ++i) bytes += "[x" + QByteArray::number(i) + "]\r\n";
    bytes += "[HORIDAY]\r\n1=1,2,3,4,5,0,0,0,0,0\r\n";
    dir.write(QStringLiteral("horiday.txt"), bytes);
    QElapsedTimer timer;
    timer.start();
    const HolidayLoad load = loadHolidayFile(dir.path(QStringLiteral("horiday.txt")));
    // QElapsedTimer counts milliseconds, so the bound is 30 seconds.
    EXPECT_LT(timer.elapsed(), 30000);
    ASSERT_FALSE(load.fault);
    EXPECT_EQ(load.table.rows[0], (Row{1, 2, 3, 4, 5}));
}

// Each day d from 1 to 31 sets bit d - 1, and other values set nothing. In row 2, 31 sets bit 30
// and both 11s set bit 10, while 0, 32, -1 and 99 are skipped. Month 13 reads row 1 again.
TEST(HolidayTable, BoldMask) {
    HolidayTable t;
    t.rows[0] = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0};
    t.rows[1] = {31, 11, 11, 0, 32, -1, 99, 0, 0, 0};  // Feb 31 still sets its bit
    t.rows[11] = {23, 0, 0, 0, 0, 0, 0, 0, 0, 31};
    EXPECT_EQ(t.boldMask(1), 0x1Fu);
    EXPECT_EQ(t.boldMask(2), (1u << 30) | (1u << 10));
    EXPECT_EQ(t.boldMask(3), 0u);
    // Slot 10 holds 31, so bit 30 joins bit 22 from the 23 in slot 1.
    EXPECT_EQ(t.boldMask(12), (1u << 22) | (1u << 30));
    EXPECT_EQ(t.boldMask(13), t.boldMask(1));   // months past December wrap
    EXPECT_EQ(t.boldMask(14), t.boldMask(2));
}

// slotCount limits loading only; boldMask still reads slot 10, whose 9 sets bit 8.
TEST(HolidayTable, BoldMaskReadsAllTenSlotsEvenInTheFourSlotLayout) {
    HolidayTable t;
    t.slotCount = 4;
    t.rows[0] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    EXPECT_EQ(t.boldMask(1), 1u << 8);
}

// ---- files -----------------------------------------------------------------

TEST(HolidayFile, MissingFileIsAnEmptyTableWithoutFault) {
    // A missing file is not a fault: the table keeps the four-slot default and every month's mask
    // is zero.
    TempProgramDir dir;
    const HolidayLoad load = loadHolidayFile(dir.path(QStringLiteral("horiday.txt")));
    EXPECT_FALSE(load.fault);
    EXPECT_EQ(load.table.slotCount, 4);
    for (int m = 1; m <= 12; ++m) EXPECT_EQ(load.table.boldMask(m), 0u);
}

TEST(HolidayFile, EveryEncodingWithAMarkReadsTheSame) {
    // The non-ASCII comment makes the encodings differ in bytes. "1=1,11" must give bits 0 and 10
    // after decoding.
    const QString text = QStringLiteral("; 元日\r\n[h10]\r\n1=10\r\n[HORIDAY]\r\n1=1,11,0,0,0,0,0,0,0,0\r\n");
    TempProgramDir dir;
    for (TextEncoding e : {TextEncoding::Cp932, TextEncoding::Utf8Bom, TextEncoding::Utf16LeBom,
                           TextEncoding::Utf16BeBom}) {
        // Each pass overwrites the same file, so every load reads the encoding just written.
        dir.write(QStringLiteral("horiday.txt"), encodeText(text, e).bytes);
        const HolidayLoad load = loadHolidayFile(dir.path(QStringLiteral("horiday.txt")));
        EXPECT_FALSE(load.fault) << int(e);
        EXPECT_EQ(load.table.slotCount, 10) << int(e);
        EXPECT_EQ(load.table.boldMask(1), (1u << 0) | (1u << 10)) << int(e);
    }
}

TEST(HolidayFile, ShippedFilesHoldJapansHolidaysOf2027) {
    const QByteArray working = readFileBytes(shippedDataDir() + QStringLiteral("/horiday.txt"));
    const QByteArray factory = readFileBytes(shippedDataDir() + QStringLiteral("/horiday0.txt"));
    // The working file and the factory copy start identical, so a restore changes nothing on a
    // fresh install.
    EXPECT_EQ(working, factory);

    // CP932 without a mark, every line ended by CR LF.
    const DecodedText decoded = decodeText(working);
    EXPECT_EQ(decoded.encoding, TextEncoding::Cp932);
    EXPECT_FALSE(decoded.hadInvalidBytes);
    // Equal counts of LF, of CR and of CR LF mean that no bare LF and no bare CR occur.
    EXPECT_EQ(working.count('\n'), working.count("\r\n"));
    EXPECT_EQ(working.count('\r'), working.count("\r\n"));
    EXPECT_TRUE(working.endsWith("\r\n"));

    const HolidayLoad load = loadHolidayFile(shippedDataDir() + QStringLiteral("/horiday.txt"));
    ASSERT_FALSE(load.fault) << load.fault->reason.toStdString();
    EXPECT_EQ(load.table.slotCount, 10);
    // Days per month, rising; each builds both the mask and the left-packed row it must match.
    const std::vector<std::vector<int>> days2027 = {
        {1, 11}, {11, 23}, {21, 22}, {29}, {3, 4, 5}, {},
        {19},    {11},     {20, 23}, {11}, {3, 23},   {}};
    for (int m = 1; m <= 12; ++m) {
        quint32 mask = 0;
        Row row{};
        int slot = 0;
        for (int d : days2027[m - 1]) {
            mask |= 1u << (d - 1);
            row[slot++] = d;
        }
        EXPECT_EQ(load.table.boldMask(m), mask) << "month " << m;
        EXPECT_EQ(load.table.rows[m - 1], row) << "month " << m;  // packed left, rising, zeros after
    }
}

TEST(RestoreFactoryHolidays, CopiesTheFactoryFileByteForByteAndKeepsTheUsersText) {
    TempProgramDir dir;
    dir.installShipped(QStringLiteral("horiday0.txt"));
    // A faulty month with a trailing comment; with keep set, these exact bytes must reappear in
    // horiday.bak.txt.
    const QByteArray broken = mekuri::test::cp932(QStringLiteral("[HORIDAY]\r\n1=1,,3\r\n; 自分の休日\r\n"));
    dir.write(QStringLiteral("horiday.txt"), broken);

    // The second argument asks for the backup of the current working file.
    ASSERT_TRUE(RestoreFactoryHolidays(AppPaths::fromFolder(dir.dir()), true).ok());
    EXPECT_EQ(dir.read(QStringLiteral("horiday.txt")), dir.read(QStringLiteral("horiday0.txt")));
    EXPECT_EQ(dir.read(QStringLiteral("horiday.bak.txt")), broken);
}

TEST(RestoreFactoryHolidays, WithoutKeepingMakesNoBackup) {
    TempProgramDir dir;
    dir.installShipped(QStringLiteral("horiday0.txt"));
    dir.write(QStringLiteral("horiday.txt"), "[HORIDAY]\r\n1=\r\n");
    ASSERT_TRUE(RestoreFactoryHolidays(AppPaths::fromFolder(dir.dir()), false).ok());
    EXPECT_EQ(dir.read(QStringLiteral("horiday.txt")), dir.read(QStringLiteral("horiday0.txt")));
    // Without keeping, the broken working file is simply replaced and no backup is written.
    EXPECT_FALSE(dir.exists(QStringLiteral("horiday.bak.txt")));
}

TEST(RestoreFactoryHolidays, WorksWhenTheWorkingFileIsMissing) {
    TempProgramDir dir;
    dir.installShipped(QStringLiteral("horiday0.txt"));
    ASSERT_TRUE(RestoreFactoryHolidays(AppPaths::fromFolder(dir.dir()), true).ok());
    EXPECT_EQ(dir.read(QStringLiteral("horiday.txt")), dir.read(QStringLiteral("horiday0.txt")));
    // Keeping is asked for, but with no working file there is nothing to back up, so no backup
    // appears.
    EXPECT_FALSE(dir.exists(QStringLiteral("horiday.bak.txt")));
}

TEST(RestoreFactoryHolidays, MissingFactoryFileFailsAndLeavesTheWorkingFile) {
    TempProgramDir dir;
    dir.write(QStringLiteral("horiday.txt"), "[HORIDAY]\r\n1=\r\n");
    const Status st = RestoreFactoryHolidays(AppPaths::fromFolder(dir.dir()), true);
    EXPECT_FALSE(st.ok());
    // The error names the missing factory file, and the working file's bytes stay as they were.
    EXPECT_TRUE(st.error().contains(QStringLiteral("horiday0.txt")));
    EXPECT_EQ(dir.read(QStringLiteral("horiday.txt")), QByteArray("[HORIDAY]\r\n1=\r\n"));
}

}  // namespace
