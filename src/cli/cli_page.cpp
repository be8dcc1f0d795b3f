// mekuri-cli page: the My Calendar page of a program folder, rendered
// without the windows. The inputs are read from the folder's files exactly
// as the settings window and the preview read them, the page is recorded by
// the same drawing code, and images are encoded as the preview's image
// export encodes them.
#include "cli/commands.h"

#include "holidays/holiday_table.h"
#include "mycal/anniversary_list.h"
#include "mycal/page_drawing.h"
#include "mycal/page_image.h"
#include "mycal/page_picture.h"
#include "mycal/tf_prev.h"
#include "mycal/tf_pv_set.h"
#include "platform/command_guard.h"
#include "platform/printer.h"
#include "platform/system_colors.h"
#include "settings/app_paths.h"
#include "settings/color_file.h"
#include "settings/ini_file.h"

#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

#include <optional>

namespace mekuri::cli {

namespace {

const char* kUsage =
    "usage: mekuri-cli page --month YYYY-MM --out FILE [--dir DIR] [--divisor N]\n"
    "       mekuri-cli page --year YYYY --out-dir DIR [--format jpg|bmp|png|pdf] [--dir DIR] [--divisor N]\n"
    "       mekuri-cli page --year YYYY --out FILE.pdf [--dir DIR]\n"
    "  renders the My Calendar page with the settings, picture, anniversaries and\n"
    "  holidays of the program folder DIR (default: the tool's own folder);\n"
    "  the format follows the file's extension (.jpg .jpeg .bmp .png .pdf);\n"
    "  --divisor divides the image size (default: the folder's Syuku setting)\n";

// Jpeg is also the default for --out-dir when no --format is given.
enum class Format { Jpeg, Bmp, Png, Pdf };

// The match ignores case and is shared by file suffixes and --format values, so "JPEG" and "jpeg"
// pass either way; an empty suffix gives nullopt.
std::optional<Format> formatOf(const QString& suffix) {
    const QString s = suffix.toLower();
    if (s == QStringLiteral("jpg") || s == QStringLiteral("jpeg")) return Format::Jpeg;
    if (s == QStringLiteral("bmp")) return Format::Bmp;
    if (s == QStringLiteral("png")) return Format::Png;
    if (s == QStringLiteral("pdf")) return Format::Pdf;
    return std::nullopt;
}

// Everything of the program folder that the page needs, month aside.
struct FolderInputs {
    PageInputs base;
    HolidayTable holidays;
    // readFolder replaces this with the clamped Syuku value.
    int divisor = 3;
};

// Reads, in order, the INI file, the printer fonts, the colour file, the anniversary list, the
// holiday file and, when it is shown, the picture. The first failure ends the read with its
// message, and later files are not opened.
Expected<FolderInputs> readFolder(const AppPaths& paths) {
    FolderInputs f;
    Expected<IniFile> ini = IniFile::load(paths.iniFile());
    if (!ini.ok()) return Error{ini.error()};
    // The settings window's switches, clamped as its radio groups clamp.
    const MyCalSwitches s = readMyCalSwitches(ini.value());
    f.base.frame = s.frame;
    f.base.pictureShown = s.disp;
    // A negative value becomes -1 and anything else is capped at 1: 5 gives 1, 0 gives 0 and -3
    // gives -1.
    f.base.weekdayNotation = s.youbi < 0 ? -1 : qMin(s.youbi, 1);
    f.base.anniversariesShown = s.kinenOn;
    // The preview's tool-bar values.
    const PreviewSettings p = readPreviewSettings(ini.value());
    f.base.leftMargin = p.left;
    f.base.topMargin = p.top;
    f.base.pictureRatio = p.hiritu;
    f.base.fontSize = p.fontSize;
    f.base.columnPitch = p.mojikan;
    f.base.lineSpacing = p.gyokan;
    const QStringList fonts = printerFontFamilies();
    // This is checked before indexing, so fonts.first() below always has an element.
    if (fonts.isEmpty()) return Error{QStringLiteral("プリンタのフォントがありません")};
    // An out-of-range fontIndex, such as 7 with five fonts, falls back to the first printer font.
    f.base.fontFamily = (p.fontIndex >= 0 && p.fontIndex < fonts.size()) ? fonts[p.fontIndex] : fonts.first();
    // A missing Syuku gives 3, 0 becomes 1 and 20 becomes 15. A --divisor from the command line is
    // only required to be at least 1.
    f.divisor = qBound(1, ini->readInteger(QStringLiteral("SETTEI"), QStringLiteral("Syuku"), 3), 15);

    ColorDialogState color;
    if (const Status read = ReadColorFile(paths.file(QStringLiteral("mkrikinc.dat")), color); !read.ok()) {
        return Error{read.error()};
    }
    f.base.anniversaryColor = colorFromValue(color.color);
    Expected<QStringList> list = loadAnniversaryList(paths.file(QStringLiteral("mkrikils.txt")));
    if (!list.ok()) return Error{list.error()};
    f.base.anniversaries = list.value();

    const HolidayLoad holidays = loadHolidayFile(paths.file(QStringLiteral("horiday.txt")));
    if (holidays.refusal) return Error{*holidays.refusal};
    // Any fault stops the command, even one in a month that is not being rendered.
    if (holidays.fault) {
        return Error{QStringLiteral("horiday.txt: %1月 %2番目: %3")
                         .arg(holidays.fault->month)
                         .arg(holidays.fault->item)
                         .arg(holidays.fault->reason)};
    }
    f.holidays = holidays.table;
    f.base.holidaySlotCount = holidays.table.slotCount;

    // The picture is required only when the switches show it. A path that is empty or not a
    // regular file is an error, and so is an image with a zero side.
    if (s.disp) {
        if (s.picture.isEmpty() || !QFileInfo(s.picture).isFile()) {
            return Error{QStringLiteral("前回指定した画像が移動または削除されています。再度指定して下さい")};
        }
        Expected<QImage> picture = loadPagePicture(s.picture, s.jpegQuality == 1, QImage());
        if (!picture.ok()) return Error{picture.error()};
        if (picture->width() == 0 || picture->height() == 0) return Error{QStringLiteral("画像を指定して下さい")};
        f.base.picture = picture.value();
    }
    return f;
}

// A PDF printer gives its own metrics; otherwise the current printer is set to A4 portrait before
// its metrics are read. runPage calls this once, and every month uses the result.
PrinterPageMetrics pageMetrics() {
    if (isPdfPrinter()) return pdfPrinterPageMetrics();
    setPrinterPaperA4();
    setPrinterOrientation(QPageLayout::Portrait);
    return currentPrinterPageMetrics();
}

// month must be 1 to 12; it picks holiday row month - 1, and the page always shows the first of
// that month. The shared pointer lets the year PDF keep all twelve pages.
std::shared_ptr<const RecordedPage> recordMonth(const FolderInputs& f, int year, int month,
                                                const PrinterPageMetrics& metrics) {
    PageInputs in = f.base;
    in.displayedDate = QDate(year, month, 1);
    in.holidays = f.holidays.rows[month - 1];
    return recordPage(in, metrics);
}

// The pages as a PDF of the metrics' sheet, each replayed 1:1 at the
// printable area, written atomically.
Status writePdf(const QString& path, const std::vector<std::shared_ptr<const RecordedPage>>& pages,
                const PrinterPageMetrics& m) {
    // Output goes to a temporary file and nothing replaces path until commit, so any early return
    // leaves an old file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return Error{QStringLiteral("ファイル %1 に書き込めません。\n%2").arg(path, file.errorString())};
    }
    {
        // The writer and painter live in this inner block, so both have ended before commit and
        // the whole PDF is in the file when it is committed.
        QPdfWriter writer(&file);
        // The resolution uses the X density only; the page size and margins below convert each
        // side with its own density.
        writer.setResolution(m.PixelsPerInchX);
        writer.setCreator(QStringLiteral("mekuri"));
        writer.setTitle(QStringLiteral("カレンダー印刷"));
        // Converts pixels to millimetres: 4960 px at 600 dpi is about 209.97 mm.
        auto mm = [](int px, int dpi) { return px * 25.4 / dpi; };
        const QPageSize size(QSizeF(mm(m.PaperWidth, m.PixelsPerInchX), mm(m.PaperHeight, m.PixelsPerInchY)),
                             QPageSize::Millimeter);
        // The margins are the unprintable edges, so the painter's origin lies at the corner of the
        // printable area.
        const QMarginsF margins(mm(m.OffsetX, m.PixelsPerInchX), mm(m.OffsetY, m.PixelsPerInchY),
                                mm(m.RightUnprintable, m.PixelsPerInchX), mm(m.BottomUnprintable, m.PixelsPerInchY));
        writer.setPageLayout(QPageLayout(size, QPageLayout::Portrait, margins, QPageLayout::Millimeter));
        QPainter painter;
        if (!painter.begin(&writer)) return Error{QStringLiteral("PDF を作れません: ") + path};
        for (size_t i = 0; i < pages.size(); ++i) {
            // Every page after the first starts a new sheet; a single page gives a one-sheet PDF.
            if (i > 0) writer.newPage();
            pages[i]->replay(painter);
        }
        painter.end();
    }
    if (!file.commit()) {
        return Error{QStringLiteral("ファイル %1 に書き込めません。\n%2").arg(path, file.errorString())};
    }
    return Status::success();
}

Status writeImage(const QString& path, Format format, const RecordedPage& page, int divisor) {
    // As the save-as-image window does: a JPEG is drawn and encoded in bands.
    if (format == Format::Jpeg) return savePageJpegFile(page, divisor, path);
    // Bmp and Png render the whole image first and then encode it.
    Expected<QImage> image = renderPageImage(page, divisor);
    if (!image.ok()) return Error{image.error()};
    switch (format) {
    case Format::Bmp: return saveBmpFile(image.value(), path);
    case Format::Png: return saveImageFile(image.value(), path, "PNG");
    case Format::Jpeg:
    case Format::Pdf: break;
    }
    // Only Pdf reaches this line, and runPage always sends Pdf to writePdf instead.
    return Error{QStringLiteral("unsupported format")};
}

// Every runtime failure exits with 1 and the "mekuri-cli: " prefix.
int fail(Io io, const QString& message) {
    io.err << "mekuri-cli: " << message << '\n';
    return 1;
}

}  // namespace

int runPage(const QStringList& args, Io io) {
    // dir defaults to the tool's own folder; the other texts stay empty unless given.
    QString month, year, out, outDir, dir = toolFolder(), formatName;
    std::optional<int> divisor;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // Every option takes a value, so a last word without one is reported as needing a value
        // even when it is no option, such as a trailing "--foo".
        const bool hasValue = i + 1 < args.size();
        if (!hasValue) {
            io.err << "mekuri-cli: " << a << " needs a value\n" << kUsage;
            return 2;
        }
        const QString v = args[++i];
        // A repeated option keeps its last value.
        if (a == QStringLiteral("--month")) month = v;
        else if (a == QStringLiteral("--year")) year = v;
        else if (a == QStringLiteral("--out")) out = v;
        else if (a == QStringLiteral("--out-dir")) outDir = v;
        else if (a == QStringLiteral("--dir")) dir = v;
        else if (a == QStringLiteral("--format")) formatName = v;
        else if (a == QStringLiteral("--divisor")) {
            bool ok = false;
            const int n = v.toInt(&ok);
            if (!ok || n < 1) {
                io.err << "mekuri-cli: --divisor needs a whole number of 1 or more\n";
                return 2;
            }
            divisor = n;
        } else {
            io.err << "mekuri-cli: unknown option " << a << '\n' << kUsage;
            return 2;
        }
    }
    // There must be exactly one of --month and --year, exactly one of --out and --out-dir, and
    // --month only with --out. So "--month 2024-03 --out-dir x" prints the usage.
    if (month.isEmpty() == year.isEmpty() || (out.isEmpty() == outDir.isEmpty()) ||
        (!month.isEmpty() && out.isEmpty())) {
        io.err << kUsage;
        return 2;
    }

    int y = 0, m = 0;
    if (!month.isEmpty()) {
        const QDate d = QDate::fromString(month, QStringLiteral("yyyy-MM"));
        if (!d.isValid()) {
            io.err << "mekuri-cli: --month wants YYYY-MM, not " << month << '\n';
            return 2;
        }
        y = d.year();
        m = d.month();
    } else {
        bool ok = false;
        y = year.toInt(&ok);
        // The year must parse and also be four characters long: "02024" is refused, while "0999"
        // passes here but fails the range check below.
        if (!ok || year.size() != 4) {
            io.err << "mekuri-cli: --year wants YYYY, not " << year << '\n';
            return 2;
        }
    }
    // The same years as the date commands' supported range, checked for both --month and --year.
    if (y < 1900 || y > 2087) {
        io.err << "mekuri-cli: the calendar covers 1900 to 2087\n";
        return 2;
    }
    Format format = Format::Jpeg;
    // With --out the extension decides and --format is ignored; with --out-dir, --format decides
    // when given, else JPEG.
    if (!out.isEmpty()) {
        const std::optional<Format> f = formatOf(QFileInfo(out).suffix());
        if (!f) {
            io.err << "mekuri-cli: the output name must end in .jpg, .jpeg, .bmp, .png or .pdf\n";
            return 2;
        }
        format = *f;
        // A year sent through --out can only be one PDF of twelve sheets.
        if (!year.isEmpty() && format != Format::Pdf) {
            io.err << "mekuri-cli: a whole year goes to --out-dir, or to --out FILE.pdf\n";
            return 2;
        }
    } else if (!formatName.isEmpty()) {
        const std::optional<Format> f = formatOf(formatName);
        if (!f) {
            io.err << "mekuri-cli: --format is one of jpg, bmp, png, pdf\n";
            return 2;
        }
        format = *f;
    }

    // Folder files are read only after every argument has been checked, so a usage error touches
    // nothing.
    Expected<FolderInputs> folder = readFolder(AppPaths::fromFolder(dir));
    if (!folder.ok()) return fail(io, folder.error());
    // A --divisor given on the command line overrides the folder's setting.
    const int div = divisor.value_or(folder->divisor);
    const PrinterPageMetrics metrics = pageMetrics();

    // Errors thrown while recording or writing become exit code 1 instead of ending the program.
    try {
        if (!month.isEmpty()) {
            const auto page = recordMonth(folder.value(), y, m, metrics);
            const Status s = format == Format::Pdf ? writePdf(out, {page}, metrics) : writeImage(out, format, *page, div);
            if (!s.ok()) return fail(io, s.error());
            return 0;
        }
        std::vector<std::shared_ptr<const RecordedPage>> pages;
        // The folder is created only in --out-dir mode; in --out PDF mode the pages are collected
        // in memory instead.
        if (!outDir.isEmpty() && !QDir().mkpath(outDir)) return fail(io, QStringLiteral("cannot create ") + outDir);
        const QString ext = format == Format::Jpeg ? QStringLiteral("jpg")
                            : format == Format::Bmp ? QStringLiteral("bmp")
                            : format == Format::Png ? QStringLiteral("png")
                                                    : QStringLiteral("pdf");
        for (int mm = 1; mm <= 12; ++mm) {
            const auto page = recordMonth(folder.value(), y, mm, metrics);
            // File names are the year and the zero-padded month, such as 2024-03.
            const QString name = QStringLiteral("%1-%2").arg(y).arg(mm, 2, 10, QLatin1Char('0'));
            if (!outDir.isEmpty()) {
                const QString path = QDir(outDir).filePath(name + u'.' + ext);
                const Status s = format == Format::Pdf ? writePdf(path, {page}, metrics)
                                                       : writeImage(path, format, *page, div);
                // The first failing month stops the run, and files already written stay in place.
                if (!s.ok()) return fail(io, s.error());
                // Progress goes to io.err, leaving io.out empty, and it is flushed each month so
                // it appears as it happens.
                io.err << mm << "/12 " << name << " -> " << path << '\n';
            } else {
                pages.push_back(page);
                io.err << mm << "/12 " << name << '\n';
            }
            io.err.flush();
        }
        // pages is non-empty only when a year goes to one PDF, with all twelve pages written to
        // that one file.
        if (!pages.empty()) {
            const Status s = writePdf(out, pages, metrics);
            if (!s.ok()) return fail(io, s.error());
            io.err << "-> " << out << '\n';
        }
    } catch (const CommandError& e) {
        return fail(io, e.message());
    } catch (const std::exception& e) {
        return fail(io, QString::fromLocal8Bit(e.what()));
    }
    return 0;
}

}  // namespace mekuri::cli
