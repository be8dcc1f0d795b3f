#pragma once

// Answers a modal window from inside its own event loop: fn runs on the next
// modal window of type W once it is shown. whenPrompt answers the real
// one-line prompt that way.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>

namespace mekuri::test {

template <typename W>
void whenModal(std::function<void(W&)> fn) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, fn] {
        auto* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if (!w) return;
        timer->stop();
        timer->deleteLater();
        fn(*w);
    });
    timer->start();
}

// Answers the next real one-line prompt: edit acts on its line edit (typing,
// Ctrl+V), then OK is clicked.
inline void whenPrompt(std::function<void(QLineEdit&)> edit) {
    whenModal<QDialog>([edit](QDialog& dialog) {
        auto* line = dialog.findChild<QLineEdit*>(QStringLiteral("EDT_INPUT"));
        auto* buttons = dialog.findChild<QDialogButtonBox*>();
        if (!line || !buttons) {
            ADD_FAILURE() << "not a one-line prompt";
            dialog.reject();
            return;
        }
        edit(*line);
        buttons->button(QDialogButtonBox::Ok)->click();
    });
}

}  // namespace mekuri::test
