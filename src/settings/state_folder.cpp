#include "settings/state_folder.h"

#include "settings/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

namespace mekuri {

QStringList perUserSeedFileNames() {
    return {QStringLiteral("horiday.txt"),  QStringLiteral("horiday0.txt"), QStringLiteral("mkrittlc.dat"),
            QStringLiteral("mkritexc.dat"), QStringLiteral("mkrimonc.dat"), QStringLiteral("mkribodc.dat"),
            QStringLiteral("mkrikinc.dat"), QStringLiteral("mkrikils.txt")};
}

bool canCreateFilesIn(const QString& folder) {
    // Asking the permission bits (access(), QFileInfo::isWritable) answers
    // for the real user and knows nothing of ACLs or read-only mounts; only
    // trying tells. On Linux the probe is an unnamed file that never shows.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".mekuri-probe-XXXXXX")));
    return probe.open();
}

QString perUserStateFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }

namespace {

// Makes folder with copies of the seed files, or leaves nothing behind.
bool makeSeededFolder(const QString& programFolder, const QString& folder) {
    const QFileInfo target(folder);
    if (!QDir().mkpath(target.absolutePath())) return false;
    QTemporaryDir staging(QDir(target.absolutePath()).filePath(target.fileName() + QStringLiteral(".new-XXXXXX")));
    if (!staging.isValid()) return false;
    for (const QString& name : perUserSeedFileNames()) {
        const QString shipped = QDir(programFolder).filePath(name);
        if (!QFileInfo::exists(shipped)) continue;
        const QString copy = staging.filePath(name);
        if (!copyFileAtomic(shipped, copy).ok()) return false;
        // The shipped file may be read-only; the user's copy is theirs to change.
        QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    if (QDir().rename(staging.path(), folder)) {
        staging.setAutoRemove(false);
        return true;
    }
    // Another instance starting at the same moment made it first.
    return QFileInfo(folder).isDir();
}

}  // namespace

AppPaths chooseAppPaths(const QString& programFolder, const QString& perUserFolder) {
    if (canCreateFilesIn(programFolder) || perUserFolder.isEmpty()) return AppPaths::fromFolder(programFolder);
    if (QFileInfo(perUserFolder).isDir() || makeSeededFolder(programFolder, perUserFolder)) {
        return AppPaths::withStateFolder(programFolder, perUserFolder);
    }
    return AppPaths::fromFolder(programFolder);
}

}  // namespace mekuri
