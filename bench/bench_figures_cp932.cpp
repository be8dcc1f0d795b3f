// Figure 9: the program's code page 932 codec against Qt's ICU converter
// ("windows-31j", which only Qt builds with ICU have) on 1 MB of the
// program's own Japanese text.
#include "bench_figures.h"

#include "settings/cp932.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <stdexcept>

namespace mekuri::bench {

namespace {

// The read-me and the holiday file, repeated to at least 1 MB.
QByteArray megabyteOfText() {
    QByteArray sample;
    // Both files are read whole and must exist under MEKURI_SOURCE_DATA_DIR, or the figure throws.
    for (const char* name : {"お読み下さい.txt", "horiday.txt"}) {
        QFile file(QStringLiteral(MEKURI_SOURCE_DATA_DIR "/") + QString::fromUtf8(name));
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("no shipped text to measure");
        sample += file.readAll();
    }
    QByteArray text;
    while (text.size() < 1024 * 1024) text += sample;
    return text;
}

}  // namespace

std::vector<Row> figureCp932(const Context& context) {
    const QByteArray bytes = megabyteOfText();
    QStringDecoder probe("windows-31j");
    if (!probe.isValid()) throw std::runtime_error("this Qt has no ICU converter to compare with");
    const QString text = decodeCp932(bytes);
    // The comparison uses a stateless decoder as the timed loops do; both directions must match
    // the program's codec byte for byte before any timing counts.
    QStringDecoder check("windows-31j", QStringConverter::Flag::Stateless);
    if (check.decode(bytes) != text || encodeCp932(text) != bytes) {
        throw std::runtime_error("the two converters disagree on the sample");
    }

    qsizetype sink = 0;  // keeps the results alive
    const int runs = context.runs * 3;
    const double decodeOurs = medianMs(runs, [&] { sink += decodeCp932(bytes).size(); });
    const double decodeIcu = medianMs(runs, [&] {
        // A fresh ICU converter is built in each run, so its set-up cost is timed along with the
        // conversion.
        QStringDecoder decoder("windows-31j", QStringConverter::Flag::Stateless);
        sink += QString(decoder.decode(bytes)).size();
    });
    const double encodeOurs = medianMs(runs, [&] { sink += encodeCp932(text).size(); });
    const double encodeIcu = medianMs(runs, [&] {
        QStringEncoder encoder("windows-31j", QStringConverter::Flag::Stateless);
        sink += QByteArray(encoder.encode(text)).size();
    });
    // sink sums the result lengths of every run; a zero total means the converters returned
    // nothing.
    if (sink == 0) throw std::runtime_error("nothing converted");

    const QString size = QStringLiteral("%1 bytes").arg(bytes.size());
    // Both rows pass only when the program's codec is no slower than ICU's, a ratio of at most 1.
    return {{QStringLiteral("9a"), QStringLiteral("decode CP932 text (%1) vs Qt+ICU windows-31j").arg(size),
             formatMs(decodeOurs), formatMs(decodeIcu), formatRatio(decodeOurs / decodeIcu),
             QStringLiteral("≤ baseline"), verdict(decodeOurs <= decodeIcu)},
            {QStringLiteral("9b"), QStringLiteral("encode the same text vs Qt+ICU windows-31j"), formatMs(encodeOurs),
             formatMs(encodeIcu), formatRatio(encodeOurs / encodeIcu), QStringLiteral("≤ baseline"),
             verdict(encodeOurs <= encodeIcu)}};
}

}  // namespace mekuri::bench
