// The page as a picture file: size by the divisor, the page stretched onto
// white, a baseline colour JPEG of quality 90 that decodes to the page, a
// 24-bit BMP, and files that are never left half-written.
#include "mycal/page_image.h"

#include "mycal/page_picture.h"
#include "support/band_page.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QThreadPool>

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

using namespace mekuri;
using namespace mekuri::test;

namespace {

// A page of 400 x 600 printer pixels: a black block, a red block, white elsewhere.
RecordedPage samplePage() {
    // Printer pixels at 600 dpi both ways. At divisor 2 the black block becomes the square 0..100
    // and the red block spans 100..200 across and 150..300 down, which is what the next test
    // samples.
    RecordedPage page(QSize(400, 600), 600, 600);
    page.append(PageRectOp{QRect(0, 0, 200, 200), QPen(Qt::black), QBrush(Qt::black)});
    page.append(PageRectOp{QRect(200, 300, 200, 300), QPen(Qt::red), QBrush(Qt::red)});
    return page;
}

// Each case divides a page side by the divisor and drops the remainder: 4760 / 3 = 1586.67 gives
// 1586 and 6814 / 3 = 2271.33 gives 2271. A divisor of 0 yields the unshrunk page, just as 1 does,
// rather than a division by zero.
TEST(PageImage, SizeIsThePageDividedAndTruncated) {
    const struct {
        QSize page;
        int divisor;
        QSize image;
    } cases[] = {
        {QSize(4760, 6814), 3, QSize(1586, 2271)},
        {QSize(4760, 6814), 4, QSize(1190, 1703)},
        {QSize(4760, 6814), 1, QSize(4760, 6814)},
        {QSize(4760, 6814), 15, QSize(317, 454)},
        {QSize(4760, 6814), 0, QSize(4760, 6814)},
    };
    // The divisor is streamed into the failure message so that a broken case names itself.
    for (const auto& c : cases) EXPECT_EQ(pageImageSize(c.page, c.divisor), c.image) << c.divisor;
}

TEST(PageImage, PageIsStretchedOntoWhite) {
    // Divisor 2 halves the 400 x 600 page to 200 x 300. Each sample sits in the middle of a
    // quarter, away from the block edges where scaling could blend colours.
    Expected<QImage> img = renderPageImage(samplePage(), 2);
    ASSERT_TRUE(img.ok());
    EXPECT_EQ(img->size(), QSize(200, 300));
    // Three bytes a pixel with no alpha, the format the JPEG and BMP savers below are given.
    EXPECT_EQ(img->format(), QImage::Format_RGB888);
    EXPECT_EQ(img->pixelColor(50, 50), QColor(Qt::black));
    EXPECT_EQ(img->pixelColor(150, 250), QColor(Qt::red));
    EXPECT_EQ(img->pixelColor(150, 50), QColor(Qt::white));
    EXPECT_EQ(img->pixelColor(50, 250), QColor(Qt::white));
}

// Header facts read back from an encoded JPEG. ok starts false and progressive starts true, so a
// header that was never read fails the checks instead of passing them.
struct JpegFacts {
    bool ok = false;
    bool progressive = true;
    int components = 0;
    J_COLOR_SPACE colorSpace = JCS_UNKNOWN;
    unsigned quant[2][64] = {};  // natural order
};

// Extends libjpeg's error manager with a jump target. pub must stay the first member, because
// cinfo->err points at it and readErrorExit casts that pointer back to the whole struct.
struct ReadError {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

// Replaces libjpeg's default error exit, which would end the process, with a jump back to the
// setjmp in readHeader.
void readErrorExit(j_common_ptr cinfo) { std::longjmp(reinterpret_cast<ReadError*>(cinfo->err)->jump, 1); }

// Fills facts from the header in bytes and reports whether that worked. A corrupt stream makes
// libjpeg call readErrorExit, which lands in the setjmp branch, destroys the decompressor and
// returns false.
bool readHeader(jpeg_decompress_struct* cinfo, ReadError* err, const QByteArray* bytes, JpegFacts* facts) {
    cinfo->err = jpeg_std_error(&err->pub);
    err->pub.error_exit = readErrorExit;
    // setjmp returns 0 on the first pass and 1 when readErrorExit jumps back. The error handler is
    // installed before jpeg_create_decompress so that errors raised during creation also land
    // here.
    if (setjmp(err->jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    // libjpeg reads straight from the array's memory, so bytes must outlive the decompressor,
    // which is destroyed before this function returns.
    jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(bytes->constData()), (unsigned long)bytes->size());
    jpeg_read_header(cinfo, TRUE);
    facts->progressive = cinfo->progressive_mode;
    facts->components = cinfo->num_components;
    facts->colorSpace = cinfo->jpeg_color_space;
    // Only slots 0 and 1 are read: the test compares slot 0 with the luminance table and slot 1
    // with the chrominance table. A missing table makes the whole read count as failed.
    for (int t = 0; t < 2; ++t) {
        if (!cinfo->quant_tbl_ptrs[t]) return false;
        for (int i = 0; i < 64; ++i) facts->quant[t][i] = cinfo->quant_tbl_ptrs[t]->quantval[i];
    }
    jpeg_destroy_decompress(cinfo);
    return true;
}

// cinfo and err start zeroed, so nothing stale is in them when readHeader takes them over.
JpegFacts jpegFacts(const QByteArray& bytes) {
    JpegFacts facts;
    jpeg_decompress_struct cinfo{};
    ReadError err{};
    facts.ok = readHeader(&cinfo, &err, &bytes, &facts);
    return facts;
}

// The example tables of the JPEG standard (K.1, K.2), natural order, as
// libjpeg scales them for a quality: q < 50 ? 5000 / q : 200 - 2q percent.
const unsigned kStdLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99};
const unsigned kStdChrominance[64] = {
    17, 18, 24, 47, 99, 99, 99, 99, 18, 21, 26, 66, 99, 99, 99, 99, 24, 26, 56, 99, 99, 99,
    99, 99, 47, 66, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99};

// Scales one table entry as the comment above describes, rounding to nearest and keeping the
// result in 1..255. At quality 90 the scale is 200 - 180 = 20 percent, so a base of 16 gives (16 *
// 20 + 50) / 100 = 3 and a base of 99 gives (1980 + 50) / 100 = 20.
unsigned scaled(unsigned base, int quality) {
    const long scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
    long q = (long(base) * scale + 50) / 100;
    return unsigned(qBound(1L, q, 255L));
}

// Encodes the 400 x 600 page at full size, then checks the file at three levels: the raw marker
// bytes, the header as libjpeg parses it, and the decoded pixels.
TEST(PageImage, JpegIsBaselineColourQuality90AndDecodesToThePage) {
    TempProgramDir dir;
    Expected<QImage> img = renderPageImage(samplePage(), 1);
    ASSERT_TRUE(img.ok());
    const QString path = dir.path(QStringLiteral("page.jpg"));
    ASSERT_TRUE(saveJpegFile(img.value(), path).ok());

    const QByteArray bytes = dir.read(QStringLiteral("page.jpg"));
    EXPECT_TRUE(bytes.contains(QByteArray("\xFF\xC0", 2))) << "SOF0: baseline";
    const JpegFacts facts = jpegFacts(bytes);
    ASSERT_TRUE(facts.ok);
    EXPECT_FALSE(facts.progressive);
    EXPECT_EQ(facts.components, 3);
    EXPECT_EQ(facts.colorSpace, JCS_YCbCr);
    // All 64 entries of both tables must equal the standard tables scaled for quality 90, which
    // pins the quality setting exactly.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(facts.quant[0][i], scaled(kStdLuminance[i], 90)) << "luminance " << i;
        EXPECT_EQ(facts.quant[1][i], scaled(kStdChrominance[i], 90)) << "chrominance " << i;
    }

    // The file is read back through the program's own decoder, so writer and reader are checked as
    // a pair, and the sizes must agree before any pixel is compared.
    Expected<QImage> decoded = decodeJpegFile(path, false);
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded->size(), img->size());
    // One point in each block and in each white quarter, plus the very last pixel of the last row.
    // A tolerance of 8 per channel absorbs the lossy coding.
    for (const QPoint p : {QPoint(100, 100), QPoint(300, 450), QPoint(300, 100), QPoint(100, 450), QPoint(399, 599)}) {
        const QColor a = decoded->pixelColor(p);
        const QColor b = img->pixelColor(p);
        EXPECT_NEAR(a.red(), b.red(), 8) << p.x() << "," << p.y();
        EXPECT_NEAR(a.green(), b.green(), 8) << p.x() << "," << p.y();
        EXPECT_NEAR(a.blue(), b.blue(), 8) << p.x() << "," << p.y();
    }
}

TEST(PageImage, JpegOfAnOddSizedImageWithPaddedRows) {
    // 101 pixels * 3 bytes: rows are padded to 4 bytes in the bitmap.
    QImage img(101, 7, QImage::Format_RGB888);
    // A solid blue fill means any padding byte read as pixel data would show up as a change of
    // colour. (100, 6) is the last pixel of the last row, right next to the padding.
    img.fill(QColor(0, 0, 255));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // Written to an in-memory buffer, so no file is involved.
    ASSERT_TRUE(writeJpeg(img, buffer).ok());
    Expected<QImage> decoded = decodeJpeg(buffer.data(), false);
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->size(), QSize(101, 7));
    EXPECT_NEAR(decoded->pixelColor(100, 6).blue(), 255, 8);
    EXPECT_NEAR(decoded->pixelColor(100, 6).red(), 0, 8);
}

// Divisor 3 gives 133 x 200 from the 400 x 600 page. Bytes 28 and 29 hold the BMP header's
// bits-per-pixel field, little-endian, so 24 means three bytes a pixel with no palette.
TEST(PageImage, BmpIsTrueColourAndExact) {
    TempProgramDir dir;
    Expected<QImage> img = renderPageImage(samplePage(), 3);
    ASSERT_TRUE(img.ok());
    ASSERT_TRUE(saveBmpFile(img.value(), dir.path(QStringLiteral("page.bmp"))).ok());
    const QByteArray bytes = dir.read(QStringLiteral("page.bmp"));
    ASSERT_GT(bytes.size(), 30);
    EXPECT_TRUE(bytes.startsWith("BM"));
    EXPECT_EQ(quint8(bytes[28]) | (quint8(bytes[29]) << 8), 24) << "bits per pixel";
    const QImage back(dir.path(QStringLiteral("page.bmp")));
    ASSERT_EQ(back.size(), img->size());
    // After conversion to the rendered format, the read-back image must match pixel for pixel,
    // because BMP is lossless.
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB888), img.value());
}

// A null QImage and a page of zero width must both fail without touching the existing page.jpg.
// Its contents stay "old" and it is still the only file in the folder, so no temporary copy was
// left behind.
TEST(PageImage, FailedSaveLeavesTheOldFileAndNoTemporary) {
    TempProgramDir dir;
    dir.write(QStringLiteral("page.jpg"), "old");
    EXPECT_FALSE(saveJpegFile(QImage(), dir.path(QStringLiteral("page.jpg"))).ok());
    EXPECT_FALSE(saveBmpFile(QImage(), dir.path(QStringLiteral("page.jpg"))).ok());
    EXPECT_FALSE(savePageJpegFile(RecordedPage(QSize(0, 600)), 1, dir.path(QStringLiteral("page.jpg"))).ok());
    EXPECT_EQ(dir.read(QStringLiteral("page.jpg")), QByteArray("old"));
    EXPECT_EQ(QDir(dir.dir()).entryList(QDir::Files), QStringList{QStringLiteral("page.jpg")});
    // A target in a folder that does not exist must also fail, both for the image saver and for
    // the page saver.
    EXPECT_FALSE(saveJpegFile(renderPageImage(samplePage(), 4).value(), dir.path(QStringLiteral("no/such/x.jpg"))).ok());
    EXPECT_FALSE(savePageJpegFile(samplePage(), 4, dir.path(QStringLiteral("no/such/x.jpg"))).ok());
}

// The reference encoding: the whole page is rendered into one bitmap and written in one call. An
// empty array stands for any failure, so a comparison against it fails.
QByteArray wholeImageJpeg(const RecordedPage& page, int divisor) {
    Expected<QImage> image = renderPageImage(page, divisor);
    if (!image.ok()) return {};
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return writeJpeg(image.value(), buffer).ok() ? buffer.data() : QByteArray();
}

// The encoding under test: writePageJpeg takes the page itself rather than a finished bitmap.
QByteArray bandedJpeg(const RecordedPage& page, int divisor) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    return writePageJpeg(page, divisor, buffer).ok() ? buffer.data() : QByteArray();
}

// Drawn and encoded band by band on two threads, the file is the one the
// whole bitmap gives: 1:1 with a short last band, shrunk, and lower than a
// band.
TEST(PageImage, BandedJpegIsByteForByteTheJpegOfTheWholeImage) {
    // SCOPED_TRACE tags each failure with the divisor being checked.
    const RecordedPage page = bandPage();
    for (const int divisor : {1, 2, 7, 15}) {
        SCOPED_TRACE(divisor);
        const QByteArray whole = wholeImageJpeg(page, divisor);
        ASSERT_FALSE(whole.isEmpty());
        const QByteArray banded = bandedJpeg(page, divisor);
        // Sizes are compared first for a short message. The full comparison goes through
        // EXPECT_TRUE so that a failure does not print both byte arrays.
        EXPECT_EQ(banded.size(), whole.size());
        EXPECT_TRUE(banded == whole);
    }
    TempProgramDir dir;
    // The file-saving entry point must produce the same bytes as the in-memory path, here at
    // divisor 3.
    ASSERT_TRUE(savePageJpegFile(page, 3, dir.path(QStringLiteral("page.jpg"))).ok());
    EXPECT_TRUE(dir.read(QStringLiteral("page.jpg")) == wholeImageJpeg(page, 3));
}

TEST(PageImage, BandedJpegOnAPoolThreadDrawsItsBandsItself) {
    const RecordedPage page = bandPage();
    const QByteArray whole = wholeImageJpeg(page, 2);
    QByteArray banded;
    // banded is captured by reference and filled inside the lambda. The result must still equal
    // the whole-image JPEG at divisor 2.
    onGlobalPoolThread([&] { banded = bandedJpeg(page, 2); });
    EXPECT_TRUE(banded == whole);
}

// Takes the first `room` bytes, then refuses every write.
class FullDevice : public QIODevice {
public:
    // Opened for writing at construction, so QIODevice::write reaches writeData without further
    // setup.
    explicit FullDevice(qint64 room) : m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    // A write larger than the room left is refused as a whole rather than cut short, and it sets
    // the error text the test looks for in the returned status. With room 0 the very first write
    // fails.
    qint64 writeData(const char*, qint64 len) override {
        if (len > m_room) {
            setErrorString(QStringLiteral("disk full"));
            return -1;
        }
        m_room -= len;
        return len;
    }

private:
    qint64 m_room;
};

// A write failure half-way stops the drawing side too: the call returns
// with the device's error, and no drawing thread is left behind.
TEST(PageImage, BandedJpegStopsBothSidesWhenTheDeviceFails) {
    const RecordedPage page = bandPage();
    // Room 0 fails at the first write, while 64 KiB and 200 KiB let some writes through before the
    // refusal.
    for (const qint64 room : {qint64(0), qint64(64 * 1024), qint64(200 * 1024)}) {
        SCOPED_TRACE(room);
        FullDevice device(room);
        const Status written = writePageJpeg(page, 1, device);
        ASSERT_FALSE(written.ok());
        EXPECT_TRUE(written.error().contains(QStringLiteral("disk full"))) << written.error().toStdString();
        // waitForDone returns false if work on the global pool is still running after 10 seconds,
        // which would mean a drawing task outlived the failed call.
        EXPECT_TRUE(QThreadPool::globalInstance()->waitForDone(10000));
    }
}

TEST(PageImage, WriteFailureOfTheDeviceIsReported) {
    Expected<QImage> img = renderPageImage(samplePage(), 1);
    ASSERT_TRUE(img.ok());
    // A buffer opened only for reading makes every write fail, and writeJpeg must report that.
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    EXPECT_FALSE(writeJpeg(img.value(), readOnly).ok());
}

TEST(PageImage, BitmapTooLargeToAllocateIsAClearError) {
    // 300000 x 300000 at 3 bytes a pixel: far beyond any memory.
    const RecordedPage huge(QSize(300000, 300000), 600, 600);
    // At 3 bytes a pixel, 300000 x 300000 needs 270 billion bytes, so the whole bitmap cannot be
    // allocated. The message must name the size and mention memory.
    Expected<QImage> img = renderPageImage(huge, 1);
    ASSERT_FALSE(img.ok());
    EXPECT_TRUE(img.error().contains(QStringLiteral("300000 × 300000"))) << img.error().toStdString();
    EXPECT_TRUE(img.error().contains(QStringLiteral("メモリー"))) << img.error().toStdString();
    // In bands it would fit, but no JPEG is that large: refused before any
    // band is drawn.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    // 65500 is the largest side libjpeg accepts. The empty buffer shows the refusal came before
    // any byte was written.
    const Status banded = writePageJpeg(huge, 1, buffer);
    ASSERT_FALSE(banded.ok());
    EXPECT_TRUE(banded.error().contains(QStringLiteral("65500"))) << banded.error().toStdString();
    EXPECT_TRUE(buffer.data().isEmpty());
}

}  // namespace
