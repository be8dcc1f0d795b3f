// The settings-file reader: bytes as they come from disk, through the
// encoding detection (whole and in pieces) and the INI rules, then every read
// and a save.

#include "fuzz_target.h"

#include "settings/ini_file.h"
#include "settings/text_file.h"

namespace {

// The same text in pieces of a size taken from the input, as a file is read
// block by block.
mekuri::DecodedText decodeInPieces(const QByteArray& bytes, qsizetype pieceSize) {
    using namespace mekuri;
    DecodedText out;
    TextDecoderStream stream;
    const TextDecoderStream::Sink append = [&out](QString piece) { out.text += piece; };
    for (qsizetype i = 0; i < bytes.size(); i += pieceSize) {
        stream.feed(QByteArrayView(bytes).sliced(i, std::min(pieceSize, bytes.size() - i)), append);
    }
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
    const DecodedText pieces = decodeInPieces(bytes, 1 + (size > 0 ? data[0] % 16 : 0));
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
    // save would change the settings a little more. One encode and one parse
    // of what was written show it: the written text decodes cleanly, and
    // parsing it gives the same sections and the same text again.
    const QString text = ini.toText();
    const QByteArray written = ini.toBytes();
    const DecodedText reread = decodeText(written);
    FUZZ_CHECK(!reread.hadInvalidBytes);
    FUZZ_CHECK(reread.text == text);
    const IniFile again = IniFile::parse(reread.text, reread.encoding);
    FUZZ_CHECK(again.sectionNames() == names);
    FUZZ_CHECK(again.toText() == text);

    // A change on top of what was read keeps the rest, and survives a save
    // even when CP932 cannot hold it.
    const QString main = QStringLiteral("MAIN");
    const QString top = QStringLiteral("Top");
    const bool hadTop = ini.value(main, top).has_value();
    const bool hadMain = ini.hasSection(main);
    ini.writeString(main, top, QStringLiteral("〜¥"));
    const IniFile changed = IniFile::parse(decodeText(ini.toBytes()).text);
    FUZZ_CHECK(changed.readString(main, top, {}) == QStringLiteral("〜¥"));
    // Taking a new key out again gives the file back (with the section it
    // opened, empty).
    if (!hadTop) {
        ini.deleteKey(main, top);
        FUZZ_CHECK(ini.toText() == (hadMain ? text : text + QStringLiteral("[MAIN]\r\n\r\n")));
    }
    return 0;
}
