/*
 * Checks a file the user picks for updating the holidays, then writes the accepted lines as the
 * factory file horiday0.txt and its working copy horiday.txt. checkImportFile refuses in a fixed
 * order: a file in the state folder, a file it cannot open or read, and an oversized file or one
 * without the marker. Otherwise it returns either the file's byte lines or, when the file is the
 * government's CSV list, its raw bytes. holidayLinesFromGovernmentList turns those bytes into
 * lines for one year. importedFileBytes joins the lines with CR LF, and the write functions pass
 * the result to the atomic writers of settings/save_file.h.
 */
#include "app/holiday_import.h"

#include "holidays/holiday_csv.h"
#include "holidays/holiday_file_writer.h"
#include "settings/save_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mekuri {

namespace {

// Far beyond any holiday file; keeps a wrongly chosen huge file out of memory.
constexpr qint64 kMaxImportBytes = 16 * 1024 * 1024;

// Gives the folder as the path is spelled, made absolute and cleaned, with no link resolved and no
// check that it exists. For example, "a/../b/x.txt" taken from the current folder /w gives "/w/b".
QString writtenFolder(const QString& path) { return QDir::cleanPath(QFileInfo(path).absolutePath()); }

// The folder holding path with every symbolic link resolved (the file's own
// link included); empty when nothing of it exists.
QString resolvedFolder(const QString& path) {
    const QFileInfo info(path);
    const QString file = info.canonicalFilePath();
    // When the file itself exists, its links are followed, so a link that lies elsewhere but
    // points into the program folder yields the target's folder.
    if (!file.isEmpty()) return QFileInfo(file).path();
    // Otherwise only the containing folder is resolved; this is empty when that folder does not
    // exist either.
    return QFileInfo(info.absolutePath()).canonicalFilePath();
}

bool sameText(const QString& a, const QString& b) {
    // An empty side never matches, so two folders that both failed to resolve do not count as the
    // same. Letter case is ignored on every platform.
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

QString importRefusalText(ImportRefusal refusal) {
    switch (refusal) {
    case ImportRefusal::None: return {};
    case ImportRefusal::SameFolder: return QStringLiteral("同じフォルダ内のファイルは指定できません");
    case ImportRefusal::CannotOpen:
        return QStringLiteral("ファイルが存在しないためインポート処理でエラーが発生しました");
    case ImportRefusal::NotHolidayFile:
        return QStringLiteral("指定したファイルは休日データ( horiday0.txt )ではありません！");
    }
    // Reached only for a value outside the named cases, such as one cast from an integer.
    return {};
}

bool isInProgramFolder(const QString& chosenFile, const QString& programFolder) {
    const QString program = QDir::cleanPath(QDir(programFolder).absolutePath());
    // The spelled form is checked first, so a chosen path whose file does not exist is still
    // caught when it names the folder.
    if (sameText(writtenFolder(chosenFile), program)) return true;
    // Then both sides are compared with links resolved. canonicalPath is empty for a programFolder
    // that does not exist, and sameText then reports no match.
    return sameText(resolvedFolder(chosenFile), QDir(programFolder).canonicalPath());
}

QList<QByteArray> splitByteLines(const QByteArray& bytes) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        // For example, "a\r\nb\rc\n" gives a, b and c. The CR of a CR LF pair skips its LF so that
        // no empty line opens, while "a\n\nb" gives a, an empty line and b.
        if (c == '\r' || c == '\n') {
            lines.append(bytes.mid(start, i - start));
            if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
            start = i + 1;
        }
    }
    // After a final break start equals n, so no empty line is added; empty input gives no lines at
    // all.
    if (start < n) lines.append(bytes.mid(start));
    return lines;
}

bool hasHolidayMarker(const QList<QByteArray>& lines) {
    return lines.contains(QByteArrayLiteral("[HORIDAY]"));
}

ImportCheck checkImportFile(const QString& chosenFile, const AppPaths& paths) {
    ImportCheck check;
    // The folder the holiday files are written to (the program folder, or
    // the per-user folder of an installed program).
    if (isInProgramFolder(chosenFile, paths.stateDir)) {
        check.refusal = ImportRefusal::SameFolder;
        return check;
    }
    QFile file(chosenFile);
    // isFile rejects folders and missing paths, so a folder never counts as openable.
    if (!QFileInfo(chosenFile).isFile() || !file.open(QIODevice::ReadOnly)) {
        check.refusal = ImportRefusal::CannotOpen;
        return check;
    }
    // The size is checked on the open file before reading, so an oversized file is refused as not
    // a holiday file without being loaded into memory.
    if (file.size() > kMaxImportBytes) {
        check.refusal = ImportRefusal::NotHolidayFile;
        return check;
    }
    const QByteArray bytes = file.readAll();
    // A read that fails part-way counts as unopenable, not as a wrong file.
    if (file.error() != QFileDevice::NoError) {
        check.refusal = ImportRefusal::CannotOpen;
        return check;
    }
    file.close();
    check.lines = splitByteLines(bytes);
    // The lines survive only when the marker is present. Otherwise they are dropped, and the raw
    // bytes are kept for the government-list path.
    if (!hasHolidayMarker(check.lines)) {
        check.lines.clear();
        if (looksLikeHolidayCsv(bytes)) {
            check.governmentList = true;
            check.bytes = bytes;
        } else {
            check.refusal = ImportRefusal::NotHolidayFile;
        }
    }
    return check;
}

Expected<QList<QByteArray>> holidayLinesFromGovernmentList(const QByteArray& bytes, int year) {
    const Expected<HolidayCsv> csv = parseHolidayCsv(bytes);
    // Each stage's error is passed on unchanged. The result is split by the same splitter as an
    // imported file, so both paths hand importedFileBytes the same form.
    if (!csv.ok()) return Error{csv.error()};
    const Expected<std::vector<Holiday>> holidays = holidaysOfYear(csv.value(), year);
    if (!holidays.ok()) return Error{holidays.error()};
    const Expected<QByteArray> file = holidayFileBytes(year, holidays.value());
    if (!file.ok()) return Error{file.error()};
    return splitByteLines(file.value());
}

// Three lines give text with three CR LF pairs; an empty list gives an empty array.
QByteArray importedFileBytes(const QList<QByteArray>& lines) {
    QByteArray out;
    for (const QByteArray& line : lines) {
        out += line;
        out += "\r\n";
    }
    return out;
}

Status writeImportedFactoryFile(const QList<QByteArray>& lines, const AppPaths& paths) {
    return writeFileAtomic(paths.file(QStringLiteral("horiday0.txt")), importedFileBytes(lines));
}

Status copyFactoryOverWorking(const AppPaths& paths) {
    return copyFileAtomic(paths.file(QStringLiteral("horiday0.txt")),
                          paths.file(QStringLiteral("horiday.txt")));
}

ImportWrite writeImportedHolidayFiles(const QList<QByteArray>& lines, const AppPaths& paths) {
    const QByteArray bytes = importedFileBytes(lines);
    const FilesReplaced replaced = replaceFilesAtomic({{paths.file(QStringLiteral("horiday0.txt")), bytes},
                                                       {paths.file(QStringLiteral("horiday.txt")), bytes}});
    // failedFile is the index in the list above: 0 is reported as the factory file, and any other
    // index as the working copy.
    if (replaced.status.ok()) return {};
    return {replaced.failedFile == 0 ? ImportWriteFailure::FactoryFile : ImportWriteFailure::WorkingCopy,
            replaced.status.error()};
}

}  // namespace mekuri
