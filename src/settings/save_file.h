#pragma once

// Atomic replacement of a file: the bytes go to a temporary file in the same
// folder, which replaces the target in one rename only once every byte is
// known to be on disk. A crash, a full disk or a killed process leaves either
// the complete old or the complete new file, and a failure is reported.
//
// Every write is checked as it happens (the temporary file is unbuffered, so
// a full disk shows at the write that hits it, not later inside a close whose
// error nobody sees), the file is synced before the rename, and its size on
// disk must equal the bytes accepted.

#include "settings/expected.h"

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <utility>

namespace mekuri {

// A device whose bytes replace path when commit() succeeds. Streaming
// writers (image encoders, the PDF writer) write into it like into a file.
// A write that does not take all its bytes fails, and every later write and
// the commit fail with it. An AtomicFile destroyed without a successful
// commit removes its temporary file and leaves path untouched.
class AtomicFile : public QIODevice {
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile() override;

    // Creates the temporary file. Fails when path is read-only, is not a
    // regular file, or its folder cannot be written.
    Status open();
    // Syncs the temporary file to disk and checks that it holds every byte
    // written; with expected, also that it reads back as exactly those bytes.
    // Then renames it over path.
    Status commit(const QByteArray* expected = nullptr);
    // The two halves of commit(), for replacing several files together:
    // prepare() everything first, then replaceTarget() each.
    Status prepare(const QByteArray* expected = nullptr);
    Status replaceTarget();
    // Drops the temporary file; path stays as it was.
    void cancel();

    // Why the first failed write failed; empty while every write succeeded.
    const QString& writeFailure() const { return m_writeFailure; }
    // The file that will be replaced (a symbolic link resolved).
    const QString& targetPath() const { return m_target; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char* data, qint64 len) override;

private:
    Error failure(const QString& reason) const;
    Status verifyContent(const QByteArray& expected);

    QString m_path;
    QString m_target;
    QFile m_temp;
    qint64 m_written = 0;
    QString m_writeFailure;  // set by the first failed write
    bool m_prepared = false;
};

// Writes bytes to path atomically. Fails (leaving path untouched) when the
// folder or an existing read-only target cannot be written, or on any I/O
// error; the error text names the file and the reason, in Japanese.
Status writeFileAtomic(const QString& path, const QByteArray& bytes);

// Copies the bytes of source over target atomically.
Status copyFileAtomic(const QString& source, const QString& target);

// Replaces several files as one change: every new file is written and
// checked before the first one replaces its target. When a later rename
// fails, the targets already replaced get their old bytes back, so either
// all files change or (as far as the disk allows) none does. failedFile is
// the index of the file that failed, -1 on success.
struct FilesReplaced {
    Status status;
    qsizetype failedFile = -1;
};
FilesReplaced replaceFilesAtomic(const QList<std::pair<QString, QByteArray>>& files);

// Streams a file through write(device) and commits it atomically; a failed
// write, or a write step that reports an error, leaves path untouched.
Status saveAtomically(const QString& path, const std::function<Status(QIODevice& device)>& write);

// Test hook: called just before the temporary file replaces the target;
// returning false makes that commit fail as a full disk would.
void setCommitHookForTesting(std::function<bool(const QString& path)> hook);

}  // namespace mekuri
