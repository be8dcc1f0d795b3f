/*
 * Keeps one QPrinter per process in a function-local slot that currentPrinter fills on first use,
 * and every other printer function reads or changes that same object. Page metrics come from the
 * paper and page rectangles in device pixels. The PDF metrics use a temporary printer set up the
 * same way, so the slot is never touched. Dropping the slot makes the next call build the printer
 * again.
 */
#include "platform/printer.h"

#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QMarginsF>
#include <QPageSize>
#include <QPrinter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>

#include <memory>

namespace mekuri {

namespace {

// A function-local static is built on its first call, so the printer never exists before the
// application is up.
std::unique_ptr<QPrinter>& printerSlot() {
    static std::unique_ptr<QPrinter> printer;
    return printer;
}

void makePdfPrinter(QPrinter& printer, QPageLayout::Orientation orientation) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(orientation);
    printer.setFullPage(false);
    const double m = kPdfPrinterInsetMm;
    // With full page off, the page rectangle is the paper minus these margins, which gives the
    // inset printable area.
    printer.setPageMargins(QMarginsF(m, m, m, m), QPageLayout::Millimeter);
}

}  // namespace

QPrinter& currentPrinter() {
    auto& slot = printerSlot();
    if (!slot) {
        // Without a system printer, the fallback is a portrait PDF printer, so the layout still
        // has a page.
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull()) {
            slot = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        } else {
            slot = std::make_unique<QPrinter>(QPrinter::HighResolution);
            makePdfPrinter(*slot, QPageLayout::Portrait);
        }
    }
    return *slot;
}

bool isPdfPrinter() {
    // The printer set-up may switch between a system printer and the PDF file.
    return currentPrinter().outputFormat() == QPrinter::PdfFormat;
}

QString currentPrinterName() {
    if (isPdfPrinter()) return QStringLiteral("PDF");
    return currentPrinter().printerName().left(32);
}

PrinterPageMetrics printerPageMetrics(const QPrinter& printer) {
    // Both rectangles are rounded out to whole pixels before their differences are taken.
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toAlignedRect();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toAlignedRect();
    PrinterPageMetrics m;
    m.PrintableWidth = page.width();
    m.PrintableHeight = page.height();
    m.PaperWidth = paper.width();
    m.PaperHeight = paper.height();
    m.PixelsPerInchX = printer.logicalDpiX();
    m.PixelsPerInchY = printer.logicalDpiY();
    m.OffsetX = page.left() - paper.left();
    m.OffsetY = page.top() - paper.top();
    // Whatever the paper leaves below and right of the printable area, e.g. PaperHeight 1000,
    // PrintableHeight 900 and OffsetY 40 give 60.
    m.BottomUnprintable = m.PaperHeight - m.PrintableHeight - m.OffsetY;
    m.RightUnprintable = m.PaperWidth - m.PrintableWidth - m.OffsetX;
    return m;
}

PrinterPageMetrics currentPrinterPageMetrics() { return printerPageMetrics(currentPrinter()); }

PrinterPageMetrics pdfPrinterPageMetrics(QPageLayout::Orientation orientation) {
    // This is a local printer, so neither the current printer nor its settings are involved.
    QPrinter pdf(QPrinter::HighResolution);
    makePdfPrinter(pdf, orientation);
    return printerPageMetrics(pdf);
}

bool setPrinterPaperA4() {
    QPrinter& printer = currentPrinter();
    // Paper that is already A4 counts as success without touching the layout.
    if (printer.pageLayout().pageSize().id() == QPageSize::A4) return true;
    return printer.setPageSize(QPageSize(QPageSize::A4));
}

bool setPrinterOrientation(QPageLayout::Orientation orientation) {
    return currentPrinter().setPageOrientation(orientation);
}

QStringList printableFamilies(const QStringList& databaseFamilies) {
    // Qt names a family "Family [Foundry]" when several foundries have it;
    // the family name alone finds one of them, and it stays the same name
    // whichever foundries are installed.
    static const QRegularExpression foundryTag(QStringLiteral("\\s*\\[[^\\[\\]]*\\]$"));
    QStringList families;
    for (const QString& f : databaseFamilies) {
        // Names starting with "@" are skipped.
        if (f.startsWith(u'@')) continue;
        QString name = f;
        name.remove(foundryTag);
        // A name that was nothing but a tag ends up empty and is dropped.
        if (!name.isEmpty()) families.append(name);
    }
    // Stripped foundry variants now share one name; sorting and then removing duplicates leaves
    // each name once, in order.
    families.sort();
    families.removeDuplicates();
    return families;
}

QStringList printerFontFamilies() { return printableFamilies(QFontDatabase::families()); }

bool runPrinterSetupDialog(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrinterSetupDialog1"));
    // The page is one sheet: no page range, selection or current page.
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
    dialog.setWindowTitle(QStringLiteral("プリンタの設定"));
    // The OK button is relabelled after construction in each button box the dialog holds.
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QStringLiteral("OK"));
    }
    // On acceptance, the dialog has already written the choices into printer.
    return dialog.exec() == QDialog::Accepted;
}

void resetPrinterForTesting() {
    // The next currentPrinter call looks up the default printer again.
    printerSlot().reset();
}

}  // namespace mekuri
