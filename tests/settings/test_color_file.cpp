/*
 * Exercises the colour file reader and writer. serializeColorFile turns a ColorDialogState into a
 * 22-byte header followed by a component stream, and parseColorFile reads such bytes back into a
 * state; ReadColorFile and WriteColorFile do the same through files. Expectations come from golden
 * and shipped files, hand-built byte streams and round trips. Every rejected, truncated or
 * corrupted input must fail with a message and leave the caller's state exactly as it was, which
 * the tests check against distinctiveState. customColorSlots and customColorLines convert between
 * the sixteen "ColorX=" lines and slot values.
 */
#include "settings/color_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

using namespace mekuri;
using mekuri::test::readFileBytes;
using mekuri::test::TempProgramDir;
using mekuri::test::testDataDir;

namespace {

// A default state except for color, so its bytes depend on that one value.
ColorDialogState stateWithColor(quint32 color) {
    ColorDialogState s;
    s.color = color;
    return s;
}

// The sixteen lines the chooser holds after it was confirmed once.
QStringList sixteenCustomColors() {
    // Slots A to P, each with FFFFFFFF, the value customColorSlots treats as empty. Each line has
    // 15 Latin-1 characters, which the list test relies on for its 17-byte entries.
    QStringList lines;
    for (char slot = 'A'; slot <= 'P'; ++slot) {
        lines << QStringLiteral("Color%1=FFFFFFFF").arg(QChar(slot));
    }
    return lines;
}

// The component stream: the bytes after the 22-byte header.
QByteArray streamOf(const QByteArray& file) { return file.mid(22); }

// A state unlike the defaults, to see that a failed read changes nothing.
ColorDialogState distinctiveState() {
    // Compared whole with operator== after each failed parse, so any field the parser touched
    // would show up.
    ColorDialogState s;
    s.color = 0x00ABCDEF;
    s.customColors = {QStringLiteral("ColorA=123456")};
    s.options = {QStringLiteral("cdShowHelp")};
    s.left = 1;
    s.top = 2;
    return s;
}

// Turns a string of hex digits into bytes, so byte runs can sit next to the ASCII names.
QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

}  // namespace

// The golden file is 125 bytes: what the writer produces for 0xFF00000F with every other field at
// its default.
TEST(ColorFile, FactoryBodyFileIsTheGoldenBytes) {
    const QByteArray golden = readFileBytes(testDataDir() + QStringLiteral("/mkribodc_factory.dat"));
    ASSERT_EQ(golden.size(), 125);
    EXPECT_EQ(serializeColorFile(stateWithColor(0xFF00000F)), golden);
}

// The reverse direction: parsing the golden file into a default state gives exactly
// stateWithColor(0xFF00000F), with the other fields unchanged.
TEST(ColorFile, GoldenFileReadsBackAsBtnFaceWithDefaults) {
    const QByteArray golden = readFileBytes(testDataDir() + QStringLiteral("/mkribodc_factory.dat"));
    ColorDialogState s;
    ASSERT_TRUE(parseColorFile(golden, s).ok());
    EXPECT_EQ(s, stateWithColor(0xFF00000F));
}

struct ColorEncodingCase {
    const char* name;
    quint32 color;
    QByteArray colorProperty;  // bytes of the "Color" property, empty when absent
};

class ColorEncoding : public ::testing::TestWithParam<ColorEncodingCase> {};

// The bytes between the component names and the "Options" marker are the Color property. The round
// trip then parses into distinctiveState to show that color is replaced by the written value.
TEST_P(ColorEncoding, ColorPropertyBytes) {
    const ColorEncodingCase& c = GetParam();
    const QByteArray stream = streamOf(serializeColorFile(stateWithColor(c.color)));
    // "TPF0" followed by the class name and the component name, each preceded by its length byte
    // (0x0C = 12).
    const QByteArray prefix = QByteArrayLiteral("TPF0\x0CTColorDialog\x0C" "ColorDialog1");
    ASSERT_TRUE(stream.startsWith(prefix));
    const QByteArray afterNames = stream.mid(prefix.size());
    const QByteArray options = QByteArrayLiteral("\x07Options\x0B");
    EXPECT_EQ(afterNames.left(afterNames.indexOf(options)), c.colorProperty);

    ColorDialogState back = distinctiveState();
    ASSERT_TRUE(parseColorFile(serializeColorFile(stateWithColor(c.color)), back).ok());
    EXPECT_EQ(back.color, c.color);
}

// Per the cases, a named colour is written as its identifier. 127 takes tag 02 and one byte, 129
// takes tag 03 and two little-endian bytes (81 00), and other values take tag 04 and four bytes.
// 0xFF000050, which has no name, is stored as a negative 32-bit value, and black writes no Color
// property at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, ColorEncoding,
    ::testing::Values(
        ColorEncodingCase{"red_is_the_identifier_clRed", 0x000000FF,
                          QByteArrayLiteral("\x05" "Color\x07\x05" "clRed")},
        ColorEncodingCase{"unnamed_colour_takes_four_bytes", 0x00102030,
                          QByteArrayLiteral("\x05" "Color") + hex("0430201000")},
        ColorEncodingCase{"127_takes_one_byte", 127, QByteArrayLiteral("\x05" "Color") + hex("027F")},
        ColorEncodingCase{"129_takes_two_bytes", 129, QByteArrayLiteral("\x05" "Color") + hex("038100")},
        ColorEncodingCase{"unnamed_system_colour_is_a_negative_int32", 0xFF000050,
                          QByteArrayLiteral("\x05" "Color") + hex("04500000FF")},
        ColorEncodingCase{"black_writes_no_colour", 0x00000000, QByteArray()},
        ColorEncodingCase{"clNone", 0x1FFFFFFF, QByteArrayLiteral("\x05" "Color\x07\x06" "clNone")}),
    [](const auto& info) { return std::string(info.param.name); });

// Each of the 52 names maps to a value and back to the same spelling, and the upper-case spelling
// maps to the same value. The set's size of 52 shows no two names share a value; an unknown name
// and an unnamed value both give an empty optional.
TEST(ColorFile, AllFiftyTwoIdentifiersRoundTrip) {
    const char* names[] = {
        "clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal", "clGray",
        "clSilver", "clRed", "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite",
        "clMoneyGreen", "clSkyBlue", "clCream", "clMedGray", "clActiveBorder", "clActiveCaption",
        "clAppWorkSpace", "clBackground", "clBtnFace", "clBtnHighlight", "clBtnShadow", "clBtnText",
        "clCaptionText", "clDefault", "clGradientActiveCaption", "clGradientInactiveCaption",
        "clGrayText", "clHighlight", "clHighlightText", "clHotLight", "clInactiveBorder",
        "clInactiveCaption", "clInactiveCaptionText", "clInfoBk", "clInfoText", "clMenu",
        "clMenuBar", "clMenuHighlight", "clMenuText", "clNone", "clScrollBar", "cl3DDkShadow",
        "cl3DLight", "clWindow", "clWindowFrame", "clWindowText"};
    QSet<quint32> values;
    for (const char* name : names) {
        const std::optional<quint32> v = colorFromIdentifier(QString::fromLatin1(name));
        ASSERT_TRUE(v) << name;
        values.insert(*v);
        EXPECT_EQ(colorIdentifier(*v), QString::fromLatin1(name));
        EXPECT_EQ(colorFromIdentifier(QString::fromLatin1(name).toUpper()), v) << name;
    }
    EXPECT_EQ(values.size(), 52);
    EXPECT_EQ(colorFromIdentifier(QStringLiteral("clInfoBk")), 0xFF000018u);
    EXPECT_EQ(colorFromIdentifier(QStringLiteral("clSkyBlue")), 0x00F0CAA6u);
    EXPECT_FALSE(colorFromIdentifier(QStringLiteral("clOrange")));
    EXPECT_FALSE(colorIdentifier(0x00102030));
}

TEST(ColorFile, SixteenCustomColourLinesStandBetweenColorAndOptions) {
    ColorDialogState s = stateWithColor(0xFF00000F);
    s.customColors = sixteenCustomColors();
    const QByteArray bytes = serializeColorFile(s);

    // The expected list: its name, byte 01, sixteen entries of tag 06, length 0x0F and text, then
    // a closing 00. That is 22 + 16 × 17 + 1 = 295 bytes.
    QByteArray list = QByteArrayLiteral("\x14" "CustomColors.Strings\x01");
    for (const QString& line : s.customColors) {
        const QByteArray one = QByteArrayLiteral("\x06\x0F") + line.toLatin1();
        ASSERT_EQ(one.size(), 17);
        list += one;
    }
    list += '\0';
    const QByteArray colour = QByteArrayLiteral("\x05" "Color\x07\x09" "clBtnFace");
    const QByteArray options = QByteArrayLiteral("\x07Options");
    const qsizetype at = bytes.indexOf(colour);
    ASSERT_GE(at, 0);
    EXPECT_EQ(bytes.mid(at + colour.size(), list.size()), list);
    // Options must follow the list directly, so the list stands right after the Color property.
    EXPECT_EQ(bytes.indexOf(options), at + colour.size() + list.size());
    // The custom colours are the only difference from the 125-byte golden state, so the file grows
    // to 125 + 295 = 420 bytes.
    EXPECT_EQ(bytes.size(), 125 + list.size());
    // The header's length counts the whole stream.
    EXPECT_EQ(quint8(bytes[18]) | (quint8(bytes[19]) << 8), bytes.size() - 22);

    // The same state must come back from the parse, all sixteen lines included.
    ColorDialogState back;
    ASSERT_TRUE(parseColorFile(bytes, back).ok());
    EXPECT_EQ(back, s);
}

// Index 0 is slot A and index 2 is slot C. Both FFFFFFFF and an empty value leave a slot empty,
// while FFFFFF is white. Letter case is ignored, and the first line for a slot wins.
TEST(CustomColorSlots, LinesAsTheChooserReadsAndWritesThem) {
    struct Case {
        const char* name;
        QStringList lines;
        std::optional<quint32> slotA;
        std::optional<quint32> slotC;
    } const cases[] = {
        {"no lines: every slot empty", {}, std::nullopt, std::nullopt},
        {"FFFFFFFF is empty", {"ColorA=FFFFFFFF", "ColorC=102030"}, std::nullopt, 0x102030u},
        {"an empty value is empty", {"ColorA=", "ColorC=0000FF"}, std::nullopt, 0x0000FFu},
        {"white is a colour", {"ColorA=FFFFFF"}, 0xFFFFFFu, std::nullopt},
        {"letters in either case, first line wins", {"colora=12", "ColorA=34"}, 0x12u, std::nullopt},
    };
    for (const Case& c : cases) {
        const Expected<CustomColorSlots> custom = customColorSlots(c.lines);
        ASSERT_TRUE(custom.ok()) << c.name;
        EXPECT_EQ(custom.value()[0], c.slotA) << c.name;
        EXPECT_EQ(custom.value()[2], c.slotC) << c.name;
    }
    // A value that is not hex fails the whole conversion, with a message quoting it.
    const Expected<CustomColorSlots> bad = customColorSlots({QStringLiteral("ColorB=zz")});
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.error(), QStringLiteral("'zz' は有効な整数値ではありません"));

    // Writing always gives sixteen lines: empty slots as FFFFFFFF and others as six hex digits, so
    // 0x7F becomes 00007F. Reading those lines gives the same slots.
    CustomColorSlots custom;
    custom[2] = 0x102030;
    custom[15] = 0x7F;
    const QStringList lines = customColorLines(custom);
    ASSERT_EQ(lines.size(), 16);
    EXPECT_EQ(lines[0], QStringLiteral("ColorA=FFFFFFFF"));
    EXPECT_EQ(lines[2], QStringLiteral("ColorC=102030"));
    EXPECT_EQ(lines[15], QStringLiteral("ColorP=00007F"));
    EXPECT_EQ(customColorSlots(lines).value(), custom);
}

// The tag byte before each text depends on its length and characters, as listed per case.
// Whichever tag is chosen, the text must come back unchanged.
TEST(ColorFile, StringTagsFollowTheTextsForm) {
    struct Case {
        const char* name;
        QString line;
        quint8 tag;
    };
    const Case cases[] = {
        {"short ASCII", QStringLiteral("ColorA=00FF00"), 0x06},
        {"ASCII beyond 255 bytes", QString(300, u'a'), 0x0C},
        {"Japanese is shorter in UTF-8", QStringLiteral("色あい"), 0x12},
        {"mostly ASCII with one kana", QStringLiteral("ColorA=あ"), 0x14},
    };
    for (const Case& c : cases) {
        ColorDialogState s;
        s.customColors = {c.line};
        const QByteArray bytes = serializeColorFile(s);
        const QByteArray marker = QByteArrayLiteral("CustomColors.Strings\x01");
        const qsizetype at = bytes.indexOf(marker);
        ASSERT_GE(at, 0) << c.name;
        EXPECT_EQ(quint8(bytes[at + marker.size()]), c.tag) << c.name;
        ColorDialogState back;
        ASSERT_TRUE(parseColorFile(bytes, back).ok()) << c.name;
        EXPECT_EQ(back.customColors, s.customColors) << c.name;
    }
}

// A stream built by hand with only Color (clRed) and Left (tag 02, value 5), ended by two zero
// bytes.
TEST(ColorFile, AbsentPropertiesKeepTheStateButAbsentColourIsBlack) {
    // Only "Color" and "Left" in the stream.
    QByteArray stream = QByteArrayLiteral("TPF0\x0CTColorDialog\x0C" "ColorDialog1");
    stream += QByteArrayLiteral("\x05" "Color\x07\x05" "clRed");
    stream += QByteArrayLiteral("\x04Left") + hex("0205");
    stream += hex("0000");
    // The header: FF, type 0A00, the upper-case name, a 00, flags 3010, then a four-byte length.
    // The length fits in one byte here and is padded with three zeros, making 3 + 12 + 1 + 2 + 4 =
    // 22 bytes.
    QByteArray file = hex("FF0A00") + "TCOLORDIALOG" + hex("00") + hex("3010");
    file += char(stream.size());
    file += hex("000000") + stream;

    ColorDialogState s = distinctiveState();
    ASSERT_TRUE(parseColorFile(file, s).ok());
    // Color and Left take the file's values, while Top, the custom colours and the options keep
    // what the state held.
    EXPECT_EQ(s.color, 0x000000FFu);
    EXPECT_EQ(s.left, 5);
    EXPECT_EQ(s.top, 2);
    EXPECT_EQ(s.customColors, distinctiveState().customColors);
    EXPECT_EQ(s.options, distinctiveState().options);

    // A black file, written without "Color", sets black rather than keeping
    // the colour read before it.
    s = distinctiveState();
    ASSERT_TRUE(parseColorFile(serializeColorFile(stateWithColor(0)), s).ok());
    EXPECT_EQ(s.color, 0u);
}

// The same stream wrapped in the 32-bit form: a 32-byte empty leading entry, then an entry header
// with little-endian sizes, type FFFF 000A and the UTF-16 name.
TEST(ColorFile, ThirtyTwoBitResourceFormIsAccepted) {
    const QByteArray sixteen = serializeColorFile(stateWithColor(0x00102030));
    const QByteArray stream = streamOf(sixteen);
    QByteArray file = hex("0000000020000000FFFF0000FFFF0000") + QByteArray(16, '\0');
    // Entry header: DataSize, HeaderSize, type FFFF 000A, name, and the rest.
    QByteArray entry;
    // Each character of the name becomes its low byte plus a zero byte, and two zero bytes end it:
    // 12 × 2 + 2 = 26 bytes.
    QByteArray name;
    for (QChar c : QStringLiteral("TCOLORDIALOG")) name += char(c.unicode()) + QByteArray(1, '\0');
    name += QByteArray(2, '\0');
    QByteArray tail = hex("00000000") + hex("3010") + hex("1104") + hex("00000000") + hex("00000000");
    // 8 bytes of sizes, 4 of type, 26 of name and 16 of tail, so 54.
    const int headerSize = 8 + 4 + name.size() + tail.size();
    // Writes v as four bytes, lowest first.
    auto u32 = [](quint32 v) {
        QByteArray b;
        for (int i = 0; i < 4; ++i) b += char((v >> (8 * i)) & 0xFF);
        return b;
    };
    entry = u32(stream.size()) + u32(headerSize) + hex("FFFF0A00") + name + tail;
    file += entry + stream;

    ColorDialogState s;
    ASSERT_TRUE(parseColorFile(file, s).ok());
    EXPECT_EQ(s.color, 0x00102030u);
}

// Each case is the good file with bytes overwritten at an offset. Offsets follow the 125-byte
// layout: the length at 18 and "TPF0" at 22. The last case claims a list entry far longer than the
// file.
TEST(ColorFile, ForeignOrDamagedFilesAreRejectedAndChangeNothing) {
    const QByteArray good = serializeColorFile(stateWithColor(0xFF00000F));
    auto patched = [&](int offset, const QByteArray& bytes) {
        QByteArray b = good;
        b.replace(offset, bytes.size(), bytes);
        return b;
    };
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"first byte not FF", patched(0, hex("FE"))},
        {"resource type not 000A", patched(1, hex("0B00"))},
        {"no TPF0 signature", patched(22, QByteArrayLiteral("TPF1"))},
        {"stream length beyond the file", patched(18, hex("FFFFFF7F"))},
        {"unknown colour identifier", patched(0x3C, QByteArrayLiteral("clBtnFacX"))},
        {"unknown property", patched(0x35, QByteArrayLiteral("Colour"))},
        {"unknown option", patched(0x50, QByteArrayLiteral("dFullOpez"))},
        {"colour of a wrong type", patched(0x3A, hex("08"))},
        {"contained component", patched(124, hex("01"))},
        {"32-bit prefix with a wrong type",
         hex("0000000020000000FFFF0000FFFF0000") + QByteArray(16, '\0') + hex("0000000020000000FFFF0B00")},
        {"32-bit prefix with a huge header size",
         hex("0000000020000000FFFF0000FFFF0000") + QByteArray(16, '\0') + hex("10000000F0FFFFFFFFFF0A00")},
        {"a text file", QByteArrayLiteral("[HORIDAY]\r\n1=1\r\n")},
        {"a huge list length", QByteArrayLiteral("\xFF\x0A\x00TCOLORDIALOG\x00\x30\x10\x39\x00\x00\x00TPF0"
                                                 "\x0CTColorDialog\x0C" "ColorDialog1\x14"
                                                 "CustomColors.Strings\x01\x12\xFF\xFF\xFF\x7F")},
    };
    for (const Case& c : cases) {
        ColorDialogState s = distinctiveState();
        const Status st = parseColorFile(c.bytes, s);
        EXPECT_FALSE(st.ok()) << c.name;
        EXPECT_FALSE(st.error().isEmpty()) << c.name;
        EXPECT_EQ(s, distinctiveState()) << c.name;
    }
}

// Every prefix, from zero bytes up to one byte short, must fail and leave the state as it was.
TEST(ColorFile, TruncationAtEveryOffsetFailsAndChangesNothing) {
    ColorDialogState full = stateWithColor(0x00102030);
    full.customColors = sixteenCustomColors();
    const QByteArray good = serializeColorFile(full);
    for (qsizetype n = 0; n < good.size(); ++n) {
        ColorDialogState s = distinctiveState();
        EXPECT_FALSE(parseColorFile(good.left(n), s).ok()) << "cut at " << n;
        EXPECT_EQ(s, distinctiveState()) << "cut at " << n;
    }
}

// The written file must equal serializeColorFile's output, and reading it gives the same state. A
// missing file fails with its name in the error.
TEST(ColorFile, ReadAndWriteThroughFiles) {
    TempProgramDir dir;
    ColorDialogState s = stateWithColor(0x000000FF);
    s.customColors = sixteenCustomColors();
    ASSERT_TRUE(WriteColorFile(dir.path(QStringLiteral("mkrikinc.dat")), s).ok());
    EXPECT_EQ(dir.read(QStringLiteral("mkrikinc.dat")), serializeColorFile(s));

    ColorDialogState back;
    ASSERT_TRUE(ReadColorFile(dir.path(QStringLiteral("mkrikinc.dat")), back).ok());
    EXPECT_EQ(back, s);

    ColorDialogState untouched = distinctiveState();
    const Status missing = ReadColorFile(dir.path(QStringLiteral("nothing.dat")), untouched);
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().contains(QStringLiteral("nothing.dat")));
    EXPECT_EQ(untouched, distinctiveState());

    // Far beyond any colour file: refused before it is parsed.
    dir.write(QStringLiteral("big.dat"), serializeColorFile(s) + QByteArray(2 << 20, '\0'));
    EXPECT_FALSE(ReadColorFile(dir.path(QStringLiteral("big.dat")), untouched).ok());
    EXPECT_EQ(untouched, distinctiveState());
}

// The shipped files must be byte for byte what the writer produces for their colours.
TEST(ColorFile, ShippedFilesAreTheWritersOutput) {
    struct Shipped {
        const char* file;
        quint32 color;
    };
    const Shipped shipped[] = {
        {"mkrittlc.dat", 0xFF000002},  // clActiveCaption
        {"mkritexc.dat", 0xFF000008},  // clWindowText
        {"mkrimonc.dat", 0xFF000018},  // clInfoBk
        {"mkribodc.dat", 0xFF00000F},  // clBtnFace
        {"mkrikinc.dat", 0x000000FF},  // clRed
    };
    for (const Shipped& f : shipped) {
        const QString path = mekuri::test::shippedDataDir() + u'/' + QString::fromLatin1(f.file);
        EXPECT_EQ(readFileBytes(path), serializeColorFile(stateWithColor(f.color))) << f.file;
    }
}

// Every single-byte corruption either reads as some state or fails leaving
// the state as it was; none may read past the end (run under the sanitizer
// build) or change the state halfway.
TEST(ColorFile, CorruptedBytesNeverHalfChangeTheState) {
    // Each byte is replaced in turn by 00, 01, 7F and FF, skipping a value it already has. A
    // successful parse is allowed, but a failure must leave every field as it was.
    ColorDialogState full = stateWithColor(0x00102030);
    full.customColors = sixteenCustomColors();
    const QByteArray good = serializeColorFile(full);
    for (qsizetype i = 0; i < good.size(); ++i) {
        for (char v : {char(0x00), char(0x01), char(0x7F), char(0xFF)}) {
            QByteArray bad = good;
            if (bad[i] == v) continue;
            bad[i] = v;
            ColorDialogState s = distinctiveState();
            if (!parseColorFile(bad, s).ok()) EXPECT_EQ(s, distinctiveState()) << "byte " << i;
        }
    }
}
