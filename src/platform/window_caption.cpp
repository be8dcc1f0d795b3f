#include "platform/window_caption.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#if defined(Q_OS_WIN)
#include <windows.h>
#elif defined(MEKURI_HAVE_XCB)
#include <xcb/xcb.h>

#include <cstdlib>
#endif

namespace mekuri {

namespace {

#if defined(MEKURI_HAVE_XCB)
xcb_atom_t internAtom(xcb_connection_t* c, const char* name) {
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}
#endif

// Replaces the title Qt gave the native window by the empty text.
void clearNativeTitle(QWidget* window) {
    QWindow* handle = window->windowHandle();
    if (!handle || !handle->handle()) return;  // not made yet: done when it is
#if defined(Q_OS_WIN)
    ::SetWindowTextW(reinterpret_cast<HWND>(handle->winId()), L"");
#elif defined(MEKURI_HAVE_XCB)
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t* c = x11 ? x11->connection() : nullptr;
    if (!c) return;  // another platform (offscreen, Wayland) shows what it likes
    const auto id = xcb_window_t(handle->winId());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, nullptr);
    const xcb_atom_t netName = internAtom(c, "_NET_WM_NAME");
    const xcb_atom_t utf8 = internAtom(c, "UTF8_STRING");
    if (netName != XCB_ATOM_NONE && utf8 != XCB_ATOM_NONE) {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, netName, utf8, 8, 0, nullptr);
    }
    xcb_flush(c);
#endif
}

// Clears the native title again whenever Qt may have written it: when the
// native window is made, shown, or the title set.
class EmptyCaptionKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::WinIdChange:
        case QEvent::Show:
        case QEvent::WindowTitleChange: {
            auto* window = static_cast<QWidget*>(watched);
            if (window->windowTitle().isEmpty()) clearNativeTitle(window);
            break;
        }
        default:
            break;
        }
        return false;
    }
};

}  // namespace

void setWindowCaption(QWidget* window, const QString& caption) {
    static const char* const kKept = "mekuriEmptyCaptionKept";
    if (!window->property(kKept).toBool()) {
        window->setProperty(kKept, true);
        window->installEventFilter(new EmptyCaptionKeeper(window));
    }
    window->setWindowTitle(caption);
}

}  // namespace mekuri
