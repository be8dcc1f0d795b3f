// The program on a high-density screen. CTest runs this file once at the
// screen's own factor and again under QT_SCALE_FACTOR 1.25, 1.5 and 2: the
// windows keep their logical 96-dpi layout, are drawn with the screen's
// device pixels, store logical geometry, and the preview keeps physical size.
#include "app/tf_main.h"

#include "app/tf_print.h"

#include "mycal/tf_prev.h"
#include "platform/month_calendar.h"
#include "platform/printer.h"
#include "scripted_dialogs.h"
#include "settings/ini_file.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

#include <cmath>
#include <memory>

namespace mekuri {
namespace {

using test::ScriptedDialogs;
using test::TempProgramDir;

// The factor this process runs at (QT_SCALE_FACTOR, else 1).
qreal expectedFactor() {
    bool ok = false;
    const double f = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && f > 0 ? f : 1.0;
}

// True when inner lies wholly inside the window's client area.
::testing::AssertionResult wholeInside(const QWidget* window, const QWidget* inner) {
    const QRect r(inner->mapTo(window, QPoint(0, 0)), inner->size());
    if (window->rect().contains(r)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << inner->metaObject()->className() << " at " << r.x() << "," << r.y() << " "
                                         << r.width() << "x" << r.height() << " outside " << window->width() << "x"
                                         << window->height();
}

TEST(HighDpi, MainWindowKeepsItsLogicalLayoutAndIsDrawnAtTheScreenFactor) {
    TempProgramDir dir;
    dir.installAllShipped();
    ScriptedDialogs dialogs;
    const QByteArray stored = QByteArrayLiteral("[Form]\r\nSTATE=0\r\nLEFT=40\r\nTOP=50\r\nWIDTH=253\r\nHEIGHT=306\r\n\r\n"
                                                "[MENU]\r\n0=1\r\n\r\n");
    dir.write(QStringLiteral("mkri.ini"), stored);
    const qreal factor = expectedFactor();
    {
        TF_MAIN w(AppPaths::fromFolder(dir.dir()));
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        EXPECT_DOUBLE_EQ(w.devicePixelRatioF(), factor);
        EXPECT_EQ(w.outerBounds(), QRect(40, 50, 253, 306)) << "geometry is in logical pixels";
        EXPECT_EQ(w.logicalDpiX(), 96);

        // Drawn with the screen's pixels, not drawn small and stretched.
        const QPixmap shot = w.grab();
        EXPECT_EQ(shot.size(), (QSizeF(w.size()) * factor).toSize());
        EXPECT_DOUBLE_EQ(shot.devicePixelRatio(), factor);

        // Nothing clipped: the tool bar, the calendar and the status line lie
        // inside the window at their full size, and the calendar shows a
        // whole month.
        EXPECT_TRUE(wholeInside(&w, w.ToolBar1()));
        EXPECT_TRUE(wholeInside(&w, w.MonthCalendar1()));
        EXPECT_TRUE(wholeInside(&w, w.StatusBar1()));
        const auto* panel = w.StatusBar1()->findChild<QLabel*>(QStringLiteral("StatusBar1_Panel0"));
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(wholeInside(&w, panel));
        EXPECT_GE(panel->contentsRect().height(), panel->fontMetrics().height()) << "the status text is cut";
        EXPECT_GE(w.ToolBar1()->height(), w.ToolBar1()->minimumSizeHint().height());
        EXPECT_GE(w.MonthCalendar1()->visibleMonthCount(), 1);
        EXPECT_GE(w.MonthCalendar1()->width(), w.MonthCalendar1()->monthBlockSize().width());
        EXPECT_GE(w.MonthCalendar1()->height(), w.MonthCalendar1()->monthBlockSize().height());

        // Printed as shown, the client area covers its logical size on the paper
        // (600 dpi: 600/96 printer pixels a logical pixel) on every screen.
        QImage paper(2000, 2400, QImage::Format_RGB32);
        paper.setDotsPerMeterX(qRound(600 / 0.0254));
        paper.setDotsPerMeterY(qRound(600 / 0.0254));
        paper.fill(Qt::white);
        // The grab's own size and pixel ratio, in one colour to find its edges.
        QImage grabbed = shot.toImage();
        grabbed.fill(Qt::blue);
        {
            QPainter p(&paper);
            drawWindowImage(p, grabbed);
        }
        const QPoint lastPrinted(w.width() * 600 / 96 - 1, w.height() * 600 / 96 - 1);
        EXPECT_EQ(paper.pixelColor(lastPrinted), QColor(Qt::blue)) << "the window image ends early";
        EXPECT_EQ(paper.pixelColor(lastPrinted + QPoint(2, 0)), QColor(Qt::white)) << "printed too wide";
        EXPECT_EQ(paper.pixelColor(lastPrinted + QPoint(0, 2)), QColor(Qt::white)) << "printed too high";
        w.close();
    }
    EXPECT_TRUE(dialogs.messages.empty());
    EXPECT_EQ(dir.read(QStringLiteral("mkri.ini")), stored) << "the close writes the logical geometry it applied";
}

TEST(HighDpi, PreviewSheetAtOneToOneHasThePagesPhysicalSize) {
    resetPrinterForTesting();
    TempProgramDir dir;
    ScriptedDialogs dialogs;
    PageInputs base;
    base.displayedDate = QDate(2019, 5, 15);
    base.pictureShown = false;
    TF_PREV w(AppPaths::fromFolder(dir.dir()), base, nullptr);
    w.prepare();
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    w.FRatio = 1.0;
    w.Display();
    QApplication::processEvents();

    // At 100 % an inch of paper is 96 logical pixels, whatever the factor:
    // the desktop's own scaling makes that an inch on the glass.
    const PrinterPageMetrics m = w.pageMetrics();
    ASSERT_GT(m.PixelsPerInchX, 0);
    EXPECT_EQ(w.Image1->logicalDpiX(), 96);
    const double inches = double(m.PaperWidth + 150) / m.PixelsPerInchX;  // the sheet with its shadow border
    EXPECT_EQ(w.Image1->width(), int(std::lround(inches * 96)));

    // The sheet is drawn at the device's pixels.
    const QRect part(0, 0, 200, 120);
    const QImage img = w.Image1->renderPart(part, w.Image1->devicePixelRatioF());
    EXPECT_EQ(img.size(), (QSizeF(part.size()) * expectedFactor()).toSize());
    resetPrinterForTesting();
}

}  // namespace
}  // namespace mekuri
