#pragma once

#include <QString>

namespace mekuri {

// The program folder, and the folder of the files the program writes.
// Both always end in exactly one native separator ("\" on Windows, "/"
// elsewhere). For a folder the user can write to (a portable copy) they are
// the same; an installed, read-only program folder keeps its state in a
// per-user folder instead (settings/state_folder.h).
struct AppPaths {
    // AppDir: the program folder, home of the read-only documents (manual,
    // read-me, version library).
    QString appDir;
    // The settings file, the holiday, colour and anniversary files.
    QString stateDir;

    // From the running executable's folder, as it is: the state stays there.
    static AppPaths fromExecutable();
    // From any folder (tests use temporary program folders).
    static AppPaths fromFolder(const QString& folder);
    // Program files from programFolder, state in stateFolder.
    static AppPaths withStateFolder(const QString& programFolder, const QString& stateFolder);

    // A file of the program's state.
    QString file(const QString& name) const { return stateDir + name; }
    // A read-only document shipped in the program folder.
    QString programFile(const QString& name) const { return appDir + name; }
    // Ini_File: the settings file.
    QString iniFile() const { return stateDir + QStringLiteral("mkri.ini"); }
    // Whether the state lives apart from the program.
    bool stateIsPerUser() const { return stateDir != appDir; }
};

}  // namespace mekuri
