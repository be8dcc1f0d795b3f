// The settings-file reader: bytes as they come from disk, through the
// encoding detection (whole and in pieces) and the INI rules, then every read
// and a save.

#include "fuzz_target.h"

#include "settings/ini_file.h"
#include "settings/text_file.h"

namespace {

// The same text in three pieces, cut where the input's first bytes say, as
// a file is read block by block: over many inputs the cuts fall inside every
// kind of character, mark and pair. (Three pieces, not hundreds: each piece
// is a decoder call, and the target has to stay fast.)
mekuri::DecodedText decodeInPieces(const QByteArray& bytes) {
    using namespace mekuri;
    const qsizetype n = bytes.size();
    const auto byteAt = [&](qsizetype i) { return n > 0 ? qsizetype(static_cast<unsigned char>(bytes[i % n])) : 0; };
    const qsizetype cut1 = n * byteAt(0) / 256;
    const qsizetype cut2 = cut1 + (n - cut1) * byteAt(1) / 256;
    DecodedText out;
    TextDecoderStream stream;
    const TextDecoderStream::Sink append = [&out](QString piece) { out.text += piece; };
    stream.feed(QByteArrayView(bytes).first(cut1), append);
    stream.feed(QByteArrayView(bytes).sliced(cut1, cut2 - cut1), append);
    stream.feed(QByteArrayView(bytes).sliced(cut2), append);
    stream.finish(append);
    out.encoding = stream.encoding();
    out.hadInvalidBytes = stream.hadInvalidBytes();
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace mekuri;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const DecodedText decoded = decodeText(bytes);
    const DecodedText pieces = decodeInPieces(bytes);
    FUZZ_CHECK(pieces.text == decoded.text);
    FUZZ_CHECK(pieces.encoding == decoded.encoding);
    FUZZ_CHECK(pieces.hadInvalidBytes == decoded.hadInvalidBytes);

    IniFile ini = IniFile::parse(decoded.text, decoded.encoding);

    // Every key of every section is found, and reads as its line says. Only
    // the first few of each section: the property is the same for the rest,
    // and a section of many keys would make this check quadratic.
    const QStringList names = ini.sectionNames();
    for (const QString& name : names) {
        FUZZ_CHECK(ini.hasSection(name));
        for (const QString& line : ini.sectionLines(name, 8)) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0) continue;
            const std::optional<QString> value = ini.value(name, line.left(eq));
            FUZZ_CHECK(value.has_value());
            (void)ini.readInteger(name, line.left(eq), 7);
            (void)ini.readFloat(name, line.left(eq), 0.5);
        }
    }

    // What a save writes must read back as the same file: otherwise every
    // save would change the settings a little more. One encode, one decode
    // and one parse show it: the bytes decode cleanly, and the file they
    // make saves as the very same bytes.
    const QByteArray written = ini.toBytes();
    const DecodedText reread = decodeText(written);
    FUZZ_CHECK(!reread.hadInvalidBytes);
    const IniFile again = IniFile::parse(reread.text, reread.encoding);
    FUZZ_CHECK(again.toBytes() == written);

    // A change on top of what was read reads back, and text CP932 cannot
    // hold makes the save switch to marked UTF-8 rather than lose it.
    const QString main = QStringLiteral("MAIN");
    const QString top = QStringLiteral("Top");
    ini.writeString(main, top, QStringLiteral("〜¥"));
    FUZZ_CHECK(ini.readString(main, top, {}) == QStringLiteral("〜¥"));
    if (ini.encoding() == TextEncoding::Cp932) FUZZ_CHECK(ini.toBytes().startsWith("\xEF\xBB\xBF"));
    return 0;
}
