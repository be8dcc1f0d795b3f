/*
 * Maps Windows Japanese font names to installed Gothic and Mincho families, picks the page's
 * default family from a printer's family list, and sizes a font so that its ascent plus descent
 * meets a pixel target. defaultPageFontFamily reads the substitutes that installFontSubstitutions
 * registers, so installFontSubstitutions has to run first for the substitute search to find
 * anything.
 */
#include "platform/fonts.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>

namespace mekuri {

void installFontSubstitutions() {
    const QStringList gothicP{QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic"),
                              QStringLiteral("Noto Sans CJK JP")};
    const QStringList gothic{QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                             QStringLiteral("Noto Sans Mono CJK JP")};
    const QStringList minchoP{QStringLiteral("IPAPMincho"), QStringLiteral("IPAMincho"),
                              QStringLiteral("Noto Serif CJK JP")};
    const QStringList mincho{QStringLiteral("IPAMincho"), QStringLiteral("IPAPMincho"),
                             QStringLiteral("Noto Serif CJK JP")};
    // Each proportional name lists its proportional IPA family first and the fixed one second, and
    // each fixed name the reverse, so either IPA family stands in when the other is missing.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), gothicP);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), gothicP);
    QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"), gothicP);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ ゴシック"), gothic);
    QFont::insertSubstitutions(QStringLiteral("MS Gothic"), gothic);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐ明朝"), minchoP);
    QFont::insertSubstitutions(QStringLiteral("MS PMincho"), minchoP);
    QFont::insertSubstitutions(QStringLiteral("ＭＳ 明朝"), mincho);
    QFont::insertSubstitutions(QStringLiteral("MS Mincho"), mincho);
}

QString defaultPageFontFamily(const QStringList& families) {
    const QString mincho = QStringLiteral("ＭＳ Ｐ明朝");
    if (families.contains(mincho)) return mincho;  // on Windows the font itself
    // Qt keeps substitutes in lower case; the list has the families' spelling.
    for (const QString& substitute : QFont::substitutes(mincho)) {
        for (const QString& family : families) {
            if (family.compare(substitute, Qt::CaseInsensitive) == 0) return family;
        }
    }
    // Last resort: the family the font system itself picks for the name, kept only when the
    // printer lists it.
    const QString resolved = QFontInfo(QFont(mincho)).family();
    return families.contains(resolved) ? resolved : QString();
}

QFont fontWithCellHeight(const QString& family, int cellHeight) {
    QFont font(family);
    // A zero or negative height still yields a usable font at the smallest pixel size.
    if (cellHeight <= 0) {
        font.setPixelSize(1);
        return font;
    }
    // Measure the family once at 100 px and scale; then correct by one step
    // either way, since rounding of metrics is not linear at small sizes.
    font.setPixelSize(100);
    const int h100 = std::max(1, QFontMetrics(font).ascent() + QFontMetrics(font).descent());
    // Example: if the 100 px font measures 120 px, a 24 px cell starts at 24 * 100 / 120 = 20 px;
    // the qint64 product cannot overflow for any int height.
    int px = std::max(1, int(qint64(cellHeight) * 100 / h100));
    font.setPixelSize(px);
    // At most three one-pixel corrections; growing stops when one more pixel would exceed
    // cellHeight, and shrinking stops at 1 px.
    for (int step = 0; step < 3; ++step) {
        const QFontMetrics m(font);
        const int h = m.ascent() + m.descent();
        if (h < cellHeight) {
            QFont bigger = font;
            bigger.setPixelSize(px + 1);
            const QFontMetrics mb(bigger);
            if (mb.ascent() + mb.descent() > cellHeight) break;
            font = bigger;
            ++px;
        } else if (h > cellHeight && px > 1) {
            font.setPixelSize(--px);
        } else {
            break;
        }
    }
    return font;
}

}  // namespace mekuri
