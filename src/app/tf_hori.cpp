/*
 * Builds the fixed-size holiday editing dialog: a wrapping plain-text memo, with a Save button
 * that accepts and a Cancel button that rejects. The caller fills the memo through setText and
 * reads it back through text once the dialog has closed. Cancel is the default button and holds
 * the focus on each showing, so pressing Enter on opening closes without saving.
 */
#include "app/tf_hori.h"

#include "platform/window_placement.h"

#include <QFont>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace mekuri {

TF_HORI::TF_HORI(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("F_HORI"));
    setWindowTitle(QStringLiteral("休日変更"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    // The size and the child geometries below are logical pixels. The memo spans 8 to 569 across,
    // and the buttons sit beneath it at y 425.
    setFixedSize(579, 458);

    // Created first so that it is first in the tab order and has the focus.
    CancelBtn = new QPushButton(QStringLiteral("キャンセル"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setGeometry(494, 425, 75, 25);
    CancelBtn->setDefault(true);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    OKBtn = new QPushButton(QStringLiteral("保存"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(411, 425, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(8, 8, 561, 409);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Long lines wrap, as in a memo with only a vertical scroll bar.
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont font(QStringLiteral("ＭＳ ゴシック"));
    font.setPixelSize(16);
    Memo1->setFont(font);

    setTabOrder(CancelBtn, Memo1);
    setTabOrder(Memo1, OKBtn);

    centreOnScreen(this, parent);
}

// Replaces the whole memo content; the caller passes the holiday file's text.
void TF_HORI::setText(const QString& text) { Memo1->setPlainText(text); }

QString TF_HORI::text() const { return Memo1->toPlainText(); }

void TF_HORI::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Put back on Cancel each time the dialog is shown, so it holds the focus even when the dialog
    // is shown again after the memo had it.
    CancelBtn->setFocus(Qt::OtherFocusReason);
}

}  // namespace mekuri
