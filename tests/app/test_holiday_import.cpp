// Importing a holiday file: the same-folder refusal, the exact marker line,
// the line-by-line copy with CR LF, and the atomic replacement of the
// factory file.
#include "app/holiday_import.h"

#include "holidays/holiday_table.h"
#include "settings/save_file.h"
#include "support/full_disk.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mekuri {
namespace {

using test::FileSizeLimit;
using test::TempProgramDir;

// This is a valid holiday file whose marker is not on the first line. Every line already ends in
// CR LF, so a correct import copies it back unchanged.
const QByteArray kHolidays =
    "[h10]\r\n1\r\n[HORIDAY]\r\n1=1,2,3,0,0,0,0,0,0,0\r\n5=3,4,5,6,0,0,0,0,0,0\r\n";

// The factory and working files start with different contents, so a test can tell which one was
// copied where. m_elsewhere is a second folder standing for any location outside the program
// folder.
class HolidayImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_paths = AppPaths::fromFolder(m_program.dir());
        m_program.write(QStringLiteral("horiday0.txt"), QByteArray("[HORIDAY]\r\n1=1,0,0,0\r\n"));
        m_program.write(QStringLiteral("horiday.txt"), QByteArray("[HORIDAY]\r\n1=2,0,0,0\r\n"));
    }
    // The commit hook is cleared so that the failing hook of one test cannot reach the next. The
    // current folder is restored because the same-folder test changes it.
    void TearDown() override {
        setCommitHookForTesting(nullptr);
        QDir::setCurrent(m_savedCwd);
    }
    QString program() const { return QDir(m_program.dir()).absolutePath(); }

    TempProgramDir m_program;
    TempProgramDir m_elsewhere;
    AppPaths m_paths;
    // The current folder is captured when the fixture is built, before any test body changes it.
    QString m_savedCwd = QDir::currentPath();
};

// However the program folder is written or reached, a file in it is refused.
TEST_F(HolidayImportTest, FileInTheProgramFolderIsRefusedHoweverItIsWritten) {
    const QString prog = program();
    // The parent folder and the leaf name let the relative cases reach the program folder from the
    // current folder set below.
    const QString parent = QFileInfo(prog).path();
    const QString leaf = QFileInfo(prog).fileName();
    // These links live in the other folder but point into the program folder. They check that the
    // test resolves them instead of comparing the written path.
    ASSERT_TRUE(QFile::link(prog, m_elsewhere.path(QStringLiteral("linked_folder"))));
    ASSERT_TRUE(QFile::link(prog + QStringLiteral("/horiday0.txt"),
                            m_elsewhere.path(QStringLiteral("linked_file.txt"))));
    // With the current folder set to the parent, "leaf/horiday0.txt" names a file in the program
    // folder.
    QDir::setCurrent(parent);

    struct Case {
        const char* name;
        QString chosen;
    } cases[] = {
        {"the factory file itself", prog + QStringLiteral("/horiday0.txt")},
        {"the working file", prog + QStringLiteral("/horiday.txt")},
        {"a file that does not exist", prog + QStringLiteral("/new.txt")},
        {"folder in upper case", prog.toUpper() + QStringLiteral("/horiday0.txt")},
        {"folder in lower case", prog.toLower() + QStringLiteral("/HORIDAY0.TXT")},
        {"with ./", prog + QStringLiteral("/./horiday0.txt")},
        {"through a subfolder and ..", prog + QStringLiteral("/sub/../horiday0.txt")},
        {"relative to the current folder", leaf + QStringLiteral("/horiday0.txt")},
        {"relative with ./", QStringLiteral("./") + leaf + QStringLiteral("/horiday0.txt")},
        {"through a linked folder", m_elsewhere.path(QStringLiteral("linked_folder/horiday0.txt"))},
        {"a link to a file in it", m_elsewhere.path(QStringLiteral("linked_file.txt"))},
        {"native separators", QDir::toNativeSeparators(prog + QStringLiteral("/horiday0.txt"))},
    };
    // Every case must be seen as inside the program folder and refused with SameFolder. For
    // new.txt that refusal wins over CannotOpen, so the folder check comes before any attempt to
    // read.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(isInProgramFolder(c.chosen, m_paths.appDir)) << c.chosen.toStdString();
        EXPECT_EQ(checkImportFile(c.chosen, m_paths).refusal, ImportRefusal::SameFolder);
    }
    // The program folder reached through a link is the same folder too.
    ASSERT_TRUE(QFile::link(prog, m_elsewhere.path(QStringLiteral("program_link"))));
    // Here appDir is reached through a link, yet a plain path into the real folder still matches.
    const AppPaths viaLink = AppPaths::fromFolder(m_elsewhere.path(QStringLiteral("program_link")));
    EXPECT_TRUE(isInProgramFolder(prog + QStringLiteral("/horiday0.txt"), viaLink.appDir));
}

// Only the program folder itself counts: a subfolder of it or its parent folder does not.
TEST_F(HolidayImportTest, FileInAnotherFolderIsNotTheProgramFolder) {
    QDir(program()).mkdir(QStringLiteral("sub"));
    struct Case {
        const char* name;
        QString chosen;
    } cases[] = {
        {"another folder", m_elsewhere.path(QStringLiteral("horiday0.txt"))},
        {"a subfolder of the program folder", program() + QStringLiteral("/sub/horiday0.txt")},
        {"the parent folder", QFileInfo(program()).path() + QStringLiteral("/horiday0.txt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(isInProgramFolder(c.chosen, m_paths.appDir)) << c.chosen.toStdString();
    }
}

// The marker must be a whole line reading exactly "[HORIDAY]" in upper case, with no blanks or
// trailing text. It may sit on any line, and CR LF, LF or CR endings all work, including a last
// line without a break.
TEST_F(HolidayImportTest, MarkerMustBeTheExactLine) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool accepted;
    } cases[] = {
        {"marker first", "[HORIDAY]\r\n1=1,0,0,0\r\n", true},
        {"marker in the middle", "; comment\r\n[h10]\r\n1\r\n[HORIDAY]\r\n1=1\r\n", true},
        {"marker as last line with break", "1=1\r\n[HORIDAY]\r\n", true},
        {"marker as last line without break", "1=1\r\n[HORIDAY]", true},
        {"LF line ends", "x\n[HORIDAY]\n1=1\n", true},
        {"CR line ends", "x\r[HORIDAY]\r1=1\r", true},
        {"blank before", " [HORIDAY]\r\n1=1\r\n", false},
        {"blank after", "[HORIDAY] \r\n1=1\r\n", false},
        {"tab before", "\t[HORIDAY]\r\n", false},
        {"blanks inside the brackets", "[ HORIDAY ]\r\n", false},
        {"lower case", "[horiday]\r\n1=1\r\n", false},
        {"mixed case", "[Horiday]\r\n1=1\r\n", false},
        {"marker with text after it", "[HORIDAY]x\r\n", false},
        {"empty file", "", false},
        {"full-width brackets", QByteArray("\x81\x6DHORIDAY\x81\x6E\r\n"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same file is rewritten for each case, so no earlier case's content lingers.
        const QString chosen = m_elsewhere.path(QStringLiteral("chosen.txt"));
        m_elsewhere.write(QStringLiteral("chosen.txt"), c.bytes);
        const ImportCheck check = checkImportFile(chosen, m_paths);
        // An accepted file has no refusal. Every other case must be refused as not a holiday file.
        EXPECT_EQ(check.refusal, c.accepted ? ImportRefusal::None : ImportRefusal::NotHolidayFile);
    }
}

TEST_F(HolidayImportTest, FileThatCannotBeOpenedIsRefused) {
    // A folder named like a text file cannot be read as a file, so it gets the same CannotOpen
    // refusal as a missing file.
    QDir(m_elsewhere.dir()).mkdir(QStringLiteral("folder.txt"));
    for (const QString& name : {QStringLiteral("missing.txt"), QStringLiteral("folder.txt")}) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(checkImportFile(m_elsewhere.path(name), m_paths).refusal, ImportRefusal::CannotOpen);
    }
}

TEST_F(HolidayImportTest, RefusalTexts) {
    EXPECT_EQ(importRefusalText(ImportRefusal::SameFolder), QStringLiteral("同じフォルダ内のファイルは指定できません"));
    EXPECT_EQ(importRefusalText(ImportRefusal::CannotOpen),
              QStringLiteral("ファイルが存在しないためインポート処理でエラーが発生しました"));
    EXPECT_EQ(importRefusalText(ImportRefusal::NotHolidayFile),
              QStringLiteral("指定したファイルは休日データ( horiday0.txt )ではありません！"));
    // The None refusal has no message, so a caller can show the text only when there is one.
    EXPECT_TRUE(importRefusalText(ImportRefusal::None).isEmpty());
}

// Every line arrives with CR LF, the last one included; nothing else changes
// (Japanese comments keep their CP932 bytes, empty lines stay).
TEST_F(HolidayImportTest, LinesArriveWithCrLf) {
    // The comment is kept as CP932 bytes, so the test shows that the copy works on raw bytes
    // without decoding them.
    const QByteArray comment = test::cp932(QStringLiteral("; ２０２６年の休日～振替休日"));
    struct Case {
        const char* name;
        QByteArray in;
        QByteArray out;
    } cases[] = {
        {"last line without break", "[HORIDAY]\r\n1=1,0,0,0", "[HORIDAY]\r\n1=1,0,0,0\r\n"},
        {"LF only", "[HORIDAY]\n1=1\n", "[HORIDAY]\r\n1=1\r\n"},
        {"CR only", "[HORIDAY]\r1=1\r", "[HORIDAY]\r\n1=1\r\n"},
        {"empty lines kept", "[HORIDAY]\r\n\r\n\n1=1\r\n", "[HORIDAY]\r\n\r\n\r\n1=1\r\n"},
        {"blanks kept", "[HORIDAY]\r\n 1 = 1 , 2 \r\n", "[HORIDAY]\r\n 1 = 1 , 2 \r\n"},
        {"CP932 comment", comment + "\r\n[HORIDAY]", comment + "\r\n[HORIDAY]\r\n"},
    };
    // Each case first passes the check, and then the lines the check returned become the new
    // factory file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_elsewhere.write(QStringLiteral("chosen.txt"), c.in);
        const ImportCheck check = checkImportFile(m_elsewhere.path(QStringLiteral("chosen.txt")), m_paths);
        ASSERT_EQ(check.refusal, ImportRefusal::None);
        ASSERT_TRUE(writeImportedFactoryFile(check.lines, m_paths).ok());
        EXPECT_EQ(m_program.read(QStringLiteral("horiday0.txt")), c.out);
    }
}

// The factory file is removed first, so the write must create it rather than replace it.
TEST_F(HolidayImportTest, FactoryFileIsCreatedWhenMissing) {
    QFile::remove(m_program.path(QStringLiteral("horiday0.txt")));
    ASSERT_TRUE(writeImportedFactoryFile(splitByteLines(kHolidays), m_paths).ok());
    EXPECT_EQ(m_program.read(QStringLiteral("horiday0.txt")), kHolidays);
}

// A write that fails at the last moment leaves the old factory file whole.
TEST_F(HolidayImportTest, FailedWriteKeepsTheOldFactoryFile) {
    const QByteArray before = m_program.read(QStringLiteral("horiday0.txt"));
    // The hook refuses the final commit step, so the new content is written but never put in
    // place.
    setCommitHookForTesting([](const QString&) { return false; });
    const Status status = writeImportedFactoryFile(splitByteLines(kHolidays), m_paths);
    EXPECT_FALSE(status.ok());
    EXPECT_FALSE(status.error().isEmpty());
    EXPECT_EQ(m_program.read(QStringLiteral("horiday0.txt")), before);
    // Only the factory and working files remain. A temporary file would make this three.
    EXPECT_EQ(QDir(m_program.dir()).entryList(QDir::Files).size(), 2);  // no temporary file left
}

TEST_F(HolidayImportTest, WorkingFileBecomesTheFactoryFileByteForByte) {
    m_program.write(QStringLiteral("horiday0.txt"), kHolidays);
    ASSERT_TRUE(copyFactoryOverWorking(m_paths).ok());
    EXPECT_EQ(m_program.read(QStringLiteral("horiday.txt")), kHolidays);
}

// A read-only working file makes the copy fail. The permission is given back before the content
// check, so a failed check cannot leave the file read-only.
TEST_F(HolidayImportTest, FailedCopyLeavesTheWorkingFile) {
    const QByteArray before = m_program.read(QStringLiteral("horiday.txt"));
    m_program.write(QStringLiteral("horiday0.txt"), kHolidays);
    QFile::setPermissions(m_program.path(QStringLiteral("horiday.txt")), QFile::ReadOwner);
    EXPECT_FALSE(copyFactoryOverWorking(m_paths).ok());
    QFile::setPermissions(m_program.path(QStringLiteral("horiday.txt")), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(m_program.read(QStringLiteral("horiday.txt")), before);
}

// CR LF, LF and CR each end a line. "a\n\rb" gives three parts because LF followed by CR counts as
// two breaks, not one pair. A final break adds no empty line, and an empty input gives no lines.
TEST(SplitByteLines, FinalBreakOpensNoEmptyLine) {
    EXPECT_EQ(splitByteLines("a\r\nb\r\n"), (QList<QByteArray>{"a", "b"}));
    EXPECT_EQ(splitByteLines("a\r\n\r\n"), (QList<QByteArray>{"a", ""}));
    EXPECT_EQ(splitByteLines("a\n\rb"), (QList<QByteArray>{"a", "", "b"}));
    EXPECT_TRUE(splitByteLines("").isEmpty());
}

// Both holiday files as one change: the factory file not fitting on the disk,
// or the working file refusing its copy, leaves both as they were, and the
// factory restore still brings back the old factory set.
TEST_F(HolidayImportTest, ImportThatCannotBeWrittenLeavesBothFiles) {
    const QByteArray factory = m_program.read(QStringLiteral("horiday0.txt"));
    const QByteArray working = m_program.read(QStringLiteral("horiday.txt"));
    QByteArray big = kHolidays;
    while (big.size() < 8192) big += "; padding to make the file larger than the disk allows\r\n";
    const QList<QByteArray> lines = splitByteLines(big);
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        // The limit holds only inside this block, so the content checks after it read the files
        // normally.
        const ImportWrite written = writeImportedHolidayFiles(lines, m_paths);
        EXPECT_EQ(written.failure, ImportWriteFailure::FactoryFile);
        EXPECT_TRUE(written.error.contains(QStringLiteral("horiday0.txt"))) << qPrintable(written.error);
    }
    EXPECT_EQ(m_program.read(QStringLiteral("horiday0.txt")), factory);
    EXPECT_EQ(m_program.read(QStringLiteral("horiday.txt")), working);

    QFile::setPermissions(m_program.path(QStringLiteral("horiday.txt")), QFile::ReadOwner);
    // Now the factory file fits but the working copy is refused. The factory file must still keep
    // its old bytes, so both files change together or not at all.
    const ImportWrite refused = writeImportedHolidayFiles(lines, m_paths);
    QFile::setPermissions(m_program.path(QStringLiteral("horiday.txt")), QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(refused.failure, ImportWriteFailure::WorkingCopy);
    EXPECT_EQ(m_program.read(QStringLiteral("horiday0.txt")), factory);
    EXPECT_EQ(m_program.read(QStringLiteral("horiday.txt")), working);
    EXPECT_EQ(QDir(m_program.dir()).entryList(QDir::Files).size(), 2) << "a temporary file was left";

    // Restoring from the factory file brings back its old content, which confirms the failed
    // import never replaced it.
    ASSERT_TRUE(RestoreFactoryHolidays(m_paths, false).ok());
    EXPECT_EQ(m_program.read(QStringLiteral("horiday.txt")), factory);
}

// On success, both files receive the imported bytes unchanged.
TEST_F(HolidayImportTest, ImportWritesBothFiles) {
    const ImportWrite written = writeImportedHolidayFiles(splitByteLines(kHolidays), m_paths);
    EXPECT_EQ(written.failure, ImportWriteFailure::None);
    EXPECT_EQ(m_program.read(QStringLiteral("horiday0.txt")), kHolidays);
    EXPECT_EQ(m_program.read(QStringLiteral("horiday.txt")), kHolidays);
}

}  // namespace
}  // namespace mekuri
