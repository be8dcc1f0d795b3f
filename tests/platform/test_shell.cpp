// The shell launcher: starting a program reports the system's failure text,
// and a test stand-in replaces the desktop for every caller.
#include "platform/shell.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFile>
#include <QUrl>
#include <QTest>

namespace mekuri {
namespace {

// Stands in for the desktop's handler of "file" addresses.
class UrlRecorder : public QObject {
    Q_OBJECT

public:
    // Holds each URL passed to open, in call order. The tests compare it with an empty list or
    // with a list of one expected URL.
    QList<QUrl> opened;

public Q_SLOTS:
    // answerInQt registers this object under the method name "open", so Qt calls this slot for
    // each "file" URL instead of the desktop.
    void open(const QUrl& url) { opened.append(url); }
};

// The marker path is passed as $0 to the `sh -c` script, which writes "started\n" into that file.
// Finding that text shows that both the program and its arguments reached the new process.
TEST(Shell, StartDetachedRunsTheProgramWithItsArguments) {
#ifndef Q_OS_UNIX
    GTEST_SKIP() << "the started program is /bin/sh, which only Unix systems have";
#endif
    test::TempProgramDir dir;
    const QString marker = dir.path(QStringLiteral("started"));
    QString error;
    ASSERT_TRUE(shell().startDetached(QStringLiteral("/bin/sh"),
                                      {QStringLiteral("-c"), QStringLiteral("echo started > \"$0\""), marker},
                                      &error))
        << error.toStdString();
    // The new process runs on its own; give it a moment to write.
    for (int i = 0; i < 100 && !QFile::exists(marker); ++i) QTest::qWait(20);
    // The loop above waits up to 100 × 20 ms, which is two seconds. If the marker never appears,
    // the read here does not give "started\n" and the expectation fails.
    EXPECT_EQ(dir.read(QStringLiteral("started")), QByteArrayLiteral("started\n"));
}

// A missing program must give false and a non-empty reason. The second call passes a null error
// pointer and must still return false.
TEST(Shell, StartDetachedOfAMissingProgramFailsWithAReason) {
    QString error;
    EXPECT_FALSE(shell().startDetached(QStringLiteral("/nonexistent/mekuri"), {}, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(shell().startDetached(QStringLiteral("/nonexistent/mekuri"), {}, nullptr));
}

// A fake launcher whose startDetached always succeeds and whose openDocument always fails with
// "refused". Its answers can therefore be told apart from the real launcher's, which fails on the
// missing program.
class RecordingShell : public ShellLauncher {
public:
    bool startDetached(const QString& program, const QStringList&, QString*) override {
        started.append(program);
        return true;
    }
    bool openDocument(const QString& path, QString* error) override {
        opened.append(path);
        // The error is written only when the caller passes a pointer.
        if (error) *error = QStringLiteral("refused");
        return false;
    }
    QStringList started, opened;
};

// Once installed with setShellForTesting, shell() answers with the fake: the missing program
// "starts" and the document is refused. The fake records both paths unchanged, including the
// Japanese file name.
TEST(Shell, AStandInReplacesTheDesktopUntilRemoved) {
    RecordingShell fake;
    setShellForTesting(&fake);
    QString error;
    EXPECT_TRUE(shell().startDetached(QStringLiteral("/nonexistent/mekuri"), {}, &error));
    EXPECT_FALSE(shell().openDocument(QStringLiteral("/x/お読み下さい.txt"), &error));
    EXPECT_EQ(error, QStringLiteral("refused"));
    setShellForTesting(nullptr);
    EXPECT_EQ(fake.started, QStringList{QStringLiteral("/nonexistent/mekuri")});
    EXPECT_EQ(fake.opened, QStringList{QStringLiteral("/x/お読み下さい.txt")});
    // After setShellForTesting(nullptr), the missing program fails again, which shows the real
    // launcher is back.
    EXPECT_FALSE(shell().startDetached(QStringLiteral("/nonexistent/mekuri"), {}, nullptr));
}

// The real desktop with a launcher of the test's making on PATH (or none),
// and Qt's QDesktopServices answering "file" addresses when the test asks.
class OpenDocumentTest : public ::testing::Test {
protected:
    // Saves PATH and replaces it with only the test's bin directory. An xdg-open can then be found
    // only if installLauncher wrote one there.
    OpenDocumentTest() : m_path(qgetenv("PATH")) { qputenv("PATH", bin.dir().toLocal8Bit()); }
    // Removes the Qt handler so later code gets the default handling again, then restores the
    // saved PATH.
    ~OpenDocumentTest() override {
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        qputenv("PATH", m_path);
    }
    // An xdg-open that records its argument and ends with status.
    void installLauncher(int status) {
        // The script writes its first argument, without a newline, to "launched" in bin and exits
        // with status. %1 is the record's path and %2 the status, so installLauncher(3) ends the
        // script with "exit 3".
        bin.write(QStringLiteral("xdg-open"),
                  QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > '%1'\nexit %2\n")
                      .arg(bin.path(QStringLiteral("launched")))
                      .arg(status)
                      .toLocal8Bit());
        // Only an owner-executable script can be run from PATH.
        QFile::setPermissions(bin.path(QStringLiteral("xdg-open")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // The launcher runs as its own process, so this polls up to 100 × 10 ms for its record before
    // reading what it wrote.
    QString launched() const {
        for (int i = 0; i < 100 && !bin.exists(QStringLiteral("launched")); ++i) QTest::qWait(10);
        return QString::fromLocal8Bit(bin.read(QStringLiteral("launched")));
    }
    // Sends "file" URLs to qtAnswer.open. Tests that skip this leave Qt with no handler of the
    // test's making.
    void answerInQt() { QDesktopServices::setUrlHandler(QStringLiteral("file"), &qtAnswer, "open"); }

    // bin holds the launcher script and its record. docs only supplies the paths of the documents
    // to open.
    test::TempProgramDir bin;
    test::TempProgramDir docs;
    UrlRecorder qtAnswer;

private:
    QByteArray m_path;
};

// When the launcher exits 0, openDocument succeeds and hands it the path unchanged, and Qt's
// handler receives nothing.
TEST_F(OpenDocumentTest, TheDesktopLauncherOpensTheDocument) {
    installLauncher(0);
    answerInQt();
    const QString doc = docs.path(QStringLiteral("お読み下さい.txt"));
    QString error;
    EXPECT_TRUE(shell().openDocument(doc, &error));
    EXPECT_EQ(launched(), doc);
    EXPECT_TRUE(qtAnswer.opened.isEmpty()) << "Qt is not asked when the launcher answered";
}

// Exit status 3 must turn into false with an error naming the document. Qt must not be tried as a
// fallback, because the launcher did run.
TEST_F(OpenDocumentTest, ALauncherThatFindsNoProgramIsReportedNotHidden) {
    // Qt on such a desktop would run the same launcher and report success.
    installLauncher(3);
    answerInQt();
    const QString doc = docs.path(QStringLiteral("mekuri_00.html"));
    QString error;
    EXPECT_FALSE(shell().openDocument(doc, &error));
    EXPECT_EQ(launched(), doc);
    EXPECT_TRUE(qtAnswer.opened.isEmpty());
    EXPECT_TRUE(error.contains(QStringLiteral("mekuri_00.html"))) << error.toStdString();
}

// With no xdg-open on PATH, openDocument turns to QDesktopServices, which must receive exactly one
// URL: the path as a local file URL.
TEST_F(OpenDocumentTest, WithoutALauncherQtIsAsked) {
    answerInQt();
    const QString doc = docs.path(QStringLiteral("mekuri_00.html"));
    QString error;
    EXPECT_TRUE(shell().openDocument(doc, &error));
    EXPECT_EQ(qtAnswer.opened, QList<QUrl>{QUrl::fromLocalFile(doc)});
}

// With no launcher and no handler registered, the call fails and the error still names the
// document's file.
TEST_F(OpenDocumentTest, WithoutALauncherAndWithoutQtTheFailureIsReported) {
    const QString doc = docs.path(QStringLiteral("mekuri_00.html"));
    QString error;
    EXPECT_FALSE(shell().openDocument(doc, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("mekuri_00.html"))) << error.toStdString();
}

}  // namespace
}  // namespace mekuri

#include "test_shell.moc"
