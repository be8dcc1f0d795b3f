#include "platform/qt_dialogs.h"

#include "platform/command_guard.h"
#include "platform/system_colors.h"
#include "platform/window_placement.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <QValidator>

namespace mekuri {

namespace {

QWidget* dialogParent() { return QApplication::activeWindow(); }

// A message box centred on the screen of the main window, whichever window
// is active (Qt would centre it on its owner).
class MessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override {
        // The box takes its final size here; place it before it is mapped.
        QMessageBox::showEvent(event);
        centreOnScreen(this, parentWidget());
    }
};

void showMessage(QMessageBox::Icon icon, const QString& text) {
    MessageBox box(icon, applicationTitle(), text, QMessageBox::Ok, dialogParent());
    box.button(QMessageBox::Ok)->setText(QStringLiteral("OK"));
    box.exec();
}

// Keeps a one-line edit one line while the user types, pastes or drops text.
class OneLineValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        const QString line = oneLineText(input);
        if (line.size() != input.size()) {
            // A CR LF pair became one blank: keep the cursor after the same text.
            pos = int(oneLineText(input.left(pos)).size());
        }
        input = line;
        return Acceptable;
    }
};

// The filter list shows each filter's name as the program writes it
// ("JPEG イメージファイル (*.jpg)"); Qt would append the patterns once more.
void showFilterNamesOnly(QFileDialog& dialog) { dialog.setOption(QFileDialog::HideNameFilterDetails, true); }

}  // namespace

void QtDialogService::warning(const QString& text) { showMessage(QMessageBox::Warning, text); }
void QtDialogService::information(const QString& text) { showMessage(QMessageBox::Information, text); }
void QtDialogService::error(const QString& text) { showMessage(QMessageBox::Critical, text); }

Answer QtDialogService::confirm(const QString& text, bool focusNo, MessageIcon icon) {
    const QMessageBox::Icon qtIcon = icon == MessageIcon::Information ? QMessageBox::Information
                                     : icon == MessageIcon::Warning   ? QMessageBox::Warning
                                                                      : QMessageBox::Question;
    MessageBox box(qtIcon, applicationTitle(), text, QMessageBox::Yes | QMessageBox::No, dialogParent());
    QAbstractButton* yes = box.button(QMessageBox::Yes);
    QAbstractButton* no = box.button(QMessageBox::No);
    yes->setText(QStringLiteral("はい(&Y)"));
    no->setText(QStringLiteral("いいえ(&N)"));
    box.setDefaultButton(focusNo ? QMessageBox::No : QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    // Esc clicks No, but a close by the close box (or the window system) is
    // reported by QMessageBox as No as well, without a click: only the
    // buttons' own clicks tell the three answers apart.
    QAbstractButton* clicked = nullptr;
    QObject::connect(&box, &QMessageBox::buttonClicked, &box, [&clicked](QAbstractButton* b) { clicked = b; });
    box.exec();
    if (clicked == yes) return Answer::Yes;
    if (clicked == no) return Answer::No;
    return Answer::Closed;
}

std::optional<QString> QtDialogService::inputQuery(const QString& caption, const QString& prompt,
                                                   const QString& initial) {
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(caption);
    auto* layout = new QVBoxLayout(&dialog);
    auto* label = new QLabel(prompt, &dialog);
    label->setWordWrap(true);
    label->setMinimumWidth(300);
    auto* edit = new QLineEdit(oneLineText(initial), &dialog);
    edit->setObjectName(QStringLiteral("EDT_INPUT"));
    edit->setMaxLength(255);
    edit->setValidator(new OneLineValidator(edit));
    edit->selectAll();
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    edit->setFocus();
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return oneLineText(edit->text());
}

CustomColorSlots applyCustomColorLines(const QStringList& lines) {
    Expected<CustomColorSlots> custom = customColorSlots(lines);
    // A custom-colour line that is not hexadecimal stops the command.
    if (!custom.ok()) throw CommandError(custom.error());
    // Every slot is set, so an empty one does not keep the colour another
    // file put there; Qt shows an empty slot white.
    for (int slot = 0; slot < 16; ++slot) {
        const std::optional<quint32> value = custom.value()[size_t(slot)];
        QColorDialog::setCustomColor(slot, value ? colorFromValue(*value) : QColor(Qt::white));
    }
    return custom.value();
}

CustomColorSlots customColorSlotsFromQt(const CustomColorSlots& opened) {
    CustomColorSlots custom = opened;
    for (int slot = 0; slot < 16; ++slot) {
        const QColor c = QColorDialog::customColor(slot);
        // An empty slot the user left alone is still Qt's white: it stays empty.
        if (!opened[size_t(slot)] && c == QColor(Qt::white)) continue;
        custom[size_t(slot)] = quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
    }
    return custom;
}

bool QtDialogService::chooseColor(ColorDialogState& state) {
    const CustomColorSlots opened = applyCustomColorLines(state.customColors);
    QColorDialog dialog(colorFromValue(state.color), dialogParent());
    dialog.setOption(QColorDialog::DontUseNativeDialog, false);
    if (dialog.exec() != QDialog::Accepted) return false;
    state.color = valueFromColor(dialog.selectedColor());
    state.customColors = customColorLines(customColorSlotsFromQt(opened));
    return true;
}

std::optional<QString> QtDialogService::openFile(const QString& caption, const QString& filter,
                                                 const QString& startFolder) {
    QFileDialog dialog(dialogParent(), caption, startFolder, toQtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    showFilterNamesOnly(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

std::optional<QString> QtDialogService::saveFile(const QString& caption, const QString& filter,
                                                 const QString& defaultSuffix,
                                                 const QString& proposedName) {
    QFileDialog dialog(dialogParent(), caption, QString(), toQtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);
    dialog.selectFile(proposedName);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setSizeGripEnabled(true);
    showFilterNamesOnly(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first();
}

}  // namespace mekuri
