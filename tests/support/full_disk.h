#pragma once

// A full disk for the save tests, two ways: a file-size limit on this
// process (a write past it fails as on a full disk: a short write, then
// EFBIG) and a small tmpfs that really runs out of space.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace mekuri::test {

// Files this process writes cannot grow past bytes until the object goes;
// SIGXFSZ is ignored meanwhile so the write fails instead of killing the
// process. Unix only: elsewhere ok() is false and nothing is limited.
class FileSizeLimit {
public:
    explicit FileSizeLimit(qint64 bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return m_ok; }

private:
    bool m_ok = false;
    unsigned long long m_oldSoft = 0;
    void (*m_oldHandler)(int) = nullptr;
};

// For a program started by the tests (QProcess::setChildProcessModifier):
// the same limit in the child, set between fork and exec.
void limitFileSizeInChild(qint64 bytes);

// A tmpfs of the given size mounted on a fresh folder, unmounted when the
// object goes. Mounting needs the right to mount (root, CAP_SYS_ADMIN);
// whyNot() says why it is not mounted.
class SmallFileSystem {
public:
    explicit SmallFileSystem(qint64 bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;
    bool mounted() const { return m_mounted; }
    const QString& whyNot() const { return m_whyNot; }
    QString path(const QString& name) const;
    // Takes every free byte with a filler file; true when the disk is full.
    bool fill();
    // Gives the space of the filler back.
    void unfill();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    bool m_mounted = false;
    QString m_whyNot;
};

}  // namespace mekuri::test
