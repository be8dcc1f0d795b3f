// Where windows appear: centred on the screen that holds the main window
// (not on whichever window is active), or over the main window, counting the
// outer frame; and the real message boxes use it.
#include "platform/window_placement.h"

#include "platform/qt_dialogs.h"
#include "support/when_modal.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace mekuri {
namespace {

// Expected positions are computed from the primary screen's available area.
QRect screenArea() { return QGuiApplication::primaryScreen()->availableGeometry(); }

// Worked cases. For 1024 − 600 = 424 the left is 212, and for 768 − 400 = 368 the top is 184. For
// the odd case, 1024 − 253 = 771 gives a left of 385, and 768 − 306 = 462 gives a top of 231. For
// the second screen, (1280 − 280) / 2 = 500 is added to its left edge of 1024, and (1024 − 100) /
// 2 = 462. For the oversized frame, (100 − 300) / 2 = −100 and (100 − 200) / 2 = −50.
TEST(WindowPlacement, CentredTopLeftOfAnOuterFrame) {
    const struct {
        const char* name;
        QRect area;
        QSize outer;
        QPoint expected;
    } cases[] = {
        {"even leftover split evenly", QRect(0, 0, 1024, 768), QSize(600, 400), QPoint(212, 184)},
        {"odd leftover: the extra pixel goes right and down", QRect(0, 0, 1024, 768), QSize(253, 306),
         QPoint(385, 231)},
        {"a second screen to the right", QRect(1024, 0, 1280, 1024), QSize(280, 100), QPoint(1024 + 500, 462)},
        {"larger than the area: the same centre", QRect(0, 0, 100, 100), QSize(300, 200), QPoint(-100, -50)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(centredTopLeft(c.area, c.outer), c.expected) << c.name;
    }
}

// mainWindowOf climbs parents to the top: from child through preview and settings to main. A
// top-level widget gives itself, and null gives null.
TEST(WindowPlacement, MainWindowIsTheOutermostOwner) {
    QWidget main;
    QDialog settings(&main);
    QDialog preview(&settings);
    auto* child = new QWidget(&preview);
    EXPECT_EQ(mainWindowOf(child), &main);
    EXPECT_EQ(mainWindowOf(&preview), &main);
    EXPECT_EQ(mainWindowOf(&main), &main);
    EXPECT_EQ(mainWindowOf(nullptr), nullptr);
}

// The owner sits inside main at (10,10). The dialog must still be placed by its own 313×245 size
// on the screen area, not over the owner.
TEST(WindowPlacement, ADialogOfADialogIsCentredOnTheScreenNotOnItsOwner) {
    QWidget main;
    main.setGeometry(0, 0, 200, 150);
    QDialog owner(&main);
    owner.setGeometry(10, 10, 120, 90);
    QDialog dialog(&owner);
    dialog.resize(313, 245);
    centreOnScreen(&dialog, &owner);
    EXPECT_EQ(dialog.frameGeometry().topLeft(), centredTopLeft(screenArea(), QSize(313, 245)));
}

// The owner is at (600,500), far from main, yet the dialog's frame centre must equal main's frame
// centre.
TEST(WindowPlacement, CentredOverTheMainWindowWhateverTheOwner) {
    QWidget main;
    main.setGeometry(100, 80, 400, 300);
    QDialog owner(&main);
    owner.setGeometry(600, 500, 100, 100);
    QDialog dialog(&owner);
    dialog.resize(200, 100);
    centreOnMainWindow(&dialog, &owner);
    EXPECT_EQ(dialog.frameGeometry().center(), main.frameGeometry().center());
}

// main is shown and active, and its 253×306 size matches the odd case above. The whenModal
// callback records the box's frame while it is modal, then accepts it.
TEST(WindowPlacement, AMessageBoxIsCentredOnTheScreenWhileAnotherWindowIsActive) {
    QWidget main;
    main.setGeometry(0, 0, 253, 306);
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    QRect box;
    test::whenModal<QMessageBox>([&](QMessageBox& b) {
        box = b.frameGeometry();
        b.accept();
    });
    // warning returns only after the callback above has accepted the box.
    QtDialogService().warning(QStringLiteral("登録は１００件までです"));
    // A non-empty rectangle shows the callback ran. The box's top-left must come from the screen
    // area and its own frame size, not from main.
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(box.topLeft(), centredTopLeft(screenArea(), box.size()));
}

}  // namespace
}  // namespace mekuri
