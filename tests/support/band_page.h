#pragma once

// A page made to be cut into bands: a noisy picture, big glyphs, a frame and
// hairlines all cross the band edges, and the height is no multiple of a
// band.

#include "platform/fonts.h"
#include "platform/page_recorder.h"

#include <QThreadPool>

#include <functional>

namespace mekuri::test {

// A 24-bit picture of noise: a smoothing filter that takes a wrong
// neighbour shows.
inline QImage noisePicture(int width, int height, quint32 seed) {
    QImage picture(width, height, QImage::Format_RGB888);
    for (int y = 0; y < picture.height(); ++y) {
        uchar* row = picture.scanLine(y);
        for (int x = 0; x < picture.width() * 3; ++x) {
            seed = seed * 1664525u + 1013904223u;
            row[x] = uchar(seed >> 24);
        }
    }
    return picture;
}

inline RecordedPage bandPage() {
    installFontSubstitutions();
    RecordedPage page(QSize(1300, 1700), 600, 600);
    PageCanvas c(page);
    c.stretchDraw(QRect(100, 90, 1100, 821), noisePicture(900, 700, 11));
    c.setPen(QPen(Qt::black, 4));
    c.setBrush(Qt::NoBrush);
    c.rectangle(96, 86, 1204, 915);
    c.setPen(QPen(Qt::black, 1));
    for (int x = 150; x < 1300; x += 150) c.line(QPoint(x, 950), QPoint(x, 1690));
    for (int y = 1000; y < 1700; y += 61) c.line(QPoint(60, y), QPoint(1240, y));
    c.setFont(PageFont{QStringLiteral("IPAGothic"), 300, true, Qt::black});
    c.textOut(180, 930, QStringLiteral("5月"));  // glyphs filled as paths
    c.setFont(PageFont{QStringLiteral("IPAGothic"), 90, false, Qt::black});
    c.textOut(120, 1270, QStringLiteral("2027年　令和9年"));
    c.setFontColor(Qt::red);  // an overprint
    c.textOut(120, 1270, QStringLiteral("2027年　令和9年"));
    c.setFont(PageFont{QStringLiteral("IPAMincho"), 40, false, QColor(0, 0, 255)});
    c.textOut(700, 1530, QStringLiteral("記念日 3日"));
    return page;
}

// Runs fn on a thread of Qt's global pool and waits for it: there a page
// is drawn in place, without a drawing thread of its own.
inline void onGlobalPoolThread(const std::function<void()>& fn) {
    QThreadPool::globalInstance()->start(fn);
    QThreadPool::globalInstance()->waitForDone();
}

}  // namespace mekuri::test
