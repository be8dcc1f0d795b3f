#pragma once

// Helpers shared by the tests: temporary program folders and file bytes.

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace mekuri::test {

// A fresh temporary program folder; removed when the object goes.
class TempProgramDir {
public:
    TempProgramDir();
    // Folder path with a trailing "/".
    QString dir() const;
    QString path(const QString& name) const;
    // Copies a shipped file (from the source tree's data/ folder) into it.
    void installShipped(const QString& name) const;
    // Copies every shipped file into it.
    void installAllShipped() const;
    void write(const QString& name, const QByteArray& bytes) const;
    QByteArray read(const QString& name) const;
    bool exists(const QString& name) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

// What may stand where the program expects one of its text files, and is no
// file it wrote: it must neither hang, crash nor eat memory reading it, and
// must never be written over.
enum class HostileFile {
    Fifo,         // a named pipe: opening it for reading would wait for a writer
    DevZeroLink,  // a link to /dev/zero: endless bytes, and a device
    Folder,
    HugeSparse,   // a one-line regular file of 600 MB (sparse, costs no disk)
};
struct HostileCase {
    const char* name;
    HostileFile kind;
};
inline constexpr HostileCase kHostileFiles[] = {
    {"fifo", HostileFile::Fifo},
    {"link_to_dev_zero", HostileFile::DevZeroLink},
    {"folder", HostileFile::Folder},
    {"huge_sparse_file", HostileFile::HugeSparse},
};
// Makes kind at path (POSIX; throws where it cannot).
void makeHostileFile(const QString& path, HostileFile kind);
// Whether path is still exactly what makeHostileFile made.
bool isUnchangedHostileFile(const QString& path, HostileFile kind);

// Runs f on a thread of its own and waits at most seconds for it: false when
// it has not returned by then (it is left blocked, so a hang fails the test
// instead of stopping the suite).
bool finishesWithin(int seconds, std::function<void()> f);

QByteArray readFileBytes(const QString& path);
void writeFileBytes(const QString& path, const QByteArray& bytes);
// Text in CP932 bytes (for building fixtures from readable source text).
QByteArray cp932(const QString& text);
// The shipped data folder of the source tree.
QString shippedDataDir();
// tests/data.
QString testDataDir();

}  // namespace mekuri::test
