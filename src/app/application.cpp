#include "app/application.h"

#include "app/tf_main.h"
#include "platform/fonts.h"
#include "platform/qt_translations.h"
#include "settings/app_paths.h"
#include "settings/state_folder.h"

#include <QApplication>

namespace mekuri {

int runApplication(int argc, char** argv) {
    // The windows are laid out in logical pixels for 96 dpi and Qt scales
    // them to the screen's density, so they keep their apparent size on a
    // 125 %, 150 % or 200 % desktop with crisp text. Fractional factors are
    // kept as they are: rounding 1.5 to 2 would make everything a third too
    // large, rounding 1.25 to 1 would bring back the stamp-sized window.
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    // The application title (applicationTitle(), platform/dialogs.h) captions
    // every message box. It is not set as Qt's display name, which some
    // desktops would append to the window caption (the nickname).
    QApplication::setApplicationName(QStringLiteral("mekuri"));
    installFontSubstitutions();
    // A program folder the user cannot write to (an installed program) keeps
    // its state in the per-user folder; decided here, once.
    const AppPaths paths = chooseAppPaths(AppPaths::fromExecutable().appDir, perUserStateFolder());
    installQtTranslations(paths.appDir);

    TF_MAIN F_MAIN(paths);

    // The automatic restore after a faulty holiday file asked to end: the
    // program ends before its event loop runs, without FormCloseQuery.
    if (F_MAIN.quitRequested()) return 0;

    F_MAIN.show();
    return app.exec();
}

}  // namespace mekuri
