#include "settings/save_file.h"

#include "settings/text_file.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace mekuri {

namespace {

std::function<bool(const QString&)>& commitHook() {
    static std::function<bool(const QString&)> hook;
    return hook;
}

Error writeError(const QString& path, const QString& reason) {
    return Error{QStringLiteral("ファイル %1 に書き込めません。\n%2")
                     .arg(QDir::toNativeSeparators(path), reason)};
}

QString failedWriteReason(const QString& systemText) {
    QString reason = QStringLiteral("書き込みが途中で失敗しました。ディスクの空きが足りない可能性があります。");
    if (!systemText.isEmpty()) reason += QStringLiteral("\n（") + systemText + QStringLiteral("）");
    return reason;
}

std::filesystem::path fsPath(const QString& path) { return std::filesystem::path(path.toStdU16String()); }

// What the file system keeps of the data is only certain after a sync: a
// delayed allocation or a network file system may report a full disk here.
bool syncToDisk(int handle) {
#ifdef Q_OS_WIN
    return _commit(handle) == 0;
#else
    // EINVAL: the file system offers no sync; there is nothing more to wait for.
    return ::fsync(handle) == 0 || errno == EINVAL;
#endif
}

// Makes the rename itself durable. Windows has no folder handle to sync; its
// rename is written through by the file system.
void syncFolder(const QString& folder) {
#ifndef Q_OS_WIN
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
#else
    Q_UNUSED(folder);
#endif
}

QString tempNameFor(const QString& target) {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    // The system generator: a seeded one would give a forked process (the
    // program restarting itself, a second instance) the same names again.
    QString suffix;
    for (int i = 0; i < 6; ++i) suffix += QLatin1Char(kLetters[QRandomGenerator::system()->bounded(36)]);
    return target + QLatin1Char('.') + suffix;
}

}  // namespace

void setCommitHookForTesting(std::function<bool(const QString& path)> hook) {
    commitHook() = std::move(hook);
}

AtomicFile::AtomicFile(const QString& path) : m_path(path), m_target(path) {}

AtomicFile::~AtomicFile() { cancel(); }

Error AtomicFile::failure(const QString& reason) const { return writeError(m_path, reason); }

Status AtomicFile::open() {
    const QFileInfo info(m_path);
    if (info.isSymLink() && info.exists()) m_target = info.canonicalFilePath();
    if (info.exists()) {
        // A device, a pipe or a folder in place of the file is never saved over.
        if (!info.isFile()) return failure(QStringLiteral("通常のファイルではありません。"));
        // A rename would replace a read-only file on Linux; the user marked
        // it read-only, so honour that as Windows does. The mode bits decide,
        // not access(): root may write anything, but a file without any write
        // bit is what a read-only attribute means here.
        constexpr QFileDevice::Permissions anyWrite =
            QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (!info.isWritable() || !(info.permissions() & anyWrite)) {
            return failure(QStringLiteral("読み取り専用のファイルです。"));
        }
    }
    // Unbuffered: each write reaches the file system at once and its result
    // is the real one. Read back for the content check.
    for (int attempt = 0; attempt < 100; ++attempt) {
        m_temp.setFileName(tempNameFor(m_target));
        if (m_temp.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
            return Status::success();
        }
        if (m_temp.error() != QFileDevice::OpenError || !QFileInfo::exists(m_temp.fileName())) break;
    }
    return failure(m_temp.errorString());
}

qint64 AtomicFile::writeData(const char* data, qint64 len) {
    if (!m_writeFailure.isEmpty() || !m_temp.isOpen()) return -1;
    // A short write is a full disk or a size limit: the next write tells
    // which. Nothing after a failed write is written.
    qint64 done = 0;
    while (done < len) {
        const qint64 n = m_temp.write(data + done, len - done);
        if (n <= 0) {
            m_writeFailure = failedWriteReason(m_temp.errorString());
            return -1;
        }
        done += n;
        m_written += n;
    }
    return len;
}

qint64 AtomicFile::readData(char*, qint64) { return -1; }

Status AtomicFile::verifyContent(const QByteArray& expected) {
    if (expected.size() != m_written) {
        return failure(QStringLiteral("書き込むはずの %1 バイトのうち %2 バイトしか書き込めませんでした。")
                           .arg(expected.size())
                           .arg(m_written));
    }
    if (!m_temp.seek(0)) return failure(m_temp.errorString());
    constexpr qint64 kChunk = 1 << 16;
    QByteArray chunk(kChunk, Qt::Uninitialized);
    for (qint64 at = 0; at < m_written;) {
        const qint64 n = m_temp.read(chunk.data(), qMin(kChunk, m_written - at));
        if (n <= 0) return failure(QStringLiteral("書き込んだ内容を読み返せません。\n") + m_temp.errorString());
        if (QByteArrayView(chunk.constData(), n) != QByteArrayView(expected.constData() + at, n)) {
            return failure(QStringLiteral("書き込んだ内容が読み返した内容と違います。"));
        }
        at += n;
    }
    return Status::success();
}

Status AtomicFile::prepare(const QByteArray* expected) {
    if (!m_temp.isOpen()) return failure(QStringLiteral("一時ファイルがありません。"));
    if (!m_writeFailure.isEmpty()) return failure(m_writeFailure);
    if (!syncToDisk(m_temp.handle())) return failure(failedWriteReason(qt_error_string(errno)));
    // The size on disk, not what the writer believes it wrote.
    const qint64 onDisk = m_temp.size();
    if (onDisk != m_written) {
        return failure(failedWriteReason(QStringLiteral("%1 バイトを書いたはずが、ファイルは %2 バイトです")
                                             .arg(m_written)
                                             .arg(onDisk)));
    }
    if (expected) {
        const Status same = verifyContent(*expected);
        if (!same.ok()) return same;
    }
    m_prepared = true;
    return Status::success();
}

Status AtomicFile::replaceTarget() {
    if (!m_prepared) return failure(QStringLiteral("書き込みが確定していません。"));
    if (commitHook() && !commitHook()(m_path)) return failure(QStringLiteral("ディスクに空きがありません。"));
    // The new file keeps the old one's permissions.
    if (QFileInfo::exists(m_target)) m_temp.setPermissions(QFileInfo(m_target).permissions());
    const QString temp = m_temp.fileName();
    m_temp.close();
    std::error_code ec;
    std::filesystem::rename(fsPath(temp), fsPath(m_target), ec);
    if (ec) {
        QFile::remove(temp);
        m_prepared = false;
        QIODevice::close();
        return failure(QString::fromLocal8Bit(ec.message()));
    }
    m_prepared = false;
    QIODevice::close();
    syncFolder(QFileInfo(m_target).absolutePath());
    return Status::success();
}

Status AtomicFile::commit(const QByteArray* expected) {
    const Status prepared = prepare(expected);
    if (!prepared.ok()) return prepared;
    return replaceTarget();
}

void AtomicFile::cancel() {
    if (m_temp.isOpen()) {
        m_temp.close();
        m_temp.remove();
    }
    m_prepared = false;
    if (isOpen()) QIODevice::close();
}

Status writeFileAtomic(const QString& path, const QByteArray& bytes) {
    AtomicFile file(path);
    const Status opened = file.open();
    if (!opened.ok()) return opened;
    file.write(bytes);
    return file.commit(&bytes);
}

Status copyFileAtomic(const QString& source, const QString& target) {
    const Expected<QByteArray> bytes = readWholeFile(source);
    if (!bytes.ok()) return Error{bytes.error()};
    return writeFileAtomic(target, *bytes);
}

FilesReplaced replaceFilesAtomic(const QList<std::pair<QString, QByteArray>>& files) {
    std::vector<std::unique_ptr<AtomicFile>> staged;
    for (const auto& [path, bytes] : files) {
        staged.push_back(std::make_unique<AtomicFile>(path));
        AtomicFile& file = *staged.back();
        Status st = file.open();
        if (st.ok()) {
            file.write(bytes);
            st = file.prepare(&bytes);
        }
        if (!st.ok()) return {st, qsizetype(staged.size() - 1)};
    }
    // The old bytes, to put back when a later rename fails.
    std::vector<std::optional<QByteArray>> old;
    for (size_t i = 0; i < staged.size(); ++i) {
        if (!QFileInfo::exists(staged[i]->targetPath())) {
            old.push_back(std::nullopt);
            continue;
        }
        const Expected<QByteArray> bytes = readWholeFile(staged[i]->targetPath());
        if (!bytes.ok()) return {Error{bytes.error()}, qsizetype(i)};
        old.push_back(bytes.value());
    }
    for (size_t i = 0; i < staged.size(); ++i) {
        const Status replaced = staged[i]->replaceTarget();
        if (replaced.ok()) continue;
        for (size_t j = 0; j < i; ++j) {
            if (old[j]) {
                writeFileAtomic(staged[j]->targetPath(), *old[j]);
            } else {
                QFile::remove(staged[j]->targetPath());
            }
        }
        return {replaced, qsizetype(i)};
    }
    return {};
}

Status saveAtomically(const QString& path, const std::function<Status(QIODevice& device)>& write) {
    AtomicFile file(path);
    const Status opened = file.open();
    if (!opened.ok()) return opened;
    const Status written = write(file);
    // A writer that gave up because the disk refused a write says less than
    // the disk's own reason.
    if (!file.writeFailure().isEmpty()) return writeError(path, file.writeFailure());
    if (!written.ok()) return written;
    return file.commit();
}

}  // namespace mekuri
