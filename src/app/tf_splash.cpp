/*
 * Shows a small fixed-size, always-on-top dialog for at least kShowMs, then closes and deletes it.
 * showFor creates the window, shows it and starts a single-shot timer. showEvent stamps the show
 * time from nowMs, and Timer1Timer re-arms the timer for any remainder before it closes the
 * window. The clock behind nowMs can be replaced through setClockForTesting.
 */
#include "app/tf_splash.h"

#include "platform/window_placement.h"

#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QScreen>
#include <QTimer>

namespace mekuri {

namespace {

constexpr int kShowMs = 600;

// A function-local static, so tests can swap the clock at any time; an empty hook means the real
// clock is used.
std::function<qint64()>& clockHook() {
    static std::function<qint64()> hook;
    return hook;
}

// Without a hook this returns milliseconds since the first real-clock call, so only the difference
// between two calls has meaning.
qint64 nowMs() {
    if (clockHook()) return clockHook()();
    static QElapsedTimer steady = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return steady.elapsed();
}

}  // namespace

void TF_SPLASH::setClockForTesting(std::function<qint64()> now) { clockHook() = std::move(now); }

TF_SPLASH::TF_SPLASH(QWidget* owner)
    : QWidget(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("F_SPLASH"));
    // Because of this attribute, close() in Timer1Timer deletes the window and the QPointer from
    // showFor turns null.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("しばらくお待ち下さい．．．"));
    setFixedSize(253, 26);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);
    QFont f(QStringLiteral("ＭＳ Ｐゴシック"));
    f.setPixelSize(12);
    setFont(f);

    centreOnScreen(this, owner);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(kShowMs);
    // A coarse timer may fire up to 5 % early; the window promises 600 ms.
    Timer1->setTimerType(Qt::PreciseTimer);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, &TF_SPLASH::Timer1Timer);
}

// The window is shown before the timer starts, and Timer1Timer measures from the showEvent stamp
// rather than from the timer start.
QPointer<TF_SPLASH> TF_SPLASH::showFor(QWidget* owner) {
    auto* splash = new TF_SPLASH(owner);
    splash->show();
    splash->Timer1->start();
    return splash;
}

void TF_SPLASH::showEvent(QShowEvent* event) {
    m_shownAt = nowMs();
    QWidget::showEvent(event);
}

void TF_SPLASH::Timer1Timer() {
    const qint64 elapsed = nowMs() - m_shownAt;
    // An early firing waits again for the rest; for example, firing at 570 ms elapsed restarts the
    // timer for 30 ms.
    if (elapsed < kShowMs) {
        Timer1->start(int(kShowMs - elapsed));  // [1, 600]
        return;
    }
    Timer1->stop();
    close();
}

}  // namespace mekuri
