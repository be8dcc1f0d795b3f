/*
 * Builds AppPaths from a folder or a pair of folders, normalising each to end in exactly one
 * native separator, so that file(), programFile() and iniFile() can append a name directly.
 */
#include "settings/app_paths.h"

#include <QCoreApplication>
#include <QDir>

namespace mekuri {

namespace {

QString withOneSeparator(const QString& folder) {
    QString dir = QDir::toNativeSeparators(folder);
    while (dir.size() > 1 && (dir.endsWith(u'/') || dir.endsWith(u'\\'))) dir.chop(1);
    // A root such as "/" keeps its one separator rather than getting a second.
    if (dir.endsWith(u'/') || dir.endsWith(u'\\')) return dir;  // the root itself
    return dir + QDir::separator();
}

}  // namespace

AppPaths AppPaths::fromFolder(const QString& folder) {
    const QString dir = withOneSeparator(folder);
    return AppPaths{dir, dir};
}

AppPaths AppPaths::withStateFolder(const QString& programFolder, const QString& stateFolder) {
    return AppPaths{withOneSeparator(programFolder), withOneSeparator(stateFolder)};
}

AppPaths AppPaths::fromExecutable() {
    return fromFolder(QCoreApplication::applicationDirPath());
}

}  // namespace mekuri
