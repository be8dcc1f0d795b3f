// Every file mekuri-cli writes, on a full disk: the tool runs with a file-size
// limit (a write past it fails with EFBIG, as on a full disk) or on a full
// tmpfs, and must exit 1 with a message naming the file while the old file
// stays byte for byte.
#include "support/full_disk.h"
#include "support/test_support.h"

#include "cli/cli_runner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

using mekuri::test::CliRun;
using mekuri::test::cp932;
using mekuri::test::readFileBytes;
using mekuri::test::SmallFileSystem;
using mekuri::test::TempProgramDir;
using mekuri::test::writeFileBytes;

namespace {

// A settings file of some 6 KB: small enough that a buffered writer held it
// all until the close.
QByteArray bigSettings() {
    QString text = QStringLiteral("[Form]\r\nLEFT=10\r\n[SETTEI]\r\nDisp=0\r\n");
    for (int i = 0; i < 100; ++i) text += QStringLiteral("K%1=値 %1 ").arg(i) + QString(40, u'x') + QStringLiteral("\r\n");
    return cp932(text);
}

struct Case {
    const char* name;
    const char* file;  // in the program folder; replaced by the command
    QStringList (*args)(const TempProgramDir& dir);
    qint64 limit;      // bytes; the new file is larger
};

const Case kCases[] = {
    {"settings", "mkri.ini",
     [](const TempProgramDir& d) {
         return QStringList{"ini", "set", d.path("mkri.ini"), "Form", "LEFT", "99"};
     },
     4096},
    {"colour file", "mkribodc.dat",
     [](const TempProgramDir& d) {
         return QStringList{"colorfile", "write", d.path("mkribodc.dat"), "--color", "clRed"};
     },
     64},
    {"holiday file", "horiday.txt",
     [](const TempProgramDir& d) {
         return QStringList{"holidays", "generate", "2027", "--out", d.path("horiday.txt")};
     },
     64},
    {"page as JPEG", "page.jpg",
     [](const TempProgramDir& d) {
         return QStringList{"page", "--month", "2019-05", "--out", d.path("page.jpg"), "--divisor", "3", "--dir", d.dir()};
     },
     16 * 1024},
    {"page as BMP", "page.bmp",
     [](const TempProgramDir& d) {
         return QStringList{"page", "--month", "2019-05", "--out", d.path("page.bmp"), "--divisor", "8", "--dir", d.dir()};
     },
     16 * 1024},
    {"page as PNG", "page.png",
     [](const TempProgramDir& d) {
         return QStringList{"page", "--month", "2019-05", "--out", d.path("page.png"), "--divisor", "4", "--dir", d.dir()};
     },
     4 * 1024},
    {"page as PDF", "page.pdf",
     [](const TempProgramDir& d) {
         return QStringList{"page", "--month", "2019-05", "--out", d.path("page.pdf"), "--dir", d.dir()};
     },
     4 * 1024},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CliFullDisk : public ::testing::TestWithParam<Case> {};

TEST_P(CliFullDisk, FailsWithAMessageAndKeepsTheOldFile) {
    const Case& c = GetParam();
    TempProgramDir dir;
    dir.installAllShipped();
    dir.write(QStringLiteral("mkri.ini"), bigSettings());
    const QString file = QString::fromLatin1(c.file);
    if (!dir.exists(file)) dir.write(file, "the old file");
    const QByteArray old = dir.read(file);
    const QStringList before = QDir(dir.dir()).entryList(QDir::Files | QDir::Hidden);

    // The same command with room to spare succeeds: the limit is the fault.
    TempProgramDir spare;
    spare.installAllShipped();
    spare.write(QStringLiteral("mkri.ini"), bigSettings());
    const CliRun roomy = mekuri::test::runMekuriCli(c.args(spare));
    ASSERT_EQ(roomy.code, 0) << roomy.err.toStdString();
    ASSERT_GT(QFileInfo(spare.path(file)).size(), c.limit) << "the new file would fit";

    const CliRun r = mekuri::test::runMekuriCli(c.args(dir), 120000, c.limit);
    EXPECT_EQ(r.code, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(file)) << r.err.toStdString();
    EXPECT_EQ(dir.read(file), old);
    EXPECT_EQ(QDir(dir.dir()).entryList(QDir::Files | QDir::Hidden), before) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P(Writers, CliFullDisk, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (ch == ' ') ch = '_';
    }
    return name;
});

// The reported case: "ini set" on a really full file system exited 0 and
// left an empty settings file.
TEST(CliFullFileSystem, SettingsChangeOnAFullTmpfsFailsAndKeepsTheFile) {
    SmallFileSystem disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << qPrintable(disk.whyNot());
    const QString ini = disk.path(QStringLiteral("mkri.ini"));
    writeFileBytes(ini, bigSettings());
    ASSERT_TRUE(disk.fill());
    const CliRun r = mekuri::test::runMekuriCli({"ini", "set", ini, "Form", "LEFT", "99"});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("mkri.ini"))) << r.err.toStdString();
    EXPECT_EQ(readFileBytes(ini), bigSettings());
    disk.unfill();
    EXPECT_EQ(mekuri::test::runMekuriCli({"ini", "set", ini, "Form", "LEFT", "99"}).code, 0);
    EXPECT_EQ(mekuri::test::runMekuriCli({"ini", "get", ini, "Form", "LEFT"}).out, QStringLiteral("99\n"));
}

TEST(CliFullFileSystem, PageOnAFullTmpfsFailsAndKeepsTheOldImage) {
    SmallFileSystem disk(64 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << qPrintable(disk.whyNot());
    TempProgramDir dir;
    dir.installAllShipped();
    dir.write(QStringLiteral("mkri.ini"), "[SETTEI]\r\nDisp=0\r\n");
    const QString out = disk.path(QStringLiteral("page.jpg"));
    writeFileBytes(out, "old");
    ASSERT_TRUE(disk.fill());
    const CliRun r = mekuri::test::runMekuriCli(
        {"page", "--month", "2019-05", "--out", out, "--divisor", "2", "--dir", dir.dir()});
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("page.jpg"))) << r.err.toStdString();
    EXPECT_EQ(readFileBytes(out), QByteArray("old"));
}

}  // namespace
