/*
 * Measures figures 1, 3, 5, 6 and 7 of the benchmark table and turns each into table rows. Each
 * figure builds its inputs from the program folder or scratch folder in the Context. It times the
 * program's code either in this process through medianMs, or as a child process through runChild
 * and medianChild. Most figures then time a baseline the same way: a bare start-up probe, djpeg,
 * twelve stock QCalendarWidgets or cp. Rows carry formatted times, a ratio and a verdict against a
 * fixed target; any failed check throws, and main turns the exception into an ERROR row.
 */
#include "bench_figures.h"

#include "bench_fixtures.h"
#include "bench_page.h"

#include "app/tf_main.h"
#include "holidays/holiday_table.h"
#include "mycal/page_layout.h"
#include "mycal/page_picture.h"
#include "mycal/tf_prev.h"
#include "platform/month_calendar.h"
#include "platform/printer.h"
#include "settings/ini_file.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QWidget>

#include <stdexcept>

#include <sys/resource.h>

namespace mekuri::bench {

namespace {

QString verdict(bool met) { return met ? QStringLiteral("ok") : QStringLiteral("MISS"); }

// Builds a row whose verdict tests value / baseline against maxRatio; for example 120 ms against a
// 100 ms baseline gives 1.20, which meets a 1.25 target. A zero baseline gives an infinite or NaN
// ratio, and either fails the ≤ test, so the row reads MISS.
Row ratioRow(const QString& number, const QString& figure, double value, double baseline, double maxRatio) {
    const double ratio = value / baseline;
    return {number,
            figure,
            formatMs(value),
            formatMs(baseline),
            formatRatio(ratio),
            QStringLiteral("ratio ≤ ") + QString::number(maxRatio),
            verdict(ratio <= maxRatio)};
}

// Lets pending layout and paint events run.
void settle() {
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
}

}  // namespace

std::vector<Row> figureStartup(const Context& context) {
    // The program's entry with the probe, started from the program folder as
    // the executable there.
    const QString program = QDir(context.programFolder).filePath(QStringLiteral("mekuri"));
    // Any earlier copy is removed first because QFile::copy does not overwrite an existing file.
    QFile::remove(program);
    if (!QFile::copy(QStringLiteral(MEKURI_BENCH_START_MEKURI), program)) {
        throw std::runtime_error("cannot copy the start-up probe into the program folder");
    }
    // The owner is given execute permission on the copy, since posix_spawn starts it directly.
    QFile::setPermissions(program, QFile::permissions(program) | QFileDevice::ExeOwner);
    // Interleaved, so that a busy moment of the machine hits both alike.
    std::vector<double> mine, bare;
    // Runs runs + 1 rounds; round 0 is a warm-up whose times are dropped, so with the default 7
    // runs each probe starts eight times and seven count. With untilLine set, each time stops at
    // the probe's first output line, which must read "painted".
    for (int i = 0; i <= context.runs; ++i) {
        const ChildRun a = runChild(program, {}, true);
        const ChildRun b = runChild(QStringLiteral(MEKURI_BENCH_START_BARE), {}, true);
        if (a.output != QStringLiteral("painted") || b.output != QStringLiteral("painted")) {
            throw std::runtime_error("a start-up probe ended without painting");
        }
        if (i == 0) continue;
        mine.push_back(a.ms);
        bare.push_back(b.ms);
    }
    return {ratioRow(QStringLiteral("1"),
                     QStringLiteral("start-up to first paint (program folder, ten bookmarks) vs bare Qt window"),
                     median(mine), median(bare), 1.25)};
}

std::vector<Row> figureMakePreview(const Context& context) {
    // The preview's own MakePreview (printer metrics read afresh, the page
    // recorded), once with the folder's picture and once without.
    const AppPaths paths = AppPaths::fromFolder(context.programFolder);
    // Both previews are built and prepared before timing, so the loops hold only MakePreview;
    // medianMs adds one untimed warm-up call to the runs × 3 timed ones.
    TF_PREV withPicture(paths, benchPage(context.programFolder, true), nullptr);
    TF_PREV plain(paths, benchPage(context.programFolder, false), nullptr);
    withPicture.prepare();
    plain.prepare();
    const double picture = medianMs(context.runs * 3, [&] { withPicture.MakePreview(); });
    const double none = medianMs(context.runs * 3, [&] { plain.MakePreview(); });
    // The dpi in both captions is read from the page without the picture.
    const QString dpi = QString::number(plain.pageMetrics().PixelsPerInchX);
    // Row 3a only reports how much the picture adds (picture / none, no verdict); row 3b holds the
    // absolute target of under 20 ms for the page alone.
    return {
        {QStringLiteral("3a"), QStringLiteral("MakePreview at %1 dpi with a 24-megapixel picture").arg(dpi),
         formatMs(picture), formatMs(none), formatRatio(picture / none), QStringLiteral("report"),
         QStringLiteral("—")},
        {QStringLiteral("3b"), QStringLiteral("MakePreview at %1 dpi without the picture").arg(dpi), formatMs(none),
         QStringLiteral("—"), QStringLiteral("—"), QStringLiteral("< 20 ms"), verdict(none < 20)},
    };
}

std::vector<Row> figureDecode(const Context& context) {
    const QString path = pictureFile(context.programFolder);
    std::vector<Row> rows;
    // Times the full-size decode first, then the half-size one; keep holds the last decoded image,
    // so the width check sees what decodeJpegFile really returned: 6000 pixels wide at full size,
    // 3000 at half.
    for (const bool half : {false, true}) {
        QImage keep;
        const double mine = medianMs(context.runs, [&] {
            Expected<QImage> image = decodeJpegFile(path, half);
            if (!image) throw std::runtime_error(image.error().toStdString());
            keep = image.value();
        });
        if (keep.width() != (half ? 3000 : 6000)) throw std::runtime_error("decoded picture has the wrong size");
        // djpeg writes to /dev/null so no file is kept; -scale 1/2 matches the half-size decode.
        QStringList args = {QStringLiteral("-outfile"), QStringLiteral("/dev/null")};
        if (half) args << QStringLiteral("-scale") << QStringLiteral("1/2");
        args << path;
        // medianChild starts djpeg runs + 1 times and drops the first, as medianMs drops its
        // warm-up call.
        const ChildMedian djpeg = medianChild(context.runs, QStringLiteral("/usr/bin/djpeg"), args);
        rows.push_back(ratioRow(half ? QStringLiteral("5b") : QStringLiteral("5a"),
                                half ? QStringLiteral("decode 6000×4000 JPEG at half size vs djpeg -scale 1/2")
                                     : QStringLiteral("decode 6000×4000 JPEG at full size vs djpeg"),
                                mine, djpeg.ms, 1.2));
    }
    return rows;
}

std::vector<Row> figureRepaint(const Context& context) {
    TF_MAIN window(AppPaths::fromFolder(context.programFolder));
    // The window is shown and settled first so its calendar has real block sizes to measure.
    window.show();
    settle();
    // Grow the window until its calendar shows twelve months.
    const QSize block = window.MonthCalendar1()->monthBlockSize();
    // First guess: four month blocks across plus 80 pixels, and the window's height minus the
    // calendar's plus three blocks and 60 pixels, so a 4 × 3 grid of months should fit.
    window.resize(block.width() * 4 + 80, window.height() - window.MonthCalendar1()->height() + block.height() * 3 + 60);
    settle();
    // If the guess falls short, grows both sides 10 pixels at a time, at most 40 times (400
    // pixels), checking after each settle; the check after the loop also fails on more than twelve
    // months.
    for (int i = 0; i < 40 && window.MonthCalendar1()->visibleMonthCount() < 12; ++i) {
        window.resize(window.width() + 10, window.height() + 10);
        settle();
    }
    if (window.MonthCalendar1()->visibleMonthCount() != 12) {
        throw std::runtime_error("the main window does not show twelve months");
    }
    // A whole paint of the window and its children into an image of the
    // backing store's format (repaint() may skip an unexposed window).
    QImage canvas(window.size(), QImage::Format_ARGB32_Premultiplied);
    const double mine = medianMs(context.runs * 3, [&] { window.render(&canvas); });
    const QSize size = window.size();
    window.hide();

    QWidget twelve;
    auto* grid = new QGridLayout(&twelve);
    // Lays the twelve baseline calendars out four to a row, January to December 2027: index m goes
    // to row m / 4 and column m % 4, so m = 5 (June) lands at row 1, column 1.
    for (int m = 0; m < 12; ++m) {
        auto* calendar = new QCalendarWidget(&twelve);
        calendar->setCurrentPage(2027, m + 1);
        grid->addWidget(calendar, m / 4, m % 4);
    }
    twelve.resize(size);
    twelve.show();
    settle();
    const double base = medianMs(context.runs * 3, [&] { twelve.render(&canvas); });
    // The target ratio is 1.0: the main window must paint no slower than the twelve stock
    // calendars.
    return {ratioRow(QStringLiteral("6"),
                     QStringLiteral("repaint main window with 12 months (%1×%2) vs 12 QCalendarWidgets")
                         .arg(size.width())
                         .arg(size.height()),
                     mine, base, 1.0)};
}

namespace {

// A settings file of a million sections (about 16 MB), read and rewritten by
// the whole mekuri-cli process: time and peak memory against the file.
Row hugeSettingsRow(const Context& context) {
    const QString path = QDir(context.work).filePath(QStringLiteral("million.ini"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write million.ini");
        QByteArray block;
        // Each section is 10 bytes plus the digits of its number, 15,888,890 bytes in all (15.2 MB
        // as counted below); the buffer is written and emptied each time it passes 1 MiB, so
        // memory here stays near 1 MiB.
        for (int i = 0; i < 1000000; ++i) {
            block += "[s" + QByteArray::number(i) + "]\r\na=1\r\n";
            if (block.size() > (1 << 20)) f.write(std::exchange(block, {}));
        }
        // Writes what is left after the last full chunk.
        f.write(block);
    }
    const double mb = QFile(path).size() / (1024.0 * 1024.0);
    // Changes key b of section s5 in the huge file: three timed runs after a warm-up, with
    // peakMemory set so the peak resident size comes back too.
    const ChildMedian cli = medianChild(3, QStringLiteral(MEKURI_CLI),
                                        {QStringLiteral("ini"), QStringLiteral("set"), path, QStringLiteral("s5"),
                                         QStringLiteral("b"), QStringLiteral("2")},
                                        false, true);
    const double peakMb = cli.maxRssKb / 1024.0;
    // Both limits must hold: under 2 s, and a peak below 4 × file size + 30 MB, which for the 15.2
    // MB file is about 90.6 MB.
    return {QStringLiteral("7b"),
            QStringLiteral("mekuri-cli ini set on 10^6 sections (%1 MB), whole process; peak %2")
                .arg(mb, 0, 'f', 1)
                .arg(formatMb(peakMb)),
            formatMs(cli.ms), QStringLiteral("—"), QStringLiteral("—"),
            QStringLiteral("< 2 s; peak < 4 × file + 30 MB"),
            verdict(cli.ms < 2000 && peakMb < 4 * mb + 30)};
}

}  // namespace

std::vector<Row> figureSettings(const Context& context) {
    const QString folder = QDir(context.work).filePath(QStringLiteral("settings"));
    QDir().mkpath(folder);
    // A full settings file gives the atomic rewrite a realistic size to load and save.
    writeFullSettingsFile(folder);
    const QString path = QDir(folder).filePath(QStringLiteral("mkri.ini"));
    int day = 0;
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    // day++ % 7 cycles FIRST_DAY through 0 to 6, so consecutive saves always write a different
    // value.
    const double mine = medianMs(context.runs * 3, [&] {
        const Status saved = changeIniFile(path, [&](IniFile& ini) {
            ini.writeInteger(QStringLiteral("FIRST_DAY"), QStringLiteral("0"), day++ % 7);
        });
        if (!saved.ok()) throw std::runtime_error(saved.error().toStdString());
    });
    getrusage(RUSAGE_SELF, &after);
    // Processor time per change; the rest of the wall time is waiting for the
    // disk flush of the atomic save.
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    // The divisor is runs × 3 + 1 because medianMs calls the lambda once more as warm-up, and that
    // call falls inside the getrusage window; with 7 runs, 22 saves share the CPU time.
    const double cpuMs = (seconds(after.ru_utime) + seconds(after.ru_stime) - seconds(before.ru_utime) -
                          seconds(before.ru_stime)) * 1000 / (context.runs * 3 + 1);
    // cp copies the same file to copy.ini, a baseline for moving the same bytes without parsing
    // them.
    const ChildMedian cp = medianChild(context.runs * 3, QStringLiteral("/bin/cp"),
                                       {path, QDir(folder).filePath(QStringLiteral("copy.ini"))});
    // Row 7's verdict checks only the wall time of under 5 ms; the ratio against cp is reported
    // alone.
    return {{QStringLiteral("7"),
             QStringLiteral("one settings change (load, set, atomic rewrite, %1 bytes) vs cp").arg(QFile(path).size()),
             formatMs(mine) + QStringLiteral(" (CPU %1)").arg(formatMs(cpuMs)), formatMs(cp.ms), formatRatio(mine / cp.ms), QStringLiteral("report; < 5 ms"),
             verdict(mine < 5)},
            hugeSettingsRow(context)};
}

}  // namespace mekuri::bench
