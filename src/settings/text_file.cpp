#include "settings/text_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <memory>
#include <new>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mekuri {

namespace {

// ICU's "windows-31j" is Microsoft's CP932 (glibc's SHIFT_JIS is not).
constexpr const char* kCp932Name = "windows-31j";

bool startsWith(QByteArrayView bytes, std::initializer_list<unsigned char> mark) {
    if (bytes.size() < qsizetype(mark.size())) return false;
    qsizetype i = 0;
    for (unsigned char c : mark) {
        if (static_cast<unsigned char>(bytes[i++]) != c) return false;
    }
    return true;
}

}  // namespace

DecodedText decodeText(const QByteArray& bytes) {
    DecodedText out;
    TextDecoderStream stream;
    const TextDecoderStream::Sink append = [&out](QString piece) {
        if (out.text.isEmpty()) out.text = std::move(piece);
        else out.text += piece;
    };
    stream.feed(bytes, append);
    stream.finish(append);
    out.encoding = stream.encoding();
    out.hadInvalidBytes = stream.hadInvalidBytes();
    return out;
}

namespace {

// CP932 lead bytes: each is followed by a second byte of the same character.
bool isCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// The end of the longest start of bytes that holds only whole characters.
qsizetype wholeCharactersEnd(QByteArrayView bytes, TextEncoding encoding) {
    const qsizetype n = bytes.size();
    const auto at = [&](qsizetype i) { return static_cast<unsigned char>(bytes[i]); };
    switch (encoding) {
    case TextEncoding::Utf16LeBom:
    case TextEncoding::Utf16BeBom: {
        qsizetype end = n & ~qsizetype(1);
        if (end >= 2) {
            const char16_t last = encoding == TextEncoding::Utf16LeBom ? char16_t(at(end - 2) | at(end - 1) << 8)
                                                                       : char16_t(at(end - 2) << 8 | at(end - 1));
            // A high surrogate waits for its low half.
            if (QChar::isHighSurrogate(last)) end -= 2;
        }
        return end;
    }
    case TextEncoding::Utf8Bom:
        // Back over continuation bytes to the last byte that starts a
        // character; a multi-byte start waits with what follows it.
        for (qsizetype i = n - 1; i >= 0 && i >= n - 4; --i) {
            if ((at(i) & 0xC0) != 0x80) return at(i) >= 0xC0 ? i : n;
        }
        return n;
    case TextEncoding::Cp932: {
        // Only a walk from a known boundary tells lead from trail bytes. A
        // lead byte followed by a byte that cannot trail is taken by the
        // decoder as one bad byte and then the next on its own; either way
        // the character after them starts where this walk says.
        qsizetype i = 0;
        while (i < n) {
            if (isCp932Lead(at(i))) {
                if (i + 1 >= n) return i;
                i += 2;
            } else {
                ++i;
            }
        }
        return n;
    }
    }
    return n;
}

}  // namespace

qsizetype TextDecoderStream::detectMark(QByteArrayView start) {
    m_detected = true;
    qsizetype markLength = 0;
    if (startsWith(start, {0xFF, 0xFE})) {
        m_encoding = TextEncoding::Utf16LeBom;
        markLength = 2;
    } else if (startsWith(start, {0xFE, 0xFF})) {
        m_encoding = TextEncoding::Utf16BeBom;
        markLength = 2;
    } else if (startsWith(start, {0xEF, 0xBB, 0xBF})) {
        m_encoding = TextEncoding::Utf8Bom;
        markLength = 3;
    } else {
        m_encoding = TextEncoding::Cp932;
    }
    constexpr auto stateless = QStringConverter::Flag::Stateless;
    switch (m_encoding) {
    case TextEncoding::Utf16LeBom: m_decoder.emplace(QStringConverter::Utf16LE, stateless); break;
    case TextEncoding::Utf16BeBom: m_decoder.emplace(QStringConverter::Utf16BE, stateless); break;
    case TextEncoding::Utf8Bom: m_decoder.emplace(QStringConverter::Utf8, stateless); break;
    case TextEncoding::Cp932: m_decoder.emplace(kCp932Name, stateless); break;
    }
    return markLength;
}

void TextDecoderStream::decodeUpTo(QByteArrayView bytes, qsizetype end, const Sink& sink) {
    if (end <= 0) return;
    // Stateless: each call decodes whole characters only, so nothing carries.
    QString text = m_decoder->decode(bytes.first(end));
    m_invalid = m_invalid || m_decoder->hasError();
    if (!m_decodedAny) {
        m_decodedAny = true;
        // The Unicode decoders drop a mark at the start of every call: right
        // for the first piece (a second mark after the one detected goes, as
        // it always did), wrong for a U+FEFF that a piece happens to start
        // with. Later pieces keep it.
        constexpr auto keepMark = QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom;
        switch (m_encoding) {
        case TextEncoding::Utf16LeBom: m_decoder.emplace(QStringConverter::Utf16LE, keepMark); break;
        case TextEncoding::Utf16BeBom: m_decoder.emplace(QStringConverter::Utf16BE, keepMark); break;
        case TextEncoding::Utf8Bom: m_decoder.emplace(QStringConverter::Utf8, keepMark); break;
        case TextEncoding::Cp932: break;
        }
    }
    sink(std::move(text));
}

void TextDecoderStream::feed(QByteArrayView bytes, const Sink& sink) {
    if (bytes.isEmpty()) return;
    if (!m_detected) {
        // The mark needs up to three bytes.
        if (m_pending.size() + bytes.size() < 3) {
            m_pending.append(bytes);
            return;
        }
        if (m_pending.isEmpty()) {
            bytes = bytes.sliced(detectMark(bytes));
        } else {
            m_pending.append(bytes);
            m_pending.remove(0, detectMark(m_pending));
            bytes = {};
        }
    }
    if (!m_pending.isEmpty()) {
        // Finish the character left over from the last piece; the carry is a
        // few bytes, the copy one block at most.
        m_pending.append(bytes);
        const QByteArray work = std::exchange(m_pending, {});
        const qsizetype end = wholeCharactersEnd(work, m_encoding);
        decodeUpTo(work, end, sink);
        m_pending = work.sliced(end);
        return;
    }
    const qsizetype end = wholeCharactersEnd(bytes, m_encoding);
    decodeUpTo(bytes, end, sink);
    m_pending = bytes.sliced(end).toByteArray();
}

void TextDecoderStream::finish(const Sink& sink) {
    if (!m_detected) m_pending.remove(0, detectMark(m_pending));
    // What is left is an unfinished character: decoded as the bad bytes it is.
    decodeUpTo(m_pending, m_pending.size(), sink);
    m_pending.clear();
}

EncodedText encodeText(const QString& text, TextEncoding encoding) {
    EncodedText out;
    switch (encoding) {
    case TextEncoding::Cp932: {
        QStringEncoder encoder(kCp932Name, QStringConverter::Flag::Stateless);
        out.bytes = encoder.encode(text);
        out.lossy = encoder.hasError();
        break;
    }
    case TextEncoding::Utf8Bom:
        out.bytes = QByteArray("\xEF\xBB\xBF", 3) + text.toUtf8();
        break;
    case TextEncoding::Utf16LeBom: {
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::Stateless);
        out.bytes = QByteArray("\xFF\xFE", 2) + QByteArray(encoder.encode(text));
        break;
    }
    case TextEncoding::Utf16BeBom: {
        QStringEncoder encoder(QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
        out.bytes = QByteArray("\xFE\xFF", 2) + QByteArray(encoder.encode(text));
        break;
    }
    }
    return out;
}

QStringEncoder textEncoder(TextEncoding encoding) {
    constexpr auto stateless = QStringConverter::Flag::Stateless;
    switch (encoding) {
    case TextEncoding::Utf8Bom: return QStringEncoder(QStringConverter::Utf8, stateless);
    case TextEncoding::Utf16LeBom: return QStringEncoder(QStringConverter::Utf16LE, stateless);
    case TextEncoding::Utf16BeBom: return QStringEncoder(QStringConverter::Utf16BE, stateless);
    case TextEncoding::Cp932: break;
    }
    return QStringEncoder(kCp932Name, stateless);
}

bool cp932CanHold(const QString& text) {
    return !encodeText(text, TextEncoding::Cp932).lossy;
}

QStringList splitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n') ++i;
            start = i + 1;
        }
    }
    if (start < n) lines.append(text.mid(start));
    return lines;
}

QString joinCrLf(const QStringList& lines, bool trailingBreak) {
    QString out = lines.join(QStringLiteral("\r\n"));
    if (trailingBreak && !lines.isEmpty()) out += QStringLiteral("\r\n");
    return out;
}

namespace {

QString nativePath(const QString& path) { return QDir::toNativeSeparators(path); }

Error cannotOpen(const QString& path, const QString& reason) {
    return Error{QStringLiteral("ファイル %1 を開けません。\n%2").arg(nativePath(path), reason)};
}

QString tooLargeText(const QString& path, qint64 size, qint64 maxBytes) {
    return QStringLiteral("ファイル %1 は大きすぎるため読み込めません（%2 バイト、読み込めるのは %3 MB までです）。\n"
                                "このファイルには書き込みもしません。")
        .arg(nativePath(path))
        .arg(size)
        .arg(maxBytes >> 20);
}

Error tooLarge(const QString& path, qint64 size, qint64 maxBytes) { return Error{tooLargeText(path, size, maxBytes)}; }

const QString kNotRegular = QStringLiteral("通常のファイルではありません（フォルダー、パイプや装置などは読み込みません）。");

QString notRegularText(const QString& path) {
    return QStringLiteral("ファイル %1 を開けません。\n%2").arg(nativePath(path), kNotRegular);
}

// Opens path for reading when it is a regular file of at most maxBytes. The
// look before opening keeps a FIFO from blocking the open; on POSIX the open
// itself does not block either and the opened file is checked again, in case
// something else took the name's place in between.
Expected<std::unique_ptr<QFile>> openRegularFile(const QString& path, qint64 maxBytes) {
    if (!QFileInfo::exists(path)) return cannotOpen(path, QStringLiteral("ファイルが見つかりません。"));
    if (std::optional<QString> refused = refusalToRead(path, maxBytes)) return Error{*refused};
    auto file = std::make_unique<QFile>(path);
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        file->open(QIODevice::ReadOnly);  // for Qt's text of the reason
        return cannotOpen(path, file->errorString());
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return cannotOpen(path, kNotRegular);
    }
    if (st.st_size > maxBytes) {
        ::close(fd);
        return tooLarge(path, st.st_size, maxBytes);
    }
    // Reads from a regular file wait for the disk as they always do.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file->open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return cannotOpen(path, file->errorString());
    }
#else
    if (!file->open(QIODevice::ReadOnly)) return cannotOpen(path, file->errorString());
#endif
    return file;
}

Error readFailed(const QString& path, const QFile& file) {
    return Error{QStringLiteral("ファイル %1 を読めません。\n%2").arg(nativePath(path), file.errorString())};
}

// Reads file to its end in blocks, at most maxBytes in all (a file that
// grows while it is read, or that reports no size, is still held to it).
Status readBlocks(QFile& file, const QString& path, qint64 maxBytes,
                  const std::function<void(QByteArrayView)>& block) {
    constexpr qint64 kBlock = 1 << 20;
    QByteArray buffer(kBlock, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        const qint64 n = file.read(buffer.data(), kBlock);
        if (n < 0) return readFailed(path, file);
        if (n == 0) return Status::success();
        total += n;
        if (total > maxBytes) return tooLarge(path, total, maxBytes);
        block(QByteArrayView(buffer.constData(), n));
    }
}

}  // namespace

std::optional<QString> refusalToRead(const QString& path, qint64 maxBytes) {
    const QFileInfo info(path);  // follows links
    if (!info.exists()) return std::nullopt;
    if (!info.isFile()) return notRegularText(path);
    if (info.size() > maxBytes) return tooLargeText(path, info.size(), maxBytes);
    return std::nullopt;
}

Error outOfMemoryReading(const QString& path) {
    return Error{QStringLiteral("ファイル %1 を読み込むためのメモリが足りません。").arg(nativePath(path))};
}

Expected<QByteArray> readWholeFile(const QString& path, qint64 maxBytes) {
    try {
        Expected<std::unique_ptr<QFile>> file = openRegularFile(path, maxBytes);
        if (!file.ok()) return Error{file.error()};
        QByteArray bytes;
        bytes.reserve(file.value()->size());
        const Status read = readBlocks(*file.value(), path, maxBytes, [&](QByteArrayView b) { bytes.append(b); });
        if (!read.ok()) return Error{read.error()};
        return bytes;
    } catch (const std::bad_alloc&) {
        return outOfMemoryReading(path);
    }
}

Expected<DecodedText> readTextFile(const QString& path, qint64 maxBytes) {
    DecodedText out;
    const Expected<TextFileInfo> info = readTextFileInPieces(
        path, [&](qint64 size) { out.text.reserve(size); },
        [&](QString piece) { out.text += piece; }, maxBytes);
    if (!info.ok()) return Error{info.error()};
    out.encoding = info->encoding;
    out.hadInvalidBytes = info->hadInvalidBytes;
    return out;
}

Expected<DecodedText> readTextFileOrEmpty(const QString& path, qint64 maxBytes) {
    // A dangling link is a missing file too.
    if (!QFileInfo::exists(path)) return DecodedText{};
    return readTextFile(path, maxBytes);
}

Expected<TextFileInfo> readTextFileInPieces(const QString& path, const std::function<void(qint64)>& sizeHint,
                                            const TextDecoderStream::Sink& sink, qint64 maxBytes) {
    try {
        Expected<std::unique_ptr<QFile>> file = openRegularFile(path, maxBytes);
        if (!file.ok()) return Error{file.error()};
        TextFileInfo info;
        info.size = file.value()->size();
        if (sizeHint) sizeHint(info.size);
        TextDecoderStream stream;
        const Status read =
            readBlocks(*file.value(), path, maxBytes, [&](QByteArrayView b) { stream.feed(b, sink); });
        if (!read.ok()) return Error{read.error()};
        stream.finish(sink);
        info.encoding = stream.encoding();
        info.hadInvalidBytes = stream.hadInvalidBytes();
        return info;
    } catch (const std::bad_alloc&) {
        return outOfMemoryReading(path);
    }
}

QString trimControl(const QString& text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && text[b].unicode() <= 32) ++b;
    while (e > b && text[e - 1].unicode() <= 32) --e;
    return text.mid(b, e - b);
}

}  // namespace mekuri
