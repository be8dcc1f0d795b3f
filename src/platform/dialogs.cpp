#include "platform/dialogs.h"

#include "platform/qt_dialogs.h"

namespace mekuri {

namespace {
DialogService* g_override = nullptr;
}

QString applicationTitle() {
    return QStringLiteral("ﾎﾟﾛﾝのあなたに合わせたｶﾚﾝﾀﾞｰ");
}

QString oneLineText(const QString& text) {
    QString line;
    line.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // Skipping the CR of a CR LF pair leaves the LF to become the single blank.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;  // CR LF is one break
        const bool control = c < 0x20 || c == 0x7F || c == 0x85 || c == 0x2028 || c == 0x2029;
        line += control ? QChar(u' ') : text[i];
    }
    return line;
}

DialogService& dialogs() {
    if (g_override) return *g_override;
    static QtDialogService real;
    return real;
}

void setDialogServiceForTesting(DialogService* service) { g_override = service; }

QString toQtFilter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Name and patterns are read in pairs, so a trailing name without patterns is dropped;
    // "Text|*.txt;*.log" gives "Text (*.txt *.log)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out.append(parts[i] + QStringLiteral(" (") + patterns + u')');
    }
    return out.join(QStringLiteral(";;"));
}

}  // namespace mekuri
