#include "mycal/page_image.h"

#include "settings/save_file.h"

#include <QDir>
#include <QIODevice>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <mutex>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

namespace mekuri {

namespace {

// ---- libjpeg: an error manager that returns control, a destination that
//      writes to a QIODevice. No C++ object with a destructor lives across
//      the setjmp in encodeRows. ----

struct ErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void errorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void outputMessage(j_common_ptr) {}

constexpr size_t kBufferSize = 64 * 1024;

struct Destination {
    jpeg_destination_mgr pub;
    QIODevice* device;
    JOCTET* buffer;
    bool writeFailed;
};

void initDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kBufferSize;
}

boolean emptyOutputBuffer(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
    if (dest->device->write(reinterpret_cast<const char*>(dest->buffer), qint64(kBufferSize)) != qint64(kBufferSize)) {
        dest->writeFailed = true;
        cinfo->err->msg_code = JERR_FILE_WRITE;
        (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
    }
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = kBufferSize;
    return TRUE;
}

void termDestination(j_compress_ptr cinfo) {
    auto* dest = reinterpret_cast<Destination*>(cinfo->dest);
    const qint64 n = qint64(kBufferSize - dest->pub.free_in_buffer);
    if (n > 0 && dest->device->write(reinterpret_cast<const char*>(dest->buffer), n) != n) {
        dest->writeFailed = true;
        cinfo->err->msg_code = JERR_FILE_WRITE;
        (*cinfo->err->error_exit)(reinterpret_cast<j_common_ptr>(cinfo));
    }
}

// Where the encoder takes its rows from. acquire hands over the rows from
// `first` on (at least one, as many as are at hand; 0 when none will come,
// which fails the encoding); release(next) gives back every row above
// `next`, which libjpeg has copied by then.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual int acquire(int first, JSAMPARRAY* rows) = 0;
    virtual void release(int next) = 0;
};

// The rows of one whole RGB888 image.
class ImageRows final : public RowSource {
public:
    explicit ImageRows(const QImage& image) : m_rows(size_t(image.height())) {
        for (int y = 0; y < image.height(); ++y) m_rows[size_t(y)] = const_cast<JSAMPROW>(image.constScanLine(y));
    }
    int acquire(int first, JSAMPARRAY* rows) override {
        *rows = m_rows.data() + first;
        return int(m_rows.size()) - first;
    }
    void release(int) override {}

private:
    std::vector<JSAMPROW> m_rows;
};

// Numbered as libjpeg's own example: 1 allocate, 2 destination, 3 parameters,
// 4 start, 5 rows, 6 finish, 7 release. Returns false with err->message set.
bool encodeRows(jpeg_compress_struct* cinfo, ErrorManager* err, Destination* dest, RowSource* source, int width,
                int height, int quality) {
    cinfo->err = jpeg_std_error(&err->pub);
    err->pub.error_exit = errorExit;
    err->pub.output_message = outputMessage;
    err->message[0] = '\0';
    if (setjmp(err->jump)) {
        jpeg_destroy_compress(cinfo);
        return false;
    }
    jpeg_create_compress(cinfo);                                   // 1
    dest->pub.init_destination = initDestination;                  // 2
    dest->pub.empty_output_buffer = emptyOutputBuffer;
    dest->pub.term_destination = termDestination;
    cinfo->dest = &dest->pub;
    cinfo->image_width = JDIMENSION(width);                        // 3
    cinfo->image_height = JDIMENSION(height);
    cinfo->input_components = 3;
    cinfo->in_color_space = JCS_RGB;
    jpeg_set_defaults(cinfo);
    jpeg_set_quality(cinfo, quality, TRUE);
    jpeg_start_compress(cinfo, TRUE);                              // 4
    while (cinfo->next_scanline < cinfo->image_height) {           // 5
        JSAMPARRAY rows = nullptr;
        const int n = source->acquire(int(cinfo->next_scanline), &rows);
        if (n <= 0) {
            std::snprintf(err->message, sizeof err->message, "%s", "image rows missing");
            jpeg_destroy_compress(cinfo);
            return false;
        }
        jpeg_write_scanlines(cinfo, rows, JDIMENSION(n));
        source->release(int(cinfo->next_scanline));
    }
    jpeg_finish_compress(cinfo);                                   // 6
    jpeg_destroy_compress(cinfo);                                  // 7
    return true;
}

// Encodes width x height rows from source onto device.
Status encodeJpeg(RowSource& source, int width, int height, QIODevice& device, int quality) {
    std::vector<JOCTET> buffer(kBufferSize);
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    Destination dest{};
    dest.device = &device;
    dest.buffer = buffer.data();
    if (!encodeRows(&cinfo, &err, &dest, &source, width, height, quality)) {
        if (dest.writeFailed) return Error{QStringLiteral("JPEG を書き込めません。\n") + device.errorString()};
        return Error{QStringLiteral("JPEG に変換できません。\n") + QString::fromLocal8Bit(err.message)};
    }
    return Status::success();
}

// The page drawn a band of rows at a time while the encoder works on the
// bands drawn before. A page at printer resolution is a bitmap of some
// 100 MB: made whole, its fresh memory costs more to fault in than drawing
// it, and encoding can start only once it is all drawn. In bands, a few
// small images are drawn into again and again while they are still in the
// cache, and drawing (on a page drawing thread) and encoding (on the
// caller's) run side by side on two cores.
class BandPipeline final : public RowSource {
public:
    static constexpr int kBandRows = kPageBandRows;
    static constexpr int kSlots = 3;  // one drawn into, one encoded, one ready

    BandPipeline(const RecordedPage& page, QSize size)
        : m_page(page), m_size(size), m_bandCount((size.height() + kBandRows - 1) / kBandRows) {
        const int rows = std::min(kBandRows, size.height());
        for (int i = 0; i < kSlots && i < m_bandCount; ++i) {
            m_slots.emplace_back(size.width(), rows, QImage::Format_RGB888);
            if (m_slots.back().isNull()) {
                m_slots.clear();
                return;
            }
        }
        m_rows.resize(size_t(rows));
    }
    bool ok() const { return !m_slots.empty(); }

    // The drawing thread's work: every band in turn, each once the encoder
    // is done with what its image held; ends early when the encoder stops.
    void drawAll() noexcept {
        try {
            for (int band = 0; band < m_bandCount; ++band) {
                {
                    std::unique_lock lock(m_mutex);
                    m_changed.wait(lock, [&] { return m_encoderStopped || band - m_encoded < int(m_slots.size()); });
                    if (m_encoderStopped) break;
                }
                drawBand(band);
                {
                    std::lock_guard lock(m_mutex);
                    m_drawn = band + 1;
                }
                m_changed.notify_all();
            }
        } catch (...) {
            std::lock_guard lock(m_mutex);
            m_drawingFailed = true;
        }
        // Notified under the lock: the waiter may free the pipeline as soon
        // as it sees the flag.
        std::lock_guard lock(m_mutex);
        m_drawingDone = true;
        m_changed.notify_all();
    }
    // Without a drawing thread the encoder draws each band as it asks.
    void drawOnDemand() { m_onDemand = true; }
    // After the encoder has stopped: waits until drawAll has returned.
    void waitForDrawing() {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_drawingDone; });
    }
    bool drawingFailed() {
        std::lock_guard lock(m_mutex);
        return m_drawingFailed;
    }

    // The encoder's side.
    int acquire(int first, JSAMPARRAY* rows) override {
        const int band = first / kBandRows;
        if (m_onDemand) {
            if (band >= m_drawn) {
                try {
                    drawBand(band);
                } catch (...) {
                    m_drawingFailed = true;
                    return 0;
                }
                m_drawn = band + 1;
            }
        } else {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_drawingDone || band < m_drawn; });
            if (band >= m_drawn) return 0;
        }
        const QImage& image = slot(band);
        const int top = band * kBandRows;
        const int end = std::min(top + kBandRows, m_size.height());
        for (int y = first; y < end; ++y) m_rows[size_t(y - first)] = const_cast<JSAMPROW>(image.constScanLine(y - top));
        *rows = m_rows.data();
        return end - first;
    }
    void release(int next) override {
        if (m_onDemand) return;
        {
            std::lock_guard lock(m_mutex);
            m_encoded = next >= m_size.height() ? m_bandCount : next / kBandRows;
        }
        m_changed.notify_all();
    }
    void encoderStopped() {
        {
            std::lock_guard lock(m_mutex);
            m_encoderStopped = true;
        }
        m_changed.notify_all();
    }

private:
    QImage& slot(int band) { return m_slots[size_t(band) % m_slots.size()]; }
    void drawBand(int band) {
        QImage& image = slot(band);
        m_page.renderBand(image.bits(), image.bytesPerLine(), image.format(), m_size, band);
    }

    const RecordedPage& m_page;
    const QSize m_size;
    const int m_bandCount;
    std::vector<QImage> m_slots;
    std::vector<JSAMPROW> m_rows;  // the encoder's pointers into its current band
    bool m_onDemand = false;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_drawn = 0;    // bands drawn
    int m_encoded = 0;  // bands the encoder is done with
    bool m_encoderStopped = false;
    bool m_drawingDone = false;
    bool m_drawingFailed = false;
};

QString sizeText(QSize size) {
    return QStringLiteral("%1 × %2 ピクセル").arg(size.width()).arg(size.height());
}

}  // namespace

QSize pageImageSize(QSize pageSize, int divisor) {
    const int d = qMax(1, divisor);
    return QSize(pageSize.width() / d, pageSize.height() / d);
}

Expected<QImage> renderPageImage(const RecordedPage& page, int divisor) {
    const QSize size = pageImageSize(page.size(), divisor);
    if (size.isEmpty()) return Error{QStringLiteral("画像の大きさが 0 です（") + sizeText(size) + QStringLiteral("）")};
    QImage image = page.render(size, QImage::Format_RGB888);
    if (image.isNull()) {
        const qint64 mb = qint64(size.width()) * size.height() * 3 / (1024 * 1024);
        return Error{QStringLiteral("画像（%1、約 %2 MB）を作るメモリーが足りません。\n縮小率を大きくして下さい")
                         .arg(sizeText(size))
                         .arg(mb)};
    }
    return image;
}

Status writeJpeg(const QImage& image, QIODevice& device, int quality) {
    if (image.isNull()) return Error{QStringLiteral("保存する画像がありません")};
    // The rendered page is already RGB888: its rows go to libjpeg as they are.
    const QImage rgb = image.format() == QImage::Format_RGB888 ? image : image.convertToFormat(QImage::Format_RGB888);
    ImageRows rows(rgb);
    return encodeJpeg(rows, rgb.width(), rgb.height(), device, quality);
}

Status writePageJpeg(const RecordedPage& page, int divisor, QIODevice& device, int quality) {
    const QSize size = pageImageSize(page.size(), divisor);
    if (size.isEmpty()) return Error{QStringLiteral("画像の大きさが 0 です（") + sizeText(size) + QStringLiteral("）")};
    if (size.width() > JPEG_MAX_DIMENSION || size.height() > JPEG_MAX_DIMENSION) {
        return Error{QStringLiteral("JPEG にできる大きさ（%1 ピクセル）を超えています（%2）。\n縮小率を大きくして下さい")
                         .arg(JPEG_MAX_DIMENSION)
                         .arg(sizeText(size))};
    }
    const auto memoryError = [&] {
        return Error{QStringLiteral("画像（%1）を作るメモリーが足りません。\n縮小率を大きくして下さい").arg(sizeText(size))};
    };
    BandPipeline pipeline(page, size);
    if (!pipeline.ok()) return memoryError();
    // Already on a page drawing thread, or none to spare: the encoder draws
    // each band itself, slower but never stuck.
    const bool drawingThread = startPageDrawing([&pipeline] { pipeline.drawAll(); });
    if (!drawingThread) pipeline.drawOnDemand();
    const Status encoded = encodeJpeg(pipeline, size.width(), size.height(), device, quality);
    pipeline.encoderStopped();
    if (drawingThread) pipeline.waitForDrawing();
    if (pipeline.drawingFailed()) return memoryError();
    return encoded;
}

Status saveJpegFile(const QImage& image, const QString& path, int quality) {
    return saveAtomically(path, [&](QIODevice& device) { return writeJpeg(image, device, quality); });
}

Status savePageJpegFile(const RecordedPage& page, int divisor, const QString& path, int quality) {
    return saveAtomically(path, [&](QIODevice& device) { return writePageJpeg(page, divisor, device, quality); });
}

Status saveImageFile(const QImage& image, const QString& path, const char* format) {
    return saveAtomically(path, [&](QIODevice& device) -> Status {
        if (image.isNull() || !image.save(&device, format)) {
            return Error{QStringLiteral("画像を %1 に書き込めません。").arg(QDir::toNativeSeparators(path))};
        }
        return Status::success();
    });
}

Status saveBmpFile(const QImage& image, const QString& path) { return saveImageFile(image, path, "BMP"); }

Status savePdfFile(const QString& path, const std::vector<std::shared_ptr<const RecordedPage>>& pages,
                   const QPageLayout& layout, int dpi) {
    return saveAtomically(path, [&](QIODevice& file) -> Status {
        QPdfWriter writer(&file);
        writer.setResolution(dpi);
        writer.setCreator(QStringLiteral("mekuri"));
        writer.setTitle(QStringLiteral("カレンダー印刷"));
        writer.setPageLayout(layout);
        QPainter painter;
        if (!painter.begin(&writer)) return Error{QStringLiteral("PDF を作れません: ") + path};
        for (size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) writer.newPage();
            pages[i]->replay(painter);
        }
        if (!painter.end()) return Error{QStringLiteral("PDF を作れません: ") + path};
        return Status::success();
    });
}

}  // namespace mekuri
