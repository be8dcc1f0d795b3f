#pragma once

// Every text file the program reads or writes goes through here.
// Reading: a byte-order mark selects UTF-16LE, UTF-16BE or UTF-8 (tested in
// that order); without one the bytes are code page 932 (Microsoft Shift-JIS,
// 0x8160 is U+FF5E). Writing the legacy page means CP932, no mark, CR LF.

#include "settings/expected.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStringView>

#include <functional>
#include <optional>

namespace mekuri {

enum class TextEncoding {
    Cp932,       // legacy code page, no byte-order mark
    Utf8Bom,     // UTF-8 with EF BB BF
    Utf16LeBom,  // UTF-16 little-endian with FF FE
    Utf16BeBom,  // UTF-16 big-endian with FE FF
};

struct DecodedText {
    QString text;
    TextEncoding encoding = TextEncoding::Cp932;
    // True when some bytes were not valid in the detected encoding; such
    // text must not be written back over the file as if nothing happened.
    bool hadInvalidBytes = false;
};

struct EncodedText {
    QByteArray bytes;
    // True when a character could not be held by the encoding (only CP932
    // can fail); the bytes then carry a substitute and must not be saved.
    bool lossy = false;
};

// Detects the encoding from the byte-order mark and decodes; the mark is not
// part of the text.
DecodedText decodeText(const QByteArray& bytes);

// decodeText for bytes that arrive in pieces: the same text, handed on in
// pieces, without ever holding the whole file's bytes. Each piece ends on a
// character boundary of the detected encoding, so decoding piece by piece
// gives exactly the text (and the invalid-bytes flag) of one decodeText call
// over all the bytes.
class TextDecoderStream {
public:
    using Sink = std::function<void(QString)>;

    // The next bytes of the file. Text is handed to sink as it becomes whole.
    void feed(QByteArrayView bytes, const Sink& sink);
    // The end of the file: decodes what is left.
    void finish(const Sink& sink);

    // Known once the first three bytes (or the end) have arrived.
    TextEncoding encoding() const { return m_encoding; }
    bool hadInvalidBytes() const { return m_invalid; }

private:
    // Sets the encoding from the first bytes; returns the mark's length.
    qsizetype detectMark(QByteArrayView start);
    void decodeUpTo(QByteArrayView bytes, qsizetype end, const Sink& sink);

    QByteArray m_pending;  // bytes of an unfinished character (or of the mark)
    std::optional<QStringDecoder> m_decoder;  // made once: an ICU converter is costly to open
    bool m_decodedAny = false;
    TextEncoding m_encoding = TextEncoding::Cp932;
    bool m_detected = false;
    bool m_invalid = false;
};

// Encodes text, with the byte-order mark for the marked encodings.
EncodedText encodeText(const QString& text, TextEncoding encoding);

// A stateless encoder for encoding, without the mark; after encoding,
// hasError() tells that a character could not be held (only CP932 can fail).
QStringEncoder textEncoder(TextEncoding encoding);

// Whether every character of text has a CP932 form.
bool cp932CanHold(const QString& text);

// Splits on CR LF, LF or CR. A final line break does not open an empty line.
QStringList splitLines(const QString& text);

// Joins lines with CR LF; trailingBreak adds one after the last line too.
QString joinCrLf(const QStringList& lines, bool trailingBreak);

// The largest text file the program reads (settings, holiday and anniversary
// files are a few kilobytes): a bigger one is refused with a message that
// says so, before anything is read, and so is never saved over either.
inline constexpr qint64 kMaxTextFileBytes = qint64(64) << 20;

// Reading any file of the program goes through these. Only a regular file is
// read: a folder, a FIFO, a device (a link to /dev/zero) or a socket in its
// place is refused with a message, and opening never blocks. A file larger
// than maxBytes is refused (also one that grows past it while being read).
// Running out of memory is an error like any other, never an abort. Errors
// name the file and the reason, in Japanese.

// The reason path will not be read, when it exists but is not a regular file
// or is larger than maxBytes; nullopt otherwise (also for a missing file).
// Such a file is not one the program wrote: it is neither read nor saved over.
std::optional<QString> refusalToRead(const QString& path, qint64 maxBytes = kMaxTextFileBytes);

// The bytes of a whole file.
Expected<QByteArray> readWholeFile(const QString& path, qint64 maxBytes = kMaxTextFileBytes);

// Reads a whole text file. A missing file is an error here; callers that
// treat a missing file as empty check existence first or use
// readTextFileOrEmpty.
Expected<DecodedText> readTextFile(const QString& path, qint64 maxBytes = kMaxTextFileBytes);

// As readTextFile, but a file that does not exist reads as empty CP932 text.
Expected<DecodedText> readTextFileOrEmpty(const QString& path, qint64 maxBytes = kMaxTextFileBytes);

// What was learnt about a text file read in pieces.
struct TextFileInfo {
    TextEncoding encoding = TextEncoding::Cp932;
    bool hadInvalidBytes = false;
    qint64 size = 0;  // bytes, as the file was opened
};

// Reads a text file block by block, handing its decoded text to sink in
// pieces: the file's bytes are never all in memory at once. sizeHint is
// called first with the file's size in bytes (an upper bound of the text's
// length in UTF-16 code units), so a reader can reserve its memory once. A
// missing file is an error. Exceptions thrown by sink pass through, except
// std::bad_alloc, which becomes an error.
Expected<TextFileInfo> readTextFileInPieces(const QString& path, const std::function<void(qint64)>& sizeHint,
                                            const TextDecoderStream::Sink& sink,
                                            qint64 maxBytes = kMaxTextFileBytes);

// The message for a failed allocation while reading path.
Error outOfMemoryReading(const QString& path);

// Trims characters with codes 0 to 32 at both ends (and nothing else: an
// ideographic space U+3000 is text, not a blank).
QString trimControl(const QString& text);

}  // namespace mekuri
