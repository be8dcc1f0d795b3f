/*
 * A multi-month calendar widget that lays out up to twelve month blocks in a grid fitted to its
 * size, paints them, and turns mouse and key input into selection and scrolling. All state lives
 * in Impl: relayout derives every metric from the font and size, firstMonth is the month index of
 * block 0, and selected is the chosen date within minDate..maxDate. Public queries call sync first
 * so they see the layout of the current size even while hidden. Bold days come from a handler
 * asked once per covered month and cached until the first month, block count or first weekday
 * changes.
 */
#include "platform/month_calendar.h"

#include "platform/system_colors.h"

#include <QAction>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <map>

namespace mekuri {

namespace {

constexpr int kBlockGap = 6;    // between month blocks
// Caps the grid in relayout's search, so count() never exceeds twelve.
constexpr int kMaxMonths = 12;
// While an arrow is held the timer fires at this interval, each time scrolling a whole page of
// months.
constexpr int kRepeatMs = 350;  // arrow auto-repeat while held
constexpr int kWeeks = 6;

// Months counted from year 0, so that month arithmetic is plain integers.
int monthIndex(const QDate& date) { return date.year() * 12 + date.month() - 1; }
// Inverse of monthIndex: index 24244 is 2020 * 12 + 4, giving 1 May 2020.
QDate monthStart(int index) { return QDate(index / 12, index % 12 + 1, 1); }

// 0 Monday ... 6 Sunday, the calendar's own numbering.
int weekday0(const QDate& date) { return date.dayOfWeek() - 1; }

// Days of the month before shown in the first row: always 1 to 7.
int leadingDays(const QDate& first, int firstDow) {
    // Example: a month starting on Wednesday (2) with Monday first (0) gets 2 leading days; one
    // starting on the first weekday gets a full week of the month before, so row 0 never begins on
    // the 1st.
    const int lead = (weekday0(first) - firstDow + 7) % 7;  // [0, 6]
    return lead == 0 ? 7 : lead;                            // [1, 7]
}

// day0 must lie in 0..6; callers pass a loop index or (firstDow + c) % 7.
const QString& weekdayName(int day0) {
    static const QString names[7] = {
        QStringLiteral("月"), QStringLiteral("火"), QStringLiteral("水"), QStringLiteral("木"),
        QStringLiteral("金"), QStringLiteral("土"), QStringLiteral("日"),
    };
    return names[day0];
}

QString titleText(const QDate& month) {
    return QStringLiteral("%1年%2月").arg(month.year()).arg(month.month());
}

}  // namespace

struct MonthCalendar::Impl {
    // None means outside every block, Inert inside a block but off the title and the drawn days,
    // Prev and Next the arrows.
    enum Part { None, Day, Prev, Next, TitleYear, TitleMonth, Inert };
    struct Hit {
        Part part = None;
        // Stays -1 for arrows and for points outside every block.
        int block = -1;
        QDate date;  // for Day: the date of the cell
    };

    MonthCalendar* q;
    QDate selected;
    // The default range; setDateRange replaces it.
    QDate minDate{1900, 1, 1};
    QDate maxDate{2087, 12, 31};
    // 0 Monday to 6 Sunday, rotating the weekday header and the grid columns.
    int firstDow = 0;
    // Indexed by ColorIndex from Background to TrailingText.
    std::array<QColor, 6> colors;
    bool weekNumbers = true;
    // Returns a mask per year and month in which bit day-1 marks a bold day.
    YearMonthInfoHandler handler;
    // Passed through clampFirst whenever it is set, so the blocks stay within the date range where
    // the range allows it.
    int firstMonth = 0;  // month index of block 0

    // Layout, from the font and the size.
    int rowH = 16;
    int cellW = 24;
    int digitsW = 18;  // widest two digits, normal or bold
    int titleH = 24;
    int padX = 6;
    int headerTop = 0;  // block-local y of the weekday header
    int lineY = 0;      // block-local y of the line beneath it
    int daysTop = 0;    // block-local y of the first week row
    int blockW = 0;
    int blockH = 0;
    int cols = 1;
    int rowsN = 1;
    QPoint origin;
    // Starts invalid so that the first sync always lays out.
    QSize laidOut{-1, -1};  // the size the layout was computed for

    // The months last asked for bold days, and their answers.
    int askedFirst = INT_MIN;
    int askedCount = -1;
    int askedDow = -1;
    // Keyed by month index; months absent from the map read as having no bold days.
    std::map<int, quint32> bold;

    // Mouse.
    Part pressed = None;
    QPoint lastPos;
    QTimer* repeat = nullptr;

    // Quick jump from a block's title.
    QMenu* monthMenu = nullptr;
    QSpinBox* yearSpin = nullptr;
    // The block whose title opened the menu or spin box, so the chosen month lands in that same
    // block.
    int jumpBlock = 0;

    explicit Impl(MonthCalendar* owner) : q(owner) {}

    int count() const { return cols * rowsN; }
    // The week-number column takes one cell width only while shown.
    int wnW() const { return weekNumbers ? cellW : 0; }
    int daysLeft() const { return padX + wnW(); }

    QPoint blockOrigin(int block) const {
        const int c = block % cols;
        const int r = block / cols;
        // Blocks fill rows left to right: with 3 columns, block 4 is row 1, column 1.
        return origin + QPoint(c * (blockW + kBlockGap), r * (blockH + kBlockGap));
    }
    QRect blockRect(int block) const { return QRect(blockOrigin(block), QSize(blockW, blockH)); }
    QDate blockMonth(int block) const { return monthStart(firstMonth + block); }
    QDate gridStart(int block) const {
        const QDate first = blockMonth(block);
        return first.addDays(-leadingDays(first, firstDow));
    }
    // Numbers stand right-aligned in a two-digit box centred in the cell, so
    // that the units line up down a column.
    QRect numberRect(const QRect& cell) const {
        // Example: a 24 px cell with 18 px of digits gets a 3 px inset on each side.
        const int inset = std::max(0, (cell.width() - digitsW) / 2);
        return cell.adjusted(inset, 0, -inset, 0);
    }
    QRect cellRect(int block, int row, int col) const {
        const QPoint o = blockOrigin(block);
        return QRect(o.x() + daysLeft() + col * cellW, o.y() + daysTop + row * rowH, cellW, rowH);
    }
    // Whether the cell's day is drawn: its own month's days everywhere, the
    // neighbouring months' only in the first and last block.
    bool cellShown(int block, const QDate& date) const {
        // Other months' days drawn in block 0 and the last block appear in TrailingText; inner
        // blocks leave them blank.
        const int m = monthIndex(date);
        const int own = firstMonth + block;
        if (m == own) return true;
        if (m < own) return block == 0;
        return block == count() - 1;
    }

    void relayout();
    // A hidden widget gets its resize event only when shown: lay out on
    // demand so that code and tests see the layout of the current size.
    void sync() {
        if (q->size() != laidOut) relayout();
    }
    int clampFirst(int first) const;
    void setFirst(int first);
    void askIfChanged(bool force);
    bool select(const QDate& date);  // refuses dates outside the range
    void ensureVisible(const QDate& date);
    // The first month nearest to first that shows date (within the range).
    int showing(int first, const QDate& date) const;
    void scrollBy(int months);
    void jumpTo(int first);
    Hit hitTest(const QPoint& pos) const;
    QRect arrowRect(bool next) const;
    QRect titleTextRect(int block, bool yearPart) const;
    bool cellOf(const QDate& date, int* block, int* row, int* col) const;

    void paintBlock(QPainter& p, int block) const;
    void paintArrow(QPainter& p, const QRect& r, bool next, bool down) const;

    void openMonthMenu(int block);
    void openYearSpin(int block);
    void commitYearSpin();
};

// Derives all metrics from the current font, then picks the grid for the current size; callers
// rely on it to re-clamp the view and refresh bold days.
void MonthCalendar::Impl::relayout() {
    const QFontMetrics fm(q->font());
    QFont boldFont = q->font();
    boldFont.setBold(true);
    const QFontMetrics bm(boldFont);
    rowH = std::max(1, fm.height());
    int dayW = 0;
    for (int i = 0; i < 7; ++i) dayW = std::max(dayW, fm.horizontalAdvance(weekdayName(i)));
    // Two digits plus air on both sides; the bold face may be wider.
    digitsW = std::max(fm.horizontalAdvance(QStringLiteral("00")),
                       bm.horizontalAdvance(QStringLiteral("00")));
    // Wide enough for the widest weekday name plus 2 px and for two digits plus 6 px.
    cellW = std::max(dayW + 2, digitsW + 6);
    titleH = rowH * 3 / 2;
    padX = std::max(4, cellW / 4);
    headerTop = titleH + std::max(2, rowH / 4);
    lineY = headerTop + rowH;
    daysTop = lineY + 1 + std::max(2, rowH / 8);
    blockW = 2 * padX + wnW() + 7 * cellW;
    blockH = daysTop + kWeeks * rowH + std::max(4, rowH / 2);

    const int w = q->width();
    const int h = q->height();
    laidOut = q->size();
    // Each block needs blockW plus a gap except the last, hence w + gap: blockW 200 and w 410 give
    // 416 / 206 = 2 columns.
    const int fitCols = std::max(1, (w + kBlockGap) / (blockW + kBlockGap));
    const int fitRows = std::max(1, (h + kBlockGap) / (blockH + kBlockGap));
    // Beyond twelve months, the fullest rectangle of at most twelve that
    // fits, so that the grid stays whole; on a tie the squarer one, then the
    // wider one.
    cols = 1;
    rowsN = 1;
    // Example: room for 6 by 3 gives c=6, r=2 (12), then c=4, r=3 (12, squarer, replaces it), so 4
    // by 3 is kept; an equal product and squareness keeps the earlier, wider choice.
    for (int c = std::min(fitCols, kMaxMonths); c >= 1; --c) {
        const int r = std::min(fitRows, kMaxMonths / c);
        const bool more = c * r > cols * rowsN;
        const bool squarer = c * r == cols * rowsN && std::min(c, r) > std::min(cols, rowsN);
        if (more || squarer) {
            cols = c;
            rowsN = r;
        }
    }

    const int gridW = cols * blockW + (cols - 1) * kBlockGap;
    const int gridH = rowsN * blockH + (rowsN - 1) * kBlockGap;
    // Centred; a widget smaller than the grid keeps the origin at 0.
    origin = QPoint(std::max(0, (w - gridW) / 2), std::max(0, (h - gridH) / 2));

    // Fewer months after a shrink may hide the selection: bring it back.
    firstMonth = showing(clampFirst(firstMonth), selected);
    askIfChanged(false);
    // The spin box is placed over a title position that may have moved, so it is hidden rather
    // than moved.
    if (yearSpin && yearSpin->isVisible()) yearSpin->hide();
    q->update();
}

int MonthCalendar::Impl::clampFirst(int first) const {
    const int lo = monthIndex(minDate);
    // The last first month keeping the final block inside maxDate: December 2087 with 12 blocks
    // gives January 2087.
    const int hi = monthIndex(maxDate) - count() + 1;
    return std::max(lo, std::min(first, hi));
}

void MonthCalendar::Impl::setFirst(int first) {
    // count() depends on the current layout, so the layout is brought up to date before clamping.
    sync();
    firstMonth = clampFirst(first);
    askIfChanged(false);
    q->update();
}

void MonthCalendar::Impl::askIfChanged(bool force) {
    sync();
    // Unless forced, the handler is asked again only when the first month, block count or first
    // weekday changed.
    if (!force && askedFirst == firstMonth && askedCount == count() && askedDow == firstDow) return;
    askedFirst = firstMonth;
    askedCount = count();
    askedDow = firstDow;
    // Cleared before the handler check, so removing the handler also drops stale bold days.
    bold.clear();
    if (!handler) return;
    // The partly shown month before and the one after are always there: the
    // first row holds 1 to 7 earlier days, the last block at least 4 later.
    const int from = monthIndex(gridStart(0));
    const int to = monthIndex(gridStart(count() - 1).addDays(7 * kWeeks - 1));
    // Every month with a visible cell gets exactly one handler call, the partly shown ones
    // included.
    for (int m = from; m <= to; ++m) bold[m] = handler(m / 12, m % 12 + 1);
    q->update();
}

bool MonthCalendar::Impl::select(const QDate& date) {
    // Invalid or out-of-range dates are refused without changing anything, and the caller sees
    // false.
    if (!date.isValid() || date < minDate || date > maxDate) return false;
    sync();
    const bool changed = date != selected;
    selected = date;
    ensureVisible(date);
    q->update();
    // Emitted after the view moved, so listeners find the date already visible.
    if (changed) Q_EMIT q->selectionChanged();
    return true;
}

// Example: 3 blocks starting at March and a date in June move the first month to April, putting
// June in block 2.
int MonthCalendar::Impl::showing(int first, const QDate& date) const {
    if (!date.isValid()) return first;
    const int m = monthIndex(date);
    if (m < first) first = m;
    if (m > first + count() - 1) first = m - count() + 1;
    return clampFirst(first);
}

void MonthCalendar::Impl::ensureVisible(const QDate& date) { setFirst(showing(firstMonth, date)); }

// Moves the view by months (the arrows, the quick jump); the selection
// follows into the first block with its day kept where the month allows.
void MonthCalendar::Impl::scrollBy(int months) {
    sync();
    // The same bounds as clampFirst, applied to the target before comparing it with the current
    // first month.
    const int lo = monthIndex(minDate);
    const int hi = monthIndex(maxDate) - count() + 1;
    int target = firstMonth + months;
    // Never bring a month outside the range into view: stop at its edge.
    target = std::max(lo, std::min(target, hi));
    // At an edge of the range an arrow press or repeat does nothing and the selection stays.
    if (target == firstMonth) return;
    jumpTo(target);
}

void MonthCalendar::Impl::jumpTo(int first) {
    setFirst(first);
    const QDate month = blockMonth(0);
    // Example: 31 January selected and block 0 becoming February 2021 selects 28 February.
    const int day = selected.isValid() ? selected.day() : 1;
    QDate date(month.year(), month.month(), std::min(day, month.daysInMonth()));
    // Needed when block 0's month is only partly inside the range.
    date = std::clamp(date, minDate, maxDate);
    if (date != selected) {
        selected = date;
        Q_EMIT q->selectionChanged();
    }
    q->update();
}

QRect MonthCalendar::Impl::arrowRect(bool next) const {
    // The next arrow sits on the last block of the first row, so both arrows are on the top row.
    const int block = next ? cols - 1 : 0;
    const QPoint o = blockOrigin(block);
    const int side = std::max(8, titleH - 6);
    const int y = o.y() + (titleH - side) / 2;
    // Each arrow hugs its block's outer edge inside padX, shifted 2 px outward.
    const int x = next ? o.x() + blockW - padX - side + 2 : o.x() + padX - 2;
    return QRect(x, y, side, side);
}

QRect MonthCalendar::Impl::titleTextRect(int block, bool yearPart) const {
    QFont boldFont = q->font();
    boldFont.setBold(true);
    const QFontMetrics bm(boldFont);
    const QDate month = blockMonth(block);
    const QString all = titleText(month);
    const QString year = QStringLiteral("%1年").arg(month.year());
    const QRect title(blockOrigin(block), QSize(blockW, titleH));
    const int w = bm.horizontalAdvance(all);
    // Centred as paintBlock draws the title; the year part is the left part of the text, the month
    // part the rest.
    const int x = title.x() + (title.width() - w) / 2;
    const int yw = bm.horizontalAdvance(year);
    if (yearPart) return QRect(x, title.y(), yw, titleH);
    return QRect(x + yw, title.y(), w - yw, titleH);
}

MonthCalendar::Impl::Hit MonthCalendar::Impl::hitTest(const QPoint& pos) const {
    Hit hit;
    // Arrows are tested first because they lie inside their blocks' titles.
    if (arrowRect(false).contains(pos)) {
        hit.part = Prev;
        return hit;
    }
    if (arrowRect(true).contains(pos)) {
        hit.part = Next;
        return hit;
    }
    for (int b = 0; b < count(); ++b) {
        const QRect block = blockRect(b);
        if (!block.contains(pos)) continue;
        hit.block = b;
        hit.part = Inert;
        const QPoint local = pos - block.topLeft();
        // Any title point off the year text, even outside the text, counts as the month part.
        if (local.y() < titleH) {
            hit.part = titleTextRect(b, true).contains(pos) ? TitleYear : TitleMonth;
            return hit;
        }
        // Division truncates toward zero, so a point just left of or above the grid yields column
        // or row 0; the explicit bounds test that follows rejects it.
        const int col = (local.x() - daysLeft()) / cellW;
        const int row = (local.y() - daysTop) / rowH;
        if (local.x() < daysLeft() || local.y() < daysTop || col >= 7 || row >= kWeeks) return hit;
        const QDate date = gridStart(b).addDays(row * 7 + col);
        // Blank cells of other months in inner blocks are not clickable.
        if (!cellShown(b, date)) return hit;
        hit.part = Day;
        hit.date = date;
        return hit;
    }
    return hit;
}

bool MonthCalendar::Impl::cellOf(const QDate& date, int* block, int* row, int* col) const {
    if (!date.isValid()) return false;
    const int m = monthIndex(date);
    // A date outside the view is snapped to the first or last block, where only the drawn leading
    // or trailing days pass the checks below.
    int b = m - firstMonth;
    if (b < 0) b = 0;
    if (b >= count()) b = count() - 1;
    const qint64 offset = gridStart(b).daysTo(date);
    if (offset < 0 || offset >= 7 * kWeeks || !cellShown(b, date)) return false;
    *block = b;
    *row = int(offset / 7);
    *col = int(offset % 7);
    return true;
}

void MonthCalendar::Impl::paintArrow(QPainter& p, const QRect& r, bool next, bool down) const {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    // A pressed arrow gets a translucent rounded backing in the title text colour.
    if (down) {
        QColor shade = colors[TitleText];
        shade.setAlpha(70);
        p.setPen(Qt::NoPen);
        p.setBrush(shade);
        p.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
    const QPointF c = QRectF(r).center();
    const qreal h = r.height() * 0.3;  // half height of the triangle
    const qreal w = h * 1.15;
    QPainterPath path;
    if (next) {
        path.moveTo(c.x() - w / 2, c.y() - h);
        path.lineTo(c.x() + w / 2 + 0.5, c.y());
        path.lineTo(c.x() - w / 2, c.y() + h);
    } else {
        path.moveTo(c.x() + w / 2, c.y() - h);
        path.lineTo(c.x() - w / 2 - 0.5, c.y());
        path.lineTo(c.x() + w / 2, c.y() + h);
    }
    path.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(colors[TitleText]);
    p.drawPath(path);
    p.restore();
}

void MonthCalendar::Impl::paintBlock(QPainter& p, int block) const {
    const QRect br = blockRect(block);
    const QPoint o = br.topLeft();
    const QDate month = blockMonth(block);
    QFont normal = q->font();
    QFont boldFont = normal;
    boldFont.setBold(true);

    // The whole block is filled first, since the widget paints opaquely.
    p.fillRect(br, colors[MonthBackground]);

    // Title.
    const QRect title(o, QSize(blockW, titleH));
    p.fillRect(title, colors[TitleBackground]);
    p.setFont(boldFont);
    p.setPen(colors[TitleText]);
    p.drawText(title, Qt::AlignCenter, titleText(month));
    // Each arrow is drawn only on the block it belongs to.
    if (block == 0) paintArrow(p, arrowRect(false), false, pressed == Prev);
    if (block == cols - 1) paintArrow(p, arrowRect(true), true, pressed == Next);

    // Weekday header and the line beneath.
    p.setFont(normal);
    // The weekday header is rotated so its first column is firstDow.
    p.setPen(colors[TitleBackground]);
    const int left = o.x() + daysLeft();
    for (int c = 0; c < 7; ++c) {
        const QRect r(left + c * cellW, o.y() + headerTop, cellW, rowH);
        p.drawText(r, Qt::AlignCenter, weekdayName((firstDow + c) % 7));
    }
    p.fillRect(QRect(left, o.y() + lineY, 7 * cellW, 1), colors[Text]);

    // Week numbers with their separator.
    if (weekNumbers) {
        // A one-pixel separator left of the days, from the header line down through all six rows.
        p.fillRect(QRect(left - 1, o.y() + lineY, 1, daysTop - lineY + kWeeks * rowH),
                   colors[Text]);
        p.setPen(colors[TitleBackground]);
        for (int r = 0; r < kWeeks; ++r) {
            // 0 marks a row without any drawn day; such rows stay blank.
            const int wn = q->weekNumberShown(block, r);
            if (wn == 0) continue;
            const QRect cell(o.x() + padX - 2, o.y() + daysTop + r * rowH, cellW, rowH);
            p.drawText(numberRect(cell), Qt::AlignRight | Qt::AlignVCenter, QString::number(wn));
        }
    }

    // Days.
    const QDate start = gridStart(block);
    for (int i = 0; i < 7 * kWeeks; ++i) {
        const QDate date = start.addDays(i);
        if (!cellShown(block, date)) continue;
        const QRect r = cellRect(block, i / 7, i % 7);
        const bool own = monthIndex(date) == firstMonth + block;
        QColor pen = own ? colors[Text] : colors[TrailingText];
        // The highlight appears only in the date's own block, not where the date shows as another
        // month's day.
        if (own && date == selected) {
            p.fillRect(r, colors[TitleBackground]);
            pen = colors[MonthBackground];
        }
        // Bold comes from the cached handler masks, so an unasked month is drawn normal.
        p.setFont(q->isDayBold(date) ? boldFont : normal);
        p.setPen(pen);
        p.drawText(numberRect(r), Qt::AlignRight | Qt::AlignVCenter, QString::number(date.day()));
    }
}

void MonthCalendar::Impl::openMonthMenu(int block) {
    // Built once and reused; the triggered handler reads jumpBlock when it fires, so each
    // opening's block applies.
    if (!monthMenu) {
        monthMenu = new QMenu(q);
        monthMenu->setObjectName(QStringLiteral("monthMenu"));
        for (int m = 1; m <= 12; ++m) {
            QAction* a = monthMenu->addAction(QStringLiteral("%1月").arg(m));
            a->setData(m);
        }
        QObject::connect(monthMenu, &QMenu::triggered, q, [this](QAction* a) {
            const QDate month = blockMonth(jumpBlock);
            // Example: block 2 showing May 2020 and August chosen gives first month June 2020,
            // placing August in block 2.
            const int target = month.year() * 12 + a->data().toInt() - 1 - jumpBlock;
            const int clamped = clampFirst(target);
            if (clamped != firstMonth) jumpTo(clamped);
        });
    }
    jumpBlock = block;
    const QDate month = blockMonth(block);
    const int lo = monthIndex(minDate);
    const int hi = monthIndex(maxDate);
    QAction* current = nullptr;
    QFont boldFont = q->font();
    boldFont.setBold(true);
    for (QAction* a : monthMenu->actions()) {
        const int m = a->data().toInt();
        const int idx = month.year() * 12 + m - 1;
        // Months outside the range are disabled; the current month is bold and becomes the active
        // entry.
        a->setEnabled(idx >= lo && idx <= hi);
        a->setFont(m == month.month() ? boldFont : q->font());
        if (m == month.month()) current = a;
    }
    monthMenu->setFont(q->font());
    monthMenu->setActiveAction(current);
    const QRect text = titleTextRect(block, false);
    // Pops up below the month text with the current month under the pointer.
    monthMenu->popup(q->mapToGlobal(QPoint(text.left(), text.bottom())), current);
}

void MonthCalendar::Impl::openYearSpin(int block) {
    // Built once; editingFinished commits, and the event filter catches Esc to cancel.
    if (!yearSpin) {
        yearSpin = new QSpinBox(q);
        yearSpin->setObjectName(QStringLiteral("yearSpin"));
        yearSpin->setAlignment(Qt::AlignCenter);
        yearSpin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
        yearSpin->setKeyboardTracking(false);
        yearSpin->installEventFilter(q);
        QObject::connect(yearSpin, &QSpinBox::editingFinished, q, [this] { commitYearSpin(); });
        yearSpin->hide();
    }
    jumpBlock = block;
    const QDate month = blockMonth(block);
    yearSpin->setFont(q->font());
    yearSpin->setRange(minDate.year(), maxDate.year());
    yearSpin->setValue(month.year());
    const QRect text = titleTextRect(block, true);
    const QSize hint = yearSpin->sizeHint();
    // At least the year text width plus 24 px, right-aligned to the year text but never left of
    // the block.
    const int w = std::max(hint.width(), text.width() + 24);
    const int h = std::min(hint.height(), titleH);
    const int x = std::max(blockOrigin(block).x(), text.right() - w + 1);
    yearSpin->setGeometry(x, text.y() + (titleH - h) / 2, w, h);
    yearSpin->show();
    yearSpin->raise();
    yearSpin->setFocus(Qt::PopupFocusReason);
    yearSpin->selectAll();
}

void MonthCalendar::Impl::commitYearSpin() {
    // Hiding moves focus, which can emit editingFinished again; the visibility check makes that
    // second call a no-op.
    if (!yearSpin || !yearSpin->isVisible()) return;
    yearSpin->hide();
    q->setFocus(Qt::OtherFocusReason);
    const QDate month = blockMonth(jumpBlock);
    // Same placement as the month menu, keeping the month and taking the spin box's year.
    const int target = yearSpin->value() * 12 + month.month() - 1 - jumpBlock;
    const int clamped = clampFirst(target);
    if (clamped != firstMonth) jumpTo(clamped);
}

MonthCalendar::MonthCalendar(QWidget* parent) : QWidget(parent), d(std::make_unique<Impl>(this)) {
    setObjectName(QStringLiteral("MonthCalendar"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    d->colors = {
        colorFromValue(0x00FFFFFFu),  // clWhite
        colorFromValue(0xFF000018u),  // clInfoBk
        colorFromValue(0xFF000008u),  // clWindowText
        colorFromValue(0xFF000002u),  // clActiveCaption
        colorFromValue(0x00FFFFFFu),  // clWhite
        colorFromValue(0xFF000013u),  // clInactiveCaptionText
    };
    // Starts at today, clamped into the default range, with today's month in block 0.
    d->selected = std::clamp(QDate::currentDate(), d->minDate, d->maxDate);
    d->firstMonth = monthIndex(d->selected);
    d->repeat = new QTimer(this);
    d->repeat->setInterval(kRepeatMs);
    // The timer keeps running while held, so moving back onto the arrow resumes scrolling.
    connect(d->repeat, &QTimer::timeout, this, [this] {
        const Impl::Hit hit = d->hitTest(d->lastPos);
        if (hit.part != d->pressed) return;  // pointer left the arrow: pause
        d->scrollBy(d->pressed == Impl::Next ? d->count() : -d->count());
    });
    d->relayout();
}

MonthCalendar::~MonthCalendar() = default;

QDate MonthCalendar::selectedDate() const { return d->selected; }

void MonthCalendar::setSelectedDate(const QDate& date) { d->select(date); }

void MonthCalendar::setDateRange(const QDate& min, const QDate& max) {
    // Years before 100 would put the leading month outside what QDate holds.
    if (!min.isValid() || !max.isValid() || min > max || min.year() < 100) return;
    d->minDate = min;
    d->maxDate = max;
    const QDate clamped = std::clamp(d->selected, min, max);
    // The view is re-clamped to the new range before the selection may move into it.
    d->setFirst(d->firstMonth);
    if (clamped != d->selected) d->select(clamped);
    update();
}

QDate MonthCalendar::minimumDate() const { return d->minDate; }
QDate MonthCalendar::maximumDate() const { return d->maxDate; }

void MonthCalendar::setFirstDayOfWeek(int day) {
    // Values outside 0..6 are ignored.
    if (day < 0 || day > 6) return;
    d->firstDow = day;
    d->askIfChanged(false);
    update();
}

int MonthCalendar::firstDayOfWeek() const { return d->firstDow; }

void MonthCalendar::setColor(ColorIndex index, const QColor& color) {
    // Indices outside the six colour slots are ignored.
    if (index < Background || index > TrailingText) return;
    d->colors[index] = color;
    update();
}

QColor MonthCalendar::color(ColorIndex index) const {
    if (index < Background || index > TrailingText) return QColor();
    return d->colors[index];
}

void MonthCalendar::setWeekNumbers(bool on) {
    // An unchanged value skips the relayout.
    if (d->weekNumbers == on) return;
    d->weekNumbers = on;
    d->relayout();
    updateGeometry();
}

bool MonthCalendar::weekNumbers() const { return d->weekNumbers; }

void MonthCalendar::setMonthInfoHandler(MonthInfoHandler handler) {
    // An empty handler is forwarded as an empty year-month handler, which clears the bold days.
    if (!handler) {
        setMonthInfoHandler(YearMonthInfoHandler());
        return;
    }
    // The wrapper ignores the year, so each year's same month gets the same mask.
    setMonthInfoHandler(YearMonthInfoHandler([handler = std::move(handler)](int, int month) { return handler(month); }));
}

void MonthCalendar::setMonthInfoHandler(YearMonthInfoHandler handler) {
    d->handler = std::move(handler);
    // Forced so the new handler is asked even when the view is unchanged.
    d->askIfChanged(true);
}

void MonthCalendar::refreshMonthInfo() { d->askIfChanged(true); }

// Without sync: the size comes from the last relayout, which depends on the font, not the widget
// size.
QSize MonthCalendar::monthBlockSize() const { return QSize(d->blockW, d->blockH); }
int MonthCalendar::columns() const {
    d->sync();
    return d->cols;
}
int MonthCalendar::rows() const {
    d->sync();
    return d->rowsN;
}
int MonthCalendar::visibleMonthCount() const {
    d->sync();
    return d->count();
}
QDate MonthCalendar::firstVisibleMonth() const {
    d->sync();
    return monthStart(d->firstMonth);
}

QRect MonthCalendar::dayCellRect(const QDate& date) const {
    d->sync();
    int block = 0;
    int row = 0;
    int col = 0;
    if (!d->cellOf(date, &block, &row, &col)) return QRect();
    return d->cellRect(block, row, col);
}

quint32 MonthCalendar::boldMaskFor(int year, int month) const {
    d->sync();
    // Months outside the cache read as 0, no bold days.
    const auto it = d->bold.find(year * 12 + month - 1);
    return it == d->bold.end() ? 0 : it->second;
}

bool MonthCalendar::isDayBold(const QDate& date) const {
    if (!date.isValid()) return false;
    // Day 3 tests bit 2 of its month's mask.
    return (boldMaskFor(date.year(), date.month()) >> (date.day() - 1)) & 1u;
}

QRect MonthCalendar::titleRect(int block) const {
    d->sync();
    if (block < 0 || block >= d->count()) return QRect();
    return QRect(d->blockOrigin(block), QSize(d->blockW, d->titleH));
}

QRect MonthCalendar::previousButtonRect() const {
    d->sync();
    return d->arrowRect(false);
}

QRect MonthCalendar::nextButtonRect() const {
    d->sync();
    return d->arrowRect(true);
}

int MonthCalendar::weekNumberShown(int block, int row) const {
    d->sync();
    // Returns 0 when week numbers are off or the block or row is out of bounds.
    if (!d->weekNumbers || block < 0 || block >= d->count() || row < 0 || row >= kWeeks) return 0;
    const QDate start = d->gridStart(block).addDays(row * 7);
    bool any = false;
    for (int c = 0; c < 7 && !any; ++c) any = d->cellShown(block, start.addDays(c));
    if (!any) return 0;
    // The row's last day decides: a row holding 1 January is week 1.
    return weekNumber(start.addDays(6), d->firstDow);
}

int MonthCalendar::weekNumber(const QDate& date, int firstDayOfWeek) {
    if (!date.isValid()) return 0;
    // Normalises any int into 0..6, so -1 becomes 6.
    firstDayOfWeek = ((firstDayOfWeek % 7) + 7) % 7;
    const QDate jan1(date.year(), 1, 1);
    // Week 1 starts on the first weekday on or before 1 January: with Monday first, 1 January 2021
    // (Friday) gives back 4 and week 1 from 28 December, so 10 January, 13 days later, is week 2.
    const int back = (weekday0(jan1) - firstDayOfWeek + 7) % 7;  // [0, 6]
    const QDate week1 = jan1.addDays(-back);
    return int(week1.daysTo(date) / 7) + 1;  // [1, 54]
}

// One block plus a 4 px margin; the minimum is exactly one block.
QSize MonthCalendar::sizeHint() const { return QSize(d->blockW + 4, d->blockH + 4); }
QSize MonthCalendar::minimumSizeHint() const { return QSize(d->blockW, d->blockH); }

void MonthCalendar::paintEvent(QPaintEvent*) {
    d->sync();
    QPainter p(this);
    // The area outside the blocks is filled too, because the widget paints opaquely.
    p.fillRect(rect(), d->colors[Background]);
    for (int b = 0; b < d->count(); ++b) d->paintBlock(p, b);
}

void MonthCalendar::resizeEvent(QResizeEvent*) { d->relayout(); }

void MonthCalendar::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A click anywhere commits an open year spin box before the click is handled.
    if (d->yearSpin && d->yearSpin->isVisible()) d->commitYearSpin();
    d->sync();
    d->lastPos = event->position().toPoint();
    const Impl::Hit hit = d->hitTest(d->lastPos);
    d->pressed = hit.part;
    if (hit.part == Impl::Prev || hit.part == Impl::Next) {
        // An arrow press scrolls a whole page at once and starts the auto-repeat.
        d->scrollBy(hit.part == Impl::Next ? d->count() : -d->count());
        d->repeat->start();
    }
    update();
}

void MonthCalendar::mouseMoveEvent(QMouseEvent* event) {
    d->lastPos = event->position().toPoint();
    QWidget::mouseMoveEvent(event);
}

void MonthCalendar::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    d->repeat->stop();
    d->sync();
    const Impl::Part pressed = d->pressed;
    d->pressed = Impl::None;
    update();
    const Impl::Hit hit = d->hitTest(event->position().toPoint());
    // Press and release must both be on drawn days, not necessarily the same one; clicked follows
    // only an accepted selection.
    if (pressed == Impl::Day && hit.part == Impl::Day) {
        if (d->select(hit.date)) Q_EMIT clicked();
    } else if (pressed == hit.part && hit.part == Impl::TitleMonth) {
        d->openMonthMenu(hit.block);
    } else if (pressed == hit.part && hit.part == Impl::TitleYear) {
        d->openYearSpin(hit.block);
    }
}

void MonthCalendar::keyPressEvent(QKeyEvent* event) {
    d->sync();
    const QDate sel = d->selected;
    QDate target;
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    switch (event->key()) {
    case Qt::Key_Left: target = sel.addDays(-1); break;
    case Qt::Key_Right: target = sel.addDays(1); break;
    case Qt::Key_Up: target = sel.addDays(-7); break;
    case Qt::Key_Down: target = sel.addDays(7); break;
    // addMonths keeps the day where the month has it, else its last day.
    case Qt::Key_PageUp: target = sel.addMonths(ctrl ? -d->count() : -1); break;
    case Qt::Key_PageDown: target = sel.addMonths(ctrl ? d->count() : 1); break;
    case Qt::Key_Home: target = QDate(sel.year(), sel.month(), 1); break;
    case Qt::Key_End: target = QDate(sel.year(), sel.month(), sel.daysInMonth()); break;
    default: QWidget::keyPressEvent(event); return;
    }
    d->select(target);  // refused outside the range: the selection stays
    event->accept();
}

void MonthCalendar::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        // A new font changes every metric and the size hints.
        d->relayout();
        updateGeometry();
    } else if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        update();
    }
    QWidget::changeEvent(event);
}

bool MonthCalendar::eventFilter(QObject* watched, QEvent* event) {
    // Esc hides without committing; the focus change that follows reaches commitYearSpin only
    // after the spin box is hidden, so it returns early.
    if (watched == d->yearSpin && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            d->yearSpin->hide();  // cancelled: the view stays
            setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace mekuri
