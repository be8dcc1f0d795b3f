// Where the state goes: the program folder when it can be written, else the
// per-user folder, made once with copies of the shipped files. As root the
// read-only cases act as "nobody", since root may write anywhere.

#include "settings/state_folder.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

using namespace mekuri;

namespace {

// Read and search bits for everyone but no write bit. A folder needs the execute bit to be
// entered, so without it the shipped files inside could not be reached.
constexpr QFileDevice::Permissions kFolderReadOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner |
                                                     QFileDevice::ReadGroup | QFileDevice::ExeGroup |
                                                     QFileDevice::ReadOther | QFileDevice::ExeOther;

// Sorted so the result compares equal to the expected lists, which are sorted the same way. Hidden
// entries are included so a leftover probe or staging entry shows up.
QStringList entries(const QString& folder) {
    QStringList list = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    list.sort();
    return list;
}

// A program folder with the shipped files and a home folder for the user;
// read-only() makes the program folder unwritable for the rest of the test.
class StateFolderTest : public ::testing::Test {
protected:
    // Each test starts from a fresh program folder holding every shipped file except the build
    // script.
    void SetUp() override {
        ASSERT_TRUE(m_program.isValid() && m_home.isValid());
        for (const QString& name : QDir(test::shippedDataDir()).entryList(QDir::Files)) {
            if (name == QStringLiteral("CMakeLists.txt")) continue;
            ASSERT_TRUE(QFile::copy(QDir(test::shippedDataDir()).filePath(name), program(name)));
        }
    }
    void TearDown() override {
#ifdef Q_OS_UNIX
        // The original effective uid must come back first. Otherwise the permission change below
        // and the removal of the temporary folders would run as the other user.
        if (m_actingAsNobody) EXPECT_EQ(seteuid(0), 0);
#endif
        // Owner write is given back so QTemporaryDir can delete the folder's contents.
        QFile::setPermissions(m_program.path(), kFolderReadOnly | QFileDevice::WriteOwner);
    }

    void readOnly() {
        ASSERT_TRUE(QFile::setPermissions(m_program.path(), kFolderReadOnly));
#ifdef Q_OS_UNIX
        // As root the missing write bits would not stop writes, so the test switches the effective
        // uid. The home folder is handed to the same id first, so the per-user folder can still be
        // made in it.
        if (geteuid() == 0) {
            ASSERT_EQ(chown(QFile::encodeName(m_home.path()).constData(), 65534, 65534), 0);
            ASSERT_EQ(seteuid(65534), 0);
            m_actingAsNobody = true;
        }
#endif
    }

    QString programFolder() const { return m_program.path(); }
    QString program(const QString& name) const { return m_program.filePath(name); }
    QString homeFolder() const { return m_home.path(); }
    // The per-user location sits under the temporary home, so its parent path is inside the home
    // folder.
    QString perUser() const { return m_home.filePath(QStringLiteral("share/mekuri")); }

private:
    QTemporaryDir m_program;
    QTemporaryDir m_home;
    // True only after the effective uid was changed, so TearDown switches back only in that case.
    bool m_actingAsNobody = false;
};

TEST_F(StateFolderTest, AWritableProgramFolderKeepsEverythingAndNothingIsMadeElsewhere) {
    const QStringList before = entries(programFolder());
    ASSERT_TRUE(canCreateFilesIn(programFolder()));
    const AppPaths paths = chooseAppPaths(programFolder(), perUser());
    EXPECT_FALSE(paths.stateIsPerUser());
    EXPECT_EQ(paths.iniFile(), AppPaths::fromFolder(programFolder()).iniFile());
    EXPECT_EQ(entries(programFolder()), before) << "the probe left a file behind";
    EXPECT_FALSE(QFileInfo::exists(perUser()));
    EXPECT_EQ(entries(homeFolder()), QStringList()) << "something was made in the home folder";
}

TEST_F(StateFolderTest, FirstStartSeedsOnlyTheFilesTheProgramWritesAndMakesThemTheUsers) {
    // A shipped file that is read-only to everyone, and one seed not shipped.
    ASSERT_TRUE(QFile::setPermissions(program(QStringLiteral("mkrikils.txt")),
                                     QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // A seed file missing from the program folder is skipped, not treated as an error, which is
    // why it is removed from the expected list below.
    ASSERT_TRUE(QFile::remove(program(QStringLiteral("mkrittlc.dat"))));
    readOnly();
    ASSERT_FALSE(canCreateFilesIn(programFolder()));

    const AppPaths paths = chooseAppPaths(programFolder(), perUser());
    ASSERT_TRUE(paths.stateIsPerUser());
    QStringList expected = perUserSeedFileNames();
    expected.removeAll(QStringLiteral("mkrittlc.dat"));
    expected.sort();
    EXPECT_EQ(entries(perUser()), expected);
    // The parent must hold only the per-user folder, so no staging entry used while seeding may
    // remain.
    EXPECT_EQ(entries(QFileInfo(perUser()).absolutePath()), QStringList{QStringLiteral("mekuri")})
        << "a staging folder was left behind";
    // The source was read-only for everyone, yet the copy must be writable, so seeding does not
    // carry permissions over.
    EXPECT_TRUE(QFileInfo(paths.file(QStringLiteral("mkrikils.txt"))).isWritable());
    // programFile keeps pointing into the program folder even when state is per-user.
    EXPECT_EQ(paths.programFile(QStringLiteral("mekuri_00.html")),
              AppPaths::fromFolder(programFolder()).file(QStringLiteral("mekuri_00.html")));
}

TEST_F(StateFolderTest, AnExistingPerUserFolderIsUsedAsItIs) {
    readOnly();
    ASSERT_TRUE(QDir().mkpath(perUser()));
    test::writeFileBytes(QDir(perUser()).filePath(QStringLiteral("horiday.txt")), QByteArrayLiteral("[HORIDAY]\r\n"));
    const AppPaths paths = chooseAppPaths(programFolder(), perUser());
    ASSERT_TRUE(paths.stateIsPerUser());
    EXPECT_EQ(test::readFileBytes(paths.file(QStringLiteral("horiday.txt"))), QByteArrayLiteral("[HORIDAY]\r\n"));
    // An existing per-user folder is taken as it is, even though most seed files are missing from
    // it.
    EXPECT_EQ(entries(perUser()), QStringList{QStringLiteral("horiday.txt")}) << "nothing is seeded a second time";
}

TEST_F(StateFolderTest, NoPerUserPlaceKeepsTheProgramFolder) {
    readOnly();
    // Neither an empty per-user path nor one inside the read-only program folder can be used, so
    // the program folder is kept although it cannot be written.
    EXPECT_FALSE(chooseAppPaths(programFolder(), QString()).stateIsPerUser());
    EXPECT_FALSE(chooseAppPaths(programFolder(), program(QStringLiteral("sub/mekuri"))).stateIsPerUser());
}

#ifdef Q_OS_LINUX
TEST(PerUserStateFolder, IsTheProgramsFolderUnderXdgDataHome) {
    // The application name and XDG_DATA_HOME are process-wide, so both are saved and put back at
    // the end.
    const QString savedName = QCoreApplication::applicationName();
    const QByteArray savedData = qgetenv("XDG_DATA_HOME");
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", QFile::encodeName(data.path()));
    QCoreApplication::setApplicationName(QStringLiteral("mekuri"));
    EXPECT_EQ(perUserStateFolder(), data.path() + QStringLiteral("/mekuri"));
    qunsetenv("XDG_DATA_HOME");
    // With the variable unset, the path falls back to .local/share under the home folder.
    EXPECT_EQ(perUserStateFolder(), QDir::homePath() + QStringLiteral("/.local/share/mekuri"));
    QCoreApplication::setApplicationName(savedName);
    // isNull tells an unset variable from an empty one, so a variable that was originally unset
    // stays unset.
    if (!savedData.isNull()) qputenv("XDG_DATA_HOME", savedData);
}
#endif

}  // namespace
