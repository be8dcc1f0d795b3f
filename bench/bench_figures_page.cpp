// Figures 2, 4 and 8: the preview zoom step, saving the page as JPEG and the
// command-line year export.
#include "bench_figures.h"

#include "bench_fixtures.h"
#include "bench_page.h"

#include "mycal/page_drawing.h"
#include "mycal/page_image.h"
#include "mycal/tf_prev.h"
#include "platform/fonts.h"
#include "platform/printer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QScrollArea>

#include <cstdio>
#include <functional>
#include <malloc.h>
#include <stdexcept>

namespace mekuri::bench {

namespace {


// The naive preview image: the whole screen image drawn at printer
// resolution, (PaperWidth + 150) x (PaperHeight + 150), then scaled down to
// the zoom's size. The same marks as the preview draws.
QImage naiveScreenImage(const RecordedPage& page, const PrinterPageMetrics& m, int leftMm, int topMm,
                        double ratio, double dpiX, double dpiY) {
    // All coordinates are printer pixels with a 50-pixel border around the paper: a grey shadow
    // from 100,100, the white paper from 50,50, the page replayed at the printable offset, then
    // the margin marks. As a worked size, a 4960 × 7016 paper gives a 5110 × 7166 image, about 140
    // MB at four bytes a pixel, allocated on every step before scaling.
    const int PW = m.PaperWidth;
    const int PH = m.PaperHeight;
    QImage big(PW + 150, PH + 150, QImage::Format_RGB32);
    // A QImage that cannot allocate its pixels is null; that becomes an exception instead of
    // drawing on nothing.
    if (big.isNull()) throw std::runtime_error("no memory for the naive screen image");
    big.fill(Qt::white);
    // leftMm and topMm are turned into printer pixels for the dotted margin lines and their
    // labels.
    const int L = mmToPixels(leftMm, m.PixelsPerInchX);
    const int T = mmToPixels(topMm, m.PixelsPerInchY);
    {
        QPainter p(&big);
        const QColor grey(128, 128, 128);
        p.fillRect(QRect(QPoint(100, 100), QPoint(PW + 100 - 1, PH + 100 - 1)), grey);
        p.setPen(QPen(Qt::black, 0));
        p.setBrush(Qt::white);
        p.drawRect(QRectF(50, 50, PW, PH));
        p.save();
        p.translate(m.OffsetX + 50, m.OffsetY + 50);
        page.replay(p);
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(192, 192, 192), 0));
        p.drawRect(QRectF(m.OffsetX + 50, m.OffsetY + 50, m.PrintableWidth, m.PrintableHeight));
        p.setPen(QPen(Qt::black, 0, Qt::DotLine));
        // Dotted margin box: from the left and top margins to a right side L pixels in from the
        // paper's right edge, and down to the bottom unprintable strip.
        p.drawRect(QRectF(QPointF(L + 50, T + 50), QPointF(PW + 50 - L, PH + 50 - m.BottomUnprintable)));
        // Two dotted leaders from the top and left paper edges meet the margin corner, and three
        // short solid strokes from that corner form its arrow mark.
        p.drawLine(QPointF(L + 50, 50), QPointF(L + 50, T + 50));
        p.drawLine(QPointF(L + 50, T + 50), QPointF(50, T + 50));
        p.setPen(QPen(Qt::black, 0));
        p.drawLine(QPointF(L + 50, T + 50), QPointF(L + 35, T + 35));
        p.drawLine(QPointF(L + 50, T + 50), QPointF(L + 65, T + 35));
        p.drawLine(QPointF(L + 50, T + 50), QPointF(L + 35, T + 65));
        // The margin labels use a font 6 mm tall at the printer's vertical resolution, drawn in
        // grey beside the leaders.
        const QFont font = fontWithCellHeight(QApplication::font().family(), mmToPixels(6, m.PixelsPerInchY));
        p.setFont(font);
        p.setPen(grey);
        const QFontMetrics fm(font);
        p.drawText(QPointF((L + 50) / 2, T + 50 + fm.ascent()), QString::number(leftMm));
        p.drawText(QPointF(L + 50 - fm.horizontalAdvance(QString::number(topMm)), (T + 50) / 2 + fm.ascent()),
                   QString::number(topMm));
    }
    // Only now is the image shrunk to the zoom's screen size, with smooth filtering; this
    // whole-page draw and scale is the cost the preview's Display is timed against.
    return big.scaled(screenImageSize(m, ratio, dpiX, dpiY), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Child processes report memory in kilobytes; this shows it in MB, so 51200 gives "50.0 MB".
QString mb(long kb) { return formatMb(kb / 1024.0); }

// Parses "key=value" words of a child's output line.
long field(const QString& line, const QString& key) {
    for (const QString& word : line.split(u' ', Qt::SkipEmptyParts)) {
        if (word.startsWith(key + u'=')) return word.mid(key.size() + 1).toLong();
    }
    throw std::runtime_error("child output without " + key.toStdString() + ": " + line.toStdString());
}

// The preview window on the folder's page with its picture, and the naive
// way's label beside it.
struct ZoomSetup {
    // Builds the preview with the folder's picture and records its page once; both ways then work
    // from that same recorded page.
    explicit ZoomSetup(const QString& folder)
        : preview(AppPaths::fromFolder(folder), benchPage(folder, true), nullptr) {
        preview.prepare();
        page = preview.currentPage();
        if (!page) throw std::runtime_error("the preview recorded no page");
        // Shown, so that a step includes painting what the window shows.
        preview.show();
        QApplication::processEvents();
    }
    // One preview zoom step: sets the ratio, lets Display rebuild what shows, and repaints the
    // scroll area's viewport at once so the paint falls inside the timing.
    void display(double ratio) {
        preview.FRatio = ratio;
        preview.Display();
        preview.ScrollBox1->viewport()->repaint();
    }
    // One naive step at the same ratio, with fixed margins of 17 mm left and 20 mm top and the
    // preview's logical dpi; the label is never shown, so only building the image and pixmap is
    // timed.
    void naive(double ratio) {
        const PrinterPageMetrics& m = preview.pageMetrics();
        naiveLabel.setPixmap(QPixmap::fromImage(
            naiveScreenImage(*page, m, 17, 20, ratio, preview.logicalDpiX(), preview.logicalDpiY())));
    }
    TF_PREV preview;
    std::shared_ptr<const RecordedPage> page;
    QLabel naiveLabel;
};

// The zoom ratios 50 %, 100 % and 300 %; index i matches the child's keys z<i> and n<i> and the
// rows 2a to 2c.
const double kZoomRatios[] = {0.5, 1.0, 3.0};

}  // namespace

std::vector<Row> figureZoom(const Context& context) {
    // Memory in a child of its own (see runChildMode), time here.
    const ChildRun memory = runChild(context.self, {QStringLiteral("--child"), QStringLiteral("zoom-memory"),
                                                    context.programFolder});
    // A failing child prints "error ..." on its output, which goes into the message.
    if (memory.exitCode != 0) throw std::runtime_error("zoom-memory child failed: " + memory.output.toStdString());
    const QString line = memory.output.trimmed();

    ZoomSetup setup(context.programFolder);
    std::vector<Row> rows;
    const char* const numbers[] = {"2a", "2b", "2c"};
    for (int i = 0; i < 3; ++i) {
        const double r = kZoomRatios[i];
        const double mine = medianMs(context.runs, [&] { setup.display(r); });
        const double naive = medianMs(context.runs, [&] { setup.naive(r); });
        const long mineKb = field(line, QStringLiteral("z%1").arg(i));
        const long naiveKb = field(line, QStringLiteral("n%1").arg(i));
        const double ratio = mine / naive;
        // The speed target applies only at 50 % and 100 %; at 300 % the row needs only the step's
        // added memory to stay under 32 MB (32768 kB).
        const bool ratioTarget = r <= 1.0;
        const bool met = mineKb < 32 * 1024 && (!ratioTarget || ratio <= 0.1);
        rows.push_back({QString::fromLatin1(numbers[i]),
                        QStringLiteral("preview zoom step (Display + paint of what shows) at %1 %, %2 dpi A4, 24 MP picture vs naive")
                            .arg(int(r * 100))
                            .arg(setup.preview.pageMetrics().PixelsPerInchX),
                        formatMs(mine) + QStringLiteral(", +") + mb(mineKb),
                        formatMs(naive) + QStringLiteral(", +") + mb(naiveKb), formatRatio(ratio),
                        (ratioTarget ? QStringLiteral("ratio ≤ 0.1; ") : QString()) + QStringLiteral("+mem < 32 MB"),
                        verdict(met)});
    }
    return rows;
}

std::vector<Row> figureSaveJpeg(const Context& context) {
    const QString out = QDir(context.work).filePath(QStringLiteral("page.jpg"));
    const QString ppm = QDir(context.work).filePath(QStringLiteral("page.ppm"));
    std::vector<Row> rows;
    for (const bool picture : {true, false}) {
        // Each save runs in its own child process so its resident peak starts fresh; the arguments
        // are FOLDER OUT PICTURE as runChildMode expects.
        const QStringList args = {QStringLiteral("--child"), QStringLiteral("save-jpeg"), context.programFolder,
                                  out, picture ? QStringLiteral("1") : QStringLiteral("0")};
        // The first run also leaves the rendered pixels as a PPM for cjpeg.
        const ChildRun first = runChild(context.self, args + QStringList{ppm});
        // This first run counts for nothing in the table, so it also serves as a warm-up.
        if (first.exitCode != 0) throw std::runtime_error("save-jpeg child failed: " + first.output.toStdString());
        std::vector<double> times;
        long hwm = 0, rss0 = 0;
        QString line;
        // Each of the runs children reports one line; times go to a median, while hwm and rss0
        // keep the largest value seen, so peaks of 180, 195 and 188 MB give 195 MB.
        for (int i = 0; i < context.runs; ++i) {
            const ChildRun run = runChild(context.self, args);
            if (run.exitCode != 0) throw std::runtime_error("save-jpeg child failed: " + run.output.toStdString());
            line = run.output.trimmed();
            times.push_back(field(line, QStringLiteral("us")));
            hwm = std::max(hwm, field(line, QStringLiteral("hwm")));
            rss0 = std::max(rss0, field(line, QStringLiteral("rss0")));
        }
        const double mine = median(times) / 1000.0;  // the child reports microseconds
        // Width and height come from the last child's line; every run is given the same arguments.
        const long width = field(line, QStringLiteral("w"));
        const long height = field(line, QStringLiteral("h"));
        // The page's size as a 24-bit bitmap; a 4960 × 7016 page, for example, is about 99.6 MB,
        // giving a limit of 1.5 × 99.6 + 60 ≈ 209.3 MB.
        const double bitmapMb = double(width) * height * 3 / (1024.0 * 1024.0);
        const double limitMb = 1.5 * bitmapMb + 60;
        // cjpeg compresses the PPM that this picture setting's first run wrote, at quality 90, and
        // its peak memory is the memory baseline.
        const ChildMedian cjpeg = medianChild(
            context.runs, QStringLiteral("/usr/bin/cjpeg"),
            {QStringLiteral("-quality"), QStringLiteral("90"), QStringLiteral("-outfile"),
             QDir(context.work).filePath(QStringLiteral("cjpeg.jpg")), ppm},
            false, true);
        const QString what = picture ? QStringLiteral("page with 24 MP picture") : QStringLiteral("page without picture");
        // Only the page with the picture gets a speed row (4a); both settings get a memory row, 4b
        // with the picture and 4c without.
        if (picture) {
            const double ratio = mine / cjpeg.ms;
            rows.push_back({QStringLiteral("4a"),
                            QStringLiteral("save page as JPEG, divisor 1 (%1×%2), %3: render+encode+write vs cjpeg -quality 90")
                                .arg(width)
                                .arg(height)
                                .arg(what),
                            formatMs(mine), formatMs(cjpeg.ms), formatRatio(ratio), QStringLiteral("ratio ≤ 1.5"),
                            verdict(ratio <= 1.5)});
        }
        rows.push_back({picture ? QStringLiteral("4b") : QStringLiteral("4c"),
                        QStringLiteral("peak resident memory of that save, %1 (resident before the save %2)")
                            .arg(what, mb(rss0)),
                        mb(hwm), mb(cjpeg.maxRssKb) + QStringLiteral(" (cjpeg)"), QStringLiteral("—"),
                        QStringLiteral("≤ 1.5 × %1 + 60 MB = %2").arg(formatMb(bitmapMb), formatMb(limitMb)),
                        verdict(hwm / 1024.0 <= limitMb)});
    }
    return rows;
}

std::vector<Row> figureCliYear(const Context& context) {
    const QString out = QDir(context.work).filePath(QStringLiteral("year.pdf"));
    // Fewer runs for the slow year export: half of runs but at least 3, so 7 runs give 3 and 10
    // give 5.
    const ChildMedian cli = medianChild(std::max(3, context.runs / 2), QStringLiteral(MEKURI_CLI),
                                        {QStringLiteral("page"), QStringLiteral("--year"), QStringLiteral("2027"),
                                         QStringLiteral("--out"), out, QStringLiteral("--dir"), context.programFolder},
                                        false, true);
    // A report-only row: the time and the PDF's size, with the export's peak memory in the
    // caption, and no verdict.
    return {{QStringLiteral("8"),
             QStringLiteral("mekuri-cli page --year 2027 --out year.pdf (24 MP picture); peak %1").arg(mb(cli.maxRssKb)),
             formatMs(cli.ms) + QStringLiteral(", ") + formatMb(QFile(out).size() / (1024.0 * 1024.0)),
             QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("report"), QStringLiteral("—")}};
}

namespace {

// --child zoom-memory FOLDER: the resident memory one zoom step needs above
// what was resident before it, for the preview and for the naive way.
// Large blocks go straight to the system and back here, so that a step's
// peak shows what it needs rather than what an earlier step left in the heap.
int zoomMemoryChild(const QString& folder) {
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    ZoomSetup setup(folder);
    // extraKb runs a step twice without measuring, then resets the peak and measures the third:
    // peak minus resident just before it. For example, 120000 kB resident before and a 150000 kB
    // peak give 30000 kB.
    auto extraKb = [](const std::function<void()>& step) {
        step();
        step();  // the window now holds a picture of this size, as in use
        resetPeakResident();
        const long before = residentKb();
        step();
        return peakResidentKb() - before;
    };
    QString line;
    for (int i = 0; i < 3; ++i) {
        const double r = kZoomRatios[i];
        line += QStringLiteral("z%1=%2 ").arg(i).arg(extraKb([&] { setup.display(r); }));
        line += QStringLiteral("n%1=%2 ").arg(i).arg(extraKb([&] { setup.naive(r); }));
    }
    // One line of keys z0 n0 z1 n1 z2 n2 in kB, which figureZoom parses with field.
    std::printf("%s\n", qPrintable(line));
    return 0;
}

}  // namespace

// Returns 0 on success, 1 after printing "error ..." on stdout where the parent reads it, and 2
// for an unknown mode; zoom-memory needs exactly one folder argument.
int runChildMode(const QStringList& args) {
    if (args.value(0) == QStringLiteral("zoom-memory") && args.size() == 2) {
        try {
            return zoomMemoryChild(args[1]);
        } catch (const std::exception& e) {
            std::printf("error %s\n", e.what());
            return 1;
        }
    }
    // --child save-jpeg FOLDER OUT PICTURE(0|1) [PPM]
    if (args.value(0) != QStringLiteral("save-jpeg") || args.size() < 4) {
        std::fprintf(stderr, "mekuri-bench: unknown child mode\n");
        return 2;
    }
    try {
        // The page is recorded with the PDF printer's metrics before the peak is reset, so
        // recording does not count towards hwm.
        const std::shared_ptr<const RecordedPage> page =
            recordPage(benchPage(args[1], args[3] == QStringLiteral("1")), pdfPrinterPageMetrics());
        resetPeakResident();
        const long rss0 = residentKb();
        QElapsedTimer timer;
        timer.start();
        // What the save-as-image window does for a JPEG.
        const Status saved = savePageJpegFile(*page, 1, args[2]);
        if (!saved.ok()) throw std::runtime_error(saved.error().toStdString());
        // Time and peak are read before the optional PPM render, which would otherwise add to
        // both.
        const qint64 us = timer.nsecsElapsed() / 1000;
        const long hwm = peakResidentKb();
        const QSize size = pageImageSize(page->size(), 1);
        if (args.size() > 4) {
            // The same pixels whole, for cjpeg.
            Expected<QImage> image = renderPageImage(*page, 1);
            if (!image) throw std::runtime_error(image.error().toStdString());
            writePpm(args[4], image.value());
        }
        // The keys us, rss0, hwm, w and h are the ones figureSaveJpeg reads back with field.
        std::printf("us=%lld rss0=%ld hwm=%ld w=%d h=%d\n", static_cast<long long>(us), rss0, hwm, size.width(),
                    size.height());
        return 0;
    } catch (const std::exception& e) {
        std::printf("error %s\n", e.what());
        return 1;
    }
}

}  // namespace mekuri::bench
