#include "settings/save_file.h"

#include "support/full_disk.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>

using namespace mekuri;
using mekuri::test::FileSizeLimit;
using mekuri::test::SmallFileSystem;
using mekuri::test::TempProgramDir;

namespace {

// Resets the commit hook however the test ends.
struct FailingCommits {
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
    ASSERT_TRUE(writeFileAtomic(path, QByteArray()).ok());
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")), QByteArray());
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
    const QByteArray bytes("\x00\xFF\r\n\x81\x60", 6);
    dir.write(QStringLiteral("horiday0.txt"), bytes);
    dir.write(QStringLiteral("horiday.txt"), "old");
    ASSERT_TRUE(copyFileAtomic(dir.path(QStringLiteral("horiday0.txt")), dir.path(QStringLiteral("horiday.txt"))).ok());
    EXPECT_EQ(dir.read(QStringLiteral("horiday.txt")), bytes);

    dir.write(QStringLiteral("horiday.txt"), "old");
    const Status missing =
        copyFileAtomic(dir.path(QStringLiteral("none.txt")), dir.path(QStringLiteral("horiday.txt")));
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(QStringLiteral("none.txt")));
    EXPECT_EQ(dir.read(QStringLiteral("horiday.txt")), QByteArray("old"));
}

// ---- a real full disk: writes past a file-size limit fail as on a full disk ----

QByteArray patterned(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i) bytes[i] = char('a' + i % 26);
    return bytes;
}

TEST(SaveFileFullDisk, AWriteThatDoesNotFitLeavesTheOldFileAndSaysSo) {
    struct Case {
        const char* name;
        qint64 limit;
        qsizetype newSize;
    };
    const Case cases[] = {
        // Small enough that a buffered writer kept it all until the close,
        // whose failure went unseen: the file was cut at the limit.
        {"small file cut at the limit", 4096, 6000},
        {"no byte fits", 0, 10},
        {"large file cut part-way", 64 * 1024, 1024 * 1024},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramDir dir;
        const QByteArray old("[Form]\r\nLEFT=1\r\n");
        dir.write(QStringLiteral("mkri.ini"), old);
        Status st;
        {
            FileSizeLimit limit(c.limit);
            ASSERT_TRUE(limit.ok());
            st = writeFileAtomic(dir.path(QStringLiteral("mkri.ini")), patterned(c.newSize));
        }
        EXPECT_FALSE(st.ok());
        EXPECT_TRUE(st.error().contains(QStringLiteral("mkri.ini"))) << qPrintable(st.error());
        EXPECT_EQ(dir.read(QStringLiteral("mkri.ini")), old);
        EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("mkri.ini")});
    }
}

TEST(SaveFileFullDisk, AWriteWithinTheLimitSucceeds) {
    TempProgramDir dir;
    const QByteArray bytes = patterned(4096);
    FileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    ASSERT_TRUE(writeFileAtomic(dir.path(QStringLiteral("a.dat")), bytes).ok());
    EXPECT_EQ(dir.read(QStringLiteral("a.dat")), bytes);
}

// An encoder that ignores what its writes return (as many do) cannot make a
// short file pass: the first failed write fails the commit.
TEST(SaveFileFullDisk, AStreamingWriterThatIgnoresFailedWritesStillFails) {
    TempProgramDir dir;
    dir.write(QStringLiteral("page.bmp"), "old picture");
    Status st;
    {
        FileSizeLimit limit(10000);
        ASSERT_TRUE(limit.ok());
        st = saveAtomically(dir.path(QStringLiteral("page.bmp")), [](QIODevice& device) {
            for (int i = 0; i < 100; ++i) device.write(patterned(1000));
            return Status::success();
        });
    }
    EXPECT_FALSE(st.ok());
    EXPECT_TRUE(st.error().contains(QStringLiteral("page.bmp")));
    EXPECT_EQ(dir.read(QStringLiteral("page.bmp")), QByteArray("old picture"));
    EXPECT_EQ(filesIn(dir), QStringList{QStringLiteral("page.bmp")});
}

// Several files as one change: the second not fitting leaves the first too.
TEST(SaveFileFullDisk, ReplacingTwoFilesChangesNeitherWhenOneDoesNotFit) {
    TempProgramDir dir;
    dir.write(QStringLiteral("a.txt"), "old a");
    dir.write(QStringLiteral("b.txt"), "old b");
    FilesReplaced replaced;
    {
        FileSizeLimit limit(5000);
        ASSERT_TRUE(limit.ok());
        replaced = replaceFilesAtomic({{dir.path(QStringLiteral("a.txt")), patterned(100)},
                                       {dir.path(QStringLiteral("b.txt")), patterned(6000)}});
    }
    EXPECT_FALSE(replaced.status.ok());
    EXPECT_EQ(replaced.failedFile, 1);
    EXPECT_EQ(dir.read(QStringLiteral("a.txt")), QByteArray("old a"));
    EXPECT_EQ(dir.read(QStringLiteral("b.txt")), QByteArray("old b"));
    EXPECT_EQ(filesIn(dir).size(), 2);

    replaced = replaceFilesAtomic({{dir.path(QStringLiteral("a.txt")), "new a"},
                                   {dir.path(QStringLiteral("b.txt")), "new b"}});
    EXPECT_TRUE(replaced.status.ok());
    EXPECT_EQ(dir.read(QStringLiteral("a.txt")), QByteArray("new a"));
    EXPECT_EQ(dir.read(QStringLiteral("b.txt")), QByteArray("new b"));
}

// A really full file system (64 KB tmpfs).
TEST(SaveFileFullDisk, FullFileSystemKeepsTheOldFileAndSavesOnceThereIsRoom) {
    SmallFileSystem disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << qPrintable(disk.whyNot());
    const QString path = disk.path(QStringLiteral("mkri.ini"));
    const QByteArray old = patterned(3000);
    ASSERT_TRUE(writeFileAtomic(path, old).ok());
    ASSERT_TRUE(disk.fill());
    const QByteArray next = patterned(20000);
    const Status st = writeFileAtomic(path, next);
    EXPECT_FALSE(st.ok());
    EXPECT_TRUE(st.error().contains(QStringLiteral("mkri.ini")));
    EXPECT_EQ(test::readFileBytes(path), old);
    EXPECT_EQ(QDir(disk.path(QString())).entryList(QDir::Files).size(), 1) << "a temporary file was left";
    disk.unfill();
    ASSERT_TRUE(writeFileAtomic(path, next).ok());
    EXPECT_EQ(test::readFileBytes(path), next);
}

TEST(SaveFile, SymbolicLinkIsFollowedAndASpecialFileRefused) {
    TempProgramDir dir;
    dir.write(QStringLiteral("real.ini"), "old");
    ASSERT_TRUE(QFile::link(dir.path(QStringLiteral("real.ini")), dir.path(QStringLiteral("mkri.ini"))));
    ASSERT_TRUE(writeFileAtomic(dir.path(QStringLiteral("mkri.ini")), "new").ok());
    EXPECT_EQ(dir.read(QStringLiteral("real.ini")), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(dir.path(QStringLiteral("mkri.ini"))).isSymLink());

    ASSERT_TRUE(QDir(dir.dir()).mkdir(QStringLiteral("folder.ini")));
    EXPECT_FALSE(writeFileAtomic(dir.path(QStringLiteral("folder.ini")), "x").ok());
}

}  // namespace
