// The version window: loading the version library only for the moment of
// showing it, the two warnings, and what the library's window shows.
#include "app/version_window.h"

#include "platform/dialogs.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace mekuri {
namespace {

// Records the messages; every prompt is unexpected here.
class RecordingDialogs : public DialogService {
public:
    // Kept in arrival order, so a test can check both how many warnings there were and their exact
    // text.
    QStringList warnings;
    // Counts every call other than warning(); one test expects it to stay at zero.
    int others = 0;

    void warning(const QString& text) override { warnings.append(text); }
    void information(const QString&) override { ++others; }
    void error(const QString&) override { ++others; }
    // Any unexpected question is refused and counted, so the code under test cannot go on as if
    // the user had agreed.
    Answer confirm(const QString&, bool, MessageIcon) override { ++others; return Answer::No; }
    std::optional<QString> inputQuery(const QString&, const QString&, const QString&) override {
        ++others;
        return std::nullopt;
    }
    bool chooseColor(ColorDialogState&) override { ++others; return false; }
    std::optional<QString> openFile(const QString&, const QString&, const QString&) override {
        ++others;
        return std::nullopt;
    }
    std::optional<QString> saveFile(const QString&, const QString&, const QString&,
                                    const QString&) override {
        ++others;
        return std::nullopt;
    }
};

// Whether a shared object with this file is mapped into the process now;
// nullopt where the system lists no mappings (/proc/self/maps is Linux's).
std::optional<bool> isMapped(const QString& libraryPath) {
    // The whole mappings list is read at once and searched as bytes; a system without this file
    // gives nullopt rather than false.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return std::nullopt;
    // The path is compared in canonical form, with symlinks and relative parts resolved, because
    // the mappings list holds the file's full resolved path.
    const QByteArray wanted = QFileInfo(libraryPath).canonicalFilePath().toUtf8();
    return maps.readAll().contains(wanted);
}

class VersionWindowTest : public ::testing::Test {
protected:
    // Each test sends the program's messages to m_dialogs, and TearDown puts the default service
    // back so later tests are not affected.
    void SetUp() override { setDialogServiceForTesting(&m_dialogs); }
    void TearDown() override { setDialogServiceForTesting(nullptr); }

    RecordingDialogs m_dialogs;
    test::TempProgramDir m_dir;
};

TEST_F(VersionWindowTest, LibraryFileNameIsThePlatformsName) {
#if defined(Q_OS_WIN)
    EXPECT_EQ(versionLibraryFileName(), QStringLiteral("aboutwin.dll"));
#else
    EXPECT_EQ(versionLibraryFileName(), QStringLiteral("libaboutwin.so"));
#endif
    // The build passes in the real library's path, and its file name must equal the one the
    // program looks for.
    EXPECT_EQ(QFileInfo(QStringLiteral(MEKURI_ABOUTWIN_LIBRARY)).fileName(), versionLibraryFileName());
}

TEST_F(VersionWindowTest, MissingOrUnloadableLibraryWarnsWithItsName) {
    struct Case {
        const char* name;
        QByteArray bytes;  // empty: no file at all
    } cases[] = {
        {"no file", {}},
        {"not a library", QByteArray("this is not a shared library\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // m_dialogs lives across the loop, so clearing it per case is what lets each case expect
        // exactly one warning.
        m_dialogs.warnings.clear();
        const QString path = m_dir.path(versionLibraryFileName());
        // Removing first keeps each case independent of any file an earlier case wrote.
        QFile::remove(path);
        if (!c.bytes.isEmpty()) m_dir.write(versionLibraryFileName(), c.bytes);
        showVersionWindow(nullptr, path);
        ASSERT_EQ(m_dialogs.warnings.size(), 1);
        // Both cases give the same text: a file that exists but cannot be loaded is reported as
        // not found.
        EXPECT_EQ(m_dialogs.warnings[0], versionLibraryFileName() + QStringLiteral(" が見つかりません"));
        // others is never reset between cases, so zero after the loop means neither case showed
        // any other dialog.
        EXPECT_EQ(m_dialogs.others, 0);
    }
}

TEST_F(VersionWindowTest, LibraryWithoutFormViewWarnsAndIsUnloaded) {
    const QString path = m_dir.path(versionLibraryFileName());
    // This build of the library lacks the FormView entry point, so loading succeeds and the symbol
    // lookup fails.
    QFile::copy(QStringLiteral(MEKURI_NO_FORMVIEW_LIBRARY), path);
    showVersionWindow(nullptr, path);
    ASSERT_EQ(m_dialogs.warnings.size(), 1);
    EXPECT_EQ(m_dialogs.warnings[0], QStringLiteral("DLL内の関数が見つかりません"));
    const std::optional<bool> mapped = isMapped(path);
    // Only the unload check is skipped; the warning assertions above have already run.
    if (!mapped) GTEST_SKIP() << "no /proc/self/maps here: that the library was unloaded is not checked";
    EXPECT_FALSE(*mapped);
}

TEST_F(VersionWindowTest, TextsHandedToTheLibrary) {
    EXPECT_EQ(versionProductLine(), QStringLiteral("製品名　ﾎﾟﾛﾝのあなたに合わせたｶﾚﾝﾀﾞｰ"));
    EXPECT_EQ(versionText(), QStringLiteral("３．７０"));
    EXPECT_EQ(versionYears(), QStringLiteral("2000-2019"));
}

// The real library shows a modal window over the owner with the three texts,
// whatever nickname the owner's caption carries, and is gone afterwards.
TEST_F(VersionWindowTest, RealLibraryShowsTheVersionTextsModallyOverTheOwner) {
    const QString path = m_dir.path(versionLibraryFileName());
    ASSERT_TRUE(QFile::copy(QStringLiteral(MEKURI_ABOUTWIN_LIBRARY), path));
    QWidget owner;
    owner.setWindowTitle(QStringLiteral("わたしのカレンダー"));
    owner.show();

    QStringList shown;
    QWidget* shownParent = nullptr;
    bool wasModal = false;
    std::optional<bool> mappedWhileShown;
    // showVersionWindow blocks inside the dialog's own event loop, so a zero timer fires while the
    // dialog is up and can inspect it.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        // With no modal widget, wasModal stays false and the assertion below fails instead of the
        // test hanging.
        if (!dialog) return;
        wasModal = true;
        mappedWhileShown = isMapped(path);
        shownParent = dialog->parentWidget();
        for (QLabel* label : dialog->findChildren<QLabel*>()) shown.append(label->text());
        // Clicking BTN_OK ends the modal loop so that showVersionWindow returns; without a button
        // of that name the call would not return.
        if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("BTN_OK"))) ok->click();
    });
    showVersionWindow(&owner, path);

    EXPECT_TRUE(m_dialogs.warnings.isEmpty());
    ASSERT_TRUE(wasModal);
    EXPECT_EQ(shownParent, &owner);
    // Joining the labels lets a text be found even when the library splits it across several
    // labels.
    const QString all = shown.join(u'\n');
    EXPECT_TRUE(shown.contains(versionProductLine())) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("３．７０"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("2000-2019"))) << all.toStdString();
    // The owner's caption must not leak into the window, whatever nickname it carries.
    EXPECT_FALSE(all.contains(QStringLiteral("わたしのカレンダー")));
    const std::optional<bool> mappedAfter = isMapped(path);
    // Skipped only after the dialog checks, since both mapping samples are needed to check loading
    // and unloading.
    if (!mappedWhileShown || !mappedAfter) {
        GTEST_SKIP() << "no /proc/self/maps here: the loading and unloading of the library are not checked";
    }
    EXPECT_TRUE(*mappedWhileShown);
    EXPECT_FALSE(*mappedAfter);
}

// The per-user folder of an installed program is shown under the maker; a
// program keeping its state in its own folder shows the maker alone.
TEST_F(VersionWindowTest, ShowsThePerUserFolderInUse) {
    EXPECT_EQ(versionExtraLine(QString()), QStringLiteral("HarukazeSoft"));
    const QString folder = QStringLiteral("/home/hanako/.local/share/mekuri/");
    EXPECT_EQ(versionExtraLine(folder),
              QStringLiteral("HarukazeSoft\n設定の保存先: ") + QDir::toNativeSeparators(folder));
    // A folder too long for the library's buffer keeps both ends.
    const QString deep = QStringLiteral("/home/") + QString(400, u'x') + QStringLiteral("/mekuri/");
    const QString line = versionExtraLine(deep);
    // The 400-character folder plus the prefix is well over 255 characters, so the middle is
    // dropped and replaced by an ellipsis, keeping the prefix with "/home/xx" and the tail
    // "xx/mekuri/".
    EXPECT_EQ(line.size(), 255);
    EXPECT_TRUE(line.startsWith(QStringLiteral("HarukazeSoft\n設定の保存先: ") + QDir::toNativeSeparators(QStringLiteral("/home/xx"))));
    EXPECT_TRUE(line.endsWith(QDir::toNativeSeparators(QStringLiteral("xx/mekuri/"))));
    EXPECT_TRUE(line.contains(u'…'));

    const QString path = m_dir.path(versionLibraryFileName());
    ASSERT_TRUE(QFile::copy(QStringLiteral(MEKURI_ABOUTWIN_LIBRARY), path));
    QStringList shown;
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        for (QLabel* label : dialog->findChildren<QLabel*>()) shown.append(label->text());
        if (auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("BTN_OK"))) ok->click();
    });
    // The third argument is the per-user folder, which should reach the window through
    // versionExtraLine.
    showVersionWindow(nullptr, path, folder);
    EXPECT_TRUE(shown.join(u'\n').contains(QStringLiteral("設定の保存先: ") + QDir::toNativeSeparators(folder)))
        << shown.join(u'\n').toStdString();
}

// A caller that does not pass the agreed code gets no window (and no hang).
TEST_F(VersionWindowTest, LibraryIgnoresAForeignCode) {
    QLibrary library(QStringLiteral(MEKURI_ABOUTWIN_LIBRARY));
    ASSERT_TRUE(library.load());
    // FormView takes an owner pointer, a 32-bit code and four UTF-16 strings, called directly here
    // so the code can be chosen freely.
    auto formView = reinterpret_cast<void (*)(void*, std::int32_t, const char16_t*, const char16_t*,
                                              const char16_t*, const char16_t*)>(
        library.resolve("FormView"));
    ASSERT_NE(formView, nullptr);
    bool appeared = false;
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            appeared = true;
            w->close();
        }
    });
    const char16_t text[] = u"x";
    // Here 1 is the foreign code the test comment speaks of; the owner is null and every text is
    // "x".
    formView(nullptr, 1, text, text, text, text);
    // Had FormView shown a modal window, the timer would have fired inside it; here the call
    // returns first, so processEvents runs the timer, which then finds no modal widget.
    QApplication::processEvents();
    EXPECT_FALSE(appeared);
    // The library is unloaded by hand so it does not stay mapped for later tests that check
    // mappings.
    library.unload();
}

}  // namespace
}  // namespace mekuri
