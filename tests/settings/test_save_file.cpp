/*
 * Checks that writeFileAtomic and copyFileAtomic either replace a file's whole contents or, on
 * failure, leave the old file and the folder exactly as they were. FailingCommits installs a
 * commit hook that always returns false, which forces the failure path without a real disk error.
 * filesIn also counts hidden and system files, so any temporary left behind breaks the equality
 * checks.
 */
#include "settings/save_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using namespace mekuri;
using mekuri::test::TempProgramDir;

namespace {

// Resets the commit hook however the test ends.
struct FailingCommits {
    // The hook is set in the constructor and cleared in the destructor, so it is reset even when
    // an assertion returns early, and later tests get normal commits.
    FailingCommits() {
        setCommitHookForTesting([](const QString&) { return false; });
    }
    ~FailingCommits() { setCommitHookForTesting(nullptr); }
};

QStringList filesIn(const TempProgramDir& dir) {
    return QDir(dir.dir()).entryList(QDir::Files | QDir::Hidden | QDir::System);
}

TEST(SaveFile, WritesAndReplaces) {
    TempProgramDir dir;
    const QString path = dir.path(QStringLiteral("a.dat"));
    ASSERT_TRUE(writeFileAtomic(path, "first").ok());
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")), QByteArray("first"));
    ASSERT_TRUE(writeFileAtomic(path, "2").ok());
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")), QByteArray("2"));
    // An empty payload is a valid save: the file becomes zero bytes rather than being removed.
    ASSERT_TRUE(writeFileAtomic(path, QByteArray()).ok());
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")), QByteArray());
    // Three saves leave exactly one entry, so each replace removed its temporary.
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("a.dat")});
}

TEST(SaveFile, FailedCommitLeavesTheOldFileAndNoTemporary) {
    TempProgramDir dir;
    const QByteArray old = QByteArray("[Form]\r\nLEFT=1\r\n");
    dir.write(QStringLiteral("mkri.ini"), old);
    {
        FailingCommits failing;
        const Status st = writeFileAtomic(dir.path(QStringLiteral("mkri.ini")), "new");
        EXPECT_FALSE(st.ok());
        // The error message must name the target file.
        EXPECT_TRUE(st.error().contains(QStringLiteral("mkri.ini")));
    }
    EXPECT_EQ(dir.read(QStringLiteral("mkri.ini")), old);
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("mkri.ini")});
}

TEST(SaveFile, FailedCommitOfANewFileCreatesNothing) {
    TempProgramDir dir;
    FailingCommits failing;
    EXPECT_FALSE(writeFileAtomic(dir.path(QStringLiteral("new.ini")), "x").ok());
    EXPECT_TRUE(filesIn(dir).isEmpty());
}

TEST(SaveFile, ReadOnlyFileIsRefusedAndUntouched) {
    TempProgramDir dir;
    dir.write(QStringLiteral("ro.ini"), "keep");
    const QString path = dir.path(QStringLiteral("ro.ini"));
    // All write bits are removed, and the save must refuse. A rename inside the writable folder
    // could still replace the file, so the refusal has to come from the save itself.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const Status st = writeFileAtomic(path, "changed");
    EXPECT_FALSE(st.ok());
    EXPECT_TRUE(st.error().contains(QStringLiteral("ro.ini")));
    EXPECT_EQ(dir.read(QStringLiteral("ro.ini")), QByteArray("keep"));
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(SaveFile, MissingFolderIsAnError) {
    TempProgramDir dir;
    const Status st = writeFileAtomic(dir.path(QStringLiteral("no/such/a.dat")), "x");
    EXPECT_FALSE(st.ok());
    EXPECT_FALSE(st.error().isEmpty());
}

TEST(SaveFile, CopyFileAtomic) {
    TempProgramDir dir;
    // The explicit length keeps the embedded zero byte. The copy must be byte-exact, with no
    // line-break or encoding conversion.
    const QByteArray bytes("\x00\xFF\r\n\x81\x60", 6);
    dir.write(QStringLiteral("horiday0.txt"), bytes);
    dir.write(QStringLiteral("horiday.txt"), "old");
    ASSERT_TRUE(copyFileAtomic(dir.path(QStringLiteral("horiday0.txt")), dir.path(QStringLiteral("horiday.txt"))).ok());
    EXPECT_EQ(dir.read(QStringLiteral("horiday.txt")), bytes);

    // The target is reset to old so the failed copy below can be shown to leave it alone.
    dir.write(QStringLiteral("horiday.txt"), "old");
    const Status missing =
        copyFileAtomic(dir.path(QStringLiteral("none.txt")), dir.path(QStringLiteral("horiday.txt")));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(QStringLiteral("none.txt")));
    EXPECT_EQ(dir.read(QStringLiteral("horiday.txt")), QByteArray("old"));
}

// A FIFO, a folder or a link to a device where a file is to be saved is
// left alone: a rename would put a file in its place, and a save through
// the link would land in /dev.
TEST(SaveFile, NoSaveOverWhatIsNoRegularFile) {
    for (const test::HostileCase& c : test::kHostileFiles) {
        if (c.kind == test::HostileFile::HugeSparse) continue;  // a regular file may be replaced
        TempProgramDir dir;
        const QString path = dir.path(QStringLiteral("mkribodc.dat"));
        test::makeHostileFile(path, c.kind);
        const Status st = writeFileAtomic(path, "new");
        EXPECT_FALSE(st.ok()) << c.name;
        EXPECT_TRUE(st.error().contains(QStringLiteral("mkribodc.dat"))) << c.name;
        EXPECT_TRUE(test::isUnchangedHostileFile(path, c.kind)) << c.name;
        // AllEntries with System also lists folders, links and FIFOs, so this shows that nothing
        // was created beside the hostile entry or in its place.
        EXPECT_EQ(QDir(dir.dir()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("mkribodc.dat")}) << c.name;
    }
}

}  // namespace
