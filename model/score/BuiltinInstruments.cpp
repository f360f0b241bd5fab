// The built-in instrument table (resource 140), encoded at compile time.
//
// Program numbers are from the General MIDI 1 sound set, counted from 0
// (0 Acoustic Grand Piano, 40 Violin, 52 Choir Aahs, ...); where General MIDI
// has no sound of its own the nearest one stands in (bass saxophone: baritone
// saxophone, flugelhorn and bass trumpet: trumpet, alto horn: French horn,
// baritone horn: tuba, bandoneon: tango accordion, triangle: tinkle bell).
// Transpositions are the usual written transpositions in semitones, sounding
// minus written: B-flat clarinet sounds a major second lower (-2), horn in F a
// fifth lower (-7), alto saxophone a major sixth lower (-9), tenor saxophone
// and bass clarinet a major ninth lower (-14); the jazz and rock guitars,
// banjo, basses, contrabassoon and the tenor voice are written an octave above
// their sound (-12), piccolo and xylophone an octave below it (+12). The rows
// for 0, 1, 2, 3, 9, 16, 28, 34, 49, 60 and 68 are the table's own values (row
// 16 carries +10, as the table always had). Row 9, "Nylon Guitar", sounds as
// written: a recognised score of one staff gets it, and must play the pitches
// on the page. Colours and staff kinds are 0 throughout.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/score/BuiltinData.h"
#include "model/score/InstrumentTable.h"

namespace lyr::builtin {

namespace {

using namespace layout::instruments;

struct InstrumentRow {
    std::string_view name;
    std::string_view abbreviation;
    std::int16_t program;
    std::int16_t transposition;
};

constexpr InstrumentRow kRows[] = {
    {"PianoR", "PiaR", 0, 0},                     // 0
    {"PianoL", "PiaL", 0, 0},
    {"Electric Piano", "ElPiano", 4, 0},
    {"Harpsichord", "Harpsi", 6, 0},
    {"OrganR", "OrgR", 19, 0},
    {"OrganL", "OrgL", 19, 0},
    {"Pedal", "Ped", 19, 0},
    {"Accordian", "Acc", 21, 0},
    {"Bandanion", "Band", 23, 0},
    {"Nylon Guitar", "GuitNyl", 24, 0},
    {"Jazz Guitar", "GuitJazz", 26, -12},         // 10
    {"Rock Guitar", "GuitRock", 29, -12},
    {"Acoustic Bass", "AcBass", 32, -12},
    {"Fingered Bass", "FngBass", 33, -12},
    {"Fretless Bass", "FrlBass", 35, -12},
    {"Banjo", "Bjo", 105, -12},
    {"Sop Sax (Bb)", "SopSax", 64, 10},
    {"Alto Sax (Eb)", "AltSax", 65, -9},
    {"Tenor Sax (Bb)", "TenSax", 66, -14},
    {"Bari Sax (Eb)", "BarSax", 67, -21},
    {"Bass Sax (Bb)", "BasSax", 67, -26},         // 20
    {"Flute", "Fl", 73, 0},
    {"Alto Flute (G)", "AltFl", 73, -5},
    {"Piccolo", "Picc", 72, 12},
    {"Oboe", "Ob", 68, 0},
    {"English Horn (F)", "EngHrn", 69, -7},
    {"Sop. Clarinet (Eb)", "ClaEb", 71, 3},
    {"Clarinet (A)", "ClaA", 71, -3},
    {"Clarinet (Bb)", "Cla", 71, -2},
    {"Alto Clarinet (Eb)", "AltCla", 71, -9},
    {"Bass Clarinet (Bb)", "BCla", 71, -14},      // 30
    {"Bassoon", "Bsn", 70, 0},
    {"Contrabassoon", "CBsn", 70, -12},
    {"Horn (G)", "HrnG", 60, -5},
    {"Horn (F)", "HrnF", 60, -7},
    {"Horn (A)", "HrnA", 60, -3},
    {"Trumpet (Eb)", "TpEb", 56, 3},
    {"Trumpet in D", "TpD", 56, 2},
    {"Trumpet C", "TpC", 56, 0},
    {"Trumpet (Bb)", "Tp", 56, -2},
    {"Trumper (A)", "TpA", 56, -3},               // 40
    {"Bass Trumpet (Bb)", "BTp", 56, -14},
    {"Trombone", "Tbn", 57, 0},
    {"Contrabass Trombone", "CbTbn", 57, 0},
    {"Flugelhorn (Bb)", "Flghn", 56, -2},
    {"Alto Horn (Eb)", "AltHrn", 60, -9},
    {"Baritone Horn C", "BarHrn", 58, 0},
    {"Bass Tuba", "Tba", 58, 0},
    {"Cntra Bass Tuba", "CbTba", 58, 0},
    {"Violin I", "Vio1", 40, 0},
    {"Violin II", "Vio2", 40, 0},                 // 50
    {"Viola", "Vla", 41, 0},
    {"Cello", "Vc", 42, 0},
    {"Contrabass", "Cb", 43, -12},
    {"String Bass", "StrBass", 43, -12},
    {"Harp", "Hrp", 46, 0},
    {"Timpani", "Timp", 47, 0},
    {"Marimbas", "Mar", 12, 0},
    {"Xylophone", "Xyl", 13, 12},
    {"Triangle", "Tri", 112, 0},
    {"Soprano", "Sop", 52, 0},                    // 60
    {"Alto", "Alt", 52, 0},
    {"Tenor", "Ten", 52, -12},
    {"Bass", "Bas", 52, 0},
    {"Mezzo-Soprano", "Mez", 52, 0},
    {"Countertenor", "CTen", 52, 0},
    {"Womens Voices", "WVoi", 52, 0},
    {"Mens Voices", "MVoi", 52, 0},
    {"Drum", "Drum", 118, 0},                     // 68
};

constexpr int kRowCount = static_cast<int>(std::size(kRows));
constexpr std::size_t kImageSize = Entry(kRowCount);
using Image = std::array<std::uint8_t, kImageSize>;

constexpr void Put16(Image& image, std::size_t at, int value) {
    image[at] = static_cast<std::uint8_t>(value & 0xFF);
    image[at + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

constexpr Image Encode() {
    Image image{};
    Put16(image, kCount, kRowCount);
    image[kLongWord] = 7;
    for (int i = 0; i < kRowCount; ++i) {
        const InstrumentRow& row = kRows[i];
        const std::size_t at = Entry(i);
        Put16(image, at + kOwnIndex, i);
        // The bytes after a name's terminator hold '.', as the table always had.
        for (std::size_t c = 0; c < kNameSize; ++c) {
            image[at + kName + c] = c < row.name.size() ? static_cast<std::uint8_t>(row.name[c])
                                    : c == row.name.size() ? std::uint8_t{0}
                                                           : std::uint8_t{'.'};
        }
        for (std::size_t c = 0; c < row.abbreviation.size(); ++c) {
            image[at + kAbbreviation + c] = static_cast<std::uint8_t>(row.abbreviation[c]);
        }
        Put16(image, at + kProgram, row.program);
        Put16(image, at + kTransposition, row.transposition);
    }
    return image;
}

constexpr bool FieldsFit() {
    for (const InstrumentRow& row : kRows) {
        if (row.name.size() >= kNameSize || row.abbreviation.size() >= kAbbreviationSize) return false;
        if (row.program < 0 || row.program > 127) return false;
    }
    return true;
}

static_assert(kRowCount == 69 && kImageSize == 3596);
static_assert(FieldsFit(), "a name, abbreviation or program does not fit its field");

constexpr Image kImage = Encode();

}  // namespace

std::span<const std::uint8_t> InstrumentTable() { return kImage; }

}  // namespace lyr::builtin
