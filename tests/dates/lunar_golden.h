#pragma once

// The independent instants of tests/data/lunar/libnova_instants.tsv, written
// by scripts/lunar-golden from libnova (ELP2000-82B, VSOP87).

#include "support/test_support.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <vector>

namespace mekuri::test {

struct GoldenInstant {
    bool newMoon = false;
    double sunLongitude = 0;  // degrees, when not newMoon
    double jdUt = 0;
};

inline std::vector<GoldenInstant> readGoldenInstants()
{
    std::vector<GoldenInstant> out;
    QFile file(testDataDir() + QStringLiteral("/lunar/libnova_instants.tsv"));
    if (!file.open(QIODevice::ReadOnly))
        return out;
    while (!file.atEnd()) {
        const QStringList fields = QString::fromUtf8(file.readLine()).trimmed().split(u'\t');
        if (fields.size() != 2)
            continue;
        GoldenInstant g;
        g.newMoon = fields[0] == u"moon";
        if (!g.newMoon)
            g.sunLongitude = fields[0].mid(4).toDouble();
        const QDateTime t = QDateTime::fromString(fields[1], Qt::ISODate);
        g.jdUt = 2440587.5 + double(t.toMSecsSinceEpoch()) / 86400000.0;
        out.push_back(g);
    }
    return out;
}

// Minutes from the instant to the nearest midnight in Japan.
inline double minutesFromJstMidnight(double jdUt)
{
    const double days = jdUt + 0.5 + 9.0 / 24;
    const double fraction = days - std::floor(days);
    return std::min(fraction, 1 - fraction) * 1440;
}

}  // namespace mekuri::test
