#pragma once

// Qt's own dialogs (colour chooser, file, print and page set-up dialogs,
// the buttons of message boxes) speak Japanese through Qt's translation
// catalogue "qtbase_ja". The build lays a copy into the program folder, so a
// copied folder (and a Windows build) needs no Qt translations installed.

#include <QString>

namespace mekuri {

// The catalogue's base name ("qtbase_ja"; the file is qtbase_ja.qm).
QString qtTranslationName();

// Loads qtbase_ja from programFolder first, then from Qt's own translations
// folder, and installs it in the application (which must exist). Returns the
// path of the catalogue loaded, or an empty text when neither holds one (Qt's
// dialogs then stay in English; nothing else changes).
QString installQtTranslations(const QString& programFolder);

}  // namespace mekuri
