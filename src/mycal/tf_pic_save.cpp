/*
 * Builds the fixed-size save-as-picture dialog and runs the whole save through savePageAsImage.
 * That function fills the dialog from the settings file and shows it modally. It writes the chosen
 * format and divisor back before looking at the result, and only on acceptance renders and writes
 * the page. The slider value divides MOTO_PICW to give the height shown in LBL_POS, so MOTO_PICW
 * has to be set before setDivisor refreshes the label. A bitmap is rendered before the file is
 * asked for; a JPEG file is asked for first.
 */
#include "mycal/tf_pic_save.h"

#include "dates/date_serial.h"
#include "dates/date_text.h"
#include "mycal/page_image.h"
#include "mycal/radio_group.h"
#include "platform/command_guard.h"
#include "platform/dialogs.h"
#include "platform/window_placement.h"
#include "settings/ini_file.h"

#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace mekuri {

namespace {
// Section of the settings file that holds the Pic_K (format index) and Syuku (divisor) keys used
// below.
const QString kSettei = QStringLiteral("SETTEI");
}

TF_PIC_SAVE::TF_PIC_SAVE(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("F_PIC_SAVE"));
    setWindowTitle(QStringLiteral("画像として保存"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(313, 245);

    Label1 = new QLabel(QStringLiteral("カレンダーを画像ファイルとして保存しますか？"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(12, 10, 290, 20);
    RDO_KEI = new RadioGroup(QStringLiteral("形式"),
                             {QStringLiteral("JPEG イメージ(JPG, JPEG)"), QStringLiteral("ビットマップ(BMP)")}, 1, this);
    RDO_KEI->setObjectName(QStringLiteral("RDO_KEI"));
    RDO_KEI->setGeometry(12, 36, 289, 72);
    // JPEG is selected until savePageAsImage applies the stored Pic_K index.
    RDO_KEI->setItemIndex(0);
    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName(QStringLiteral("TrackBar1"));
    TrackBar1->setGeometry(12, 116, 289, 36);
    // Divisor range 1 to 15: at 1 the image has the page's full printer-pixel height, and
    // setDivisor clamps stored values into this range, so the division in TrackBar1Change never
    // meets 0.
    TrackBar1->setRange(1, 15);
    TrackBar1->setPageStep(5);
    TrackBar1->setTickPosition(QSlider::TicksAbove);
    TrackBar1->setTickInterval(1);
    // This runs before the valueChanged connection below, so LBL_POS stays empty until setDivisor
    // or a slider move calls TrackBar1Change.
    TrackBar1->setValue(3);
    Label2 = new QLabel(QStringLiteral("画像の高さ"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(12, 160, 90, 16);
    LBL_POS = new QLabel(this);
    LBL_POS->setObjectName(QStringLiteral("LBL_POS"));
    LBL_POS->setGeometry(110, 160, 120, 16);
    OKBtn = new QPushButton(QStringLiteral("保存"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(120, 200, 85, 30);
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(215, 200, 85, 30);
    // Neither button becomes the dialog's default merely by taking the focus.
    for (QPushButton* b : {OKBtn, CancelBtn}) b->setAutoDefault(false);

    // Tab order runs from キャンセル through the format and the slider to 保存; the focus starts on
    // キャンセル.
    setTabOrder(CancelBtn, RDO_KEI);
    setTabOrder(RDO_KEI, TrackBar1);
    setTabOrder(TrackBar1, OKBtn);
    CancelBtn->setFocus();

    connect(TrackBar1, &QSlider::valueChanged, this, [this] { TrackBar1Change(); });
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    // Esc and the close box end in reject() too: both cancel.
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_PIC_SAVE::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Centred on every show, after the base class has handled the show event.
    centreOnScreen(this, parentWidget());
}

// The label is refreshed explicitly because setValue emits nothing when the value does not change,
// for example a stored 3 on the slider's initial 3.
void TF_PIC_SAVE::setDivisor(int divisor) {
    TrackBar1->setValue(qBound(1, divisor, 15));
    TrackBar1Change();
}

void TF_PIC_SAVE::setFormatIndex(int index) { RDO_KEI->setItemIndex(index); }

// Integer division: a page 7016 pixels high at divisor 3 shows 2338.
void TF_PIC_SAVE::TrackBar1Change() { LBL_POS->setText(QString::number(MOTO_PICW / TrackBar1->value())); }

void savePageAsImage(QWidget* owner, const AppPaths& paths, const RecordedPage& page) {
    // 1. and 2.
    TF_PIC_SAVE dialog(owner);
    const IniFile ini = IniFile::loadOrEmpty(paths.iniFile());
    // Format index from Pic_K, 0 (JPEG) when the key is absent.
    dialog.setFormatIndex(ini.readInteger(kSettei, QStringLiteral("Pic_K"), 0));
    // Must come before setDivisor, whose label update divides this height.
    dialog.MOTO_PICW = page.height();
    dialog.setDivisor(ini.readInteger(kSettei, QStringLiteral("Syuku"), 3));
    // 3. and 4.
    const int result = dialog.exec();
    const int formatIndex = dialog.RDO_KEI->itemIndex();
    const bool bitmap = formatIndex == 1;
    const int divisor = dialog.TrackBar1->value();
    // A failed write throws before the result is checked, so even an accepted save stops here when
    // the settings cannot be stored.
    throwIfFailed(changeIniFile(paths.iniFile(), [&](IniFile& f) {
        f.writeInteger(kSettei, QStringLiteral("Syuku"), divisor);
        f.writeInteger(kSettei, QStringLiteral("Pic_K"), formatIndex);
    }));
    // 5.
    if (result != QDialog::Accepted) return;
    // 6.
    const QString proposed = FormatDateText(FMT_FILE_DATE, DateSerial::today());
    if (bitmap) {
        // 7. and 9.: the whole bitmap first, so that a page too large to
        // hold is reported before a file is asked for.
        Expected<QImage> image = renderPageImage(page, divisor);
        // The render's own error message is reported; no file dialog has been shown yet.
        if (!image.ok()) throw CommandError(image.error());
        const std::optional<QString> file = dialogs().saveFile(
            QString(), QStringLiteral("ビットマップ (*.bmp)|*.bmp"), QStringLiteral("bmp"), proposed);
        // A cancelled file dialog ends quietly, with the settings already written.
        if (!file) return;
        throwIfFailed(saveBmpFile(image.value(), *file));
        return;
    }
    // 8.: a JPEG needs no bitmap of the whole page. Once the file is chosen
    // the page is drawn and encoded a band of rows at a time, the same
    // pixels in a few MB instead of some 100 MB at divisor 1.
    const std::optional<QString> file = dialogs().saveFile(
        QString(), QStringLiteral("JPEG イメージファイル (*.jpg)|*.jpg"), QStringLiteral("jpg"), proposed);
    if (!file) return;
    // A failed write surfaces as CommandError through throwIfFailed.
    throwIfFailed(savePageJpegFile(page, divisor, *file));
}

}  // namespace mekuri
