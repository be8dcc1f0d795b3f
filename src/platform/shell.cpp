#include "platform/shell.h"

#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

namespace mekuri {

namespace {

enum class Launch { NoLauncher, Opened, Failed };

#if !defined(Q_OS_WIN) && !defined(Q_OS_MACOS)
// The freedesktop launcher opens a document with the program the desktop
// associates with it, also on a desktop Qt does not recognise. It is run
// detached through sh, which writes its exit status to a file: a status
// other than 0 within the first second means it found no program (without
// a desktop it may also run the program itself and not return for a long
// while, which counts as opened).
Launch openWithDesktopLauncher(const QString& path) {
    const QString launcher = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (launcher.isEmpty()) return Launch::NoLauncher;
    const QTemporaryDir statusDir;  // gone after the wait: a late status is not written
    if (!statusDir.isValid()) return Launch::NoLauncher;
    const QString statusFile = statusDir.filePath(QStringLiteral("status"));
    QProcess process;
    process.setProgram(QStringLiteral("/bin/sh"));
    process.setArguments({QStringLiteral("-c"), QStringLiteral("\"$0\" \"$1\" >/dev/null 2>&1; s=$?; { echo $s > \"$2\"; } 2>/dev/null"),
                          launcher, path, statusFile});
    if (!process.startDetached()) return Launch::NoLauncher;
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000) {
        QFile status(statusFile);
        if (status.open(QIODevice::ReadOnly)) {
            const QByteArray text = status.readAll().trimmed();
            if (!text.isEmpty()) return text == "0" ? Launch::Opened : Launch::Failed;
        }
        QThread::msleep(20);
    }
    return Launch::Opened;
}
#else
// Windows and macOS: Qt's own way opens documents with their association.
Launch openWithDesktopLauncher(const QString&) { return Launch::NoLauncher; }
#endif

class DesktopShell : public ShellLauncher {
public:
    bool startDetached(const QString& program, const QStringList& args,
                       QString* error) override {
        QProcess process;
        process.setProgram(program);
        process.setArguments(args);
        if (process.startDetached()) return true;
        if (error) *error = process.errorString();
        return false;
    }

    bool openDocument(const QString& path, QString* error) override {
        // Where no launcher answers, Qt's own way (the desktop's services,
        // or Windows' association). A launcher that answered that it has no
        // program for the document is not asked again through Qt, which
        // would run that launcher once more and could not tell its failure.
        const Launch launched = openWithDesktopLauncher(path);
        if (launched == Launch::Opened) return true;
        if (launched == Launch::NoLauncher && QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return true;
        // The desktop gives no reason; name the file at least.
        if (error) {
            *error = QDir::toNativeSeparators(path) + QStringLiteral(" を開けませんでした");
        }
        return false;
    }
};

ShellLauncher* g_override = nullptr;

}  // namespace

ShellLauncher& shell() {
    if (g_override) return *g_override;
    static DesktopShell real;
    return real;
}

void setShellForTesting(ShellLauncher* launcher) { g_override = launcher; }

}  // namespace mekuri
