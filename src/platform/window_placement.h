#pragma once

// Where the program's windows appear. A window "centred on the screen" is
// centred on the screen that holds the main window (the outermost owner of
// its owner chain), whichever window happens to be active; a window "centred
// on the main window" is centred over that window. Both centre the outer
// frame: before a window is mapped its frame is not known yet, so the frame
// of the main window stands in for it (a window manager decorates the
// program's windows alike).

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;
class QWidget;

namespace mekuri {

// The outermost owner of w (w's own window when it has none); nullptr for nullptr.
QWidget* mainWindowOf(QWidget* w);

// The frame a window manager puts round w: its frame geometry minus its
// geometry (zero when it has none, or before it is mapped).
QMargins frameMarginsOf(const QWidget* w);

// Top-left of an outer frame of size outer centred in area (exact halves
// rounded toward the top-left, as integer division does).
QPoint centredTopLeft(const QRect& area, const QSize& outer);

// Moves the top-level window w so that its outer frame is centred on the
// available area of the screen of anchor's main window (the primary screen
// without an anchor).
void centreOnScreen(QWidget* w, QWidget* anchor);

// Moves w so that its outer frame is centred over the outer frame of anchor's
// main window.
void centreOnMainWindow(QWidget* w, QWidget* anchor);

}  // namespace mekuri
