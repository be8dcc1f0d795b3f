/*
 * Tests the text layer. decodeText picks an encoding from a leading byte order mark and otherwise
 * falls back to CP932. encodeText writes the matching mark and flags text that CP932 cannot hold,
 * while splitLines, joinCrLf and trimControl handle line breaks and control-character trimming.
 * The file readers return Expected results whose errors name the file, and refusalToRead rejects,
 * before reading, anything that is not a regular file within a size limit. TextDecoderStream must
 * give the same text, encoding and invalid-byte flag as decodeText however its input is cut.
 */
#include "settings/text_file.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace mekuri;
using mekuri::test::TempProgramDir;

namespace {

// Builds byte sequences from hex so each test input is exact, including bytes that a string
// literal could not carry.
QByteArray bytes(const char* hex) { return QByteArray::fromHex(hex); }

TEST(TextFile, ByteOrderMarkSelectsTheEncoding) {
    struct Case {
        const char* name;
        QByteArray input;
        TextEncoding encoding;
        QString text;
    };
    const Case cases[] = {
        {"UTF-16LE mark", bytes("FFFE41002000E565"), TextEncoding::Utf16LeBom, QStringLiteral("A 日")},
        {"UTF-16BE mark", bytes("FEFF00410020" "65E5"), TextEncoding::Utf16BeBom, QStringLiteral("A 日")},
        {"UTF-8 mark", bytes("EFBBBF41E697A5"), TextEncoding::Utf8Bom, QStringLiteral("A日")},
        {"no mark is CP932", bytes("4193FA"), TextEncoding::Cp932, QStringLiteral("A日")},
        {"UTF-8 without a mark is still read as CP932", bytes("E697A5"), TextEncoding::Cp932,
         QStringLiteral("譌･")},
        {"empty", QByteArray(), TextEncoding::Cp932, QString()},
        {"a lone FF is no mark", bytes("FF"), TextEncoding::Cp932, QString()},
    };
    for (const Case& c : cases) {
        const DecodedText d = decodeText(c.input);
        EXPECT_EQ(d.encoding, c.encoding) << c.name;
        // For the lone byte only the encoding is checked: it must not count as a mark, so the
        // result stays Cp932.
        if (std::string(c.name) != "a lone FF is no mark") EXPECT_EQ(d.text, c.text) << c.name;
    }
}

TEST(TextFile, EncodingWritesTheMarkOfEachEncoding) {
    const QString text = QStringLiteral("A日");
    EXPECT_EQ(encodeText(text, TextEncoding::Cp932).bytes, bytes("4193FA"));
    EXPECT_EQ(encodeText(text, TextEncoding::Utf8Bom).bytes, bytes("EFBBBF41E697A5"));
    EXPECT_EQ(encodeText(text, TextEncoding::Utf16LeBom).bytes, bytes("FFFE4100E565"));
    EXPECT_EQ(encodeText(text, TextEncoding::Utf16BeBom).bytes, bytes("FEFF004165E5"));
    // Decoding what each encoding wrote returns both the text and the same encoding, so every mark
    // encodeText writes is recognised on reading.
    for (TextEncoding e : {TextEncoding::Cp932, TextEncoding::Utf8Bom, TextEncoding::Utf16LeBom,
                           TextEncoding::Utf16BeBom}) {
        const DecodedText back = decodeText(encodeText(text, e).bytes);
        EXPECT_EQ(back.text, text);
        EXPECT_EQ(back.encoding, e);
    }
}

// The program's own texts survive CP932 both ways, with Microsoft's mapping.
TEST(TextFile, SystemTextsRoundTripThroughCp932) {
    struct Case {
        QString text;
        QByteArray cp932;  // empty: only the round trip is checked
    };
    const Case cases[] = {
        {QStringLiteral("～"), bytes("8160")},  // U+FF5E, not U+301C
        {QStringLiteral("－"), bytes("817C")},  // U+FF0D
        {QStringLiteral("ﾎﾟﾛﾝ"), bytes("CEDFDBDD")},  // half-width kana are single bytes
        {QStringLiteral("ﾎﾟﾛﾝのあなたに合わせたｶﾚﾝﾀﾞｰ"), {}},
        {QStringLiteral("ﾒﾆｭｰの表示はｿﾌﾄ内を右ｸﾘｯｸ"), {}},
        {QStringLiteral("和暦コピー　曜日付"), {}},
        {QStringLiteral("休日(horiday.txt)を変更します"), {}},
        {QStringLiteral("①Ⅱ㈱髙"), bytes("87408755878AFBFC")},  // NEC and IBM extensions
    };
    // Each case must encode without loss and decode without invalid bytes, and cp932CanHold must
    // accept it, so the three functions agree on these texts.
    for (const Case& c : cases) {
        const EncodedText e = encodeText(c.text, TextEncoding::Cp932);
        EXPECT_FALSE(e.lossy) << c.text.toStdString();
        if (!c.cp932.isEmpty()) EXPECT_EQ(e.bytes, c.cp932) << c.text.toStdString();
        const DecodedText d = decodeText(e.bytes);
        EXPECT_EQ(d.text, c.text);
        EXPECT_FALSE(d.hadInvalidBytes);
        EXPECT_TRUE(cp932CanHold(c.text));
    }
}

TEST(TextFile, NecSelectedIbmExtensionsDecodeLikeTheIbmOnes) {
    // Two different byte pairs decode to the same character. encodeText writes the second pair, as
    // the case above shows, so the first pair does not survive a round trip byte for byte.
    EXPECT_EQ(decodeText(bytes("EEE0")).text, QStringLiteral("髙"));
    EXPECT_EQ(decodeText(bytes("FBFC")).text, QStringLiteral("髙"));
}

TEST(TextFile, TextCp932CannotHoldIsFlaggedNotSilentlyReplaced) {
    const QString cases[] = {
        QStringLiteral("〜"),         // U+301C wave dash, as many input methods type it
        QStringLiteral("¥"),          // U+00A5
        QStringLiteral("😀"),         // beyond the BMP
        QStringLiteral("今日は〜"),  // mixed
    };
    // Each text is flagged as lossy for CP932 rather than rejected, and cp932CanHold agrees. UTF-8
    // with a mark encodes and decodes each of them unchanged.
    for (const QString& text : cases) {
        EXPECT_TRUE(encodeText(text, TextEncoding::Cp932).lossy) << text.toStdString();
        EXPECT_FALSE(cp932CanHold(text)) << text.toStdString();
        EXPECT_FALSE(encodeText(text, TextEncoding::Utf8Bom).lossy);
        EXPECT_EQ(decodeText(encodeText(text, TextEncoding::Utf8Bom).bytes).text, text);
    }
}

TEST(TextFile, InvalidBytesAreReported) {
    EXPECT_TRUE(decodeText(bytes("4181")).hadInvalidBytes);        // lead byte without its trail
    EXPECT_TRUE(decodeText(bytes("EFBBBF41FF")).hadInvalidBytes);  // bad UTF-8 after a mark
    EXPECT_FALSE(decodeText(bytes("41")).hadInvalidBytes);
}

TEST(TextFile, SplitLines) {
    struct Case {
        const char* name;
        QString text;
        QStringList lines;
    };
    const Case cases[] = {
        {"CR LF", QStringLiteral("a\r\nb"), {"a", "b"}},
        {"LF", QStringLiteral("a\nb"), {"a", "b"}},
        {"CR", QStringLiteral("a\rb"), {"a", "b"}},
        {"mixed", QStringLiteral("a\r\nb\nc\rd"), {"a", "b", "c", "d"}},
        {"final break opens no line", QStringLiteral("a\r\n"), {"a"}},
        {"empty lines kept", QStringLiteral("a\r\n\r\nb\n\n"), {"a", "", "b", ""}},
        {"LF CR is two breaks", QStringLiteral("a\n\rb"), {"a", "", "b"}},
        {"empty text", QString(), {}},
    };
    // Each CR LF, lone LF or lone CR ends a line, and a break at the very end adds no line. So
    // "a\r\n\r\nb\n\n" gives four lines, not five.
    for (const Case& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << c.name;
}

TEST(TextFile, JoinCrLf) {
    // The second argument adds a final CR LF. An empty list gives empty text even when that final
    // break is asked for.
    EXPECT_EQ(joinCrLf({"a", "b"}, false), QStringLiteral("a\r\nb"));
    EXPECT_EQ(joinCrLf({"a", "b"}, true), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(joinCrLf({}, true), QString());
}

TEST(TextFile, TrimControlTrimsCodes0To32Only) {
    struct Case {
        QString in;
        QString out;
    };
    const Case cases[] = {
        {QStringLiteral(" \t a b \r\n"), QStringLiteral("a b")},
        {QString(QChar(0)) + QStringLiteral("x") + QChar(0x1F) + QChar(0x20), QStringLiteral("x")},
        {QStringLiteral("\u3000x\u3000"), QStringLiteral("\u3000x\u3000")},  // ideographic space is text
        {QStringLiteral("x\u00A0"), QStringLiteral("x\u00A0")},              // so is a no-break space
        {QStringLiteral("x\x7F"), QStringLiteral("x\x7F")},
        {QStringLiteral(" \t "), QString()},
    };
    // Only code points 0 to 32 are cut, and only at the two ends. DEL, the no-break space and the
    // ideographic space count as text, and blanks inside stay.
    for (const Case& c : cases) EXPECT_EQ(trimControl(c.in), c.out) << c.in.toStdString();
}

TEST(TextFile, ReadingFiles) {
    TempProgramDir dir;
    // readTextFile fails on a missing file, while readTextFileOrEmpty treats it as empty CP932
    // text.
    EXPECT_FALSE(readTextFile(dir.path(QStringLiteral("none.txt"))).ok());
    const Expected<DecodedText> empty = readTextFileOrEmpty(dir.path(QStringLiteral("none.txt")));
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->text.isEmpty());
    EXPECT_EQ(empty->encoding, TextEncoding::Cp932);

    dir.write(QStringLiteral("a.txt"), bytes("EFBBBF41"));
    const Expected<DecodedText> a = readTextFile(dir.path(QStringLiteral("a.txt")));
    ASSERT_TRUE(a.ok());
    EXPECT_EQ(a->text, QStringLiteral("A"));
    EXPECT_EQ(a->encoding, TextEncoding::Utf8Bom);

    // A folder where a file is expected exists but cannot be read.
    const Expected<DecodedText> folder = readTextFileOrEmpty(dir.dir());
    // Only absence becomes empty text; an existing entry that cannot be read is still an error.
    EXPECT_FALSE(folder.ok());
    EXPECT_FALSE(folder.error().isEmpty());
}

}  // namespace

namespace {

// decodeText in pieces of every small size: boundaries fall inside every
// multi-byte character, mark and surrogate pair of these inputs.
TEST(TextFile, DecodingInPiecesGivesTheTextOfTheWhole) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"CP932 double bytes", bytes("93FA967B8CEA0D0A41")},
        {"CP932 lead byte before a blank", bytes("4181208241")},
        {"CP932 lead byte at the very end", bytes("414281")},
        {"CP932 lead byte before a line break", bytes("81" "0A" "82A0")},
        {"half-width kana are single", bytes("CEDFDBDD")},
        {"UTF-8 three and four bytes", bytes("EFBBBF" "E697A5" "F09F9880" "41")},
        {"UTF-8 cut sequence then ASCII", bytes("EFBBBF" "E38141" "F09F")},
        {"UTF-8 stray continuation bytes", bytes("EFBBBF" "41808080" "E697A5")},
        {"UTF-16LE pair and text", bytes("FFFE" "3DD800DE" "4100" "E565")},
        {"UTF-16BE pair", bytes("FEFF" "D83DDE00" "0041")},
        {"UTF-16LE lone high surrogate at the end", bytes("FFFE" "41003DD8")},
        {"UTF-16LE odd byte at the end", bytes("FFFE" "410042")},
        {"a mark alone", bytes("EFBBBF")},
        {"UTF-8 mark twice, and inside the text", bytes("EFBBBF" "EFBBBF" "41" "EFBBBF" "42" "EFBBBF")},
        {"UTF-16LE mark inside the text", bytes("FFFE" "4100" "FFFE" "4200" "FFFE")},
        {"UTF-16BE mark inside the text", bytes("FEFF" "FEFF" "0041" "FEFF" "0042")},
        {"shorter than a mark", bytes("EF")},
    };
    for (const auto& c : cases) {
        const DecodedText whole = decodeText(c.bytes);
        for (qsizetype piece = 1; piece <= 6; ++piece) {
            TextDecoderStream stream;
            QString text;
            // The sink receives each part of the text as it becomes ready, so appending every part
            // rebuilds the whole text.
            const TextDecoderStream::Sink append = [&](QString p) { text += p; };
            for (qsizetype i = 0; i < c.bytes.size(); i += piece) {
                // The last piece is shorter when the size is not a multiple of the piece. For
                // example, the 9 bytes of the first case in pieces of 4 arrive as 4, 4 and 1.
                stream.feed(QByteArrayView(c.bytes).sliced(i, std::min(piece, c.bytes.size() - i)), append);
            }
            // finish hands over what the stream still holds for an unfinished sequence, so it must
            // follow the last feed for the texts to match.
            stream.finish(append);
            EXPECT_EQ(text, whole.text) << c.name << ", pieces of " << piece;
            EXPECT_EQ(stream.encoding(), whole.encoding) << c.name << ", pieces of " << piece;
            EXPECT_EQ(stream.hadInvalidBytes(), whole.hadInvalidBytes) << c.name << ", pieces of " << piece;
        }
    }
    // Fixed expectations as well, so the comparison above does not rest on decodeText alone.
    EXPECT_EQ(decodeText(bytes("93FA967B")).text, QStringLiteral("日本"));
    EXPECT_TRUE(decodeText(bytes("414281")).hadInvalidBytes);
}

// A FIFO, a link to /dev/zero, a folder or a 600 MB file where a text file
// is expected: refused at once with a message naming it, never read.
TEST(TextFile, OnlyRegularFilesWithinTheLimitAreRead) {
    for (const test::HostileCase& c : test::kHostileFiles) {
        TempProgramDir dir;
        const QString path = dir.path(QStringLiteral("mkri.ini"));
        test::makeHostileFile(path, c.kind);
        // refusalToRead gives a reason without reading the entry, and that reason names the file.
        ASSERT_TRUE(refusalToRead(path).has_value()) << c.name;
        EXPECT_TRUE(refusalToRead(path)->contains(QStringLiteral("mkri.ini"))) << c.name;
        // The results start as failed values so the lambda can assign them by reference.
        Expected<QByteArray> whole = Error{{}};
        Expected<DecodedText> text = Error{{}};
        Expected<DecodedText> orEmpty = Error{{}};
        // A read that blocked on a FIFO or device would otherwise hang the test; here it becomes a
        // failure.
        ASSERT_TRUE(test::finishesWithin(20, [&] {
            whole = readWholeFile(path);
            text = readTextFile(path);
            orEmpty = readTextFileOrEmpty(path);
        })) << c.name << " blocked";
        for (const QString& error : {whole.error(), text.error(), orEmpty.error()}) {
            EXPECT_TRUE(error.contains(QStringLiteral("mkri.ini"))) << c.name << ": " << error.toStdString();
        }
        EXPECT_FALSE(whole.ok() || text.ok() || orEmpty.ok()) << c.name;
        // The oversize case gives a different message from the other kinds: the same text that
        // TheSizeLimitIsInclusive expects for a file over its limit.
        if (c.kind == test::HostileFile::HugeSparse) {
            EXPECT_TRUE(text.error().contains(QStringLiteral("大きすぎる"))) << text.error().toStdString();
        } else {
            EXPECT_TRUE(text.error().contains(QStringLiteral("通常のファイルではありません"))) << text.error().toStdString();
        }
        // Refusal must also leave the entry itself as it was.
        EXPECT_TRUE(test::isUnchangedHostileFile(path, c.kind)) << c.name;
    }
}

TEST(TextFile, TheSizeLimitIsInclusive) {
    TempProgramDir dir;
    dir.write(QStringLiteral("ten.txt"), "0123456789");
    // The limit is inclusive: 10 bytes are read under a limit of 10 and refused under 9.
    EXPECT_TRUE(readWholeFile(dir.path(QStringLiteral("ten.txt")), 10).ok());
    EXPECT_TRUE(readTextFile(dir.path(QStringLiteral("ten.txt")), 10).ok());
    EXPECT_FALSE(readWholeFile(dir.path(QStringLiteral("ten.txt")), 9).ok());
    EXPECT_FALSE(refusalToRead(dir.path(QStringLiteral("ten.txt")), 10).has_value());
    // A missing file gets no refusal, so reporting absence is left to the readers.
    EXPECT_FALSE(refusalToRead(dir.path(QStringLiteral("none.txt"))).has_value());
    const Expected<DecodedText> over = readTextFile(dir.path(QStringLiteral("ten.txt")), 9);
    ASSERT_FALSE(over.ok());
    EXPECT_TRUE(over.error().contains(QStringLiteral("大きすぎる")));
}

}  // namespace
