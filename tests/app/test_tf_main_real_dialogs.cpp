// The main window's commands with the real Qt dialogs, answered as the user
// does (buttons, the close box, Ctrl+V), where what the dialog reports is the
// point: a pasted line break in a bookmark title, the close box of a
// confirmation, and the custom colours the colour chooser writes.
#include "app/tf_main.h"

#include "app/bookmark_store.h"
#include "platform/dialogs.h"
#include "platform/month_calendar.h"
#include "settings/color_file.h"
#include "settings/ini_file.h"
#include "support/test_support.h"
#include "support/when_modal.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

namespace mekuri {
namespace {

using test::TempProgramDir;
using test::whenModal;
using test::whenPrompt;

class RealDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setDialogServiceForTesting(nullptr);
        dir.installAllShipped();
    }

    std::unique_ptr<TF_MAIN> open() {
        auto w = std::make_unique<TF_MAIN>(AppPaths::fromFolder(dir.dir()));
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    TempProgramDir dir;
};

// Pasting two lines and a tab as a bookmark title: the settings file gets no
// raw line break, and every bookmark is the same after a restart.
TEST_F(RealDialogsTest, APastedLineBreakInABookmarkTitleIsABlank) {
    {
        auto w = open();
        w->MonthCalendar1()->setSelectedDate(QDate(2019, 5, 1));
        QGuiApplication::clipboard()->setText(QStringLiteral("line1\nline2\tTAB"));
        whenPrompt([](QLineEdit& line) { QTest::keyClick(&line, Qt::Key_V, Qt::ControlModifier); });
        w->action("POP_SHIORI_ADD")->trigger();
        w->MonthCalendar1()->setSelectedDate(QDate(2019, 12, 24));
        whenPrompt([](QLineEdit& line) { QTest::keyClicks(&line, QStringLiteral("second")); });
        w->action("POP_SHIORI_ADD")->trigger();
        w->close();
    }
    const QByteArray file = dir.read(QStringLiteral("mkri.ini"));
    EXPECT_TRUE(file.contains("\r\n101=line1 line2 TAB\r\n201=2019/5/1\r\n102=second\r\n202=2019/12/24\r\n"))
        << file.constData();
    EXPECT_FALSE(file.contains('\t'));
    EXPECT_EQ(file.count('\n'), file.count("\r\n"));

    auto restarted = open();
    const QVector<Bookmark> expected = {{QStringLiteral("line1 line2 TAB"), QStringLiteral("2019/5/1")},
                                        {QStringLiteral("second"), QStringLiteral("2019/12/24")}};
    EXPECT_EQ(loadBookmarks(IniFile::loadOrEmpty(dir.path(QStringLiteral("mkri.ini")))), expected);
    const QList<QAction*> entries = restarted->menu("POP_SHIORI_MN")->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[2]->menu()->title(), QStringLiteral("line1 line2 TAB"));
    EXPECT_EQ(entries[3]->menu()->actions().value(0)->text(), QStringLiteral("2019/12/24"));
}

// The close box of the factory size question goes on (only No stops it).
TEST_F(RealDialogsTest, TheFactorySizeQuestionsCloseBoxMovesTheWindow) {
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool moves;
    } const cases[] = {
        {"close box", [](QMessageBox& b) { b.close(); }, true},
        {"Esc", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, false},
        {"No", [](QMessageBox& b) { b.button(QMessageBox::No)->click(); }, false},
        {"Yes", [](QMessageBox& b) { b.button(QMessageBox::Yes)->click(); }, true},
    };
    auto w = open();
    for (const Case& c : cases) {
        w->setOuterBounds(QRect(300, 200, 500, 400));
        const QRect moved = w->outerBounds();
        whenModal<QMessageBox>(c.answer);
        w->action("POP_SYUKKA_SIZE")->trigger();
        EXPECT_EQ(w->outerBounds(), c.moves ? QRect(24, 24, 253, 306) : moved) << c.name;
    }
}

// The close box of the import question reaches the file chooser; Esc does not.
TEST_F(RealDialogsTest, TheImportQuestionsCloseBoxOpensTheFileChooser) {
    struct Case {
        const char* name;
        std::function<void(QMessageBox&)> answer;
        bool chooserOpens;
    } const cases[] = {
        {"close box", [](QMessageBox& b) { b.close(); }, true},
        {"Esc", [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }, false},
    };
    auto w = open();
    for (const Case& c : cases) {
        whenModal<QMessageBox>(c.answer);
        // Watches for the chooser for as long as the command runs, and cancels it.
        bool chooserOpened = false;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&chooserOpened] {
            if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
                chooserOpened = true;
                d->reject();
            }
        });
        watch.start(5);
        w->action("MN_IMPORT_HORI")->trigger();
        EXPECT_EQ(chooserOpened, c.chooserOpens) << c.name;
    }
}

// Picking a body colour: the body file's empty custom-colour slots are
// written FFFFFFFF, not as white.
TEST_F(RealDialogsTest, PickingABodyColourWritesEmptySlotsAsEmpty) {
    auto w = open();
    whenModal<QColorDialog>([](QColorDialog& d) {
        d.setCurrentColor(QColor(0x10, 0x20, 0x30));
        d.accept();
    });
    w->action("POP_BODY_C")->trigger();
    ColorDialogState stored;
    ASSERT_TRUE(ReadColorFile(dir.path(QStringLiteral("mkribodc.dat")), stored).ok());
    EXPECT_EQ(stored.color, 0x302010u);
    EXPECT_EQ(stored.customColors, customColorLines({}));
}

}  // namespace
}  // namespace mekuri
