/*
 * Shows the version window through an external library that is loaded only for the call.
 * showVersionWindow loads the library, resolves FormView and fills four fixed-size UTF-16 buffers
 * with the product, version, extra and years texts. It then calls FormView with the owner's
 * top-level window handle and unloads the library. versionExtraLine shortens the folder part so
 * that lead and folder together fit within kAboutTextChars - 1 characters.
 */
#include "app/version_window.h"

#include "aboutwin/aboutwin.h"
#include "platform/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QWidget>

#include <array>

namespace mekuri {

namespace {

using TextBuffer = std::array<char16_t, kAboutTextChars>;

// Zero-terminated, cut to the buffer and always terminated.
TextBuffer toBuffer(const QString& text) {
    // The buffer is value-initialised, so every slot past the copied text is zero; with the [0,
    // 255] bound, a 300-unit text keeps its first 255 units.
    TextBuffer buffer{};
    const qsizetype n = std::min<qsizetype>(text.size(), kAboutTextChars - 1);  // [0, 255]
    for (qsizetype i = 0; i < n; ++i) buffer[size_t(i)] = char16_t(text.at(i).unicode());
    return buffer;
}

}  // namespace

QString versionLibraryFileName() {
#if defined(Q_OS_WIN)
    return QStringLiteral("aboutwin.dll");
#else
    return QStringLiteral("libaboutwin.so");
#endif
}

QString versionProductLine() { return QStringLiteral("製品名　") + applicationTitle(); }
QString versionText() { return QStringLiteral("３．７０"); }
QString versionYears() { return QStringLiteral("2000-2019"); }

QString versionExtraLine(const QString& stateFolder) {
    const QString maker = QStringLiteral("HarukazeSoft");
    // With no folder the extra text is the maker's line alone, with no second line.
    if (stateFolder.isEmpty()) return maker;
    const QString lead = maker + QStringLiteral("\n設定の保存先: ");
    QString folder = QDir::toNativeSeparators(stateFolder);
    const qsizetype room = kAboutTextChars - 1 - lead.size();  // characters left before the terminator
    if (folder.size() > room) {
        // With room 234 and a longer folder, keep is 116: the first 116 characters, then "…", then
        // the last 117, which fills room exactly.
        const qsizetype keep = (room - 1) / 2;  // each side of the "…"
        folder = folder.left(keep) + u'…' + folder.right(room - 1 - keep);
    }
    return lead + folder;
}

void showVersionWindow(QWidget* owner, const QString& libraryPath, const QString& stateFolder) {
    // An absolute file name keeps QLibrary from trying other names and
    // folders: only the library beside the program counts.
    QLibrary library(QFileInfo(libraryPath).absoluteFilePath());
    // The existence test and the load must both pass; either failure warns and returns without
    // calling into the library.
    if (!QFileInfo::exists(libraryPath) || !library.load()) {
        dialogs().warning(versionLibraryFileName() + QStringLiteral(" が見つかりません"));
        return;
    }
    auto formView = reinterpret_cast<FormViewFunction>(library.resolve("FormView"));
    if (!formView) {
        dialogs().warning(QStringLiteral("DLL内の関数が見つかりません"));
        library.unload();
        return;
    }
    const TextBuffer product = toBuffer(versionProductLine());
    const TextBuffer version = toBuffer(versionText());
    const TextBuffer extra = toBuffer(versionExtraLine(stateFolder));
    const TextBuffer years = toBuffer(versionYears());
    // The handle is null when there is no owner; otherwise it is the handle of the owner's
    // top-level window, not of the widget itself.
    void* handle = owner ? reinterpret_cast<void*>(owner->window()->winId()) : nullptr;
    formView(handle, kAboutCode, product.data(), version.data(), extra.data(), years.data());
    // The library is unloaded only after FormView has returned, while the four buffers are still
    // alive.
    library.unload();
}

}  // namespace mekuri
