// The recorded page: recording rules, inspection and exact replay.
#include "platform/page_recorder.h"

#include "platform/command_guard.h"
#include "platform/fonts.h"

#include "support/band_page.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>

#include <cstring>
#include <set>

using namespace mekuri;

namespace {

// Printer metrics for a small page: the printable area is w by h, and the sheet is 20 pixels
// larger each way with a 10-pixel offset, at 600 dpi. With the defaults the printable area is 200
// by 100 on a 220 by 120 sheet, and a recorded page takes the printable size, not the sheet's.
PrinterPageMetrics smallMetrics(int w = 200, int h = 100) {
    PrinterPageMetrics m;
    m.PrintableWidth = w;
    m.PrintableHeight = h;
    m.PaperWidth = w + 20;
    m.PaperHeight = h + 20;
    m.PixelsPerInchX = m.PixelsPerInchY = 600;
    m.OffsetX = m.OffsetY = 10;
    return m;
}

// Runs f and returns the message of the CommandError it throws, or an empty string when f returns
// normally, so an empty result means the call was accepted. Exceptions of other types pass through
// to the test.
QString errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const CommandError& e) {
        return e.message();
    }
    return {};
}

// A 24-bit image filled with white, used both as a plain picture to draw and as a white target to
// replay onto.
QImage whiteImage(int w, int h) {
    QImage img(w, h, QImage::Format_RGB888);
    img.fill(Qt::white);
    return img;
}

}  // namespace

TEST(PageRecorder, MisuseGivesTheComponentsTexts) {
    PageRecorder r;
    // Before BeginDoc, each drawing call is refused with its own text.
    EXPECT_EQ(errorOf([&] { r.GetCanvas(); }), QStringLiteral("TPrintPreview.GetCanvas: not Printing"));
    EXPECT_EQ(errorOf([&] { r.NewPage(); }), QStringLiteral("TPrintPreview.NewPage: not Printing"));
    EXPECT_EQ(errorOf([&] { r.EndDoc(); }), QStringLiteral("TPrintPreview.EndDoc: not Printing"));
    // No document has been recorded yet, so there is no page 0, and the index check answers rather
    // than the printing check.
    EXPECT_EQ(errorOf([&] { r.GetPage(0); }), QStringLiteral("TPrinterCanvas.GetPage: Index is out of Range"));

    r.BeginDoc(smallMetrics());
    // A second BeginDoc while recording is refused, and the recording in progress goes on.
    EXPECT_EQ(errorOf([&] { r.BeginDoc(smallMetrics()); }),
              QStringLiteral("TPrintPreview: BeginDoc: Already Printing"));
    // While printing, pages are refused whatever the index, even 0.
    EXPECT_EQ(errorOf([&] { r.GetPage(0); }),
              QStringLiteral("TPrinterPreview.GetPage: Pages cannot be used when printing"));
    r.EndDoc();
    // EndDoc without NewPage leaves exactly one page, so 1 is past the end and -1 is below it.
    EXPECT_EQ(errorOf([&] { r.GetPage(1); }), QStringLiteral("TPrinterCanvas.GetPage: Index is out of Range"));
    EXPECT_EQ(errorOf([&] { r.GetPage(-1); }), QStringLiteral("TPrinterCanvas.GetPage: Index is out of Range"));
}

TEST(PageRecorder, BeginDocDropsEarlierPagesAndPagesHaveThePrintableSize) {
    PageRecorder r;
    r.BeginDoc(smallMetrics());
    r.GetCanvas().rectangle(0, 0, 5, 5);
    // NewPage closes page 0 and opens page 1, and EndDoc keeps the open page, so there are two
    // pages with the rectangle only on the first.
    r.NewPage();
    r.EndDoc();
    ASSERT_EQ(r.PageCount(), 2);
    EXPECT_EQ(r.GetPage(0)->rects().size(), 1u);
    EXPECT_TRUE(r.GetPage(1)->ops().empty());

    // The new BeginDoc drops both earlier pages; the one page of this document is 300 by 400, the
    // printable area, not the 320 by 420 sheet.
    r.BeginDoc(smallMetrics(300, 400));
    r.EndDoc();
    ASSERT_EQ(r.PageCount(), 1);
    EXPECT_TRUE(r.GetPage(0)->ops().empty());
    EXPECT_EQ(r.GetPage(0)->size(), QSize(300, 400));
}

TEST(PageRecorder, TextsAreRecordedWithPositionColourAndCellHeight) {
    installFontSubstitutions();
    PageRecorder r;
    r.BeginDoc(smallMetrics());
    PageCanvas& c = r.GetCanvas();
    // The font is a family, a cell height in pixels, a flag and a colour, and the first text is
    // recorded with all four.
    c.setFont({QStringLiteral("IPAGothic"), 40, false, Qt::red});
    c.textOut(12, 34, QStringLiteral("日"));
    // setFontColor and setFontHeight each change only their part of the current font, so the
    // second text keeps the family and gets black at height 20.
    c.setFontColor(Qt::black);
    c.setFontHeight(20);
    c.textOut(50, 60, QStringLiteral("88"));
    r.EndDoc();

    const auto texts = r.GetPage(0)->texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, QStringLiteral("日"));
    EXPECT_EQ(texts[0].topLeft, QPoint(12, 34));
    EXPECT_EQ(texts[0].font.color, QColor(Qt::red));
    EXPECT_EQ(texts[0].font.cellHeight, 40);
    EXPECT_EQ(texts[1].font.color, QColor(Qt::black));
    EXPECT_EQ(texts[1].font.cellHeight, 20);
    // The recorded width is what pageTextWidth measures for the same family, height and text, so
    // inspection and layout agree.
    EXPECT_EQ(texts[1].width, pageTextWidth(QStringLiteral("IPAGothic"), 20, false, QStringLiteral("88")));
}

TEST(PageRecorder, CellHeightIsTheRequestedHeightWithinAPixel) {
    installFontSubstitutions();
    for (const char* family : {"IPAGothic", "ＭＳ Ｐ明朝", "ＭＳ ゴシック", "DejaVu Sans"}) {
        // Heights 8, 21, 34 and so on up to 1198, across three Japanese families and one other.
        for (int height = 8; height <= 1200; height += 13) {
            const int h = pageTextHeight(QString::fromUtf8(family), height, false);
            // The family and both heights are printed, to show which case drifted by more than one
            // pixel.
            EXPECT_LE(std::abs(h - height), 1) << family << " asked " << height << " got " << h;
        }
    }
    // The worked example's heights come out exact in the Japanese fonts.
    for (int height : {307, 491}) EXPECT_EQ(pageTextHeight(QStringLiteral("IPAGothic"), height, false), height);
}

TEST(PageRecorder, ImagesAreSharedNotCopied) {
    const QImage picture = whiteImage(40, 30);
    PageRecorder r;
    r.BeginDoc(smallMetrics());
    // The target is twice the picture's size each way; the op keeps the target and the unscaled
    // picture.
    r.GetCanvas().stretchDraw(QRect(1, 2, 80, 60), picture);
    r.EndDoc();
    const auto images = r.GetPage(0)->images();
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].target, QRect(1, 2, 80, 60));
    // The same pixel buffer address shows that the recorded op holds the caller's image through
    // Qt's implicit sharing, not a deep copy.
    EXPECT_EQ(images[0].image.constBits(), picture.constBits());
}

TEST(RecordedPage, RectangleReplaysExactlyAtPrinterScale) {
    RecordedPage page(QSize(20, 10));
    PageCanvas c(page);
    c.rectangle(2, 3, 8, 7);  // right and bottom exclusive: pixels 2..7 x 3..6
    // With a blue brush and no pen, the second rectangle is a fill only: pixels 10..11 by 1..2,
    // with the same exclusive right and bottom.
    c.setBrush(QBrush(Qt::blue));
    c.setPen(Qt::NoPen);
    c.rectangle(10, 1, 12, 3);

    // Rendering at the page's own size is 1:1, so each recorded pixel can be checked.
    const QImage img = page.render(QSize(20, 10));
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            QColor want = Qt::white;
            // The first rectangle's outline is one pixel wide, on columns 2 and 7 and rows 3 and
            // 6, and its inside stays white.
            const bool inFrame = x >= 2 && x <= 7 && y >= 3 && y <= 6;
            const bool onEdge = inFrame && (x == 2 || x == 7 || y == 3 || y == 6);
            if (onEdge) want = Qt::black;
            if (x >= 10 && x < 12 && y >= 1 && y < 3) want = Qt::blue;
            ASSERT_EQ(img.pixelColor(x, y), want) << x << "," << y;
        }
    }
}

TEST(RecordedPage, ReplayIgnoresTheTargetCanvasClip) {
    RecordedPage page(QSize(10, 10));
    PageCanvas c(page);
    c.setPen(Qt::NoPen);
    c.setBrush(QBrush(Qt::red));
    c.rectangle(0, 0, 10, 10);

    QImage target = whiteImage(30, 30);
    QPainter p(&target);
    // The clip would hide everything past (5,5), and the translation moves the page to 10..19, so
    // only a replay that drops the clip draws the red square there.
    p.setClipRect(0, 0, 5, 5);
    p.translate(10, 10);
    page.replay(p);
    // The painter gets its clip back for its own drawing.
    EXPECT_TRUE(p.hasClipping());
    p.end();
    // Red at both corners of the translated square, and white just outside it on either side.
    EXPECT_EQ(target.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(19, 19), QColor(Qt::red));
    EXPECT_EQ(target.pixelColor(20, 20), QColor(Qt::white));
    EXPECT_EQ(target.pixelColor(9, 9), QColor(Qt::white));
}

TEST(RecordedPage, StretchedReplayScalesEveryOp) {
    RecordedPage page(QSize(100, 50));
    PageCanvas c(page);
    c.setPen(Qt::NoPen);
    c.setBrush(QBrush(Qt::green));
    // Right and bottom are exclusive, so this covers columns 50..99 of the 100-pixel-wide page.
    c.rectangle(50, 0, 100, 50);  // right half

    // A tenth of the page size each way: columns 50..99 land on 5..9, so column 4 stays white and
    // column 5 is green.
    const QImage img = page.render(QSize(10, 5));
    EXPECT_EQ(img.size(), QSize(10, 5));
    EXPECT_EQ(img.pixelColor(4, 2), QColor(Qt::white));
    EXPECT_EQ(img.pixelColor(5, 2), QColor(Qt::green));
    EXPECT_EQ(img.pixelColor(9, 4), QColor(Qt::green));
}

TEST(RecordedPage, ThinLinesStayVisibleWhenShrunk) {
    RecordedPage page(QSize(1000, 1000));
    PageCanvas c(page);
    c.setBrush(Qt::NoBrush);
    // A one-pixel outline shrunk ten times would be a tenth of a pixel wide; its left edge at
    // column 100 lands on column 10 and must still be solid black there, with the inside white.
    c.rectangle(100, 100, 900, 900);
    const QImage img = page.render(QSize(100, 100));
    EXPECT_EQ(img.pixelColor(10, 50), QColor(Qt::black));
    EXPECT_EQ(img.pixelColor(50, 50), QColor(Qt::white));
}

// A framed picture area with a picture that fills it but for one row at the
// top and the bottom (a 4:3 picture): the frame's top and bottom lines stay
// visible however far the page is shrunk, for saved images (divisors 1 to
// 15) and the preview's zooms.
TEST(RecordedPage, FrameLinesAboveAndBelowAPictureStayVisibleAtEveryScale) {
    const QSize pageSize(4760, 6814);
    const QRect area(302, 373, 4156, 3117);
    // The page is given 600 dpi each way, the resolution the preview below scales from.
    RecordedPage page(pageSize, 600, 600);
    PageCanvas c(page);
    // rectangle takes an exclusive right and bottom, hence left plus width and top plus height.
    c.rectangle(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
    QImage picture(400, 300, QImage::Format_RGB888);
    picture.fill(QColor(200, 0, 0));
    // A QRect made from two points is inclusive, so the picture covers rows top+1 to bottom-1 and
    // leaves only the frame's top row 373 and bottom row 3489 uncovered.
    c.stretchDraw(QRect(QPoint(area.left(), area.top() + 1), QPoint(area.right(), area.bottom() - 1)), picture);

    // Scans the middle column from top to bottom: the first and last non-white rows must be the
    // frame's black lines, and the row halfway between them must be the picture, not black.
    auto check = [&](const QImage& image, const QString& what) {
        const int x = image.width() / 2;
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y) {
            if (image.pixelColor(x, y) == QColor(Qt::white)) continue;
            if (first < 0) first = y;
            last = y;
        }
        ASSERT_GE(first, 0) << what.toStdString();
        EXPECT_EQ(image.pixelColor(x, first), QColor(Qt::black)) << "top line, " << what.toStdString();
        EXPECT_EQ(image.pixelColor(x, last), QColor(Qt::black)) << "bottom line, " << what.toStdString();
        EXPECT_NE(image.pixelColor(x, (first + last) / 2), QColor(Qt::black)) << what.toStdString();
    };
    for (int divisor = 1; divisor <= 15; ++divisor) {
        // QSize division rounds each side; at divisor 15 the page is 317 by 454, so each frame
        // line is a fifteenth of an output row and must still come out black.
        check(page.render(pageSize / divisor), QStringLiteral("divisor %1").arg(divisor));
    }
    // The preview: 600 dpi shown at 96 dpi, zoom 50 % to 300 %.
    for (const int zoom : {50, 73, 100, 150, 217, 300}) {
        // At zoom 100 the scale is 96/600 = 0.16, so the 4760-pixel-wide page is shown 761 pixels
        // wide; at zoom 50 the scale is 0.08.
        const double scale = 96.0 / 600.0 * zoom / 100.0;
        QImage shown(int(pageSize.width() * scale), int(pageSize.height() * scale), QImage::Format_RGB32);
        shown.fill(Qt::white);
        QPainter p(&shown);
        p.scale(scale, scale);
        // Here the page is replayed straight onto a scaled painter rather than through render.
        page.replay(p);
        p.end();
        check(shown, QStringLiteral("zoom %1 %").arg(zoom));
    }
}

TEST(RecordedPage, TextIsDrawnBelowItsTopLeftCorner) {
    installFontSubstitutions();
    RecordedPage page(QSize(200, 200));
    PageCanvas c(page);
    c.setFont({QStringLiteral("IPAGothic"), 80, false, Qt::red});
    // The text's corner is at (50,60) and its cell is 80 pixels high.
    c.textOut(50, 60, QStringLiteral("■"));
    const QImage img = page.render(QSize(200, 200));
    int top = -1, bottom = -1, left = -1;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Strong red with little green counts only well-covered glyph pixels, not the pale
            // antialiased fringe.
            if (img.pixelColor(x, y).red() > 200 && img.pixelColor(x, y).green() < 60) {
                if (top < 0) top = y;
                bottom = y;
                if (left < 0 || x < left) left = x;
            }
        }
    }
    ASSERT_GE(top, 0) << "no red glyph drawn";
    // Every glyph pixel lies in rows 60..139 and from column 50 on, so textOut's point is the
    // cell's top left, not the baseline.
    EXPECT_GE(top, 60);
    EXPECT_LT(bottom, 60 + 80);
    EXPECT_GE(left, 50);
}

TEST(RecordedPage, AnOverprintShowsOnlyItsOwnColour) {
    installFontSubstitutions();
    RecordedPage page(QSize(400, 200));
    PageCanvas c(page);
    c.setFont({QStringLiteral("IPAGothic"), 150, false, Qt::black});
    // Black text, then the same text in red at the same point on top of it.
    c.textOut(10, 10, QStringLiteral("10"));
    c.setFontColor(Qt::red);
    c.textOut(10, 10, QStringLiteral("10"));
    ASSERT_EQ(page.texts().size(), 2u);  // both stay inspectable
    for (double scale : {1.0, 0.3}) {
        // Checked at 1:1 and at 0.3, where the page is 120 by 60.
        const QImage img = page.render(QSize(int(400 * scale), int(200 * scale)));
        int reddish = 0;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                const QColor px = img.pixelColor(x, y);
                // Antialiased red over white keeps red at full strength;
                // any black fringe would pull red down with green and blue.
                EXPECT_GE(px.red(), 200) << scale << " at " << x << "," << y;
                // Pixels with little green are the red glyphs themselves; at least one must exist,
                // so the test cannot pass on a blank image.
                reddish += px.green() < 100;
            }
        }
        EXPECT_GT(reddish, 0) << scale;
    }
}

TEST(RecordedPage, RenderOfAnImpossibleSizeIsNull) {
    RecordedPage page(QSize(10, 10));
    // A zero width gives a null image instead of an empty render.
    EXPECT_TRUE(page.render(QSize(0, 10)).isNull());
    // Rows too long for an image: refused without trying to allocate.
    EXPECT_TRUE(page.render(QSize(100000000, 2)).isNull());
}

TEST(RecordedPage, PrintsOntoAPdfPrinterAtItsResolution) {
    installFontSubstitutions();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // 600 dpi, so the metrics read from the printer are in the same pixels the page is recorded
    // in.
    printer.setResolution(600);
    printer.setOutputFileName(dir.filePath(QStringLiteral("page.pdf")));
    const PrinterPageMetrics m = printerPageMetrics(printer);

    PageRecorder r;
    r.BeginDoc(m);
    PageCanvas& c = r.GetCanvas();
    // A frame 100 pixels in from both sides of the printable width.
    c.rectangle(100, 100, m.PrintableWidth - 100, 2000);
    c.setFont({QStringLiteral("IPAGothic"), 307, false, Qt::red});
    c.textOut(300, 2200, QStringLiteral("日 31"));
    r.EndDoc();
    // The recorded page has the printable area read from this printer.
    EXPECT_EQ(r.GetPage(0)->size(), QSize(m.PrintableWidth, m.PrintableHeight));

    QPainter painter;
    ASSERT_TRUE(painter.begin(&printer));
    // Replayed onto the printer's painter, where the recorded pixels are printer pixels at 600
    // dpi.
    r.GetPage(0)->replay(painter);
    ASSERT_TRUE(painter.end());
    const QByteArray pdf = mekuri::test::readFileBytes(dir.filePath(QStringLiteral("page.pdf")));
    // The test checks only that a PDF file of some size was written, not what it draws.
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 1000);
}

// A large 24-bit picture is drawn in bands of rows onto an image. Inside
// the picture every pixel must be what one drawImage of the whole picture
// gives, across the band edges too, at 1:1 (the image export), shrunk (the
// preview) and enlarged; only the half-covered pixels along the picture's
// outer edge may round the other way.
TEST(RecordedPage, APictureDrawnInBandsEqualsOnePieceInside) {
    // The picture is larger than its target, so even at scale 1 it is drawn shrunk.
    const QImage picture = test::noisePicture(1500, 1000, 7);
    const QRect target(113, 207, 1200, 777);
    RecordedPage page(QSize(2000, 2000));
    // The image op is appended directly instead of through a canvas.
    page.append(PageImageOp{target, picture});
    for (const double scale : {1.0, 0.5, 0.37, 2.5}) {
        SCOPED_TRACE(scale);
        // At 0.37 the output is 740 by 740; at 2.5 it is 5000 by 5000.
        const QSize size(int(2000 * scale), int(2000 * scale));
        const QImage banded = page.render(size);
        QImage whole(size, QImage::Format_RGB888);
        whole.fill(Qt::white);
        {
            QPainter p(&whole);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.scale(size.width() / 2000.0, size.height() / 2000.0);
            // The reference draws the whole picture in one drawImage with smooth scaling, on a
            // white image of the same size and scale.
            p.drawImage(QRectF(target), picture.convertToFormat(QImage::Format_RGB32));
        }
        ASSERT_EQ(banded.size(), whole.size());
        const QRectF onImage(target.x() * scale, target.y() * scale, target.width() * scale, target.height() * scale);
        // At 0.37 the target maps to x 41.81 with width 444, so the aligned rect spans columns
        // 41..485 and inside is 42..484; the ring between the two may differ.
        const QRect inside = onImage.toAlignedRect().adjusted(1, 1, -1, -1);
        const QRect edge = onImage.toAlignedRect();
        int differingInside = 0, differingOutside = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                // A differing pixel in the one-pixel ring on the aligned rect's border is
                // tolerated; a differing pixel anywhere else is counted.
                if (banded.pixel(x, y) == whole.pixel(x, y)) continue;
                if (inside.contains(x, y)) ++differingInside;
                else if (!edge.contains(x, y)) ++differingOutside;
            }
        }
        EXPECT_EQ(differingInside, 0);
        EXPECT_EQ(differingOutside, 0);
    }
}

// A band drawn apart is exactly those rows of the whole image: at 1:1 (the
// image export at divisor 1), shrunk by odd factors, and for a page lower
// than one band; the last band holds what is left.
TEST(RecordedPage, BandsDrawnApartAreExactlyTheRowsOfTheWholeImage) {
    const RecordedPage page = test::bandPage();
    for (const QSize size : {QSize(1300, 1700), QSize(650, 850), QSize(481, 629), QSize(1300, 100)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        const QImage whole = page.render(size);
        ASSERT_EQ(whole.size(), size);
        std::set<QRgb> colours;
        for (int y = 0; y < size.height(); y += 7) {
            for (int x = 0; x < size.width(); x += 7) colours.insert(whole.pixel(x, y));
        }
        // Sampling every seventh pixel, more than 100 distinct colours shows the page is not
        // blank, so equal bands mean something.
        EXPECT_GT(colours.size(), 100u) << "the picture and the text are drawn";
        // Bands of kPageBandRows rows are taken from the top; the last one holds only what is
        // left, and a page lower than one band is a single short band.
        for (int top = 0; top < size.height(); top += kPageBandRows) {
            const int rows = std::min(kPageBandRows, size.height() - top);
            QImage band(size.width(), rows, QImage::Format_RGB888);
            band.fill(Qt::green);  // renderRows starts from white itself
            // renderRows draws rows top..top+rows-1 of the page, as rendered at the full size,
            // into the band.
            page.renderRows(band, size, top);
            EXPECT_TRUE(band == whole.copy(0, top, size.width(), rows)) << "band at row " << top;
        }
    }
}

TEST(RecordedPage, RenderOnAPoolThreadDrawsInPlaceAndGivesTheSameImage) {
    const RecordedPage page = test::bandPage();
    const QSize size(650, 850);
    const QImage fromHere = page.render(size);
    QImage onPoolThread;
    // The same page rendered on a thread of the global pool must give a pixel-equal image.
    test::onGlobalPoolThread([&] { onPoolThread = page.render(size); });
    EXPECT_TRUE(onPoolThread == fromHere);
}
