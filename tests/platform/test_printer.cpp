// The current printer on a machine without printers: the PDF printer.
#include "platform/printer.h"

#include "platform/fonts.h"

#include <gtest/gtest.h>

#include <QSet>

#include <QPrinter>
#include <QPrinterInfo>

using namespace mekuri;

namespace {

class PdfPrinterTest : public ::testing::Test {
protected:
    // Skips when any system printer is installed, since the current printer is then not the PDF
    // one, and resets the printer before each test.
    void SetUp() override {
        if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "a system printer is installed";
        resetPrinterForTesting();
    }
    // Resetting afterwards keeps one test's orientation or paper from reaching the next, since
    // changes last for the run.
    void TearDown() override { resetPrinterForTesting(); }
};

// 4.2 mm at 600 dpi, as Qt rounds the margins through points.
int insetPixels() { return int(kPdfPrinterInsetMm / 25.4 * 600 + 0.5); }

}  // namespace

TEST_F(PdfPrinterTest, IsA4PortraitAt600DpiWithInsetPrintableArea) {
    ASSERT_TRUE(isPdfPrinter());
    const PrinterPageMetrics m = currentPrinterPageMetrics();
    EXPECT_EQ(m.PixelsPerInchX, 600);
    EXPECT_EQ(m.PixelsPerInchY, 600);
    // The sheet in pixels at 600 dpi.
    EXPECT_EQ(m.PaperWidth, 4958);
    EXPECT_EQ(m.PaperHeight, 7017);
    // Within one pixel, as the margins may round either way.
    EXPECT_NEAR(m.OffsetX, insetPixels(), 1);
    EXPECT_NEAR(m.OffsetY, insetPixels(), 1);
    EXPECT_NEAR(m.BottomUnprintable, insetPixels(), 1);
    EXPECT_NEAR(m.RightUnprintable, insetPixels(), 1);
    // The printable area is the sheet minus the margins on both sides.
    EXPECT_EQ(m.PrintableWidth, m.PaperWidth - m.OffsetX - m.RightUnprintable);
    EXPECT_EQ(m.PrintableHeight, m.PaperHeight - m.OffsetY - m.BottomUnprintable);
}

TEST_F(PdfPrinterTest, IsNamedPdf) { EXPECT_EQ(currentPrinterName(), QStringLiteral("PDF")); }

TEST_F(PdfPrinterTest, LandscapeSwapsSheetAndPrintableArea) {
    const PrinterPageMetrics portrait = currentPrinterPageMetrics();
    // Landscape swaps both the sheet and the printable area and leaves the resolution unchanged.
    ASSERT_TRUE(setPrinterOrientation(QPageLayout::Landscape));
    const PrinterPageMetrics landscape = currentPrinterPageMetrics();
    EXPECT_EQ(landscape.PaperWidth, portrait.PaperHeight);
    EXPECT_EQ(landscape.PaperHeight, portrait.PaperWidth);
    EXPECT_EQ(landscape.PrintableWidth, portrait.PrintableHeight);
    EXPECT_EQ(landscape.PrintableHeight, portrait.PrintableWidth);
    EXPECT_EQ(landscape.PixelsPerInchX, 600);

    // Turning back to portrait gives the portrait sheet again.
    ASSERT_TRUE(setPrinterOrientation(QPageLayout::Portrait));
    EXPECT_EQ(currentPrinterPageMetrics().PaperWidth, portrait.PaperWidth);
}

TEST_F(PdfPrinterTest, ChangesLastForTheRun) {
    ASSERT_TRUE(setPrinterOrientation(QPageLayout::Landscape));
    // Another reader of the current printer sees the same printer.
    EXPECT_EQ(currentPrinter().pageLayout().orientation(), QPageLayout::Landscape);
    // The metrics read after the change show the landscape sheet, wider than it is high.
    EXPECT_GT(currentPrinterPageMetrics().PaperWidth, currentPrinterPageMetrics().PaperHeight);
}

TEST_F(PdfPrinterTest, A4IsRestoredOverAnotherPaper) {
    // Letter is set on the current printer directly; the assertion below makes sure the sheet
    // changed, or else the A4 restore would prove nothing.
    ASSERT_TRUE(currentPrinter().setPageSize(QPageSize(QPageSize::Letter)));
    ASSERT_NE(currentPrinterPageMetrics().PaperHeight, 7017);
    ASSERT_TRUE(setPrinterPaperA4());
    EXPECT_EQ(currentPrinterPageMetrics().PaperWidth, 4958);
    EXPECT_EQ(currentPrinterPageMetrics().PaperHeight, 7017);
}

TEST(PrinterMetrics, PdfMetricsAreTheFixedA4Sheet) {
    // These metrics are taken without the fixture, from fixed values that do not depend on any
    // installed printer.
    const PrinterPageMetrics m = pdfPrinterPageMetrics();
    EXPECT_EQ(m.PaperWidth, 4958);
    EXPECT_EQ(m.PaperHeight, 7017);
    EXPECT_EQ(m.PixelsPerInchY, 600);
    const PrinterPageMetrics l = pdfPrinterPageMetrics(QPageLayout::Landscape);
    EXPECT_EQ(l.PaperWidth, 7017);
}

TEST(PrinterFonts, EachFamilyOnceWithoutItsFoundry) {
    const struct {
        const char* name;
        QStringList database;
        QStringList expected;
    } cases[] = {
        {"two foundries of one family", {"C059 [urw]", "C059 [UKWN]", "Arial"}, {"Arial", "C059"}},
        {"a tagged and an untagged entry", {"Foo", "Foo [bar]"}, {"Foo"}},
        {"vertical families left out", {"@IPAMincho", "IPAMincho"}, {"IPAMincho"}},
        {"brackets inside a name stay", {"Odd [1] Name"}, {"Odd [1] Name"}},
    };
    // printableFamilies drops a trailing foundry tag in brackets, keeps one entry per family,
    // leaves out names starting with '@' and sorts, as the first case shows with Arial moved
    // before C059.
    for (const auto& c : cases) EXPECT_EQ(printableFamilies(c.database), c.expected) << c.name;
    const QStringList families = printerFontFamilies();
    // The real list has no name ending in ']' and no duplicate, since the set is as large as the
    // list.
    for (const QString& f : families) EXPECT_FALSE(f.endsWith(u']')) << f.toStdString();
    EXPECT_EQ(families.size(), QSet<QString>(families.begin(), families.end()).size());
}

TEST(PrinterFonts, TheDefaultPageFamilyIsTheMinchoOfMsPMincho) {
    installFontSubstitutions();
    // With the substitutions installed, the real list gives that family, and a list without any
    // candidate gives an empty string.
    EXPECT_EQ(defaultPageFontFamily(printerFontFamilies()), QStringLiteral("IPAPMincho"));
    EXPECT_EQ(defaultPageFontFamily({QStringLiteral("C059"), QStringLiteral("IPAMincho")}),
              QStringLiteral("IPAMincho"));
    EXPECT_EQ(defaultPageFontFamily({QStringLiteral("C059")}), QString());
}

TEST(PrinterFonts, FamiliesAreSortedWithoutVerticalOnes) {
    const QStringList families = printerFontFamilies();
    ASSERT_FALSE(families.isEmpty());
    QStringList sorted = families;
    // QStringList::sort is case-sensitive by default, so the list must already be in that order.
    sorted.sort();
    EXPECT_EQ(families, sorted);
    for (const QString& f : families) EXPECT_FALSE(f.startsWith(u'@')) << f.toStdString();
    EXPECT_TRUE(families.contains(QStringLiteral("IPAGothic")));
}
