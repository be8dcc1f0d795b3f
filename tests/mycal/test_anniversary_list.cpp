// The anniversary list file: CP932, CR LF after every line, empty list empty
// file, byte-order marks honoured on reading, atomic replacement.
#include "mycal/anniversary_list.h"

#include "settings/save_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace mekuri;
using namespace mekuri::test;

namespace {

// Each list is saved, compared byte for byte, then loaded back and compared with the original
// lines, so writing and reading must agree.
TEST(AnniversaryList, SavedBytes) {
    const struct {
        const char* name;
        QStringList lines;
        QByteArray bytes;
    } cases[] = {
        {"empty list is an empty file", {}, QByteArray()},
        {"one line ends in CR LF", {QStringLiteral("2019/05/01")}, "2019/05/01\r\n"},
        {"order is kept", {QStringLiteral("2020/01/01"), QStringLiteral("2019/05/01")},
         "2020/01/01\r\n2019/05/01\r\n"},
    };
    for (const auto& c : cases) {
        TempProgramDir dir;
        ASSERT_TRUE(saveAnniversaryList(dir.path(QStringLiteral("mkrikils.txt")), c.lines).ok()) << c.name;
        EXPECT_EQ(dir.read(QStringLiteral("mkrikils.txt")), c.bytes) << c.name;
        Expected<QStringList> back = loadAnniversaryList(dir.path(QStringLiteral("mkrikils.txt")));
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.value(), c.lines) << c.name;
    }
}

TEST(AnniversaryList, ReadingHonoursMarksAndLineBreaks) {
    // The UTF-16LE bytes are sized explicitly (2 mark bytes + 21 characters x 2 = 44) because the
    // embedded NULs would otherwise end the literal early. Every case must load as the same two
    // dates.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8 mark", "\xEF\xBB\xBF" "2019/05/01\r\n2019/06/01\r\n"},
        {"UTF-16LE mark", QByteArray("\xFF\xFE" "2\0" "0\0" "1\0" "9\0" "/\0" "0\0" "5\0" "/\0" "0\0" "1\0" "\n\0"
                                     "2\0" "0\0" "1\0" "9\0" "/\0" "0\0" "6\0" "/\0" "0\0" "1\0", 44)},
        {"LF only, no final break", "2019/05/01\n2019/06/01"},
        {"blank lines are no dates", "2019/05/01\r\n\r\n  \r\n2019/06/01\r\n\r\n"},
    };
    for (const auto& c : cases) {
        TempProgramDir dir;
        dir.write(QStringLiteral("mkrikils.txt"), c.bytes);
        Expected<QStringList> lines = loadAnniversaryList(dir.path(QStringLiteral("mkrikils.txt")));
        ASSERT_TRUE(lines.ok()) << c.name;
        EXPECT_EQ(lines.value(), (QStringList{QStringLiteral("2019/05/01"), QStringLiteral("2019/06/01")})) << c.name;
    }
}

// Unlike the holiday file, a missing list is an error rather than an empty result.
TEST(AnniversaryList, MissingFileIsAnError) {
    TempProgramDir dir;
    EXPECT_FALSE(loadAnniversaryList(dir.path(QStringLiteral("mkrikils.txt"))).ok());
}

TEST(AnniversaryList, FailedSaveKeepsTheOldFile) {
    TempProgramDir dir;
    dir.write(QStringLiteral("mkrikils.txt"), "2019/05/01\r\n");
    // The hook makes the final replacement step fail. It is cleared before the checks so later
    // tests save normally, and the old bytes must survive untouched.
    setCommitHookForTesting([](const QString&) { return false; });
    const Status s = saveAnniversaryList(dir.path(QStringLiteral("mkrikils.txt")), {QStringLiteral("2020/01/01")});
    setCommitHookForTesting(nullptr);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(dir.read(QStringLiteral("mkrikils.txt")), QByteArray("2019/05/01\r\n"));
}

// Only non-blank lines count toward the 100 read; the rest set the more flag. With 150 lines and
// blank lines between them, the dates from 2000 to 2099 are returned and more becomes true.
TEST(AnniversaryList, ReadsAtMostTheHundredTheListHolds) {
    const struct {
        const char* name;
        int lines;
        bool blankBetween;
        bool more;
    } cases[] = {
        {"a hundred", 100, false, false},
        {"a hundred and one", 101, false, true},
        {"a hundred with blank lines between", 100, true, false},
        {"a hundred and fifty with blank lines", 150, true, true},
    };
    for (const auto& c : cases) {
        TempProgramDir dir;
        QByteArray bytes;
        for (int i = 0; i < c.lines; ++i) bytes += QByteArray::number(2000 + i) + "/01/01\r\n" + (c.blankBetween ? "\r\n" : "");
        dir.write(QStringLiteral("mkrikils.txt"), bytes);
        // It starts as the opposite of the expected value, so the check proves the loader writes
        // it.
        bool more = !c.more;
        Expected<QStringList> lines = loadAnniversaryList(dir.path(QStringLiteral("mkrikils.txt")), &more);
        ASSERT_TRUE(lines.ok()) << c.name;
        EXPECT_EQ(lines->size(), 100) << c.name;
        EXPECT_EQ(lines->first(), QStringLiteral("2000/01/01")) << c.name;
        EXPECT_EQ(lines->last(), QStringLiteral("2099/01/01")) << c.name;
        EXPECT_EQ(more, c.more) << c.name;
    }
}

}  // namespace
