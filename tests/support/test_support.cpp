/*
 * Implements the shared test helpers. TempProgramDir keeps its QTemporaryDir alive and sends every
 * read and write through readFileBytes and writeFileBytes, which throw std::runtime_error on
 * failure, so a broken fixture stops the test at once. makeHostileFile and isUnchangedHostileFile
 * work as a pair: the checker tests for exactly what the maker built, so a test makes the file,
 * runs the program, then checks it. finishesWithin bounds a call with a timeout on a detached
 * thread.
 */
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>

#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>

#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace mekuri::test {

TempProgramDir::TempProgramDir() : m_dir(std::make_unique<QTemporaryDir>()) {
    // Throwing here means every later path() points into a real folder.
    if (!m_dir->isValid()) throw std::runtime_error("cannot create a temporary folder");
}

QString TempProgramDir::dir() const { return m_dir->path() + u'/'; }
QString TempProgramDir::path(const QString& name) const { return dir() + name; }

void TempProgramDir::installShipped(const QString& name) const {
    writeFileBytes(path(name), readFileBytes(shippedDataDir() + u'/' + name));
}

void TempProgramDir::installAllShipped() const {
    const QDir data(shippedDataDir());
    for (const QString& name : data.entryList(QDir::Files)) {
        // The data folder's CMakeLists.txt is skipped, so only the other files are copied.
        if (name == QStringLiteral("CMakeLists.txt")) continue;
        installShipped(name);
    }
}

void TempProgramDir::write(const QString& name, const QByteArray& bytes) const {
    writeFileBytes(path(name), bytes);
}

QByteArray TempProgramDir::read(const QString& name) const { return readFileBytes(path(name)); }
bool TempProgramDir::exists(const QString& name) const { return QFile::exists(path(name)); }

namespace {
// 600 << 20 is 600 × 1,048,576 = 629,145,600 bytes.
constexpr qint64 kHugeSize = qint64(600) << 20;
}

void makeHostileFile(const QString& path, HostileFile kind) {
    const QByteArray native = QFile::encodeName(path);
    bool made = false;
    switch (kind) {
#ifdef Q_OS_UNIX
    case HostileFile::Fifo: made = ::mkfifo(native.constData(), 0644) == 0; break;
    case HostileFile::DevZeroLink: made = ::symlink("/dev/zero", native.constData()) == 0; break;
#else
    case HostileFile::Fifo:
    case HostileFile::DevZeroLink: break;
#endif
    case HostileFile::Folder: made = QDir().mkdir(path); break;
    case HostileFile::HugeSparse: {
        QFile f(path);
        // resize on the empty, newly opened file extends it without writing data.
        made = f.open(QIODevice::WriteOnly) && f.resize(kHugeSize);
        break;
    }
    }
    // On non-Unix builds, Fifo and DevZeroLink leave made false, so they always throw here.
    if (!made) throw std::runtime_error("cannot make a hostile file at " + path.toStdString());
}

bool isUnchangedHostileFile(const QString& path, HostileFile kind) {
    const QFileInfo info(path);
    switch (kind) {
    case HostileFile::Fifo:
#ifdef Q_OS_UNIX
    {
        struct stat st {};
        // lstat does not open the path, so checking a fifo cannot block, and it does not follow a
        // link.
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
    }
#else
        return false;
#endif
    case HostileFile::DevZeroLink: return info.isSymLink() && info.symLinkTarget() == QStringLiteral("/dev/zero");
    // The folder must also stay empty, so a file written into it counts as a change.
    case HostileFile::Folder: return info.isDir() && QDir(path).isEmpty();
    case HostileFile::HugeSparse: return info.isFile() && !info.isSymLink() && info.size() == kHugeSize;
    }
    return false;
}

bool finishesWithin(int seconds, std::function<void()> f) {
    // The shared_ptr keeps the promise alive in the detached thread after a timeout has returned.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([done, f = std::move(f)] {
        f();
        done->set_value();
    }).detach();
    return finished.wait_for(std::chrono::seconds(seconds)) == std::future_status::ready;
}

QByteArray readFileBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + path.toStdString());
    return f.readAll();
}

void writeFileBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // A short write fails the same way as a failed open.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
        throw std::runtime_error("cannot write " + path.toStdString());
    }
}

QByteArray cp932(const QString& text) {
    QStringEncoder enc("windows-31j");
    QByteArray out = enc.encode(text);
    // Any character with no CP932 form makes this throw.
    if (enc.hasError()) throw std::runtime_error("text has no CP932 form");
    return out;
}

QString shippedDataDir() { return QStringLiteral(MEKURI_SOURCE_DIR "/data"); }
QString testDataDir() { return QStringLiteral(MEKURI_TEST_DATA_DIR); }

}  // namespace mekuri::test
