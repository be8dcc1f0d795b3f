#pragma once

// A window caption that may be empty. Qt hands the window system the
// application's name for a window whose title is empty; the program's empty
// nickname must give an empty caption instead.

#include <QString>

class QWidget;

namespace mekuri {

// Sets window's caption to caption and keeps an empty caption empty in the
// window system from then on, also when the native window is made later.
void setWindowCaption(QWidget* window, const QString& caption);

}  // namespace mekuri
