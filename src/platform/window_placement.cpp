#include "platform/window_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace mekuri {

namespace {

// The frame w has, or, while it has none yet, the frame its main window has.
QMargins expectedFrame(const QWidget* w, const QWidget* main) {
    const QMargins own = frameMarginsOf(w);
    if (!own.isNull() || !main || main == w) return own;
    return frameMarginsOf(main);
}

void moveOuterTo(QWidget* w, const QRect& area, const QWidget* main) {
    const QMargins frame = expectedFrame(w, main);
    const QSize outer = w->size().grownBy(frame);
    QPoint topLeft = centredTopLeft(area, outer);
    // move() places the outer frame of a window not created yet, or of one
    // whose frame is known; a window created but not framed yet (in its
    // showEvent) is placed by its client area.
    if (w->testAttribute(Qt::WA_WState_Created) && frameMarginsOf(w).isNull()) {
        topLeft += QPoint(frame.left(), frame.top());
    }
    w->move(topLeft);
}

}  // namespace

QWidget* mainWindowOf(QWidget* w) {
    if (!w) return nullptr;
    QWidget* top = w->window();
    while (top->parentWidget()) top = top->parentWidget()->window();
    return top;
}

QMargins frameMarginsOf(const QWidget* w) {
    if (!w) return {};
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                    frame.bottom() - client.bottom());
}

QPoint centredTopLeft(const QRect& area, const QSize& outer) {
    return QPoint(area.left() + (area.width() - outer.width()) / 2,
                  area.top() + (area.height() - outer.height()) / 2);
}

void centreOnScreen(QWidget* w, QWidget* anchor) {
    if (!w) return;
    QWidget* main = mainWindowOf(anchor ? anchor : w->parentWidget());
    QScreen* screen = main ? main->screen() : nullptr;
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    moveOuterTo(w, screen->availableGeometry(), main);
}

void centreOnMainWindow(QWidget* w, QWidget* anchor) {
    if (!w) return;
    QWidget* main = mainWindowOf(anchor ? anchor : w->parentWidget());
    if (!main) {
        centreOnScreen(w, nullptr);
        return;
    }
    moveOuterTo(w, main->frameGeometry(), main);
}

}  // namespace mekuri
