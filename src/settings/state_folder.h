#pragma once

// Where the program keeps what it writes, decided once at start.
//
// A program folder the user can write to (a portable copy, the build folder)
// keeps everything, as it always has. An installed program folder
// (/usr/lib/mekuri, C:\Program Files\mekuri) cannot be written by the user:
// every save would fail. Then a per-user folder holds the settings file and
// copies of the shipped files the program writes or the user edits, while the
// read-only documents (manual, read-me, version library) still come from the
// program folder.

#include "settings/app_paths.h"

#include <QString>
#include <QStringList>

namespace mekuri {

// The shipped files a new per-user folder starts with: the holiday files,
// the colour files and the anniversary list.
QStringList perUserSeedFileNames();

// Whether a file can be created in folder, found by creating one (and
// removing it again): permission bits, ownership, ACLs and read-only mounts
// all count, for the effective user.
bool canCreateFilesIn(const QString& folder);

// QStandardPaths::AppDataLocation: ~/.local/share/mekuri on Linux,
// %APPDATA%\mekuri on Windows. Needs the application name "mekuri" and no
// organisation name; empty when the platform names no such place.
QString perUserStateFolder();

// The program's paths for programFolder:
// - programFolder can be written: everything stays there (fromFolder);
// - it cannot, and perUserFolder exists: the state is read from and written
//   to perUserFolder;
// - it cannot, and perUserFolder does not exist yet: perUserFolder is made,
//   with copies of the seed files the program folder has, all at once (a
//   half-made folder never takes its place), and used;
// - perUserFolder is empty or cannot be made: the program folder, whose saves
//   then fail with their own report.
AppPaths chooseAppPaths(const QString& programFolder, const QString& perUserFolder);

}  // namespace mekuri
