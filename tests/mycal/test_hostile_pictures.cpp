// Picture files from anywhere: one pixel limit for JPEG and BMP that lets a
// real 5000 x 7000 photo through and refuses anything larger before a pixel
// buffer exists, with the memory that refusal costs measured.

#include "mycal/bmp_reader.h"
#include "mycal/page_image.h"
#include "mycal/page_picture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QIODevice>
#include <QFile>
#include <QtEndian>

#include <optional>

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace mekuri;

namespace {

QByteArray jpegOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    const Status st = writeJpeg(image, buffer, 50);
    if (!st.ok()) ADD_FAILURE() << qPrintable(st.error());
    return bytes;
}

// A small real JPEG whose frame header then claims width x height.
QByteArray jpegDeclaring(int width, int height) {
    QImage small(16, 16, QImage::Format_RGB888);
    small.fill(Qt::darkCyan);
    QByteArray jpeg = jpegOf(small);
    const qsizetype sof = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (sof < 0) {
        ADD_FAILURE() << "no baseline frame header";
        return jpeg;
    }
    qToBigEndian<quint16>(quint16(height), jpeg.data() + sof + 5);
    qToBigEndian<quint16>(quint16(width), jpeg.data() + sof + 7);
    return jpeg;
}

// A 24-bit BMP header for width x height; pixel data only when withData.
QByteArray bmpDeclaring(qint32 width, qint32 height, bool withData) {
    const qint64 stride = (qint64(width) * 3 + 3) / 4 * 4;
    const qint64 dataSize = stride * std::abs(qint64(height));
    QByteArray bmp(54, '\0');
    uchar* p = reinterpret_cast<uchar*>(bmp.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(54 + dataSize), p + 2);
    qToLittleEndian<quint32>(54, p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(24, p + 28);
    qToLittleEndian<quint32>(quint32(dataSize), p + 34);
    if (withData) bmp.append(QByteArray(qsizetype(dataSize), char(0x40)));
    return bmp;
}

// Peak resident memory since the mark, in bytes (Linux: VmHWM reset through
// clear_refs). nullopt where the system cannot measure it.
class PeakMemory {
public:
    PeakMemory() {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly) && clear.write("5") == 1) {
            clear.close();
            m_start = statusKb("VmRSS:");
        }
    }
    std::optional<qint64> growth() const {
        const std::optional<qint64> peak = statusKb("VmHWM:");
        if (!m_start || !peak) return std::nullopt;
        return (*peak - *m_start) * 1024;
    }

private:
public:
    static std::optional<qint64> statusKb(const char* field) {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly)) return std::nullopt;
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith(field)) {
                bool ok = false;
                const qint64 kb = line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').first().toLongLong(&ok);
                if (ok) return kb;
            }
        }
        return std::nullopt;
    }
    std::optional<qint64> m_start;
};

constexpr qint64 kHostileMemoryBudget = 50LL * 1024 * 1024;

struct HostileCase {
    const char* name;
    bool jpeg;
    int width;
    int height;
};

class OverTheLimitTest : public ::testing::TestWithParam<HostileCase> {};

TEST_P(OverTheLimitTest, RefusedWithTheLimitNamedAndLittleMemory) {
    const HostileCase c = GetParam();
    const QByteArray file = c.jpeg ? jpegDeclaring(c.width, c.height) : bmpDeclaring(c.width, c.height, false);
    const PeakMemory peak;
    const Expected<QImage> image = c.jpeg ? decodeJpeg(file, false) : loadBmp(file);
    const std::optional<qint64> grown = peak.growth();
    ASSERT_FALSE(image.ok());
    EXPECT_EQ(image.error(), pictureTooLargeMessage(c.width, std::abs(c.height)));
    if (!grown) GTEST_SKIP() << "peak memory cannot be measured here";
    EXPECT_LT(*grown, kHostileMemoryBudget) << "bytes";
}

#ifdef Q_OS_LINUX
// Resident memory misses a buffer that is allocated but never touched; an
// address-space cap of 50 MB more than in use catches that too. The decode
// runs in a child so the cap cannot hurt the test process.
TEST_P(OverTheLimitTest, RefusedWithinFiftyMegabytesOfAddressSpace) {
    const HostileCase c = GetParam();
    const QByteArray file = c.jpeg ? jpegDeclaring(c.width, c.height) : bmpDeclaring(c.width, c.height, false);
    const QString expected = pictureTooLargeMessage(c.width, std::abs(c.height));
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        const std::optional<qint64> used = PeakMemory::statusKb("VmSize:");
        if (!used) _exit(2);
        const rlimit cap{rlim_t(*used * 1024 + kHostileMemoryBudget), rlim_t(*used * 1024 + kHostileMemoryBudget)};
        if (setrlimit(RLIMIT_AS, &cap) != 0) _exit(2);
        const Expected<QImage> image = c.jpeg ? decodeJpeg(file, false) : loadBmp(file);
        _exit(!image.ok() && image.error() == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died (signal " << WTERMSIG(status) << ")";
    if (WEXITSTATUS(status) == 2) GTEST_SKIP() << "address space cannot be capped here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "not refused as too large within the cap";
}
#endif

// Just over the limit (10001 x 10000) and the absurd header, both formats.
INSTANTIATE_TEST_SUITE_P(Pictures, OverTheLimitTest,
                         ::testing::Values(HostileCase{"jpeg_65500", true, 65500, 65500},
                                           HostileCase{"jpeg_just_over", true, 10001, 10000},
                                           HostileCase{"bmp_65500", false, 65500, 65500},
                                           HostileCase{"bmp_65500_top_down", false, 65500, -65500},
                                           HostileCase{"bmp_just_over", false, 10001, 10000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PictureLimit, ARealPhotoOf5000By7000LoadsAsJpegAndAsBmp) {
    QImage photo(5000, 7000, QImage::Format_RGB888);
    photo.fill(QColor(200, 120, 40));
    const QByteArray jpeg = jpegOf(photo);
    photo = QImage();

    const Expected<QImage> full = decodeJpeg(jpeg, false);
    ASSERT_TRUE(full.ok()) << qPrintable(full.error());
    EXPECT_EQ(full->size(), QSize(5000, 7000));
    const Expected<QImage> half = decodeJpeg(jpeg, true);
    ASSERT_TRUE(half.ok()) << qPrintable(half.error());
    EXPECT_EQ(half->size(), QSize(2500, 3500));

    const Expected<QImage> bmp = loadBmp(bmpDeclaring(5000, 7000, true));
    ASSERT_TRUE(bmp.ok()) << qPrintable(bmp.error());
    EXPECT_EQ(bmp->size(), QSize(5000, 7000));
    EXPECT_EQ(bmp->pixelColor(4999, 6999), QColor(0x40, 0x40, 0x40));
}

TEST(PictureLimit, TheLimitIsTheSameNumberForBothFormats) {
    // 10000 x 10000 is exactly the limit: the size check passes for both and
    // only the missing data stops them.
    const Expected<QImage> jpeg = decodeJpeg(jpegDeclaring(10000, 10000), false);
    const Expected<QImage> bmp = loadBmp(bmpDeclaring(10000, 10000, false));
    ASSERT_FALSE(jpeg.ok());
    ASSERT_FALSE(bmp.ok());
    EXPECT_NE(jpeg.error(), pictureTooLargeMessage(10000, 10000));
    EXPECT_NE(bmp.error(), pictureTooLargeMessage(10000, 10000));
    EXPECT_EQ(kMaxPicturePixels, 10000LL * 10000);
}

// ---- sizes a QImage row cannot hold, and RLE data too short for its size ----

// A BMP of any length without the memory: the header, then generated pixel
// bytes up to the declared file size.
class GeneratedBmp : public QIODevice {
public:
    GeneratedBmp(QByteArray header, qint64 size) : m_header(std::move(header)), m_size(size) {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    qint64 size() const override { return m_size; }
    bool seek(qint64 at) override {
        m_at = at;
        return QIODevice::seek(at);
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        const qint64 n = std::max<qint64>(0, std::min(maxSize, m_size - m_at));
        for (qint64 i = 0; i < n; ++i, ++m_at) data[i] = m_at < m_header.size() ? m_header[m_at] : char(0x40);
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_header;
    qint64 m_size;
    qint64 m_at = 0;
};

// 100 000 000 x 1 is within the pixel limit, but no 24-bit image row holds
// it: refused for its width, not reported as a lack of memory.
TEST(PictureLimit, APictureTooWideForOneRowIsRefusedForItsWidth) {
    const QByteArray header = bmpDeclaring(100'000'000, 1, false);
    GeneratedBmp file(header, header.size() + 300'000'000LL);
    const Expected<QImage> image = readBmp(file, kMaxPicturePixels);
    ASSERT_FALSE(image.ok());
    EXPECT_TRUE(image.error().contains(QStringLiteral("幅 100000000 ピクセル"))) << qPrintable(image.error());
    EXPECT_FALSE(image.error().contains(QStringLiteral("メモリ"))) << qPrintable(image.error());
}

// An 8-bit RLE BMP: grey palette, the given stream after it.
QByteArray rle8Bmp(qint32 width, qint32 height, const QByteArray& stream) {
    QByteArray bmp(54, '\0');
    for (int i = 0; i < 256; ++i) bmp += QByteArray(3, char(i)) + '\0';
    const qint64 offBits = bmp.size();
    bmp += stream;
    uchar* p = reinterpret_cast<uchar*>(bmp.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(bmp.size()), p + 2);
    qToLittleEndian<quint32>(quint32(offBits), p + 10);
    qToLittleEndian<quint32>(40, p + 14);
    qToLittleEndian<qint32>(width, p + 18);
    qToLittleEndian<qint32>(height, p + 22);
    qToLittleEndian<quint16>(1, p + 26);
    qToLittleEndian<quint16>(8, p + 28);
    qToLittleEndian<quint32>(1, p + 30);  // BI_RLE8
    qToLittleEndian<quint32>(quint32(stream.size()), p + 34);
    return bmp;
}

// Every row coded in runs of index, each row ended by a line end.
QByteArray rowsOfRuns(int width, int height, char index) {
    QByteArray row;
    for (int left = width; left > 0; left -= 255) row += QByteArray(1, char(std::min(left, 255))) + index;
    row += QByteArray("\0\0", 2);
    return row.repeated(height);
}

TEST(PictureLimit, RleDataThatCannotFillItsDeclaredSizeIsRefused) {
    struct Case {
        const char* name;
        QByteArray file;
        bool loads;
    };
    QByteArray kilobyteOfRuns;
    for (int i = 0; i < 500; ++i) kilobyteOfRuns += QByteArray("\xFF\x07", 2);
    const Case cases[] = {
        // 1 KB of runs codes some 127 000 of 100 000 000 pixels.
        {"1 KB declaring 10000 x 10000", rle8Bmp(10000, 10000, kilobyteOfRuns), false},
        {"only line ends for 10000 x 10000", rle8Bmp(10000, 10000, QByteArray(20000, '\0')), false},
        {"end mark alone for 2000 x 1000", rle8Bmp(2000, 1000, QByteArray("\0\1", 2)), false},
        // Real encoders code every pixel: no ratio that file sizes allow is refused.
        {"every pixel coded, 2000 x 1000", rle8Bmp(2000, 1000, rowsOfRuns(2000, 1000, 9)), true},
        // Small pictures are cheap whatever their data.
        {"end mark alone for 1000 x 1000", rle8Bmp(1000, 1000, QByteArray("\0\1", 2)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PeakMemory peak;
        const Expected<QImage> image = loadBmp(c.file);
        const std::optional<qint64> grown = peak.growth();
        ASSERT_EQ(image.ok(), c.loads) << qPrintable(image.ok() ? QString() : image.error());
        if (c.loads) continue;
        EXPECT_TRUE(image.error().contains(QStringLiteral("圧縮データが少なすぎます"))) << qPrintable(image.error());
        if (grown) EXPECT_LT(*grown, kHostileMemoryBudget) << "bytes";
    }
    const Expected<QImage> coded = loadBmp(rle8Bmp(2000, 1000, rowsOfRuns(2000, 1000, 9)));
    ASSERT_TRUE(coded.ok());
    EXPECT_EQ(coded->pixelColor(1999, 0), QColor(9, 9, 9));
}

}  // namespace
