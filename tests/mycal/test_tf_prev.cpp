// The preview window: opening defaults and clamping, zoom without rebuild,
// the wheel, the settings written on every close (and not after a failed
// opening), printing, and the screen image geometry.
#include "mycal/tf_prev.h"

#include "../app/scripted_dialogs.h"
#include "platform/command_guard.h"
#include "platform/fonts.h"
#include "platform/printer.h"
#include "settings/ini_file.h"
#include "support/full_disk.h"
#include "support/test_support.h"

#include "support/when_modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QDir>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTest>
#include <QtTest/qtestspontaneevent.h>
#include <QWheelEvent>

#include <algorithm>
#include <cstdlib>
#include <functional>

using namespace mekuri;
using namespace mekuri::test;

namespace {

// Fixture for the preview window: a temporary program folder, page inputs for May 2019 with one
// anniversary on 2019/05/03 shown in blue, and scripted dialogs.
class PreviewTest : public ::testing::Test {
protected:
    // Printer state is reset both here and in the destructor, so copies or orientation changed by
    // one test never carry into another.
    PreviewTest() {
        installFontSubstitutions();  // as the program does at start
        resetPrinterForTesting();
        base.displayedDate = QDate(2019, 5, 15);
        base.pictureShown = false;
        base.anniversaries = {QStringLiteral("2019/05/03")};
        base.anniversaryColor = QColor(0, 0, 255);
    }
    ~PreviewTest() override { resetPrinterForTesting(); }
    AppPaths paths() const { return AppPaths::fromFolder(dir.dir()); }
    QString iniPath() const { return dir.path(QStringLiteral("mkri.ini")); }
    void writeIni(const QString& text) { dir.write(QStringLiteral("mkri.ini"), cp932(text)); }
    IniFile ini() const { return IniFile::loadOrEmpty(iniPath()); }
    // prepare reads the settings and builds the first page, without showing the window modally.
    std::unique_ptr<TF_PREV> prepared() {
        auto w = std::make_unique<TF_PREV>(paths(), base, nullptr);
        w->prepare();
        return w;
    }

    TempProgramDir dir;
    PageInputs base;
    ScriptedDialogs dialogs;
};

// FRatio 0.5 shows as 50% and puts the slider at 50, because the slider counts in percent.
TEST_F(PreviewTest, DefaultsWithoutStoredSettings) {
    auto w = prepared();
    EXPECT_EQ(w->UD_FONT_SIZE->value(), 13);
    EXPECT_EQ(w->UD_LEFT->value(), 17);
    EXPECT_EQ(w->UD_TOP->value(), 20);
    EXPECT_EQ(w->UD_GYOKAN->value(), 4);
    EXPECT_EQ(w->UD_HIRITU->value(), 100);
    EXPECT_EQ(w->UD_MOJIKAN->value(), 27);
    EXPECT_EQ(w->CBO_FONT->currentText(), QStringLiteral("IPAPMincho")) << "the Mincho of ＭＳ Ｐ明朝";
    EXPECT_EQ(w->pos(), QPoint(24, 24));
    EXPECT_EQ(w->size(), QSize(1083, 650));
    EXPECT_DOUBLE_EQ(w->FRatio, 0.5);
    EXPECT_EQ(w->LBL_HIRITU->text(), QStringLiteral("50%"));
    EXPECT_EQ(w->TrackBar1->value(), 50);
    EXPECT_EQ(w->FPageNumber, 1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("印刷プレビュー"));
    // Image1 is sized from the page metrics, the zoom ratio and the widget's logical dpi, through
    // the same function the size test at the end checks.
    EXPECT_EQ(w->Image1->size(), screenImageSize(w->pageMetrics(), 0.5, w->logicalDpiX(), w->logicalDpiY()));
    EXPECT_EQ(w->PrintPreview1.PageCount(), 1);
    // Opening on its own must leave no settings file behind.
    EXPECT_FALSE(dir.exists(QStringLiteral("mkri.ini"))) << "opening writes nothing";
    // Setting MEKURI_PREVIEW_PNG to a path saves a screenshot of the shown window there, so the
    // layout can be checked by eye.
    if (qEnvironmentVariableIsSet("MEKURI_PREVIEW_PNG")) {
        w->show();
        QApplication::processEvents();
        w->grab().save(qEnvironmentVariable("MEKURI_PREVIEW_PNG"));
    }
}

// Each number box is checked for its limits and tool tip, and failures name the box by its object
// name.
TEST_F(PreviewTest, ControlsHaveTheirRangesAndHints) {
    auto w = prepared();
    const struct {
        NumberBox* box;
        int min, max;
        const char16_t* hint;
    } cases[] = {
        {w->UD_HIRITU, 50, 100, u"画像の比率 50-100%"}, {w->UD_LEFT, 4, 30, u"枠に対する左余白(mm)"},
        {w->UD_TOP, 4, 35, u"枠に対する上余白(mm)"},     {w->UD_FONT_SIZE, 1, 999, u"文字サイズ"},
        {w->UD_MOJIKAN, 0, 999, u"文字間"},              {w->UD_GYOKAN, 0, 999, u"行間"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.box->minimum(), c.min) << c.box->objectName().toStdString();
        EXPECT_EQ(c.box->maximum(), c.max) << c.box->objectName().toStdString();
        EXPECT_EQ(c.box->toolTip(), QString::fromUtf16(c.hint));
    }
    EXPECT_EQ(w->TrackBar1->minimum(), 50);
    EXPECT_EQ(w->TrackBar1->maximum(), 300);
    EXPECT_EQ(w->TrackBar1->pageStep(), 10);
    EXPECT_EQ(w->TOOL_PRNSET->text(), QStringLiteral("設定"));
    EXPECT_EQ(w->POP_SC->text(), QStringLiteral("スクロール"));
    EXPECT_EQ(w->POP_CLOSE->text(), QStringLiteral("閉じる"));
    // The font list must come sorted and hold no family whose name starts with '@'.
    QStringList fonts;
    for (int i = 0; i < w->CBO_FONT->count(); ++i) fonts.append(w->CBO_FONT->itemText(i));
    QStringList sorted = fonts;
    sorted.sort();
    EXPECT_EQ(fonts, sorted);
    for (const QString& f : fonts) EXPECT_FALSE(f.startsWith(u'@'));
}

// Every stored value lies outside its box's range and is clamped to the nearer end: Size 0 becomes
// 1, Left 99 becomes 30, Top 1 becomes 4, Hiritu 10 becomes 50, Gyokan -5 becomes 0 and Mojikan
// 1000 becomes 999. ZOOM_Hi 1.5 lies within the slider's 50..300 percent and is taken as it is.
TEST_F(PreviewTest, StoredValuesAreLimitedToTheirRanges) {
    writeIni(QStringLiteral("[Font]\r\nName=100000\r\nSize=0\r\n[YOHAKU]\r\nLeft=99\r\nTop=1\r\n"
                            "[SETTEI]\r\nHiritu=10\r\nGyokan=-5\r\nMojikan=1000\r\nZOOM_Hi=1.5\r\n"));
    auto w = prepared();
    EXPECT_EQ(w->CBO_FONT->currentIndex(), 0) << "an index beyond the list selects the first family";
    EXPECT_EQ(w->UD_FONT_SIZE->value(), 1);
    EXPECT_EQ(w->UD_LEFT->value(), 30);
    EXPECT_EQ(w->UD_TOP->value(), 4);
    EXPECT_EQ(w->UD_HIRITU->value(), 50);
    EXPECT_EQ(w->UD_GYOKAN->value(), 0);
    EXPECT_EQ(w->UD_MOJIKAN->value(), 999);
    EXPECT_EQ(w->LBL_HIRITU->text(), QStringLiteral("150%"));
    EXPECT_EQ(w->TrackBar1->value(), 150);
}

// The stored position points away from IPAGothic (1 if IPAGothic is first, else 0), so only
// FaceName can select it. The second file holds only a position, as older files do.
TEST_F(PreviewTest, StoredFontIsFoundByItsNameBeforeItsPosition) {
    const QStringList families = printerFontFamilies();
    const int gothic = int(families.indexOf(QStringLiteral("IPAGothic")));
    ASSERT_GE(gothic, 0);
    writeIni(QStringLiteral("[Font]\r\nName=%1\r\nFaceName=IPAGothic\r\n").arg(gothic == 0 ? 1 : 0));
    EXPECT_EQ(prepared()->CBO_FONT->currentText(), QStringLiteral("IPAGothic"));
    writeIni(QStringLiteral("[Font]\r\nName=%1\r\n").arg(gothic));
    EXPECT_EQ(prepared()->CBO_FONT->currentText(), QStringLiteral("IPAGothic")) << "an older file: the position";
}

// The set-up dialog's printer list, properties button and copies box are found through the object
// names QPrintDialog gives those children.
TEST_F(PreviewTest, PrinterSetUpOffersPrinterPaperOrientationAndCopies) {
    auto w = prepared();
    const auto page = w->currentPage();
    struct Seen {
        QString title;
        QStringList buttons;
        bool printers = false, copies = false, properties = false;
    } seen;
    // Records what the dialog offers and hands back the copies box, so the confirming run can set
    // it. Both modal scripts use it.
    auto look = [&](QPrintDialog& d) {
        seen.title = d.windowTitle();
        for (QPushButton* b : d.findChildren<QPushButton*>()) seen.buttons.append(b->text());
        seen.printers = d.findChild<QComboBox*>(QStringLiteral("printers")) != nullptr;
        seen.properties = d.findChild<QPushButton*>(QStringLiteral("properties")) != nullptr;
        auto* copies = d.findChild<QSpinBox*>(QStringLiteral("copies"));
        seen.copies = copies != nullptr;
        return copies;
    };
    whenModal<QPrintDialog>([&](QPrintDialog& d) {
        look(d);
        d.reject();
    });
    w->TOOL_PRNSETClick();
    EXPECT_EQ(seen.title, QStringLiteral("プリンタの設定"));
    EXPECT_TRUE(seen.printers);
    EXPECT_TRUE(seen.properties) << "paper and orientation";
    EXPECT_TRUE(seen.copies);
    EXPECT_TRUE(seen.buttons.contains(QStringLiteral("OK"))) << seen.buttons.join(u',').toStdString();
    // currentPage is compared as a pointer, so any rebuild shows even if it draws the same
    // content.
    EXPECT_EQ(w->currentPage(), page) << "cancelled: the page is not rebuilt";

    // Confirmed: the copies stay with the printer and the page follows the sheet.
    const QString previousFolder = QDir::currentPath();
    QDir::setCurrent(dir.dir());  // where the dialog proposes its PDF file
    whenModal<QPrintDialog>([&](QPrintDialog& d) {
        if (QSpinBox* copies = look(d)) copies->setValue(3);
        d.accept();
    });
    w->TOOL_PRNSETClick();
    // Restored straight after the accepting run, so later tests keep their working folder.
    QDir::setCurrent(previousFolder);
    // The copy count set in the dialog stays on the shared printer, and accepting the dialog
    // rebuilds the page.
    EXPECT_EQ(currentPrinter().copyCount(), 3);
    EXPECT_NE(w->currentPage(), page);
}

// A face name found exactly in the list wins. Otherwise a stored position is used if it lies
// inside the list, and 0 if it does not. With nothing usable stored, the default family's position
// is taken, else 0. An empty list gives -1.
TEST(PreviewFontChoice, TheStoredKeysSelectAPosition) {
    const QStringList families{QStringLiteral("C059"), QStringLiteral("DejaVu Sans"), QStringLiteral("IPAPMincho")};
    const QString mincho = QStringLiteral("IPAPMincho");
    // Sets a position only when one is given, like a file that may lack the Name key.
    auto stored = [](std::optional<int> name, std::optional<QString> face) {
        PreviewSettings s;
        s.fontIndexStored = name.has_value();
        s.fontIndex = name.value_or(0);
        s.fontFace = face;
        return s;
    };
    const struct {
        const char* name;
        PreviewSettings s;
        QString defaultFamily;
        int expected;
    } cases[] = {
        {"nothing stored: the Mincho", stored({}, {}), mincho, 2},
        {"nothing stored, no Mincho installed: the first", stored({}, {}), QString(), 0},
        {"a listed name wins over the position", stored(0, QStringLiteral("DejaVu Sans")), mincho, 1},
        {"a name no longer installed: the position", stored(0, QStringLiteral("Gone")), mincho, 0},
        {"only a name no longer installed: the Mincho", stored({}, QStringLiteral("Gone")), mincho, 2},
        {"an older file: the position", stored(1, {}), mincho, 1},
        {"a position beyond the list: the first", stored(3, {}), mincho, 0},
        {"a negative position: the first", stored(-1, {}), mincho, 0},
        {"names are compared exactly", stored(0, QStringLiteral("dejavu sans")), mincho, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(chooseFontIndex(families, c.s, c.defaultFamily), c.expected) << c.name;
    EXPECT_EQ(chooseFontIndex({}, stored({}, {}), mincho), -1);
}

// Adding a family and re-sorting shifts positions: "AAA New" sorts first and moves every family
// down one place. Each choice written and read back must still find the same family by its face
// name.
TEST(PreviewFontChoice, InstallingAFamilyLeavesAStoredChoiceUnchanged) {
    const QStringList before{QStringLiteral("C059"), QStringLiteral("DejaVu Sans"), QStringLiteral("IPAPMincho")};
    for (const QString& added : {QStringLiteral("AAA New"), QStringLiteral("D050000L"), QStringLiteral("Zzz")}) {
        QStringList after = before;
        after.append(added);
        after.sort();
        for (const QString& chosen : before) {
            // What the preview writes at close for the choice, read back.
            PreviewSettings written;
            written.fontIndexStored = true;
            written.fontIndex = int(before.indexOf(chosen));
            written.fontFace = chosen;
            IniFile ini;
            writePreviewSettings(ini, written);
            const int index = chooseFontIndex(after, readPreviewSettings(ini), QStringLiteral("IPAPMincho"));
            ASSERT_GE(index, 0);
            EXPECT_EQ(after[index], chosen) << "added " << added.toStdString();
        }
    }
}

// Shows the ratio as a percent with at most six significant digits and no trailing zeros:
// 0.123456789 gives 12.3457% and 1.0000001 gives 100%.
TEST_F(PreviewTest, ZoomLabelText) {
    const struct {
        double ratio;
        const char* text;
    } cases[] = {{0.5, "50%"}, {1.5, "150%"}, {0.73, "73%"}, {3.0, "300%"},
                 {1.23456, "123.456%"}, {0.123456789, "12.3457%"}, {1.0000001, "100%"}};
    for (const auto& c : cases) EXPECT_EQ(zoomLabelText(c.ratio), QString::fromLatin1(c.text)) << c.ratio;
}

// Zoom mode enables the slider. Moving it to 73 sets FRatio to 0.73 and resizes Image1, while the
// recorded page stays the same object. Scroll mode disables the slider again.
TEST_F(PreviewTest, SliderZoomsWithoutRebuildingThePage) {
    auto w = prepared();
    const auto page = w->currentPage();
    w->TOOL_ZOOMClick();
    EXPECT_TRUE(w->TrackBar1->isEnabled());
    EXPECT_TRUE(w->POP_ZOOM->isChecked());
    EXPECT_TRUE(w->TOOL_ZOOM->isChecked());
    w->TrackBar1->setValue(73);
    EXPECT_DOUBLE_EQ(w->FRatio, 0.73);
    EXPECT_EQ(w->LBL_HIRITU->text(), QStringLiteral("73%"));
    EXPECT_EQ(w->currentPage(), page) << "zoom replays the recorded page";
    EXPECT_EQ(w->Image1->size(), screenImageSize(w->pageMetrics(), 0.73, w->logicalDpiX(), w->logicalDpiY()));
    w->TOOL_SCClick();
    EXPECT_FALSE(w->TrackBar1->isEnabled());
    EXPECT_TRUE(w->POP_SC->isChecked());
}

// Text typed into a box is not applied on its own. The arrow step on the font size rebuilds the
// page, and that rebuild also takes the typed top margin of 30 while the font size goes from 13 to
// 14.
TEST_F(PreviewTest, TypedValueIsTakenUpAtTheNextRebuild) {
    auto w = prepared();
    const auto page = w->currentPage();
    w->UD_TOP->findChild<QLineEdit*>()->selectAll();
    w->UD_TOP->findChild<QLineEdit*>()->insert(QStringLiteral("30"));
    EXPECT_EQ(w->currentPage(), page) << "typing alone redraws nothing";
    w->UD_FONT_SIZE->stepBy(1);  // an arrow click
    ASSERT_NE(w->currentPage(), page);
    EXPECT_EQ(w->pageInputs().topMargin, 30);
    EXPECT_EQ(w->pageInputs().fontSize, 14);
    const PrinterPageMetrics m = w->pageMetrics();
    const auto rects = w->currentPage()->rects();
    ASSERT_FALSE(rects.empty());
    // Page coordinates start at the printable area, so the frame's top is the 30 mm margin in
    // printer pixels minus OffsetY.
    EXPECT_EQ(rects.front().rect.top(), mmToPixels(30, m.PixelsPerInchY) - m.OffsetY) << "the frame moved down";
}

// The frame spans the paper width minus the 17 mm margin on each side. After the shared printer is
// switched to landscape, UD_Click rebuilds the page and the frame follows the wider paper.
TEST_F(PreviewTest, LandscapeWidensThePictureAreaAtTheNextBuild) {
    auto w = prepared();
    const PrinterPageMetrics portrait = w->pageMetrics();
    const int L = mmToPixels(17, portrait.PixelsPerInchX);
    ASSERT_EQ(w->currentPage()->rects().front().rect.width(), portrait.PaperWidth - 2 * L);
    ASSERT_TRUE(setPrinterOrientation(QPageLayout::Landscape));
    w->UD_Click();
    const PrinterPageMetrics landscape = w->pageMetrics();
    EXPECT_GT(landscape.PaperWidth, portrait.PaperWidth);
    EXPECT_EQ(w->currentPage()->rects().front().rect.width(), landscape.PaperWidth - 2 * L);
}

TEST_F(PreviewTest, WheelScrollsInScrollModeOnly) {
    // At 300% zoom the sheet is far taller than the view, so the scroll bar has room to move.
    writeIni(QStringLiteral("[SETTEI]\r\nZOOM_Hi=3\r\n"));
    auto w = prepared();
    w->show();
    QApplication::processEvents();
    QScrollBar* bar = w->ScrollBox1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 200);
    // Sends one wheel event of the given delta to the viewport. -120 is one notch toward the user.
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(10, 10), w->ScrollBox1->viewport()->mapToGlobal(QPointF(10, 10)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w->ScrollBox1->viewport(), &e);
    };
    // Two notches down move 2 x 60 = 120 pixels and one notch up comes back to 60. The zoom stays
    // at 300%, so the wheel scrolls and does not zoom.
    wheel(-120);
    wheel(-120);
    EXPECT_EQ(bar->value(), 120) << "60 pixels a notch toward the user";
    wheel(120);
    EXPECT_EQ(bar->value(), 60);
    EXPECT_EQ(w->LBL_HIRITU->text(), QStringLiteral("300%"));
    // After switching to zoom mode the wheel does nothing, and the bar stays at 60.
    w->TOOL_ZOOMClick();
    wheel(-120);
    EXPECT_EQ(bar->value(), 60) << "zoom mode ignores the wheel";
    w->hide();
}

TEST_F(PreviewTest, WheelOverTheToolBarChangesAControlOnlyWhileItHasTheFocus) {
    writeIni(QStringLiteral("[SETTEI]\r\nZOOM_Hi=3\r\n"));
    auto w = prepared();
    w->show();
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    QScrollBar* bar = w->ScrollBox1->verticalScrollBar();
    // The bar starts at 300, so a scroll in either direction would show.
    bar->setValue(300);
    // As the window system delivers it: to the widget under the pointer,
    // passed on to its parents while nobody takes it.
    auto wheel = [&](QWidget* under, int notches) {
        for (int i = 0; i < std::abs(notches); ++i) {
            QWheelEvent e(QPointF(5, 5), under->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, notches > 0 ? 120 : -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
            // Qt hands out the focus on a wheel only for spontaneous events, so this flag is what
            // lets the test see whether the wheel takes the focus.
            QSpontaneKeyEvent::setSpontaneous(&e);
            QApplication::sendEvent(under, &e);
        }
    };
    QWidget* sizeText = w->UD_FONT_SIZE;
    ASSERT_NE(sizeText, nullptr);
    // With the focus on the sheet, none of the tool bar's controls has it.
    w->ScrollBox1->viewport()->setFocus();
    const auto page = w->currentPage();
    const int font = w->CBO_FONT->currentIndex();

    // Three notches each over the size box, the font list, the tool bar itself and the zoom label.
    // None of them may change a value, rebuild the page, take the focus or move the sheet's scroll
    // bar.
    wheel(sizeText, 3);
    wheel(w->CBO_FONT, -3);
    wheel(w->ToolBar1, -3);
    wheel(w->LBL_HIRITU, -3);
    EXPECT_EQ(w->UD_FONT_SIZE->value(), 13);
    EXPECT_EQ(w->CBO_FONT->currentIndex(), font);
    EXPECT_EQ(w->currentPage(), page) << "the page is not rebuilt";
    EXPECT_FALSE(w->UD_FONT_SIZE->hasFocus()) << "the wheel does not take the focus";
    EXPECT_EQ(bar->value(), 300) << "the tool bar does not scroll the sheet";

    // One notch down over the sheet scrolls 60 pixels, from 300 to 360.
    wheel(w->ScrollBox1->viewport(), -1);
    EXPECT_EQ(bar->value(), 360) << "over the sheet the wheel scrolls";

    // Once the size box holds the focus, three notches up step it from 13 to 16 like its arrows
    // and rebuild the page, while the bar stays at 360.
    w->UD_FONT_SIZE->setFocus();
    ASSERT_TRUE(w->UD_FONT_SIZE->hasFocus());
    wheel(sizeText, 3);
    EXPECT_EQ(w->UD_FONT_SIZE->value(), 16) << "with the focus the box steps like its arrows";
    EXPECT_NE(w->currentPage(), page) << "and the page follows";
    EXPECT_EQ(bar->value(), 360);
    w->hide();
}

// Both ways of closing must write every setting. Size 50 comes back unchanged and Left 25 was set
// with the arrows. Top, Mojikan and Hiritu keep their defaults of 20, 27 and 100. Gyokan 7 was
// only typed. ZOOM_Hi 1.2 comes from slider position 120, and the left edge 40 and the size 1083 x
// 650 are stored too.
TEST_F(PreviewTest, EveryCloseWritesTheSettingsBack) {
    const struct {
        const char* name;
        std::function<void(TF_PREV&)> close;
    } cases[] = {
        {"POP_CLOSE", [](TF_PREV& w) { w.POP_CLOSE->trigger(); }},
        {"close box", [](TF_PREV& w) { w.close(); }},
    };
    for (const auto& c : cases) {
        // Rewritten at the start of each case, so the second case does not read what the first one
        // wrote.
        writeIni(QStringLiteral("[Font]\r\nSize=50\r\n"));
        whenModal<TF_PREV>([&](TF_PREV& w) {
            w.UD_LEFT->setValue(25);
            w.UD_GYOKAN->findChild<QLineEdit*>()->selectAll();
            w.UD_GYOKAN->findChild<QLineEdit*>()->insert(QStringLiteral("7"));  // typed, no arrow
            w.TrackBar1->setValue(120);
            w.move(40, 30);
            c.close(w);
        });
        // openPreview runs the window modally and the script closes it from inside. The file is
        // read only after that.
        TF_PREV::openPreview(nullptr, paths(), base);
        const IniFile s = ini();
        EXPECT_EQ(s.readInteger(QStringLiteral("Font"), QStringLiteral("Size"), 0), 50) << c.name;
        EXPECT_EQ(s.readInteger(QStringLiteral("YOHAKU"), QStringLiteral("Left"), 0), 25) << c.name;
        EXPECT_EQ(s.readInteger(QStringLiteral("YOHAKU"), QStringLiteral("Top"), 0), 20) << c.name;
        EXPECT_EQ(s.readInteger(QStringLiteral("SETTEI"), QStringLiteral("Gyokan"), 0), 7) << c.name;
        EXPECT_EQ(s.readInteger(QStringLiteral("SETTEI"), QStringLiteral("Mojikan"), 0), 27) << c.name;
        EXPECT_EQ(s.readInteger(QStringLiteral("SETTEI"), QStringLiteral("Hiritu"), 0), 100) << c.name;
        EXPECT_EQ(s.readInteger(QStringLiteral("Font"), QStringLiteral("Name"), -1),
                  printerFontFamilies().indexOf(QStringLiteral("IPAPMincho")))
            << c.name;
        EXPECT_EQ(s.readString(QStringLiteral("Font"), QStringLiteral("FaceName"), QString()),
                  QStringLiteral("IPAPMincho"))
            << c.name;
        EXPECT_DOUBLE_EQ(s.readFloat(QStringLiteral("SETTEI"), QStringLiteral("ZOOM_Hi"), 0), 1.2) << c.name;
        EXPECT_EQ(s.readInteger(QStringLiteral("SETTEI"), QStringLiteral("Modal_L"), 0), 40) << c.name;
        EXPECT_EQ(s.readInteger(QStringLiteral("SETTEI"), QStringLiteral("Modal_W"), 0), 1083) << c.name;
        EXPECT_EQ(s.readInteger(QStringLiteral("SETTEI"), QStringLiteral("Modal_H"), 0), 650) << c.name;
    }
}

// The anniversary text holds no date, so the first page build throws. The settings file must stay
// byte for byte as it was, Left=99 included, instead of being rewritten with the clamped 30.
TEST_F(PreviewTest, FailedOpeningWritesNothing) {
    const QByteArray stored = cp932(QStringLiteral("[YOHAKU]\r\nLeft=99\r\n"));
    dir.write(QStringLiteral("mkri.ini"), stored);
    base.anniversaries = {QStringLiteral("いつか")};  // no date: the first build fails
    EXPECT_ANY_THROW(TF_PREV::openPreview(nullptr, paths(), base));
    EXPECT_EQ(dir.read(QStringLiteral("mkri.ini")), stored);
}

TEST_F(PreviewTest, UnreadableSettingsFileStopsTheOpening) {
    // A folder with the settings file's name exists but cannot be read as a file, and prepare must
    // throw instead of carrying on.
    QDir().mkdir(iniPath());  // exists, cannot be read as a file
    auto w = std::make_unique<TF_PREV>(paths(), base, nullptr);
    EXPECT_ANY_THROW(w->prepare());
}

// Answering No to the question ends the command before any job starts: the question is asked, and
// no file prompt appears. Answering Yes prints through the PDF printer to the file given, under
// the job name カレンダー印刷.
TEST_F(PreviewTest, PrintAsksFirstAndNoPrintsNothing) {
    auto w = prepared();
    ASSERT_TRUE(isPdfPrinter()) << "this test runs without a system printer";
    dialogs.confirmAnswers = {Answer::No};
    w->SPD_PRTClick();
    EXPECT_EQ(dialogs.texts(MessageIcon::Question), QStringList{QStringLiteral("用紙をセットして下さい。印刷を実行しますか？")});
    EXPECT_TRUE(dialogs.prompts.empty()) << "no job was begun";

    dialogs.confirmAnswers = {Answer::Yes};
    dialogs.saveFileAnswers = {dir.path(QStringLiteral("out.pdf"))};
    w->SPD_PRTClick();
    const QByteArray pdf = dir.read(QStringLiteral("out.pdf"));
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(currentPrinter().docName(), QStringLiteral("カレンダー印刷"));
}

// Printing to a PDF file that does not fit on the disk: the failure names
// the file and the PDF already there stays as it was.
TEST_F(PreviewTest, PdfPrintThatDoesNotFitOnTheDiskKeepsTheOldFile) {
    // A 2048-byte limit makes the PDF write fail. The thrown CommandError must name out.pdf, and
    // the old file must keep its contents.
    auto w = prepared();
    ASSERT_TRUE(isPdfPrinter()) << "this test runs without a system printer";
    dir.write(QStringLiteral("out.pdf"), "old pdf");
    dialogs.confirmAnswers = {Answer::Yes};
    dialogs.saveFileAnswers = {dir.path(QStringLiteral("out.pdf"))};
    QString error;
    {
        // Scoped to this block, so reading the file afterwards is not limited.
        test::FileSizeLimit limit(2048);
        ASSERT_TRUE(limit.ok());
        try {
            w->SPD_PRTClick();
        } catch (const CommandError& e) {
            error = e.message();
        }
    }
    EXPECT_TRUE(error.contains(QStringLiteral("out.pdf"))) << qPrintable(error);
    EXPECT_EQ(dir.read(QStringLiteral("out.pdf")), QByteArray("old pdf"));
}

// Hand-set metrics at 96 dpi and ratio 1, so printer pixels equal image pixels. Going by the
// expected colours, the sheet outline starts at x = 50 and the sheet spans 50..850 across and
// 50..1050 down, with a grey shadow just right of it and below it and white beyond.
TEST_F(PreviewTest, ScreenImageGeometryAtOneToOne) {
    PrinterPageMetrics m;
    m.PaperWidth = 800;
    m.PaperHeight = 1000;
    m.OffsetX = 40;
    m.OffsetY = 30;
    m.PrintableWidth = 700;
    m.PrintableHeight = 900;
    m.BottomUnprintable = 70;
    m.RightUnprintable = 60;
    m.PixelsPerInchX = m.PixelsPerInchY = 96;
    RecordedPage page(QSize(700, 900), 96, 96);
    page.append(PageRectOp{QRect(200, 300, 20, 20), QPen(Qt::black), QBrush(Qt::black)});
    // 4 mm at 96 dpi: L = 15, T = 15.
    const QImage img = MakeScreenImage(page, m, 4, 4, 1.0, 96, 96);
    ASSERT_EQ(img.size(), QSize(950, 1150));
    const struct {
        const char* what;
        QPoint at;
        QColor color;
    } cases[] = {
        {"shadow right of the sheet", QPoint(870, 500), QColor(128, 128, 128)},
        {"shadow below the sheet", QPoint(400, 1070), QColor(128, 128, 128)},
        {"outside the shadow", QPoint(940, 1140), Qt::white},
        {"top-left corner outside the sheet", QPoint(20, 20), Qt::white},
        {"sheet outline", QPoint(50, 600), Qt::black},
        {"page drawn at the printable area's place", QPoint(40 + 50 + 210, 30 + 50 + 310), Qt::black},
        {"printable outline", QPoint(40 + 50, 700), QColor(192, 192, 192)},
        {"inside the sheet", QPoint(600, 200), Qt::white},
    };
    // (300, 390) lies inside the page's 20 x 20 block at (200, 300): 50 for the sheet, plus
    // OffsetX 40 or OffsetY 30, plus 210 or 310.
    for (const auto& c : cases) EXPECT_EQ(img.pixelColor(c.at), c.color) << c.what;
}

// Largest difference of any channel between two images of the same size.
int largestDifference(const QImage& a, const QImage& b) {
    // Both images go through RGB32 so that any two formats compare. Alpha is ignored, and b must
    // be at least as large as a.
    int worst = 0;
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            worst = std::max({worst, std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                              std::abs(qBlue(p[col]) - qBlue(q[col]))});
        }
    }
    return worst;
}

// A 300-dpi page with a picture tall enough to be drawn in bands, text and
// a frame: every kind of drawing the sheet replays.
struct PartFixture {
    // Metrics of an A4 sheet at 300 dpi with unprintable margins of 90 and 100 at the top left.
    // The 1200 x 900 picture carries a pattern that changes from pixel to pixel, so a band drawn a
    // row off would differ. It is stretched to 1900 x 1425, the same 4:3 shape.
    PartFixture() : page(QSize(2300, 3300), 300, 300) {
        m.PaperWidth = 2480;
        m.PaperHeight = 3508;
        m.OffsetX = 90;
        m.OffsetY = 100;
        m.PrintableWidth = 2300;
        m.PrintableHeight = 3300;
        m.BottomUnprintable = 108;
        m.RightUnprintable = 90;
        m.PixelsPerInchX = m.PixelsPerInchY = 300;
        QImage picture(1200, 900, QImage::Format_RGB888);
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) picture.setPixelColor(x, y, QColor(x % 256, y % 256, (x ^ y) % 256));
        }
        page.append(PageImageOp{QRect(200, 150, 1900, 1425), picture});
        // A 4-pixel frame with no fill, plus red text, gives outlines and glyphs whose edges must
        // line up across parts.
        page.append(PageRectOp{QRect(100, 1700, 2100, 1400), QPen(Qt::black, 4), QBrush(Qt::NoBrush)});
        PageTextOp text;
        text.topLeft = QPoint(300, 1800);
        text.text = QStringLiteral("2019年5月　令和元年");
        text.font.family = QApplication::font().family();
        text.font.cellHeight = 120;
        text.font.color = Qt::red;
        text.ascent = 100;
        page.append(text);
    }
    PrinterPageMetrics m;
    RecordedPage page;
};

// Each part the sheet renders must match the same rectangle of the whole image at ratio 1.5,
// within 2 per channel.
TEST_F(PreviewTest, SheetPartsMatchTheWholeScreenImage) {
    const PartFixture f;
    const double ratio = 1.5;
    const QImage whole = MakeScreenImage(f.page, f.m, 17, 20, ratio, 96, 96);
    ASSERT_FALSE(whole.isNull());
    PreviewSheet sheet;
    sheet.setPage(std::make_shared<RecordedPage>(f.page), f.m, 17, 20, whole.size());
    EXPECT_EQ(sheet.size(), whole.size());
    const QRect parts[] = {
        QRect(QPoint(0, 0), whole.size()),  // all of it
        QRect(0, 0, 300, 200),              // margin values and corner mark
        QRect(250, 137, 611, 333),          // inside the picture, cutting its bands
        QRect(400, 900, 700, 500),          // picture's lower edge, frame and text
        QRect(whole.width() - 120, whole.height() - 90, 120, 90),  // shadow corner
    };
    for (const QRect& r : parts) {
        const QImage part = sheet.renderPart(r);
        ASSERT_EQ(part.size(), r.size());
        EXPECT_LE(largestDifference(part, whole.copy(r)), 2) << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
}

TEST_F(PreviewTest, ShownPreviewPaintsTheScrolledPartAtHighZoom) {
    base.pictureShown = false;
    auto w = prepared();
    w->show();
    // FRatio is set directly and Display() redraws at 300%, so the sheet is larger than the view
    // in both directions.
    w->FRatio = 3.0;
    w->Display();
    QApplication::processEvents();
    QScrollBar* h = w->ScrollBox1->horizontalScrollBar();
    QScrollBar* v = w->ScrollBox1->verticalScrollBar();
    ASSERT_GT(v->maximum(), 0);
    // Scrolls a third of the way across and half way down, so the painted part lies well inside
    // the sheet, not at its origin.
    h->setValue(h->maximum() / 3);
    v->setValue(v->maximum() / 2);
    QApplication::processEvents();
    QWidget* viewport = w->ScrollBox1->viewport();
    const QImage shown = viewport->grab().toImage();
    // seen is the viewport's area in Image1's coordinates, that is, the part of the sheet being
    // shown.
    const QRect seen(w->Image1->mapFrom(viewport, QPoint(0, 0)), viewport->size());
    const QImage whole = MakeScreenImage(*w->currentPage(), w->pageMetrics(), w->UD_LEFT->value(), w->UD_TOP->value(),
                                         3.0, w->logicalDpiX(), w->logicalDpiY());
    ASSERT_EQ(whole.size(), w->Image1->size());
    // The grab is scaled to the logical size of seen, because on a screen with a device pixel
    // ratio above 1 it holds more pixels.
    EXPECT_LE(largestDifference(shown.scaled(seen.size()), whole.copy(seen)), 2);
}

TEST_F(PreviewTest, ScreenImageSizeIsPhysicalTimesRatioRounded) {
    PrinterPageMetrics m;
    m.PaperWidth = 4958;
    m.PaperHeight = 7017;
    m.PixelsPerInchX = m.PixelsPerInchY = 600;
    // The sizes are the paper in inches times 96, plus 24, times the ratio, rounded. Across: 4958
    // / 600 x 96 = 793.28, plus 24 is 817.28, times 0.5 is 408.64, which rounds to 409.
    EXPECT_EQ(screenImageSize(m, 0.5, 96, 96), QSize(409, 573));  // 408.64, 573.36
    EXPECT_EQ(screenImageSize(m, 1.0, 96, 96), QSize(817, 1147));  // 817.28, 1146.72
}

}  // namespace
