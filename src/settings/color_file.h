#pragma once

// Colour files ("mkrittlc.dat", "mkritexc.dat", "mkrimonc.dat", "mkribodc.dat",
// "mkrikinc.dat"): the colour chooser's whole state serialised as a component
// stream ("TPF0") inside a 16-bit resource header (FF, type 000A,
// "TCOLORDIALOG\0", flags 1030, length). The 32-bit resource-file form with
// its 32-byte empty entry is accepted on reading.

#include "settings/expected.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace mekuri {

// The state of the colour chooser ColorDialog1, shared by all colour files.
struct ColorDialogState {
    // 00BBGGRR direct colour, FF0000nn system colour, 1FFFFFFF none,
    // 20000000 default. 0 when nothing has set it.
    quint32 color = 0;
    // Empty at first; after the chooser was confirmed, sixteen lines
    // "ColorA=xxxxxx" .. "ColorP=xxxxxx" (at least six upper-case hex digits,
    // FFFFFFFF for an empty slot).
    QStringList customColors;
    // Option names that are on, in stream order.
    QStringList options{QStringLiteral("cdFullOpen"), QStringLiteral("cdPreventFullOpen")};
    int left = 136;  // designer position, serialised but without effect
    int top = 184;

    bool operator==(const ColorDialogState&) const = default;
};

// The 52 colour identifiers: value to identifier and back (case-insensitive).
std::optional<QString> colorIdentifier(quint32 value);
std::optional<quint32> colorFromIdentifier(const QString& identifier);

// The serialised bytes of a state (header, stream, tagged values).
QByteArray serializeColorFile(const ColorDialogState& state);

// Reads bytes into state. A stream without "Color" means colour 0 (black):
// each colour target gets its own file's colour rather than the one read
// before it. Custom colours, options and position absent from the stream keep
// what state held. On any error state is left exactly as it was.
Status parseColorFile(const QByteArray& bytes, ColorDialogState& state);

// ReadColorFile / WriteColorFile over a path (the write is atomic).
Status ReadColorFile(const QString& path, ColorDialogState& state);
Status WriteColorFile(const QString& path, const ColorDialogState& state);

// The sixteen custom-colour slots A..P: a colour 00BBGGRR, or nullopt for an
// empty slot (colour -1).
using CustomColorSlots = std::array<std::optional<quint32>, 16>;

// The slots the custom-colour lines set, as the chooser reads them when it
// opens: the first line of each slot letter ("ColorC=102030", letters in
// either case) with a value sets that slot, read as hexadecimal; a missing
// line, an empty value or FFFFFFFF leaves it empty. A value that is not
// hexadecimal is an error naming it.
Expected<CustomColorSlots> customColorSlots(const QStringList& lines);

// The sixteen lines "ColorA=" .. "ColorP=" of the slots: a colour as at least
// six upper-case hexadecimal digits, an empty slot as FFFFFFFF.
QStringList customColorLines(const CustomColorSlots& custom);

}  // namespace mekuri
