/*
 * Loads Qt's Japanese catalogue, trying the program folder first and then Qt's translations
 * folder, and installs the first one that loads. The translator is parented to the application
 * instance; when no folder yields it, the translator is deleted and an empty path is returned.
 */
#include "platform/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace mekuri {

QString qtTranslationName() { return QStringLiteral("qtbase_ja"); }

QString installQtTranslations(const QString& programFolder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    const QStringList folders{programFolder, QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    for (const QString& folder : folders) {
        // An empty folder, such as an unset translations path, is skipped without a load attempt.
        if (folder.isEmpty() || !translator->load(qtTranslationName(), folder)) continue;
        QCoreApplication::installTranslator(translator);
        return translator->filePath();
    }
    delete translator;
    return QString();
}

}  // namespace mekuri
