/*
 * Implements mekuri-cli ini: get prints one value from an INI file, and set writes one value
 * through changeIniFile. A load or save failure prints the error and returns 1, as does a missing
 * key. Any other verb or argument count prints the usage and returns 2.
 */
#include "cli/commands.h"

#include "settings/ini_file.h"

namespace mekuri::cli {

int runIni(const QStringList& args, Io io) {
    const QString usage = QStringLiteral(
        "usage: mekuri-cli ini get FILE SECTION KEY\n"
        "       mekuri-cli ini set FILE SECTION KEY VALUE\n");
    if (args.size() == 4 && args[0] == QStringLiteral("get")) {
        Expected<IniFile> ini = IniFile::load(args[1]);
        if (!ini.ok()) {
            io.err << ini.error() << '\n';
            return 1;
        }
        // A view: a value of many megabytes is printed without a copy.
        const std::optional<QStringView> value = ini->valueView(args[2], args[3]);
        if (!value) {
            io.err << "mekuri-cli: no key " << args[3] << " in section " << args[2] << '\n';
            return 1;
        }
        io.out << *value << '\n';
        return 0;
    }
    if (args.size() == 5 && args[0] == QStringLiteral("set")) {
        // The edit runs inside changeIniFile, and its Status alone decides the exit code.
        const Status saved = changeIniFile(args[1], [&](IniFile& ini) {
            ini.writeString(args[2], args[3], args[4]);
        });
        if (!saved.ok()) {
            io.err << saved.error() << '\n';
            return 1;
        }
        return 0;
    }
    io.err << usage;
    return 2;
}

}  // namespace mekuri::cli
