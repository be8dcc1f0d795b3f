/*
 * Checks the CP932 codec against a golden list of Windows' conversions. Every sequence Windows
 * reads must decode to its character, and each character must encode to the bytes Windows writes.
 * Everything outside the list must be flagged as invalid or unencodable. Named cases pin down
 * characters with several codes, control bytes, bad bytes and characters with no code. The last
 * test sends the program's own text, INI and colour files through decodeText and encodeText,
 * IniFile and the colour file code, and each must come back byte for byte.
 */
#include "settings/cp932.h"

#include "settings/color_file.h"
#include "settings/ini_file.h"
#include "settings/text_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>

#include <map>
#include <vector>

using namespace mekuri;

namespace {

// Turns a string of hex digits into bytes.
QByteArray bytes(const char* hex) { return QByteArray::fromHex(hex); }
// Builds a string from UTF-16 code units, so lone surrogates and control codes can be written.
QString chars(std::initializer_list<char16_t> codes) {
    QString s;
    for (char16_t c : codes) s.append(QChar(c));
    return s;
}

// One line of the golden list: bytes Windows reads, the character, and the
// bytes Windows writes for that character.
struct GoldenEntry {
    QByteArray read;
    char16_t character;
    QByteArray written;
};

// Each line that is not empty or a '#' comment holds the hex bytes read, the character's hex code
// and optionally the hex bytes written. Without the third field, the written bytes are the read
// bytes. A missing list throws, which fails the calling test.
std::vector<GoldenEntry> goldenList() {
    QFile file(test::testDataDir() + QStringLiteral("/cp932/windows_cp932.txt"));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no golden list");
    std::vector<GoldenEntry> out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#')) continue;
        const QList<QByteArray> f = line.split(' ');
        const QByteArray read = QByteArray::fromHex(f[0]);
        out.push_back({read, char16_t(f[1].toUShort(nullptr, 16)), f.size() > 2 ? QByteArray::fromHex(f[2]) : read});
    }
    return out;
}

// True for the lead-byte ranges 81–9F and E0–FC, which is 60 values.
bool isLead(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

TEST(Cp932, EverySequenceWindowsReadsDecodesAndEncodesAsTheGoldenList) {
    const std::vector<GoldenEntry> golden = goldenList();
    // 196 single bytes plus 9604 pairs, so 9800 lines.
    ASSERT_EQ(golden.size(), 196u + 9604u);  // every single byte that is no lead, every defined pair
    QByteArray allBytes;
    QString allText;
    for (const GoldenEntry& g : golden) {
        const QString c(QChar(g.character));
        // The flags start opposite to the expected result, so a call that never writes them fails
        // the check.
        bool invalid = true;
        EXPECT_EQ(decodeCp932(g.read, &invalid), c) << g.read.toHex().constData();
        EXPECT_FALSE(invalid) << g.read.toHex().constData();
        bool unencodable = true;
        EXPECT_EQ(encodeCp932(c, &unencodable), g.written) << "U+" << QString::number(g.character, 16).toStdString();
        EXPECT_FALSE(unencodable);
        allBytes += g.read;
        allText += c;
    }
    // The same as one text, so the sequences also decode in a stream.
    bool invalid = true;
    // Decoding everything at once must give the same text, which shows no sequence disturbs the
    // one after it.
    EXPECT_EQ(decodeCp932(allBytes, &invalid), allText);
    EXPECT_FALSE(invalid);
}

TEST(Cp932, NothingOutsideTheGoldenListIsReadOrWritten) {
    std::map<QByteArray, char16_t> read;
    std::vector<bool> written(0x10000, false);
    for (const GoldenEntry& g : goldenList()) {
        read[g.read] = g.character;
        written[g.character] = true;
    }
    // Tries all 60 × 256 pairs that start with a lead byte; each pair not in the list must set
    // invalid.
    for (int lead = 0; lead < 0x100; ++lead) {
        if (!isLead(lead)) continue;
        for (int trail = 0; trail < 0x100; ++trail) {
            const QByteArray pair = QByteArray(1, char(lead)) + char(trail);
            if (read.count(pair)) continue;
            // Starts false, so only the decoder setting it passes.
            bool invalid = false;
            decodeCp932(pair, &invalid);
            EXPECT_TRUE(invalid) << pair.toHex().constData();
        }
    }
    // Every code unit outside the list must be unencodable, except the surrogate range D800–DFFF,
    // which the later test covers separately.
    for (int c = 0; c < 0x10000; ++c) {
        if (written[c] || (c >= 0xD800 && c < 0xE000)) continue;
        bool unencodable = false;
        encodeCp932(QString(QChar(char16_t(c))), &unencodable);
        EXPECT_TRUE(unencodable) << "U+" << QString::number(c, 16).toStdString();
        EXPECT_FALSE(canEncodeCp932(QString(QChar(char16_t(c)))));
    }
}

// Named cases of Windows' choices, independent of the generated list.
TEST(Cp932, WindowsChoicesWhereACharacterHasSeveralCodes) {
    struct Case {
        const char* name;
        char16_t character;
        QByteArray written;
        QByteArray alsoRead;  // another code Windows reads as the same character
    };
    // For example, ≒ decodes from both 81E0 and 8790 but always encodes to 81E0. Cases without
    // alsoRead have a single code.
    const Case cases[] = {
        {"≒ is the JIS row, not NEC row 13", 0x2252, bytes("81E0"), bytes("8790")},
        {"∵ is the JIS row, not NEC row 13 or IBM", 0x2235, bytes("81E6"), bytes("FA5B")},
        {"￢ is the JIS row, not the IBM copies", 0xFFE2, bytes("81CA"), bytes("EEF9")},
        {"Ⅰ is NEC row 13, not IBM", 0x2160, bytes("8754"), bytes("FA4A")},
        {"㈱ is NEC row 13, not IBM", 0x3231, bytes("878A"), bytes("FA58")},
        {"ⅰ is IBM, not NEC-selected", 0x2170, bytes("FA40"), bytes("EEEF")},
        {"髙 is IBM, not NEC-selected", 0x9AD9, bytes("FBFC"), bytes("EEE0")},
        {"￤ is IBM, not NEC-selected", 0xFFE4, bytes("FA55"), bytes("EEFA")},
        {"first user-defined character", 0xE000, bytes("F040"), {}},
        {"last user-defined character", 0xE757, bytes("F9FC"), {}},
        {"user-defined after the trail gap", 0xE03F, bytes("F080"), {}},
        {"0xA0", 0xF8F0, bytes("A0"), {}},
        {"0xFF", 0xF8F3, bytes("FF"), {}},
        {"0x80", 0x0080, bytes("80"), {}},
        {"half-width katakana", 0xFF61, bytes("A1"), {}},
        {"backslash", 0x005C, bytes("5C"), {}},
        {"tilde", 0x007E, bytes("7E"), {}},
        {"full-width tilde", 0xFF5E, bytes("8160"), {}},
    };
    for (const Case& c : cases) {
        const QString text(QChar(c.character));
        EXPECT_EQ(encodeCp932(text), c.written) << c.name;
        EXPECT_EQ(decodeCp932(c.written), text) << c.name;
        if (!c.alsoRead.isEmpty()) {
            EXPECT_EQ(decodeCp932(c.alsoRead), text) << c.name;
        }
    }
}

// 1A, 1C and 7F decode to the same code units and encode back to the same bytes. decodeText and
// encodeText with TextEncoding::Cp932 must agree.
TEST(Cp932, ControlBytesAreThemselvesBothWays) {
    // ICU's converter swaps these three; Windows does not.
    const QByteArray controls = bytes("1A1C7F");
    const QString text = chars({0x1A, 0x1C, 0x7F});
    bool invalid = true;
    EXPECT_EQ(decodeCp932(controls, &invalid), text);
    EXPECT_FALSE(invalid);
    EXPECT_EQ(encodeCp932(text), controls);
    const DecodedText decoded = decodeText(controls);
    EXPECT_EQ(decoded.text, text);
    EXPECT_EQ(encodeText(decoded.text, TextEncoding::Cp932).bytes, controls);
}

// A lead byte followed by a byte that cannot be its trail decodes to 0x1A, and the next byte is
// then decoded on its own. For "81FD", for example, FD becomes 0xF8F1. A well-formed pair with no
// character gives a single U+FFFD. Both cases set invalid and decodeText's hadInvalidBytes.
TEST(Cp932, BytesWindowsDoesNotReadAreReportedWithAStandIn) {
    struct Case {
        const char* name;
        QByteArray input;
        QString text;
    };
    const Case cases[] = {
        {"lead byte alone at the end", bytes("4181"), chars({u'A', 0x1A})},
        {"lead byte before a space", bytes("812041"), chars({0x1A, u' ', u'A'})},
        {"lead byte before 0x7F", bytes("817F"), chars({0x1A, 0x7F})},
        {"lead byte before 0xFD", bytes("81FD"), chars({0x1A, 0xF8F1})},
        {"lead byte before a line break", bytes("810D0A"), chars({0x1A, u'\r', u'\n'})},
        {"undefined pair in the JIS rows", bytes("81AD41"), chars({0xFFFD, u'A'})},
        {"pair of a lead byte with no characters", bytes("8540"), chars({0xFFFD})},
        {"pair after the IBM extensions", bytes("FC4C"), chars({0xFFFD})},
        {"pair between NEC-selected and user area", bytes("EF40"), chars({0xFFFD})},
    };
    for (const Case& c : cases) {
        bool invalid = false;
        EXPECT_EQ(decodeCp932(c.input, &invalid), c.text) << c.name;
        EXPECT_TRUE(invalid) << c.name;
        EXPECT_TRUE(decodeText(c.input).hadInvalidBytes) << c.name;
    }
}

// Each character without a code writes FCFC once. An emoji's surrogate pair gives one FCFC, and
// each lone surrogate gives its own. canEncodeCp932 must return false, and encodeText must report
// the result as lossy.
TEST(Cp932, CharactersWithoutACodeAreReportedAndNeverApproximated) {
    struct Case {
        const char* name;
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"wave dash U+301C", QStringLiteral("〜"), bytes("FCFC")},
        {"yen sign U+00A5, not 0x5C", QStringLiteral("a¥"), bytes("61FCFC")},
        {"not sign U+00AC, not 0x81CA", QStringLiteral("¬"), bytes("FCFC")},
        {"minus sign U+2212, not 0x817C", QStringLiteral("−"), bytes("FCFC")},
        {"emoji is one stand-in", QStringLiteral("😀!"), bytes("FCFC21")},
        {"lone high surrogate", chars({0xD83D, u'!'}), bytes("FCFC21")},
        {"lone low surrogate", chars({0xDE00}), bytes("FCFC")},
    };
    for (const Case& c : cases) {
        bool unencodable = false;
        EXPECT_EQ(encodeCp932(c.text, &unencodable), c.bytes) << c.name;
        EXPECT_TRUE(unencodable) << c.name;
        EXPECT_FALSE(canEncodeCp932(c.text)) << c.name;
        EXPECT_TRUE(encodeText(c.text, TextEncoding::Cp932).lossy) << c.name;
    }
    // Half-width katakana, the full-width tilde and ① all have codes, and an empty string counts
    // as encodable.
    bool unencodable = true;
    encodeCp932(QStringLiteral("ﾎﾟﾛﾝ～①"), &unencodable);
    EXPECT_FALSE(unencodable);
    EXPECT_TRUE(canEncodeCp932(QString()));
}

// The program's own files read and write back byte for byte.
TEST(Cp932, ProgramFilesReadAndWriteBackUnchanged) {
    const QString shipped = test::shippedDataDir() + u'/';
    const QString data = test::testDataDir() + u'/';
    const QString texts[] = {
        shipped + QStringLiteral("horiday.txt"),
        shipped + QStringLiteral("horiday0.txt"),
        shipped + QStringLiteral("お読み下さい.txt"),
        data + QStringLiteral("holidays/horiday_2027.txt"),
        data + QStringLiteral("holidays/syukujitsu.csv"),
        data + QStringLiteral("settings/mkri_japanese.ini"),
    };
    // Each file must be detected as CP932 with no invalid bytes, and encoding it again must be
    // lossless and give the original bytes.
    for (const QString& path : texts) {
        const QByteArray original = test::readFileBytes(path);
        ASSERT_FALSE(original.isEmpty()) << path.toStdString();
        const DecodedText decoded = decodeText(original);
        EXPECT_EQ(decoded.encoding, TextEncoding::Cp932) << path.toStdString();
        EXPECT_FALSE(decoded.hadInvalidBytes) << path.toStdString();
        const EncodedText encoded = encodeText(decoded.text, TextEncoding::Cp932);
        EXPECT_FALSE(encoded.lossy) << path.toStdString();
        EXPECT_EQ(encoded.bytes, original) << path.toStdString();
    }

    // The values contain characters from the named cases (髙, ①, ⅰ, U+E000, ≒, ㈱, ￢, backslash and
    // tilde), read through IniFile. toBytes must then reproduce the file exactly.
    const Expected<IniFile> ini = IniFile::load(data + QStringLiteral("settings/mkri_japanese.ini"));
    ASSERT_TRUE(ini.ok());
    EXPECT_EQ(ini->readString(QStringLiteral("MY_NAME"), QStringLiteral("0"), {}),
              QStringLiteral("髙橋ﾎﾟﾛﾝ①～－∑ⅰ") + QChar(0xE000));
    EXPECT_EQ(ini->readString(QStringLiteral("SHIORI_DAY"), QStringLiteral("102"), {}),
              QStringLiteral("結婚記念日≒㈱￢∥＼"));
    EXPECT_EQ(ini->readString(QStringLiteral("SHIORI_DAY"), QStringLiteral("103"), {}),
              QStringLiteral("C:\\メモ~控え ｶﾞｲﾄﾞ"));
    EXPECT_EQ(ini->toBytes(), test::readFileBytes(data + QStringLiteral("settings/mkri_japanese.ini")));

    // The five shipped colour files must parse and serialize back to their own bytes.
    for (const char* name : {"mkrittlc.dat", "mkritexc.dat", "mkrimonc.dat", "mkribodc.dat", "mkrikinc.dat"}) {
        const QByteArray original = test::readFileBytes(shipped + QString::fromLatin1(name));
        ColorDialogState state;
        ASSERT_TRUE(parseColorFile(original, state).ok()) << name;
        EXPECT_EQ(serializeColorFile(state), original) << name;
    }
}

}  // namespace
