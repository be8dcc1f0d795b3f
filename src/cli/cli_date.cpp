/*
 * Implements the date commands of mekuri-cli. runDate picks format, parse or lunar by the first
 * argument and the word count, then hands on to one handler each. format and lunar read their days
 * through readIsoDay, which checks shape, existence and the supported range in that order; parse
 * goes through ParseDateText instead. Results go to io.out and messages to io.err. The exit code
 * is 0 when done, 1 for a date that does not exist or cannot be used, and 2 for a misused command
 * or a date not written YYYY-MM-DD.
 */
#include "cli/commands.h"

#include "dates/date_serial.h"
#include "dates/date_text.h"
#include "dates/era_calendar.h"
#include "dates/lunisolar_calendar.h"

#include <QRegularExpression>

#include <utility>

namespace mekuri::cli {

namespace {

// Maps each command-line name to its format text; formatCommand scans the table linearly.
const std::pair<const char*, QStringView> kFormats[] = {
    {"FMT_WAREKI_STATUS", FMT_WAREKI_STATUS}, {"FMT_WAREKI_SPACED", FMT_WAREKI_SPACED},
    {"FMT_WAREKI", FMT_WAREKI},               {"FMT_WAREKI_YOUBI", FMT_WAREKI_YOUBI},
    {"FMT_SEIREKI", FMT_SEIREKI},             {"FMT_SEIREKI_YOUBI", FMT_SEIREKI_YOUBI},
    {"FMT_KINEN", FMT_KINEN},                 {"FMT_FILE_DATE", FMT_FILE_DATE},
    {"FMT_SHORT", FMT_SHORT},
};

const char* kUsage =
    "usage: mekuri-cli date format FMT_NAME YYYY-MM-DD\n"
    "       mekuri-cli date parse TEXT\n"
    "       mekuri-cli date lunar FROM [TO]\n"
    "\n"
    "  format  prints the date (1900-01-01 to 2087-12-31) in a named format:\n"
    "          FMT_WAREKI_STATUS FMT_WAREKI_SPACED FMT_WAREKI FMT_WAREKI_YOUBI\n"
    "          FMT_SEIREKI FMT_SEIREKI_YOUBI FMT_KINEN FMT_FILE_DATE FMT_SHORT\n"
    "  parse   reads a date text as the program does and prints YYYY-MM-DD and,\n"
    "          from the first era on, the era form (FMT_WAREKI); 1 if not a date\n"
    "  lunar   one line a day from FROM to TO (YYYY-MM-DD, TO defaults to FROM):\n"
    "          date, leap (1/0), 旧暦 month, day, 六曜, 節気 or -, 雑節 or -\n"
    "          separated by TABs\n";

QString isoText(DateSerial date) {
    const CivilDate c = date.civil();
    return QStringLiteral("%1-%2-%3")
        .arg(c.year, 4, 10, QLatin1Char('0'))
        .arg(c.month, 2, 10, QLatin1Char('0'))
        .arg(c.day, 2, 10, QLatin1Char('0'));
}

// A supported day written YYYY-MM-DD; otherwise the message and exit code.
struct IsoDay {
    DateSerial date;
    // This is 0 when date holds the day; otherwise it is 2 for a wrong shape, or 1 for a day that
    // does not exist or lies out of range, with the message already written.
    int code = 0;
};

IsoDay readIsoDay(const QString& dateText, Io io) {
    // The pattern is anchored and built once, and it wants exactly four, two and two digits. So
    // "2024-2-5" is a shape error, while "2023-02-30" passes here and then fails civil.ok().
    static const QRegularExpression iso(QStringLiteral("^([0-9]{4})-([0-9]{2})-([0-9]{2})$"));
    const QRegularExpressionMatch m = iso.match(dateText);
    if (!m.hasMatch()) {
        io.err << "mekuri-cli: '" << dateText << "' is not written YYYY-MM-DD\n";
        return {{}, 2};
    }
    const CivilDate civil{m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()};
    if (!civil.ok()) {
        io.err << "mekuri-cli: " << dateText << " does not exist\n";
        return {{}, 1};
    }
    const DateSerial date = DateSerial::fromCivil(civil);
    if (!isInSupportedRange(date)) {
        io.err << "mekuri-cli: " << dateText << " lies outside 1900-01-01 to 2087-12-31\n";
        return {{}, 1};
    }
    return {date, 0};
}

int formatCommand(const QString& name, const QString& dateText, Io io) {
    const QStringView* format = nullptr;
    for (const auto& [formatName, text] : kFormats) {
        if (name == QLatin1String(formatName)) format = &text;
    }
    // The name is checked before the date, so an unknown name is reported even when the date is
    // bad too.
    if (!format) {
        io.err << "mekuri-cli: unknown format '" << name << "'\n\n" << kUsage;
        return 2;
    }
    const IsoDay day = readIsoDay(dateText, io);
    if (day.code != 0) return day.code;
    io.out << FormatDateText(*format, day.date) << '\n';
    return 0;
}

int lunarCommand(const QString& fromText, const QString& toText, Io io) {
    const IsoDay from = readIsoDay(fromText, io);
    if (from.code != 0) return from.code;
    const IsoDay to = readIsoDay(toText, io);
    if (to.code != 0) return to.code;
    // Equal days are accepted and give a single line.
    if (to.date < from.date) {
        io.err << "mekuri-cli: " << toText << " lies before " << fromText << "\n";
        return 1;
    }
    QString text;
    // Both ends are inclusive: 2024-01-30 to 2024-02-02 gives four lines. All lines are gathered
    // first and written with one output call.
    for (DateSerial date = from.date; date <= to.date; date = date + 1) {
        const LunarDate lunar = lunarDateOf(date);
        const std::optional<int> term = solarTermOn(date);
        const QStringList zassetsu = zassetsuOn(date);
        // The seven TAB-separated columns come in the order the usage lists; a day with several 雑節
        // gets them joined by commas.
        text += isoText(date) + u'\t' + QChar(lunar.leap ? u'1' : u'0') + u'\t' + QString::number(lunar.month) +
                u'\t' + QString::number(lunar.day) + u'\t' + rokuyoName(*rokuyoOf(date)).toString() + u'\t' +
                (term ? solarTermName(*term).toString() : QStringLiteral("-")) + u'\t' +
                (zassetsu.isEmpty() ? QStringLiteral("-") : zassetsu.join(u',')) + u'\n';
    }
    io.out << text;
    return 0;
}

int parseCommand(const QString& text, Io io) {
    const std::optional<DateSerial> date = ParseDateText(text);
    if (!date) {
        io.err << "mekuri-cli: '" << text << "' is not a date\n";
        return 1;
    }
    io.out << isoText(*date);
    // The era form of a day before the first era would name no real era year.
    if (*date >= EraTable().front().EraFirstDay) io.out << ' ' << FormatDateText(FMT_WAREKI, *date);
    io.out << '\n';
    return 0;
}

}  // namespace

int runDate(const QStringList& args, Io io) {
    // Only format needs exactly two more words. For parse, "parse 2024 1 5" is read as the single
    // text "2024 1 5".
    if (args.size() == 3 && args[0] == QStringLiteral("format")) return formatCommand(args[1], args[2], io);
    // A text typed with blanks may arrive as several words.
    if (args.size() >= 2 && args[0] == QStringLiteral("parse")) return parseCommand(args.mid(1).join(u' '), io);
    if ((args.size() == 2 || args.size() == 3) && args[0] == QStringLiteral("lunar"))
        return lunarCommand(args[1], args.value(2, args[1]), io);
    io.err << kUsage;
    return 2;
}

}  // namespace mekuri::cli
