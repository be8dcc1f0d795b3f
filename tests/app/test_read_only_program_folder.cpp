// A program folder the user cannot write to (installed by an administrator,
// a write-protected stick). The program keeps its state in a per-user folder
// instead: the first start makes it with copies of the shipped files, every
// change and the close save there without a report, and the next start finds
// them; no file in the program folder changes or appears. Only when even the
// per-user folder cannot be made does each change report its failure once,
// naming the file, while the program goes on showing the change.
// As root the tests take the effective user id of "nobody" for the session,
// since root may write anywhere.

#include "app/tf_main.h"

#include "platform/month_calendar.h"
#include "scripted_dialogs.h"
#include "settings/ini_file.h"
#include "settings/state_folder.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace mekuri {
namespace {

using test::ScriptedDialogs;
using test::TempProgramDir;

constexpr QFileDevice::Permissions kReadOnly =
    QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
constexpr QFileDevice::Permissions kFolderReadOnly =
    kReadOnly | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
constexpr QFileDevice::Permissions kFolderOwnerWrites = kFolderReadOnly | QFileDevice::WriteOwner;

constexpr QFileDevice::Permissions kEveryoneWrites = kReadOnly | QFileDevice::WriteOwner |
                                                     QFileDevice::WriteGroup | QFileDevice::WriteOther;

constexpr unsigned kNobody = 65534;

struct FolderCase {
    const char* name;
    // The files' own permissions: read-only too, or writable so that only
    // the folder (no temporary file, no rename) stops the save.
    QFileDevice::Permissions files;
    // The folder's: read-only for everyone, or writable by its owner only,
    // who is another user (root, while the test acts as nobody).
    QFileDevice::Permissions folder;
};

class ReadOnlyFolderTest : public ::testing::TestWithParam<FolderCase> {
protected:
    void SetUp() override {
        const bool root = isRoot();
        if (GetParam().folder == kFolderOwnerWrites && !root) {
            GTEST_SKIP() << "a folder of another user needs root to make";
        }
        ASSERT_TRUE(m_home.isValid());
        dir.installAllShipped();
        dir.write(QStringLiteral("mkri.ini"), QByteArrayLiteral("[Form]\r\nLEFT=60\r\nTOP=40\r\n\r\n"));
        for (const QString& name : files()) {
            before.insert(name, dir.read(name));
            ASSERT_TRUE(QFile::setPermissions(dir.path(name), GetParam().files));
        }
        ASSERT_TRUE(QFile::setPermissions(folder(), GetParam().folder));
#ifdef Q_OS_UNIX
        if (root) {
            // The user's home is theirs; the program folder stays root's.
            ASSERT_EQ(chown(QFile::encodeName(m_home.path()).constData(), kNobody, kNobody), 0);
            ASSERT_EQ(seteuid(kNobody), 0) << "cannot act as nobody";
            m_wasRoot = true;
        }
#endif
    }

    void TearDown() override {
#ifdef Q_OS_UNIX
        if (m_wasRoot) EXPECT_EQ(seteuid(0), 0);
#endif
        QFile::setPermissions(folder(), kFolderOwnerWrites);
        for (const QString& name : files()) {
            QFile::setPermissions(dir.path(name), kReadOnly | QFileDevice::WriteOwner);
        }
    }

    static bool isRoot() {
#ifdef Q_OS_UNIX
        return geteuid() == 0;
#else
        return false;
#endif
    }

    QString folder() const { return QDir(dir.dir()).absolutePath(); }
    QStringList files() const { return QDir(dir.dir()).entryList(QDir::Files | QDir::Hidden); }
    // Where the user's per-user folder goes (not there before the first start).
    QString perUserFolder() const { return m_home.path() + QStringLiteral("/.local/share/mekuri"); }

    std::unique_ptr<TF_MAIN> start(const AppPaths& paths) {
        auto w = std::make_unique<TF_MAIN>(paths);
        EXPECT_FALSE(w->quitRequested());
        w->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        return w;
    }

    // The error boxes since the last call.
    QStringList newErrors() {
        QStringList errors = dialogs.texts(MessageIcon::Error);
        dialogs.clear();
        return errors;
    }

    void expectProgramFolderUnchanged() const {
        QStringList now = files();
        now.sort();
        QStringList expected = before.keys();
        expected.sort();
        EXPECT_EQ(now, expected) << "a file appeared or went";
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            EXPECT_EQ(dir.read(it.key()), it.value()) << qPrintable(it.key());
        }
    }

    TempProgramDir dir;
    ScriptedDialogs dialogs;
    QMap<QString, QByteArray> before;

private:
    QTemporaryDir m_home;
    bool m_wasRoot = false;
};

TEST_P(ReadOnlyFolderTest, FirstStartMakesThePerUserFolderAndEverythingIsSavedThere) {
    ASSERT_FALSE(canCreateFilesIn(folder()));
    const AppPaths paths = chooseAppPaths(folder(), perUserFolder());
    ASSERT_TRUE(paths.stateIsPerUser());
    EXPECT_EQ(paths.appDir, AppPaths::fromFolder(folder()).appDir) << "the documents still come from here";
    EXPECT_EQ(paths.stateDir, AppPaths::fromFolder(perUserFolder()).stateDir);

    // Seeded with the shipped files the program writes or the user edits,
    // and with nothing else: no settings file, no documents.
    QStringList seeded = QDir(perUserFolder()).entryList(QDir::Files | QDir::Hidden);
    seeded.sort();
    QStringList seeds = perUserSeedFileNames();
    seeds.sort();
    EXPECT_EQ(seeded, seeds);
    for (const QString& name : seeds) {
        EXPECT_EQ(test::readFileBytes(paths.file(name)), before.value(name)) << qPrintable(name);
    }

    auto w = start(paths);
    ASSERT_EQ(newErrors(), QStringList()) << "starting is no failure";

    dialogs.inputAnswers.push_back(QStringLiteral("読み取り専用のめくり"));  // the nickname
    dialogs.inputAnswers.push_back(QStringLiteral("誕生日"));               // the bookmark's title
    dialogs.colorAnswers.push_back(0x000000FFu);
    for (const char* entry : {"POP_KAISHI_ADD", "POP_SUN", "POP_RENAME", "POP_SHIORI_ADD", "POP_BODY_C"}) {
        QAction* action = w->action(entry);
        ASSERT_TRUE(action && action->isEnabled()) << entry;
        action->trigger();
        EXPECT_EQ(newErrors(), QStringList()) << entry;
    }
    const QDate bookmarked = w->MonthCalendar1()->selectedDate();
    w->close();
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(newErrors(), QStringList()) << "at close";
    w.reset();

    const IniFile ini = IniFile::loadOrEmpty(paths.iniFile());
    EXPECT_EQ(ini.sectionLines(QStringLiteral("SHIORI_DAY")),
              QStringList({QStringLiteral("101=誕生日"), QStringLiteral("201=") + bookmarked.toString(QStringLiteral("yyyy/M/d"))}));
    EXPECT_NE(test::readFileBytes(paths.file(QStringLiteral("mkribodc.dat"))), before.value(QStringLiteral("mkribodc.dat")));
    expectProgramFolderUnchanged();

    // The next start decides the same and finds everything as it was left.
    const AppPaths again = chooseAppPaths(folder(), perUserFolder());
    EXPECT_EQ(again.stateDir, paths.stateDir);
    auto next = start(again);
    EXPECT_EQ(newErrors(), QStringList());
    EXPECT_EQ(next->MonthCalendar1()->firstDayOfWeek(), 6);
    EXPECT_TRUE(next->windowTitle().contains(QStringLiteral("読み取り専用のめくり"))) << next->windowTitle().toStdString();
    const QList<QAction*> shiori = next->menu("POP_SHIORI_MN")->actions();
    ASSERT_GE(shiori.size(), 3);
    ASSERT_TRUE(shiori[2]->menu());
    EXPECT_EQ(shiori[2]->menu()->title(), QStringLiteral("誕生日"));
    next->close();
    EXPECT_EQ(newErrors(), QStringList());
    expectProgramFolderUnchanged();
}

TEST_P(ReadOnlyFolderTest, WithoutAPerUserFolderEachChangeAndTheCloseReportOnceAndNothingIsLost) {
    // A per-user folder inside the read-only program folder cannot be made:
    // the program stays with the program folder, and its saves fail.
    const AppPaths paths = chooseAppPaths(folder(), folder() + QStringLiteral("/user/mekuri"));
    ASSERT_FALSE(paths.stateIsPerUser());
    auto w = start(paths);
    ASSERT_EQ(newErrors(), QStringList()) << "reading a read-only folder is no failure";

    const struct {
        const char* entry;
        const char* file;  // the file the report must name
    } changes[] = {
        {"POP_KAISHI_ADD", "mkri.ini"},
        {"POP_SUN", "mkri.ini"},
        {"POP_RENAME", "mkri.ini"},
        {"POP_BODY_C", "mkribodc.dat"},
    };
    dialogs.inputAnswers.push_back(QStringLiteral("読み取り専用のめくり"));
    dialogs.colorAnswers.push_back(0x000000FFu);
    for (const auto& c : changes) {
        QAction* entry = w->action(c.entry);
        ASSERT_TRUE(entry && entry->isEnabled()) << c.entry;
        entry->trigger();
        const QStringList errors = newErrors();
        ASSERT_EQ(errors.size(), 1) << c.entry;
        EXPECT_TRUE(errors[0].contains(QLatin1String(c.file))) << c.entry << ": " << errors[0].toStdString();
        EXPECT_TRUE(w->isVisible()) << c.entry;
    }
    // The program goes on with what it shows (the week start it was told).
    EXPECT_EQ(w->MonthCalendar1()->firstDayOfWeek(), 6);

    w->close();
    EXPECT_FALSE(w->isVisible());
    const QStringList atClose = newErrors();
    ASSERT_EQ(atClose.size(), 1);
    EXPECT_TRUE(atClose[0].contains(QStringLiteral("mkri.ini"))) << atClose[0].toStdString();
    expectProgramFolderUnchanged();
}

INSTANTIATE_TEST_SUITE_P(Folders, ReadOnlyFolderTest,
                         ::testing::Values(FolderCase{"read_only_files_too", kReadOnly, kFolderReadOnly},
                                           FolderCase{"writable_files", kEveryoneWrites, kFolderReadOnly},
                                           FolderCase{"owned_by_another_user", kReadOnly, kFolderOwnerWrites}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mekuri
