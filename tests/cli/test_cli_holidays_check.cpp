// mekuri-cli holidays check: run as a program, checked by exit code and output.
#include "support/test_support.h"

#include "cli/cli_runner.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using mekuri::test::shippedDataDir;
using mekuri::test::TempProgramDir;

namespace {

using mekuri::test::CliRun;

// Prefixes "holidays". The default 120000 ms timeout goes to the runner; HostileAndHugeFiles
// passes 60000 for its large inputs.
CliRun runCli(const QStringList& args, int timeoutMs = 120000) {
    return mekuri::test::runMekuriCli(QStringList{QStringLiteral("holidays")} + args, timeoutMs);
}

// The layout line comes first, then one line per month from 1 to 12 with the month number
// right-aligned to two places, its days separated by spaces, or "-" when it has none.
TEST(CliHolidaysCheck, ShippedFilePrintsLayoutAndEveryMonth) {
    const CliRun r = runCli({QStringLiteral("check"), shippedDataDir() + QStringLiteral("/horiday.txt")});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_EQ(r.out.toStdString(),
              "layout: 10 slots (h10 present)\n"
              " 1: 1 11\n"
              " 2: 11 23\n"
              " 3: 21 22\n"
              " 4: 29\n"
              " 5: 3 4 5\n"
              " 6: -\n"
              " 7: 19\n"
              " 8: 11\n"
              " 9: 20 23\n"
              "10: 11\n"
              "11: 3 23\n"
              "12: -\n");
}

// On a fault the tool exits 1, and stdout stops after the last month it read in full, or after the
// layout line when month 1 fails. stderr begins with "fault: month M, item N: " followed by the
// reason. For example, 5=3,4,five,0 faults at item 3, after months 1 to 4 have printed as "-".
TEST(CliHolidaysCheck, FaultsNameMonthItemAndReason) {
    struct Case {
        const char* name;
        QByteArray file;
        const char* lastMonthLine;  // the last month printed before the fault, or "layout"
        const char* fault;
    };
    const Case cases[] = {
        {"empty item in March", "[HORIDAY]\r\n1=1,0,0,0\r\n2=0,0,0,0\r\n3=21,,0,0\r\n", " 2: -\n",
         "fault: month 3, item 2: 3月の2番目の項目: 項目が空です\n"},
        {"four items in a ten-slot file", "[h10]\r\n1=10\r\n[HORIDAY]\r\n1=1,2,3,4\r\n", "(h10 present)\n",
         "fault: month 1, item 5: "},
        {"a word in May", "[HORIDAY]\r\n5=3,4,five,0\r\n", " 4: -\n", "fault: month 5, item 3: "},
    };
    // One folder serves every case; each case overwrites h.txt before the check.
    TempProgramDir dir;
    for (const Case& c : cases) {
        dir.write(QStringLiteral("h.txt"), c.file);
        const CliRun r = runCli({QStringLiteral("check"), dir.path(QStringLiteral("h.txt"))});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_TRUE(r.out.endsWith(QString::fromUtf8(c.lastMonthLine))) << c.name << ": " << r.out.toStdString();
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.fault))) << c.name << ": " << r.err.toStdString();
    }
}

// An [h10] section with no entry still counts as four slots. So of 31,32,-1,0,5 only the first
// four are read. 0 prints nothing, 32 and -1 are flagged "(no day)", and 31 prints plain although
// February has no 31st. The fifth item is ignored without a fault, so the exit code is 0.
TEST(CliHolidaysCheck, FourSlotLayoutAndValuesThatMarkNothing) {
    TempProgramDir dir;
    dir.write(QStringLiteral("h.txt"), "[h10]\r\n[HORIDAY]\r\n2=31,32,-1,0,5\r\n");
    const CliRun r = runCli({QStringLiteral("check"), dir.path(QStringLiteral("h.txt"))});
    EXPECT_EQ(r.code, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("layout: 4 slots (no h10 entry)\n 1: -\n 2: 31 32(no day) -1(no day)\n")))
        << r.out.toStdString();
}

TEST(CliHolidaysCheck, UsageAndMissingFile) {
    struct Case {
        QStringList args;
        int code;
    };
    TempProgramDir dir;
    const Case cases[] = {
        {{}, 2},
        {{QStringLiteral("check")}, 2},
        {{QStringLiteral("check"), QStringLiteral("a"), QStringLiteral("b")}, 2},
        {{QStringLiteral("inspect"), QStringLiteral("a")}, 2},
        {{QStringLiteral("check"), dir.path(QStringLiteral("none.txt"))}, 1},
    };
    // Usage errors exit 2 and a missing file exits 1. In every case stderr is not empty and stdout
    // stays empty.
    for (const Case& c : cases) {
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.code, c.code) << c.args.join(u' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty()) << c.args.join(u' ').toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << c.args.join(u' ').toStdString();
    }
    EXPECT_TRUE(runCli({}).err.contains(QStringLiteral("usage: mekuri-cli holidays check FILE")));
}

// A FIFO, a link to /dev/zero, a folder or a 600 MB file: refused with the
// reason, exit 1, no hang; and a file of 10^5 sections or a month value of
// 10^6 items is checked in a moment (the runner's time-out is the bound).
TEST(CliHolidaysCheck, HostileAndHugeFiles) {
    // Each hostile kind is made at a path named horiday.txt. The refusal must name that file and
    // must not claim it is missing, so the message gives the real reason and not a generic open
    // failure.
    for (const mekuri::test::HostileCase& c : mekuri::test::kHostileFiles) {
        TempProgramDir dir;
        const QString path = dir.path(QStringLiteral("horiday.txt"));
        mekuri::test::makeHostileFile(path, c.kind);
        const CliRun r = runCli({QStringLiteral("check"), path});
        EXPECT_EQ(r.code, 1) << c.name;
        EXPECT_TRUE(r.err.contains(QStringLiteral("horiday.txt"))) << c.name << ": " << r.err.toStdString();
        EXPECT_FALSE(r.err.contains(QStringLiteral("no such file"))) << c.name;
    }
    TempProgramDir dir;
    // 100000 empty sections sit before [HORIDAY]; only month 1's days are checked in the output.
    QByteArray sections = "[h10]\r\n1\r\n";
    for (int i = 0; i < 100000; ++i) sections += "[x" + QByteArray::number(i) + "]\r\n";
    sections += "[HORIDAY]\r\n1=1,2,3,0,0,0,0,0,0,0\r\n";
    dir.write(QStringLiteral("sections.txt"), sections);
    const CliRun many = runCli({QStringLiteral("check"), dir.path(QStringLiteral("sections.txt"))}, 60000);
    EXPECT_EQ(many.code, 0) << many.err.toStdString();
    EXPECT_TRUE(many.out.contains(QStringLiteral(" 1: 1 2 3"))) << many.out.toStdString();

    // A single value of a million "4," items. Its trailing comma leaves an empty last item far
    // past any slot count, and the run must still exit 0 within 60 s.
    QByteArray items = "[h10]\r\n1\r\n[HORIDAY]\r\n1=";
    for (int i = 0; i < 1000000; ++i) items += "4,";
    dir.write(QStringLiteral("items.txt"), items + "\r\n");
    const CliRun value = runCli({QStringLiteral("check"), dir.path(QStringLiteral("items.txt"))}, 60000);
    EXPECT_EQ(value.code, 0) << value.err.toStdString();
}

}  // namespace
