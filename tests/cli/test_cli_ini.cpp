// mekuri-cli ini get/set: run as a program, checked by exit code, output and
// the bytes of the settings file.
#include "support/test_support.h"

#include "cli/cli_runner.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using mekuri::test::cp932;
using mekuri::test::TempProgramDir;

namespace {

using mekuri::test::CliRun;

// Prefixes "ini", so callers pass get or set and their operands.
CliRun runCli(const QStringList& args) {
    return mekuri::test::runMekuriCli(QStringList{QStringLiteral("ini")} + args);
}

CliRun get(const QString& file, const QString& section, const QString& key) {
    return runCli({QStringLiteral("get"), file, section, key});
}

CliRun set(const QString& file, const QString& section, const QString& key, const QString& value) {
    return runCli({QStringLiteral("set"), file, section, key, value});
}

// Section and key names match regardless of case, a ';' line is skipped, and blanks are trimmed
// from both sides of key and value. An empty value exits 0 and prints just "\n", while an absent
// key or section exits 1 with nothing on stdout.
TEST(CliIni, GetReadsByTheSettingsFileRules) {
    TempProgramDir dir;
    dir.write(QStringLiteral("mkri.ini"),
              cp932(QStringLiteral("; comment\r\n[form]\r\n left = 100 \r\n[MY_NAME]\r\n0=\r\n"
                                   "[SHIORI_DAY]\r\n0=誕生日～\r\n")));
    const QString ini = dir.path(QStringLiteral("mkri.ini"));
    struct Case {
        const char* section;
        const char* key;
        int code;
        const char* out;
    };
    const Case cases[] = {
        {"Form", "LEFT", 0, "100\n"},           // case-insensitive, blanks around "=" trimmed
        {"MY_NAME", "0", 0, "\n"},              // present but empty
        {"SHIORI_DAY", "0", 0, "誕生日～\n"},   // CP932 0x8160 read as U+FF5E
        {"Form", "TOP", 1, ""},                 // absent key
        {"Nothing", "0", 1, ""},                // absent section
    };
    for (const Case& c : cases) {
        const CliRun r = get(ini, QString::fromUtf8(c.section), QString::fromUtf8(c.key));
        EXPECT_EQ(r.code, c.code) << c.section << "/" << c.key;
        EXPECT_EQ(r.out.toStdString(), c.out) << c.section << "/" << c.key;
    }
    // A missing file reads as empty: the key is simply absent.
    EXPECT_EQ(get(dir.path(QStringLiteral("none.ini")), QStringLiteral("Form"), QStringLiteral("LEFT")).code, 1);
}

TEST(CliIni, SetCreatesACp932FileAndRewritesItWhole) {
    TempProgramDir dir;
    const QString ini = dir.path(QStringLiteral("mkri.ini"));
    // The first set creates the file, since it does not exist yet.
    ASSERT_EQ(set(ini, QStringLiteral("Form"), QStringLiteral("LEFT"), QStringLiteral("24")).code, 0);
    ASSERT_EQ(set(ini, QStringLiteral("MY_NAME"), QStringLiteral("0"), QStringLiteral("カレンダー～")).code, 0);
    // "form" finds the existing [Form] section, which keeps its first spelling, and TOP is added
    // after LEFT.
    ASSERT_EQ(set(ini, QStringLiteral("form"), QStringLiteral("TOP"), QStringLiteral("30")).code, 0);
    // The rewrite writes CRLF line ends and puts an empty line after each section. Sections and
    // keys stay in the order they were first added.
    EXPECT_EQ(dir.read(QStringLiteral("mkri.ini")),
              cp932(QStringLiteral("[Form]\r\nLEFT=24\r\nTOP=30\r\n\r\n[MY_NAME]\r\n0=カレンダー～\r\n\r\n")));
    // ～ (U+FF5E) must be written as the CP932 pair 0x81 0x60, the same pair
    // GetReadsByTheSettingsFileRules reads back as U+FF5E.
    EXPECT_TRUE(dir.read(QStringLiteral("mkri.ini")).contains("\x81\x60"));
    EXPECT_EQ(get(ini, QStringLiteral("MY_NAME"), QStringLiteral("0")).out, QStringLiteral("カレンダー～\n"));
}

// Starting from a UTF-8 file with a byte-order mark, set keeps the mark and the B-then-A section
// order. It drops the comment line, writes "x = 1" as "x=1", appends z at the end of [B], and adds
// an empty line after each section.
TEST(CliIni, SetKeepsOrderDropsCommentsAndKeepsAUtf8Mark) {
    TempProgramDir dir;
    dir.write(QStringLiteral("mkri.ini"),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("; c\r\n[B]\r\nx = 1\r\n\r\n[A]\r\ny=2\r\n").toUtf8());
    const QString ini = dir.path(QStringLiteral("mkri.ini"));
    ASSERT_EQ(set(ini, QStringLiteral("B"), QStringLiteral("z"), QStringLiteral("名前")).code, 0);
    EXPECT_EQ(dir.read(QStringLiteral("mkri.ini")),
              QByteArray("\xEF\xBB\xBF") + QStringLiteral("[B]\r\nx=1\r\nz=名前\r\n\r\n[A]\r\ny=2\r\n\r\n").toUtf8());
}

TEST(CliIni, TextCp932CannotHoldTurnsTheFileIntoMarkedUtf8) {
    TempProgramDir dir;
    const QString ini = dir.path(QStringLiteral("mkri.ini"));
    // Text that CP932 cannot encode makes set write the whole file as UTF-8 with a byte-order
    // mark, and get returns the same string unchanged.
    const QString wave = QStringLiteral("今日〜明日 ¥ 😀");  // U+301C, U+00A5, an emoji
    ASSERT_EQ(set(ini, QStringLiteral("MY_NAME"), QStringLiteral("0"), wave).code, 0);
    EXPECT_TRUE(dir.read(QStringLiteral("mkri.ini")).startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(get(ini, QStringLiteral("MY_NAME"), QStringLiteral("0")).out, wave + u'\n');
}

TEST(CliIni, ReadOnlyFileIsRefusedAndUntouched) {
    TempProgramDir dir;
    const QByteArray before = cp932(QStringLiteral("[Form]\r\nLEFT=1\r\n"));
    dir.write(QStringLiteral("mkri.ini"), before);
    const QString ini = dir.path(QStringLiteral("mkri.ini"));
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // Without write permission, set must exit 1, name the file, and leave its bytes as they were.
    const CliRun r = set(ini, QStringLiteral("Form"), QStringLiteral("LEFT"), QStringLiteral("2"));
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("mkri.ini"))) << r.err.toStdString();
    EXPECT_EQ(dir.read(QStringLiteral("mkri.ini")), before);
    QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(CliIni, Usage) {
    // Every form exits 2 and prints usage text that includes the "ini get" line, even for a set
    // with too few operands and for the unknown verb "put".
    const QStringList cases[] = {
        {},
        {QStringLiteral("get"), QStringLiteral("f")},
        {QStringLiteral("get"), QStringLiteral("f"), QStringLiteral("s")},
        {QStringLiteral("set"), QStringLiteral("f"), QStringLiteral("s"), QStringLiteral("k")},
        {QStringLiteral("put"), QStringLiteral("f"), QStringLiteral("s"), QStringLiteral("k")},
    };
    for (const QStringList& args : cases) {
        const CliRun r = runCli(args);
        EXPECT_EQ(r.code, 2) << args.join(u' ').toStdString();
        EXPECT_TRUE(r.err.contains(QStringLiteral("usage: mekuri-cli ini get FILE SECTION KEY")));
    }
}

// The real tool on files that are no settings file: a clear refusal naming
// the file and the reason, exit 1, the file left as it was; no hang.
TEST(CliIni, HostileFilesAreRefusedAndLeftAlone) {
    // For each hostile kind, both get and set exit 1 and name the file. The message is the size
    // one for HugeSparse and the not-a-regular-file one for every other kind, and the file is
    // checked to be unchanged afterwards.
    for (const mekuri::test::HostileCase& c : mekuri::test::kHostileFiles) {
        TempProgramDir dir;
        const QString path = dir.path(QStringLiteral("mkri.ini"));
        mekuri::test::makeHostileFile(path, c.kind);
        // Elements of a braced list are evaluated left to right, so get runs before set on the
        // same file.
        for (const CliRun& r : {get(path, QStringLiteral("Form"), QStringLiteral("LEFT")),
                                set(path, QStringLiteral("Form"), QStringLiteral("LEFT"), QStringLiteral("8"))}) {
            EXPECT_EQ(r.code, 1) << c.name << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("mkri.ini"))) << c.name << ": " << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(c.kind == mekuri::test::HostileFile::HugeSparse ? QStringLiteral("大きすぎる")
                                                                                   : QStringLiteral("通常のファイル")))
                << c.name << ": " << r.err.toStdString();
        }
        EXPECT_TRUE(mekuri::test::isUnchangedHostileFile(path, c.kind)) << c.name;
    }
}

// A million sections (about 16 MB): read and rewritten by the real tool
// well within the generous time-out of the runner.
TEST(CliIni, AMillionSectionsAreReadAndRewritten) {
    TempProgramDir dir;
    QByteArray bytes;
    // 17 << 20 is 17 MiB, just above the roughly 16 MB the loop appends, so the buffer does not
    // reallocate while growing.
    bytes.reserve(17 << 20);
    // For example, i = 0 gives "[s0]\r\na=0\r\n".
    for (int i = 0; i < 1000000; ++i) bytes += "[s" + QByteArray::number(i) + "]\r\na=" + QByteArray::number(i) + "\r\n";
    dir.write(QStringLiteral("mkri.ini"), bytes);
    const QString path = dir.path(QStringLiteral("mkri.ini"));
    // The new key goes into the middle section, so the rewrite has to keep every section on both
    // sides of it.
    const CliRun r = set(path, QStringLiteral("s500000"), QStringLiteral("b"), QStringLiteral("x"));
    ASSERT_EQ(r.code, 0) << r.err.toStdString();
    const QByteArray after = dir.read(QStringLiteral("mkri.ini"));
    // The rewrite adds "\r\n" after each of the 1000000 sections, which is 2000000 bytes, plus the
    // 5 bytes of "b=x\r\n".
    EXPECT_EQ(after.size(), bytes.size() + 2000000 + 5);  // an empty line after each section, and b=x
    EXPECT_TRUE(after.contains("[s500000]\r\na=500000\r\nb=x\r\n\r\n[s500001]"));
    // S999999 and A in upper case still find the last section's key after the rewrite, by the
    // case-insensitive matching.
    EXPECT_EQ(get(path, QStringLiteral("S999999"), QStringLiteral("A")).out, QStringLiteral("999999\n"));
}

}  // namespace
