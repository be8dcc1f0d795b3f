/*
 * Test helpers that make writes run out of room. FileSizeLimit lowers the process's soft file-size
 * limit for a scope, limitFileSizeInChild does the same in a forked child, and SmallFileSystem
 * mounts a sized tmpfs over a temporary folder whose free space fill can use up. SIGXFSZ is
 * ignored so that going over the limit makes a write fail instead of ending the process. On
 * platforms without these calls the helpers do nothing, or record why not.
 */
#include "full_disk.h"

#include <QFile>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <signal.h>
#include <sys/resource.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/mount.h>
#endif

namespace mekuri::test {

FileSizeLimit::FileSizeLimit(qint64 bytes) {
#ifdef Q_OS_UNIX
    rlimit limit{};
    // If the current limit cannot be read, the constructor returns before touching the signal or
    // the limit.
    if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return;
    m_oldSoft = limit.rlim_cur;
    m_oldHandler = signal(SIGXFSZ, SIG_IGN);
    limit.rlim_cur = rlim_t(bytes);
    m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
#else
    Q_UNUSED(bytes);
#endif
}

FileSizeLimit::~FileSizeLimit() {
#ifdef Q_OS_UNIX
    if (!m_ok) return;
    rlimit limit{};
    // Only the soft limit is put back; the hard limit is never changed.
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(m_oldSoft);
    setrlimit(RLIMIT_FSIZE, &limit);
    signal(SIGXFSZ, m_oldHandler);
#endif
}

void limitFileSizeInChild(qint64 bytes) {
#ifdef Q_OS_UNIX
    // Only async-signal-safe calls: this runs between fork and exec.
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = rlim_t(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
#else
    Q_UNUSED(bytes);
#endif
}

SmallFileSystem::SmallFileSystem(qint64 bytes) : m_dir(std::make_unique<QTemporaryDir>()) {
#ifdef Q_OS_LINUX
    if (!m_dir->isValid()) {
        m_whyNot = QStringLiteral("no temporary folder");
        return;
    }
    const QByteArray options = "size=" + QByteArray::number(bytes);
    if (::mount("tmpfs", QFile::encodeName(m_dir->path()).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                options.constData()) != 0) {
        m_whyNot = QStringLiteral("cannot mount a tmpfs here: ") + QString::fromLocal8Bit(std::strerror(errno));
        return;
    }
    m_mounted = true;
#else
    Q_UNUSED(bytes);
    m_whyNot = QStringLiteral("mounting a tmpfs needs Linux");
#endif
}

SmallFileSystem::~SmallFileSystem() {
#ifdef Q_OS_LINUX
    // MNT_DETACH detaches the mount even if a file in it is still open.
    if (m_mounted) ::umount2(QFile::encodeName(m_dir->path()).constData(), MNT_DETACH);
#endif
}

QString SmallFileSystem::path(const QString& name) const { return m_dir->path() + u'/' + name; }

bool SmallFileSystem::fill() {
    QFile filler(path(QStringLiteral(".filler")));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
    const QByteArray block(4096, 'f');
    // Whole blocks first, then single bytes for what a block no longer fits.
    while (filler.write(block) == block.size()) {
    }
    while (filler.write("f", 1) == 1) {
    }
    return true;
}

void SmallFileSystem::unfill() { QFile::remove(path(QStringLiteral(".filler"))); }

}  // namespace mekuri::test
