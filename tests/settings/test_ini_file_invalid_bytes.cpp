// A settings file with bytes its encoding does not define cannot be written
// back as it was: the decoded text holds substitutes for them. Such a file is
// read (the readable settings count); the first save over it keeps its bytes
// as "mkri.bak.ini" beside it, says so once, and saves, so one bad byte never
// blocks every later save.

#include "settings/ini_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>

using namespace mekuri;
using mekuri::test::TempProgramDir;

namespace {

struct BadFileCase {
    const char* name;
    QByteArray bytes;
};

// Each file holds [Form] LEFT=60 readable, then something undecodable.
const BadFileCase kBadFiles[] = {
    {"cp932_lead_byte_without_trail", QByteArray("[Form]\r\nLEFT=60\r\n[MY_NAME]\r\n0=\x82\xa0\x82\r\n")},
    {"cp932_lead_byte_before_blank", QByteArray("[Form]\r\nLEFT=60\r\n[MY_NAME]\r\n0=\x82 x\r\n")},
    {"utf8_bom_broken_sequence", QByteArray("\xef\xbb\xbf[Form]\r\nLEFT=60\r\n[MY_NAME]\r\n0=\xc3\x28\xe3\x81\r\n")},
};

class InvalidBytesTest : public ::testing::TestWithParam<BadFileCase> {
protected:
    void TearDown() override { setIniBackupNotice({}); }
};

TEST_P(InvalidBytesTest, TheFirstSaveKeepsTheBytesAsBakSaysSoOnceAndSaves) {
    TempProgramDir dir;
    const QByteArray original = GetParam().bytes;
    dir.write(QStringLiteral("mkri.ini"), original);
    const QString path = dir.path(QStringLiteral("mkri.ini"));
    QStringList notices;
    setIniBackupNotice([&](const QString& file, const QString& backup) { notices << file << backup; });

    const Expected<IniFile> ini = IniFile::load(path);
    ASSERT_TRUE(ini.ok());
    EXPECT_TRUE(ini->hadInvalidBytes());
    EXPECT_EQ(ini->readInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 24), 60);

    // The settings change every command makes.
    const Status changed = changeIniFile(path, [](IniFile& f) {
        f.writeInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 30);
    });
    ASSERT_TRUE(changed.ok()) << qPrintable(changed.error());
    EXPECT_EQ(dir.read(QStringLiteral("mkri.bak.ini")), original);
    EXPECT_EQ(notices, (QStringList{path, dir.path(QStringLiteral("mkri.bak.ini"))}));
    const IniFile saved = IniFile::loadOrEmpty(path);
    EXPECT_FALSE(saved.hadInvalidBytes());
    EXPECT_EQ(saved.readInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 24), 30);

    // Later saves are over a clean file: the kept bytes stay, nothing is said.
    ASSERT_TRUE(changeIniFile(path, [](IniFile& f) {
        f.writeInteger(QStringLiteral("Form"), QStringLiteral("TOP"), 40);
    }).ok());
    EXPECT_EQ(dir.read(QStringLiteral("mkri.bak.ini")), original);
    EXPECT_EQ(notices.size(), 2);
    EXPECT_EQ(IniFile::loadOrEmpty(path).readInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 24), 30);
}

// Saving the same loaded file twice must not back up the file it wrote itself.
TEST_P(InvalidBytesTest, ASecondSaveOfTheSameLoadKeepsTheFirstBackup) {
    TempProgramDir dir;
    const QByteArray original = GetParam().bytes;
    dir.write(QStringLiteral("mkri.ini"), original);
    const QString path = dir.path(QStringLiteral("mkri.ini"));
    IniFile ini = IniFile::loadOrEmpty(path);
    ASSERT_TRUE(ini.save(path).ok());
    ini.writeInteger(QStringLiteral("Form"), QStringLiteral("TOP"), 40);
    ASSERT_TRUE(ini.save(path).ok());
    EXPECT_EQ(dir.read(QStringLiteral("mkri.bak.ini")), original);
}

// Where the bytes cannot be kept, the save is refused as before: the file
// and its bytes stay, and the error names both files.
TEST_P(InvalidBytesTest, ABackupThatCannotBeWrittenRefusesTheSave) {
    TempProgramDir dir;
    const QByteArray original = GetParam().bytes;
    dir.write(QStringLiteral("mkri.ini"), original);
    const QString path = dir.path(QStringLiteral("mkri.ini"));
    ASSERT_TRUE(QDir(dir.dir()).mkdir(QStringLiteral("mkri.bak.ini")));  // in the way of the backup
    bool told = false;
    setIniBackupNotice([&](const QString&, const QString&) { told = true; });

    const Status changed = changeIniFile(path, [](IniFile& f) {
        f.writeInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 30);
    });
    ASSERT_FALSE(changed.ok());
    EXPECT_TRUE(changed.error().contains(QStringLiteral("mkri.ini")));
    EXPECT_TRUE(changed.error().contains(QStringLiteral("mkri.bak.ini")));
    EXPECT_TRUE(changed.error().contains(QStringLiteral("読めない文字")));
    EXPECT_EQ(dir.read(QStringLiteral("mkri.ini")), original);
    EXPECT_FALSE(told);
}

INSTANTIATE_TEST_SUITE_P(Files, InvalidBytesTest, ::testing::ValuesIn(kBadFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InvalidBytes, CleanFilesInEveryEncodingStillSave) {
    const QByteArray files[] = {
        mekuri::test::cp932(QStringLiteral("[MY_NAME]\r\n0=ﾎﾟﾛﾝ～\r\n")),
        QByteArray("\xef\xbb\xbf[MY_NAME]\r\n0=\xe3\x80\x9c\r\n"),
        QByteArray("\xff\xfe[\0M\0]\0\r\0\n\0", 12),
    };
    for (const QByteArray& bytes : files) {
        TempProgramDir dir;
        dir.write(QStringLiteral("mkri.ini"), bytes);
        const QString path = dir.path(QStringLiteral("mkri.ini"));
        const Status st = changeIniFile(path, [](IniFile& f) {
            f.writeInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 30);
        });
        ASSERT_TRUE(st.ok()) << qPrintable(st.error());
        EXPECT_EQ(IniFile::loadOrEmpty(path).readInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 0), 30);
    }
}

// UTF-16 text keeps an unpaired surrogate as it is, so such a file saves
// without changing those bytes.
TEST(InvalidBytes, AnUnpairedSurrogateInUtf16SurvivesASave) {
    TempProgramDir dir;
    const QByteArray lone("0\0=\0\x00\xd8" "A\0\r\0\n\0", 12);
    dir.write(QStringLiteral("mkri.ini"), QByteArray("\xff\xfe[\0M\0]\0\r\0\n\0", 12) + lone);
    const QString path = dir.path(QStringLiteral("mkri.ini"));
    ASSERT_TRUE(changeIniFile(path, [](IniFile& f) {
        f.writeInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 30);
    }).ok());
    const QByteArray after = dir.read(QStringLiteral("mkri.ini"));
    EXPECT_TRUE(after.startsWith(QByteArray("\xff\xfe[\0M\0]\0\r\0\n\0", 12) + lone)) << after.toHex().constData();
}

TEST(InvalidBytes, CleanFilesMakeNoBackup) {
    TempProgramDir dir;
    dir.write(QStringLiteral("mkri.ini"), QByteArray("[Form]\r\nLEFT=60\r\n"));
    const QString path = dir.path(QStringLiteral("mkri.ini"));
    ASSERT_TRUE(changeIniFile(path, [](IniFile& f) { f.writeInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 30); }).ok());
    EXPECT_FALSE(dir.exists(QStringLiteral("mkri.bak.ini")));
}

TEST(InvalidBytes, TheBackupNameHasBakBeforeTheExtension) {
    const struct {
        const char* path;
        const char* backup;
    } cases[] = {
        {"/p/mkri.ini", "/p/mkri.bak.ini"},
        {"/p/horiday.txt", "/p/horiday.bak.txt"},
        {"/p/a.b.ini", "/p/a.b.bak.ini"},
        {"/p/settings", "/p/settings.bak"},
    };
    for (const auto& c : cases) EXPECT_EQ(iniBackupPath(QString::fromLatin1(c.path)), QString::fromLatin1(c.backup));
}

TEST(InvalidBytes, AMissingFileIsNewAndSaves) {
    TempProgramDir dir;
    const QString path = dir.path(QStringLiteral("mkri.ini"));
    const Expected<IniFile> ini = IniFile::load(path);
    ASSERT_TRUE(ini.ok());
    EXPECT_FALSE(ini->hadInvalidBytes());
    EXPECT_TRUE(changeIniFile(path, [](IniFile& f) { f.writeBool(QStringLiteral("MENU"), QStringLiteral("0"), true); }).ok());
}

}  // namespace
