// Saving the page as an image: the dialog's settings read, clamped and
// always written back, the height readout, the proposed name, the formats
// and what each way of closing does.
#include "mycal/tf_pic_save.h"

#include "../app/scripted_dialogs.h"
#include "dates/date_serial.h"
#include "dates/date_text.h"
#include "mycal/radio_group.h"
#include "platform/command_guard.h"
#include "platform/window_placement.h"
#include "settings/ini_file.h"
#include "support/full_disk.h"
#include "support/test_support.h"

#include "support/when_modal.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>

#include <functional>

using namespace mekuri;
using namespace mekuri::test;

namespace {

// Each test gets its own program folder, settings file and scripted dialogs. The page is 4760 x
// 6814 printer pixels at 600 dpi with its top-left quarter black, so a shrunk picture is black at
// the top left and white at the bottom right.
class PicSaveTest : public ::testing::Test {
protected:
    PicSaveTest() : page(QSize(4760, 6814), 600, 600) {
        page.append(PageRectOp{QRect(0, 0, 2380, 3407), QPen(Qt::black), QBrush(Qt::black)});
    }
    IniFile ini() const { return IniFile::loadOrEmpty(dir.path(QStringLiteral("mkri.ini"))); }
    // Reads an integer from [SETTEI] after the dialog has closed. -999 comes back when the key is
    // absent, a value no test expects.
    int stored(const char* key) const {
        return ini().readInteger(QStringLiteral("SETTEI"), QString::fromLatin1(key), -999);
    }
    void writeIni(const QString& text) { dir.write(QStringLiteral("mkri.ini"), cp932(text)); }
    // whenModal must be armed before savePageAsImage, because the dialog runs modally inside that
    // call and the script acts on it there. The owner is null.
    void run(std::function<void(TF_PIC_SAVE&)> inDialog) {
        whenModal<TF_PIC_SAVE>(std::move(inDialog));
        savePageAsImage(nullptr, AppPaths::fromFolder(dir.dir()), page);
    }

    TempProgramDir dir;
    RecordedPage page;
    ScriptedDialogs dialogs;
};

// With no settings file the dialog opens at divisor 3 with the first format selected, and
// cancelling still writes both values.
TEST_F(PicSaveTest, DefaultsWithoutStoredSettingsAndCancelStoresThem) {
    run([](TF_PIC_SAVE& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("画像として保存"));
        EXPECT_EQ(d.size(), QSize(313, 245));
        EXPECT_EQ(d.RDO_KEI->itemIndex(), 0);
        EXPECT_EQ(d.TrackBar1->value(), 3);
        EXPECT_EQ(d.TrackBar1->minimum(), 1);
        EXPECT_EQ(d.TrackBar1->maximum(), 15);
        EXPECT_EQ(d.TrackBar1->pageStep(), 5);
        // MOTO_PICW holds the page height, 6814. The readout 2271 is 6814 / 3 with the fraction
        // dropped.
        EXPECT_EQ(d.MOTO_PICW, 6814);
        EXPECT_EQ(d.LBL_POS->text(), QStringLiteral("2271"));
        EXPECT_EQ(d.OKBtn->text(), QStringLiteral("保存"));
        EXPECT_EQ(d.CancelBtn->text(), QStringLiteral("キャンセル"));
        EXPECT_EQ(d.focusWidget(), d.CancelBtn) << "CancelBtn first in the tab order";
        d.CancelBtn->click();
    });
    EXPECT_EQ(stored("Syuku"), 3);
    EXPECT_EQ(stored("Pic_K"), 0);
    // No file prompt was shown, so cancelling ended the command.
    EXPECT_TRUE(dialogs.prompts.empty());
}

// 6814 / 1 = 6814, 6814 / 4 = 1703.5 and 6814 / 15 = 454.27, each truncated. Every run rejects the
// dialog, and the position is still written back.
TEST_F(PicSaveTest, SliderReadoutIsTheHeightDividedAndTruncated) {
    const struct {
        int position;
        const char* readout;
    } cases[] = {{1, "6814"}, {4, "1703"}, {15, "454"}};
    for (const auto& c : cases) {
        run([&](TF_PIC_SAVE& d) {
            d.TrackBar1->setValue(c.position);
            EXPECT_EQ(d.LBL_POS->text(), QString::fromLatin1(c.readout));
            d.reject();
        });
        EXPECT_EQ(stored("Syuku"), c.position);
    }
}

// Cancelling keeps what the user changed: format 1 and divisor 7 are written even though nothing
// is saved.
TEST_F(PicSaveTest, BitmapThenCancelStillStoresTheFormat) {
    run([](TF_PIC_SAVE& d) {
        d.RDO_KEI->setItemIndex(1);
        d.TrackBar1->setValue(7);
        d.CancelBtn->click();
    });
    EXPECT_EQ(stored("Pic_K"), 1);
    EXPECT_EQ(stored("Syuku"), 7);
}

// Escape and the close box both behave as cancel: no save prompt appears, and the default divisor
// 3 is stored. Both runs share one folder, so the second run also reads what the first wrote.
TEST_F(PicSaveTest, EscapeAndTheCloseBoxCancel) {
    const std::function<void(TF_PIC_SAVE&)> ways[] = {
        [](TF_PIC_SAVE& d) {
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&d, &esc);
        },
        [](TF_PIC_SAVE& d) { d.close(); },
    };
    for (const auto& way : ways) {
        run(way);
        EXPECT_TRUE(dialogs.prompts.empty()) << "no save dialog";
        EXPECT_EQ(stored("Syuku"), 3);
    }
}

// Pic_K is kept within -1..1 and Syuku within 1..15. A value that is not a number falls back to
// the default 3. The clamped values, not the stored ones, are written back.
TEST_F(PicSaveTest, StoredValuesAreClamped) {
    const struct {
        const char* stored;
        int format;
        int divisor;
    } cases[] = {
        {"Pic_K=5\r\nSyuku=0", 1, 1},
        {"Pic_K=-2\r\nSyuku=99", -1, 15},
        {"Pic_K=1\r\nSyuku=x", 1, 3},
    };
    for (const auto& c : cases) {
        writeIni(QStringLiteral("[SETTEI]\r\n") + QString::fromLatin1(c.stored) + QStringLiteral("\r\n"));
        run([&](TF_PIC_SAVE& d) {
            EXPECT_EQ(d.RDO_KEI->itemIndex(), c.format) << c.stored;
            EXPECT_EQ(d.TrackBar1->value(), c.divisor) << c.stored;
            d.reject();
        });
        EXPECT_EQ(stored("Pic_K"), c.format) << c.stored;
        EXPECT_EQ(stored("Syuku"), c.divisor) << c.stored;
    }
}

TEST_F(PicSaveTest, NoFormatSelectedSavesJpegUnderTodaysName) {
    // The clamp keeps -1, which leaves no button chosen, and saving then uses JPEG. Divisor 4
    // gives 4760 / 4 = 1190 by 6814 / 4 = 1703.5, truncated to 1703.
    writeIni(QStringLiteral("[SETTEI]\r\nPic_K=-1\r\nSyuku=4\r\n"));
    const QString target = dir.path(QStringLiteral("out.jpg"));
    dialogs.saveFileAnswers = {target};
    run([](TF_PIC_SAVE& d) { d.OKBtn->click(); });
    ASSERT_EQ(dialogs.prompts.size(), 1u);
    const auto& prompt = dialogs.prompts[0];
    // The filter is a single string: a description and a pattern separated by a bar.
    EXPECT_EQ(prompt.text, QStringLiteral("JPEG イメージファイル (*.jpg)|*.jpg"));
    EXPECT_EQ(prompt.suffix, QStringLiteral("jpg"));
    // The proposed name is today's date as eight digits, checked both through the program's
    // formatter and against Qt's current date.
    EXPECT_EQ(prompt.initial, FormatDateText(FMT_FILE_DATE, DateSerial::today()));
    EXPECT_EQ(prompt.initial, QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    const QImage saved(target);
    EXPECT_EQ(saved.size(), QSize(1190, 1703));
    EXPECT_TRUE(dir.read(QStringLiteral("out.jpg")).startsWith("\xFF\xD8"));
    // Saving does not replace the stored -1 with the format actually used.
    EXPECT_EQ(stored("Pic_K"), -1);
}

TEST_F(PicSaveTest, BitmapAtDivisorFourIs1703High) {
    const QString target = dir.path(QStringLiteral("out.bmp"));
    dialogs.saveFileAnswers = {target};
    run([](TF_PIC_SAVE& d) {
        d.RDO_KEI->setItemIndex(1);
        d.TrackBar1->setValue(4);
        d.OKBtn->click();
    });
    ASSERT_EQ(dialogs.prompts.size(), 1u);
    EXPECT_EQ(dialogs.prompts[0].text, QStringLiteral("ビットマップ (*.bmp)|*.bmp"));
    EXPECT_EQ(dialogs.prompts[0].suffix, QStringLiteral("bmp"));
    const QImage saved(target);
    ASSERT_EQ(saved.size(), QSize(1190, 1703));
    // At divisor 4 the black quarter shrinks to about 595 x 851, so (100, 100) falls inside it and
    // (1000, 1600) falls outside.
    EXPECT_EQ(saved.pixelColor(100, 100), QColor(Qt::black));
    EXPECT_EQ(saved.pixelColor(1000, 1600), QColor(Qt::white));
}

// A null answer stands for the user cancelling the file dialog. Only the settings file remains,
// and no message is shown.
TEST_F(PicSaveTest, CancelledSaveDialogWritesNoFile) {
    dialogs.saveFileAnswers = {std::nullopt};
    run([](TF_PIC_SAVE& d) { d.OKBtn->click(); });
    EXPECT_EQ(QDir(dir.dir()).entryList(QDir::Files), QStringList{QStringLiteral("mkri.ini")});
    EXPECT_TRUE(dialogs.messages.empty());
}

// A picture that does not fit on the disk (a file-size limit far below it):
// the save fails with the file named, for the standard error report, and
// the picture already there stays as it was.
TEST_F(PicSaveTest, ASaveThatDoesNotFitOnTheDiskKeepsTheOldPicture) {
    // Format 0 is JPEG and format 1 is BMP. Each is written over an existing file under a
    // 4096-byte limit that the 1190 x 1703 picture cannot fit into.
    for (const auto& [name, format] : {std::pair{"out.jpg", 0}, std::pair{"out.bmp", 1}}) {
        SCOPED_TRACE(name);
        const QString file = QString::fromLatin1(name);
        dir.write(file, "old picture");
        dialogs.saveFileAnswers = {dir.path(file)};
        QString error;
        {
            // The limit lives only in this block, so the checks below read the files without it.
            FileSizeLimit limit(4096);
            ASSERT_TRUE(limit.ok());
            // The failure arrives as a CommandError thrown out of savePageAsImage. If none comes,
            // error stays empty and the first check fails.
            try {
                run([format](TF_PIC_SAVE& d) {
                    d.RDO_KEI->setItemIndex(format);
                    d.TrackBar1->setValue(4);
                    d.OKBtn->click();
                });
            } catch (const CommandError& e) {
                error = e.message();
            }
        }
        EXPECT_TRUE(error.contains(file)) << qPrintable(error);
        EXPECT_EQ(dir.read(file), QByteArray("old picture"));
        // filter matches by substring, so any other file whose name contains the target's name
        // would push the count above 1.
        EXPECT_EQ(QDir(dir.dir()).entryList(QDir::Files).filter(file).size(), 1) << "a temporary file was left";
    }
}

// The owner passed in is a dialog lying over a main window, yet the save dialog must be placed by
// centredTopLeft on the available area of the main window's screen, not over either window.
TEST_F(PicSaveTest, OpensCentredOnTheScreenNotOverItsOwner) {
    QWidget main;
    main.setGeometry(0, 0, 253, 306);
    QDialog preview(&main);
    preview.setGeometry(24, 24, 400, 300);
    QRect shown;
    whenModal<TF_PIC_SAVE>([&](TF_PIC_SAVE& d) {
        shown = d.frameGeometry();
        d.reject();
    });
    savePageAsImage(&preview, AppPaths::fromFolder(dir.dir()), page);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown.topLeft(), centredTopLeft(main.screen()->availableGeometry(), shown.size()));
}

}  // namespace
