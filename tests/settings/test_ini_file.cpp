/*
 * Tests IniFile, the settings store. It parses text into sections of entries, finds sections and
 * keys without regard to case, reads typed values with defaults, writes values in place or at the
 * end of a section, and rewrites everything as CRLF text. It also covers the file path through
 * load, loadOrEmpty and changeIniFile, which keeps or picks an encoding and refuses files it
 * cannot handle. In-memory cases go through the parse helper. File cases write bytes into a
 * TempProgramDir, run changeIniFile, and compare the bytes read back. Two tests change
 * process-wide state (the default locale and the commit hook) and reset it before they end.
 */
#include "settings/ini_file.h"

#include "settings/save_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>

#include <cmath>
#include <limits>

using namespace mekuri;
using mekuri::test::cp932;
using mekuri::test::TempProgramDir;

namespace {

// Turns a UTF-8 literal into a QString, so the test tables can hold non-ASCII text such as U+3000
// directly in the source.
IniFile parse(const char* utf8) { return IniFile::parse(QString::fromUtf8(utf8)); }

// Builds a file image with the three-byte UTF-8 mark ahead of the text, so that load sees a marked
// UTF-8 file rather than an unmarked one.
QByteArray utf8Marked(const QString& text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); }

// ---- reading ---------------------------------------------------------------

struct ReadCase {
    // Becomes the gtest parameter name through the lambda at the end of the instantiation, so it
    // may hold only letters, digits and underscores.
    const char* name;
    // The whole file text that is parsed; section and key are the lookup arguments and are passed
    // through fromUtf8 as well.
    const char* text;
    const char* section;
    const char* key;
    std::optional<const char*> value;  // nullopt: not found
};

// Empty parameterized fixture; each ReadCase becomes one test instance.
class IniReading : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniReading, FindsTheValue) {
    const ReadCase& c = GetParam();
    const std::optional<QString> v =
        parse(c.text).value(QString::fromUtf8(c.section), QString::fromUtf8(c.key));
    if (!c.value) {
        // The streamed message is only evaluated when the expectation fails, that is when v holds
        // a value, so the dereference never touches an empty optional.
        EXPECT_FALSE(v) << v->toStdString();
    } else {
        // ASSERT ends this case before *v could dereference an empty optional.
        ASSERT_TRUE(v);
        EXPECT_EQ(*v, QString::fromUtf8(*c.value));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IniReading,
    ::testing::Values(
        ReadCase{"plain", "[S]\nk=v\n", "S", "k", "v"},
        ReadCase{"codes_0_to_32_are_trimmed", "\x01[S]\x1F\n\t\x0B k \x01=\x02 v w \x1F\x20\n", "S", "k", "v w"},
        ReadCase{"ideographic_space_is_kept", "[S]\nk=\u3000v\u3000\n", "S", "k", "\u3000v\u3000"},
        ReadCase{"ideographic_space_in_a_key_is_kept", "[S]\n\u3000k=v\n", "S", "k", std::nullopt},
        ReadCase{"semicolon_line_is_a_comment", "[S]\n;k=v\n", "S", ";k", std::nullopt},
        ReadCase{"indented_comment_too", "[S]\n  ; k=v\n", "S", "; k", std::nullopt},
        ReadCase{"semicolon_inside_a_value_is_text", "[S]\nk=a;b\n", "S", "k", "a;b"},
        ReadCase{"keyless_entry_is_never_found", "[S]\nabc\n", "S", "abc", std::nullopt},
        ReadCase{"lines_before_the_first_section_are_dropped", "k=v\n[S]\n", "S", "k", std::nullopt},
        ReadCase{"sections_ignore_case", "[FoRm]\nLEFT=100\n", "form", "LEFT", "100"},
        ReadCase{"keys_ignore_case", "[Form]\nleft=100\n", "Form", "LEFT", "100"},
        ReadCase{"section_name_is_trimmed", "[ Form\t]\nLEFT=1\n", "Form", "LEFT", "1"},
        ReadCase{"empty_value_is_empty_text", "[S]\nk=\n", "S", "k", ""},
        ReadCase{"absent_key", "[S]\nk=v\n", "S", "x", std::nullopt},
        ReadCase{"absent_section", "[S]\nk=v\n", "T", "k", std::nullopt},
        ReadCase{"first_equals_splits", "[S]\nk = a = b\n", "S", "k", "a = b"},
        ReadCase{"leading_zero_key_is_another_key", "[S]\n01=v\n", "S", "1", std::nullopt},
        ReadCase{"first_of_two_equal_keys_wins", "[S]\nk=1\nK=2\n", "S", "k", "1"},
        ReadCase{"repeated_section_continues_the_first", "[S]\na=1\n[T]\n[s]\nb=2\n", "S", "b", "2"},
        ReadCase{"unclosed_bracket_is_an_entry", "[S]\n[T\nk=v\n", "S", "k", "v"},
        ReadCase{"CR_LF_LF_and_CR_breaks", "[S]\r\na=1\rb=2\nk=v\r\n", "S", "k", "v"},
        ReadCase{"empty_text", "", "S", "k", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A line without '=' still counts as an entry. It is returned by sectionLines and written back as
// it stands, while a section with no lines still exists with a count of 0.
TEST(IniFile, KeylessEntriesCountAndStay) {
    IniFile ini = parse("[h10]\nsomething\n[S]\nk=1\n");
    EXPECT_EQ(ini.entryCount(QStringLiteral("h10")), 1);
    EXPECT_EQ(ini.entryCount(QStringLiteral("H10")), 1);
    EXPECT_TRUE(ini.hasSection(QStringLiteral("h10")));
    EXPECT_EQ(ini.sectionLines(QStringLiteral("h10")), QStringList{QStringLiteral("something")});
    // Any write makes toText rewrite the whole file. The expected text shows the keyless line kept
    // and a blank line after each section.
    ini.writeString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("2"));
    EXPECT_EQ(ini.toText(), QStringLiteral("[h10]\r\nsomething\r\n\r\n[S]\r\nk=2\r\n\r\n"));
    EXPECT_TRUE(parse("[h10]\n[S]\n").hasSection(QStringLiteral("h10")));
    EXPECT_EQ(parse("[h10]\n[S]\n").entryCount(QStringLiteral("h10")), 0);
}

// ---- typed values ----------------------------------------------------------

TEST(IniFile, IntegerReading) {
    struct Case {
        const char* value;  // nullptr: key absent
        int expected;
    };
    // The default 24 is not the expected result of any parsed value, so a fallback cannot be
    // mistaken for a successful parse.
    const int def = 24;
    // Decimal text may carry a sign and leading zeros, and must fit int, so "2147483648" falls
    // back while "-2147483648" does not. Hex after "0x" or "0X" is read as a 32-bit pattern, so
    // "0xFFFFFFFF" gives -1 and "0x100000000" overflows to the default. Trailing text, inner
    // spaces, full-width digits and fractions all give the default.
    const Case cases[] = {
        {nullptr, def},
        {"", def},
        {"100", 100},
        {"-5", -5},
        {"+7", 7},
        {"007", 7},
        {"0x20", 32},
        {"0X1f", 31},
        {"0x7FFFFFFF", 2147483647},
        {"0xFFFFFFFF", -1},  // a 32-bit pattern
        {"0x100000000", def},
        {"0x", def},
        {"0x0x1", def},
        {"0x 1", def},
        {"0x-1", def},
        {"0x1g", def},
        {"abc", def},
        {"12abc", def},
        {"1 2", def},
        {"-", def},
        {"１２", def},  // full-width digits
        {"2147483647", 2147483647},
        {"2147483648", def},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"-2147483649", def},
        {"99999999999999999999", def},
        {"1.5", def},
    };
    for (const Case& c : cases) {
        // The absent case builds a section with no LEFT key at all. The "" case has the key with
        // an empty value; both expect the default.
        const IniFile ini = c.value ? IniFile::parse(QStringLiteral("[Form]\nLEFT=") + QString::fromUtf8(c.value))
                                    : IniFile::parse(QStringLiteral("[Form]\n"));
        EXPECT_EQ(ini.readInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), def), c.expected)
            << (c.value ? c.value : "(absent)");
    }
}

// A value that parses as an integer decides the flag: nonzero (2, -1) is true, and zero (including
// "0x0") is false. Text that does not parse, including "on" and the empty value, gives the
// default.
TEST(IniFile, FlagReading) {
    struct Case {
        const char* value;
        bool def;
        bool expected;
    };
    const Case cases[] = {
        {"1", false, true}, {"0", true, false}, {"2", false, true}, {"-1", false, true},
        {"0x0", true, false}, {"abc", true, true}, {"abc", false, false}, {"", true, true},
        {"on", false, false},
    };
    for (const Case& c : cases) {
        const IniFile ini = IniFile::parse(QStringLiteral("[MENU]\n0=") + QString::fromUtf8(c.value));
        EXPECT_EQ(ini.readBool(QStringLiteral("MENU"), QStringLiteral("0"), c.def), c.expected) << c.value;
    }
    // A default-constructed IniFile has no sections, so the default comes back.
    EXPECT_TRUE(IniFile().readBool(QStringLiteral("MENU"), QStringLiteral("0"), true));
}

// Plain decimals, a leading point and an exponent are accepted. A comma, inf and nan, an
// out-of-range 1e999, hex and a second point all fall back to the default 0.5.
TEST(IniFile, DecimalReading) {
    struct Case {
        const char* value;
        double expected;
    };
    const double def = 0.5;
    const Case cases[] = {
        {"0.75", 0.75}, {"-2.25", -2.25}, {"1e3", 1000.0}, {"3", 3.0}, {".5", 0.5},
        {"", def},      {"abc", def},     {"1,5", def},    {"inf", def}, {"nan", def},
        {"1e999", def}, {"0x10", def},    {"1.5.2", def},
    };
    for (const Case& c : cases) {
        const IniFile ini = IniFile::parse(QStringLiteral("[SETTEI]\nZOOM_Hi=") + QString::fromUtf8(c.value));
        EXPECT_EQ(ini.readFloat(QStringLiteral("SETTEI"), QStringLiteral("ZOOM_Hi"), def), c.expected) << c.value;
    }
}

// Each value is formatted to 15 significant digits with trailing zeros dropped. So 1/3 gives
// fifteen 3s, 2/3 rounds its last digit up to 7, and 100.0 gives "100".
TEST(IniFile, DecimalWritingHasFifteenSignificantDigitsAndAPoint) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "0.5"},
        {0.1, "0.1"},
        {100.0, "100"},
        {-2.25, "-2.25"},
        {1.0 / 3.0, "0.333333333333333"},
        {2.0 / 3.0, "0.666666666666667"},
        {123456789.125, "123456789.125"},
    };
    // The point stays "." whatever the locale says.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // Each value is checked twice: formatFloat's text directly, then a round trip through
    // writeFloat, toText, parse and readFloat. The relative tolerance of 1e-14 covers 15-digit
    // rounding; for 1/3 the text is about 3.3e-16 off, which is about 1e-15 relative.
    for (const Case& c : cases) {
        EXPECT_EQ(IniFile::formatFloat(c.value), QString::fromLatin1(c.text)) << c.text;
        IniFile ini;
        ini.writeFloat(QStringLiteral("SETTEI"), QStringLiteral("ZOOM_Hi"), c.value);
        // A default of -99 lies far outside every tolerance, so a failed read shows up as a
        // failure.
        const double back = IniFile::parse(ini.toText()).readFloat(QStringLiteral("SETTEI"), QStringLiteral("ZOOM_Hi"), -99);
        EXPECT_NEAR(back, c.value, std::abs(c.value) * 1e-14) << c.text;
    }
    // Puts the C locale back, so later tests in the same process format numbers as usual.
    QLocale::setDefault(QLocale::c());
    // Very large and small values round-trip too.
    for (double v : {1.0e20, 1.0e-7, 123456789012345678.0}) {
        // 123456789012345678 has 18 digits, so 15-digit text loses up to 500. The tolerance here
        // is 123456789012345678 × 1e-14 ≈ 1234, which allows that loss.
        const double back = IniFile::parse(QStringLiteral("[S]\nk=") + IniFile::formatFloat(v))
                                .readFloat(QStringLiteral("S"), QStringLiteral("k"), -1);
        EXPECT_NEAR(back, v, std::abs(v) * 1e-14);
    }
}

// Writes to absent sections create them in call order, flags are written as 1 or 0, and a negative
// integer is written as plain decimal text.
TEST(IniFile, IntegerAndFlagWriting) {
    IniFile ini;
    ini.writeInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), -5);
    ini.writeBool(QStringLiteral("MENU"), QStringLiteral("0"), true);
    ini.writeBool(QStringLiteral("KAISHI_ADD"), QStringLiteral("0"), false);
    EXPECT_EQ(ini.toText(), QStringLiteral("[Form]\r\nLEFT=-5\r\n\r\n[MENU]\r\n0=1\r\n\r\n[KAISHI_ADD]\r\n0=0\r\n\r\n"));
}

// ---- writing ---------------------------------------------------------------

TEST(IniFile, RewriteDropsCommentsBlanksAndSpacesAroundEquals) {
    // A rewrite drops comment lines, blank lines and text before the first section. It trims keys
    // and values, and joins with CRLF and one blank line after each section.
    const IniFile ini = parse("; head\r\n\r\n[Form]\r\n  LEFT = 100  \r\n; note\r\n\r\nTOP=5\r\n[MENU]\r\n0 =1\r\n");
    EXPECT_EQ(ini.toText(), QStringLiteral("[Form]\r\nLEFT=100\r\nTOP=5\r\n\r\n[MENU]\r\n0=1\r\n\r\n"));
}

TEST(IniFile, ChangesKeepOrderAndGoToTheirPlace) {
    IniFile ini = parse("[A]\na=1\nb=2\n[B]\nc=3\n");
    // Both section and key are matched regardless of case. The stored key keeps its original
    // spelling "a"; only the value changes.
    ini.writeString(QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("10"));   // in place, either case
    ini.writeString(QStringLiteral("A"), QStringLiteral("new"), QStringLiteral("x"));  // end of its section
    ini.writeString(QStringLiteral("C"), QStringLiteral("d"), QStringLiteral("4"));    // new section at the end
    // A null QString is written as an empty value, "e=".
    ini.writeString(QStringLiteral("B"), QStringLiteral("e"), QString());             // empty value
    EXPECT_EQ(ini.toText(),
              QStringLiteral("[A]\r\na=10\r\nb=2\r\nnew=x\r\n\r\n[B]\r\nc=3\r\ne=\r\n\r\n[C]\r\nd=4\r\n\r\n"));
    // deleteKey also matches regardless of case, removing "b" from section A.
    ini.deleteKey(QStringLiteral("a"), QStringLiteral("B"));
    EXPECT_FALSE(ini.value(QStringLiteral("A"), QStringLiteral("b")));
    EXPECT_EQ(ini.sectionLines(QStringLiteral("A")), (QStringList{QStringLiteral("a=10"), QStringLiteral("new=x")}));
}

// changeIniFile loads the file, runs the callback and saves. A file with a byte order mark keeps
// its encoding, while an unmarked or missing file is written as CP932.
TEST(IniFile, EncodingIsKeptOrCp932) {
    struct Case {
        const char* name;
        QByteArray before;  // empty: no file yet
        QByteArray prefix;  // what the rewritten file starts with
        TextEncoding encoding;
    };
    // Holds non-ASCII text, so each encoding produces different bytes and the prefix check tells
    // them apart.
    const QString text = QStringLiteral("[MY_NAME]\r\n0=ポロン\r\n");
    const Case cases[] = {
        {"no file is written as CP932", QByteArray(), QByteArray("[Form]"), TextEncoding::Cp932},
        {"unmarked file is written as CP932", cp932(text), QByteArray("[MY_NAME]"), TextEncoding::Cp932},
        {"UTF-8 mark kept", utf8Marked(text), QByteArray("\xEF\xBB\xBF[MY_NAME]"), TextEncoding::Utf8Bom},
        {"UTF-16LE mark kept", encodeText(text, TextEncoding::Utf16LeBom).bytes, QByteArray("\xFF\xFE[\0", 4),
         TextEncoding::Utf16LeBom},
        {"UTF-16BE mark kept", encodeText(text, TextEncoding::Utf16BeBom).bytes, QByteArray("\xFE\xFF\0[", 4),
         TextEncoding::Utf16BeBom},
    };
    for (const Case& c : cases) {
        // A fresh directory for each case, so no file carries over between cases.
        TempProgramDir dir;
        const QString path = dir.path(QStringLiteral("mkri.ini"));
        if (!c.before.isEmpty()) dir.write(QStringLiteral("mkri.ini"), c.before);
        ASSERT_TRUE(changeIniFile(path, [](IniFile& ini) {
                        ini.writeString(QStringLiteral("Form"), QStringLiteral("LEFT"), QStringLiteral("日"));
                    }).ok())
            << c.name;
        const QByteArray after = dir.read(QStringLiteral("mkri.ini"));
        EXPECT_TRUE(after.startsWith(c.prefix)) << c.name;
        // decodeText detects the encoding from the bytes. The changed section is expected at the
        // end, after the existing one.
        const DecodedText decoded = decodeText(after);
        EXPECT_EQ(decoded.encoding, c.encoding) << c.name;
        EXPECT_TRUE(decoded.text.endsWith(QStringLiteral("[Form]\r\nLEFT=日\r\n\r\n"))) << c.name;
        // For CP932 the file must contain the CP932 bytes of the new line, which shows the text
        // was not saved as UTF-8.
        if (c.encoding == TextEncoding::Cp932) EXPECT_TRUE(after.contains(cp932(QStringLiteral("LEFT=日"))));
    }
}

// The full-width tilde exists in CP932, so a new file stays unmarked and the same character reads
// back after a reload.
TEST(IniFile, WaveDashOfCp932IsFullWidthTilde) {
    TempProgramDir dir;
    const QString path = dir.path(QStringLiteral("mkri.ini"));
    ASSERT_TRUE(changeIniFile(path, [](IniFile& ini) {
                    ini.writeString(QStringLiteral("SHIORI_DAY"), QStringLiteral("0"), QStringLiteral("春～夏"));
                }).ok());
    const QByteArray bytes = dir.read(QStringLiteral("mkri.ini"));
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains(QByteArray("\x8F\x74\x81\x60\x89\xC4")));  // 春 ～ 夏
    EXPECT_EQ(IniFile::loadOrEmpty(path).readString(QStringLiteral("SHIORI_DAY"), QStringLiteral("0"), {}),
              QStringLiteral("春～夏"));
}

// Text that CP932 cannot hold makes the whole file switch to marked UTF-8 instead of substituting
// characters. After a reload and another change the encoding is still Utf8Bom, because a marked
// file keeps its encoding.
TEST(IniFile, TextCp932CannotHoldIsWrittenAsMarkedUtf8AndSurvivesAReload) {
    const QString texts[] = {
        QStringLiteral("波〜ダッシュ"),   // U+301C
        QStringLiteral("¥100"),           // U+00A5
        QStringLiteral("誕生日🎂"),       // beyond the BMP
    };
    for (const QString& text : texts) {
        TempProgramDir dir;
        const QString path = dir.path(QStringLiteral("mkri.ini"));
        dir.write(QStringLiteral("mkri.ini"), cp932(QStringLiteral("[Form]\r\nLEFT=1\r\n")));
        ASSERT_TRUE(changeIniFile(path, [&](IniFile& ini) {
                        ini.writeString(QStringLiteral("MY_NAME"), QStringLiteral("0"), text);
                    }).ok());
        const QByteArray bytes = dir.read(QStringLiteral("mkri.ini"));
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << text.toStdString();
        // A '?' byte would be the sign of a lossy substitution.
        EXPECT_FALSE(bytes.contains('?')) << text.toStdString();
        // The restart: read again, change something else, read once more.
        EXPECT_EQ(IniFile::loadOrEmpty(path).readString(QStringLiteral("MY_NAME"), QStringLiteral("0"), {}), text);
        ASSERT_TRUE(changeIniFile(path, [](IniFile& ini) {
                        ini.writeInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 2);
                    }).ok());
        const IniFile again = IniFile::loadOrEmpty(path);
        EXPECT_EQ(again.encoding(), TextEncoding::Utf8Bom);
        EXPECT_EQ(again.readString(QStringLiteral("MY_NAME"), QStringLiteral("0"), {}), text);
        EXPECT_EQ(again.readInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 0), 2);
    }
}

// ---- files -----------------------------------------------------------------

TEST(IniFile, MissingFileIsEmptyAndIsCreatedByTheFirstWrite) {
    // Loading a missing path succeeds with no sections and does not create the file. The first
    // changeIniFile creates it with exactly the written section.
    TempProgramDir dir;
    const QString path = dir.path(QStringLiteral("mkri.ini"));
    const Expected<IniFile> ini = IniFile::load(path);
    ASSERT_TRUE(ini.ok());
    EXPECT_TRUE(ini->sectionNames().isEmpty());
    EXPECT_EQ(ini->readInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 24), 24);
    EXPECT_FALSE(dir.exists(QStringLiteral("mkri.ini")));
    ASSERT_TRUE(changeIniFile(path, [](IniFile& i) { i.writeBool(QStringLiteral("MENU"), QStringLiteral("0"), false); }).ok());
    EXPECT_EQ(dir.read(QStringLiteral("mkri.ini")), QByteArray("[MENU]\r\n0=0\r\n\r\n"));
}

// A commit hook that returns false makes the final step fail. The old bytes must stay as they
// were, and no temporary file may remain; the listing includes hidden files.
TEST(IniFile, FailedCommitLeavesTheOldFileByteIdentical) {
    TempProgramDir dir;
    const QByteArray old = cp932(QStringLiteral("; mine\r\n[Form]\r\n LEFT = 7\r\n[MY_NAME]\r\n0=ポロン～\r\n"));
    dir.write(QStringLiteral("mkri.ini"), old);
    // The hook is process-wide and is cleared again right after the call, so later tests commit
    // normally.
    setCommitHookForTesting([](const QString&) { return false; });
    const Status st = changeIniFile(dir.path(QStringLiteral("mkri.ini")), [](IniFile& ini) {
        ini.writeInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 8);
    });
    setCommitHookForTesting(nullptr);
    EXPECT_FALSE(st.ok());
    EXPECT_FALSE(st.error().isEmpty());
    EXPECT_EQ(dir.read(QStringLiteral("mkri.ini")), old);
    EXPECT_EQ(QDir(dir.dir()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("mkri.ini")});
}

// Removing write permission makes the save fail. The error names the file, and the bytes stay
// unchanged.
TEST(IniFile, ReadOnlyFileIsRefusedAndUntouched) {
    TempProgramDir dir;
    const QByteArray old = cp932(QStringLiteral("[Form]\r\nLEFT=7\r\n"));
    dir.write(QStringLiteral("mkri.ini"), old);
    const QString path = dir.path(QStringLiteral("mkri.ini"));
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const Status st = changeIniFile(path, [](IniFile& ini) {
        ini.writeInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 8);
    });
    EXPECT_FALSE(st.ok());
    EXPECT_TRUE(st.error().contains(QStringLiteral("mkri.ini")));
    EXPECT_EQ(dir.read(QStringLiteral("mkri.ini")), old);
    // Gives the owner write access back once the assertions are done.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A directory at the settings path makes load fail, while loadOrEmpty returns an empty file, so
// the default 24 is read. changeIniFile fails rather than replacing the directory.
TEST(IniFile, UnreadableFileIsAnErrorAndLoadOrEmptyFallsBack) {
    TempProgramDir dir;
    // A folder where the settings file should be: it exists but cannot be read.
    ASSERT_TRUE(QDir(dir.dir()).mkdir(QStringLiteral("mkri.ini")));
    const QString path = dir.path(QStringLiteral("mkri.ini"));
    EXPECT_FALSE(IniFile::load(path).ok());
    EXPECT_EQ(IniFile::loadOrEmpty(path).readInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 24), 24);
    EXPECT_FALSE(changeIniFile(path, [](IniFile&) {}).ok());
}

// A settings file that is no file this program wrote: refused at once (no
// hang, no abort, no gigabytes), with a message naming it and saying why, and
// never written over; the reads fall back to the defaults.
TEST(IniFile, HostileFilesAreRefusedAndNeverSavedOver) {
    // Each hostile kind from the test support is created fresh and checked in its own directory.
    for (const test::HostileCase& c : test::kHostileFiles) {
        TempProgramDir dir;
        const QString path = dir.path(QStringLiteral("mkri.ini"));
        test::makeHostileFile(path, c.kind);
        // Filled inside the lambda. It is dereferenced only after the ASSERT confirms the lambda
        // finished.
        std::optional<Expected<IniFile>> loaded;
        Status changed;
        // finishesWithin bounds both calls, so a blocking read fails the test instead of hanging
        // the suite.
        ASSERT_TRUE(test::finishesWithin(20, [&] {
            loaded = IniFile::load(path);
            changed = changeIniFile(path, [](IniFile& ini) { ini.writeInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 8); });
        })) << c.name << " blocked";
        ASSERT_FALSE(loaded->ok()) << c.name;
        EXPECT_TRUE(loaded->error().contains(QStringLiteral("mkri.ini"))) << c.name;
        // A one-line file of 600 MB is not "empty": the message says it is too large.
        const QString why = c.kind == test::HostileFile::HugeSparse ? QStringLiteral("大きすぎる")
                                                                   : QStringLiteral("通常のファイルではありません");
        EXPECT_TRUE(loaded->error().contains(why)) << c.name << ": " << loaded->error().toStdString();
        EXPECT_FALSE(changed.ok()) << c.name;
        EXPECT_TRUE(changed.error().contains(why)) << c.name << ": " << changed.error().toStdString();
        EXPECT_EQ(IniFile::loadOrEmpty(path).readInteger(QStringLiteral("Form"), QStringLiteral("LEFT"), 24), 24);
        EXPECT_TRUE(test::isUnchangedHostileFile(path, c.kind)) << c.name;
        // Neither a temporary nor a backup file may be left beside the hostile file.
        EXPECT_EQ(QDir(dir.dir()).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList{QStringLiteral("mkri.ini")})
            << c.name << ": no file left beside it";
    }
}

// Sections named again later are one section: reads, writes and the
// rewrite all see their entries in file order under the first name.
TEST(IniFile, RepeatedSectionsAreOneSection) {
    // [A] and [a] merge into "a", and [B] into "b", under the first spelling. The keyless "k"
    // counts, so "a" has 3 entries.
    IniFile ini = parse("[a]\nx=1\n[b]\ny=2\n[A]\nz=3\nk\n[a]\n[B]\n[c]\n");
    EXPECT_EQ(ini.sectionNames(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(ini.readString(QStringLiteral("a"), QStringLiteral("Z"), {}), QStringLiteral("3"));
    EXPECT_EQ(ini.entryCount(QStringLiteral("A")), 3);
    EXPECT_EQ(ini.toText(), QStringLiteral("[a]\r\nx=1\r\nz=3\r\nk\r\n\r\n[b]\r\ny=2\r\n\r\n[c]\r\n\r\n"));
    ini.writeString(QStringLiteral("a"), QStringLiteral("new"), QStringLiteral("4"));  // after the last part's entries
    ini.writeString(QStringLiteral("A"), QStringLiteral("Z"), QStringLiteral("30"));   // in place, in the later part
    ini.deleteKey(QStringLiteral("a"), QStringLiteral("x"));
    ini.writeString(QStringLiteral("b"), QStringLiteral("w"), QStringLiteral("5"));
    EXPECT_EQ(ini.toText(),
              QStringLiteral("[a]\r\nz=30\r\nk\r\nnew=4\r\n\r\n[b]\r\ny=2\r\nw=5\r\n\r\n[c]\r\n\r\n"));
    // The rewritten text parses back to itself, so a second rewrite changes nothing.
    EXPECT_EQ(IniFile::parse(ini.toText()).toText(), ini.toText());
}

// The section index must agree with the case-insensitive compare, beyond
// ASCII too: names that compare equal are one section, others are two.
TEST(IniFile, SectionNamesFoldCaseLikeTheCompare) {
    // The expected result comes from QString's own case-insensitive compare, not a fixed answer,
    // so section indexing must agree with it for every pair.
    const std::pair<QString, QString> pairs[] = {
        {QStringLiteral("Form"), QStringLiteral("FORM")},
        {QStringLiteral("Ä"), QStringLiteral("ä")},
        {QStringLiteral("Ａ"), QStringLiteral("ａ")},            // full-width letters
        {QStringLiteral("\U00010400"), QStringLiteral("\U00010428")},  // Deseret, beyond the BMP
        {QStringLiteral("Σ"), QStringLiteral("ς")},
        {QStringLiteral("日"), QStringLiteral("月")},
    };
    for (const auto& [a, b] : pairs) {
        const bool same = a.compare(b, Qt::CaseInsensitive) == 0;
        // Two sections with different keys. If the names merge, each key can be found under the
        // other name.
        const IniFile ini = IniFile::parse(QStringLiteral("[%1]\nk=1\n[%2]\nl=2\n").arg(a, b));
        EXPECT_EQ(ini.sectionNames().size(), same ? 1 : 2) << a.toStdString();
        EXPECT_EQ(ini.value(b, QStringLiteral("k")).has_value(), same) << a.toStdString();
        EXPECT_EQ(ini.value(a, QStringLiteral("l")).has_value(), same) << a.toStdString();
    }
}

// Each line-break character in a value becomes one space, so "\r\n" turns into two spaces and "\n"
// into one. A written value therefore cannot start a new line or section.
TEST(IniFile, AWrittenValueStaysOneLine) {
    IniFile ini;
    ini.writeString(QStringLiteral("MY_NAME"), QStringLiteral("0"), QStringLiteral("a\r\nb\nc"));
    EXPECT_EQ(ini.toText(), QStringLiteral("[MY_NAME]\r\n0=a  b c\r\n\r\n"));
    EXPECT_EQ(IniFile::parse(ini.toText()).readString(QStringLiteral("MY_NAME"), QStringLiteral("0"), {}),
              QStringLiteral("a  b c"));
}

// 2 x 10^5 sections: read, looked up, changed and rewritten in time linear
// in the file. The bound is generous (a few seconds here, far more under the
// sanitizers); a quadratic reader takes minutes.
TEST(IniFile, ManySectionsAndALongValueCostTimeInProportion) {
    constexpr int kSections = 200000;
    QString text;
    // The spaces around " k " and the value are trimmed on reading, so the lookups below see "k"
    // and plain numbers.
    for (int i = 0; i < kSections; ++i) text += QStringLiteral("[s%1]\r\n k = %1 \r\n").arg(i);
    // A value of 1 << 20 = 1048576 characters checks that a long line also parses in linear time.
    const QString longValue(1 << 20, u'x');
    text += QStringLiteral("[long]\r\nv=") + longValue + QStringLiteral("\r\n");
    QElapsedTimer timer;
    timer.start();
    IniFile ini = IniFile::parse(text);
    // Upper-case names look up lower-case sections and keys through the case-folded index.
    EXPECT_EQ(ini.readInteger(QStringLiteral("S199999"), QStringLiteral("K"), -1), 199999);
    EXPECT_EQ(ini.readString(QStringLiteral("long"), QStringLiteral("v"), {}), longValue);
    ini.writeInteger(QStringLiteral("s0"), QStringLiteral("k"), -5);
    ini.writeInteger(QStringLiteral("s100000"), QStringLiteral("new"), 7);
    // toBytes encodes in the file's encoding, and decodeText reads those bytes back for the
    // reparse.
    const IniFile back = IniFile::parse(decodeText(ini.toBytes()).text);
    EXPECT_EQ(back.readInteger(QStringLiteral("s0"), QStringLiteral("k"), 0), -5);
    EXPECT_EQ(back.readInteger(QStringLiteral("s100000"), QStringLiteral("new"), 0), 7);
    EXPECT_EQ(back.readInteger(QStringLiteral("s100001"), QStringLiteral("k"), 0), 100001);
    // 200000 numbered sections plus the "long" section give 200001.
    EXPECT_EQ(back.sectionNames().size(), kSections + 1);
    // Elapsed time is in milliseconds, so the limit is 60 seconds for parsing, lookups, writes and
    // the rewrite together.
    EXPECT_LT(timer.elapsed(), 60000);
}

}  // namespace
