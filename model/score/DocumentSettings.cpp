#include "model/score/DocumentSettings.h"

namespace lyr {

std::uint16_t VovDocumentSettings::Word(std::size_t at) const {
    return at + 1 < kSize ? static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8) : 0;
}

void VovDocumentSettings::SetWord(std::size_t at, std::uint16_t value) {
    if (at + 1 >= kSize) return;
    bytes[at] = static_cast<std::uint8_t>(value & 0xFF);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

namespace {

// Velocities of the dynamic levels: none, crescendo and decrescendo texts
// (silent), ppp, pp, p, mp, mf, f, ff, fff, sforzato, sforzando, pppp,
// ffff, fp.
constexpr std::array<std::uint8_t, markdefaults::kLevels> kBuiltInVelocities = {0,  0,   0,   45,  55,  65,  75, 85,
                                                                            95, 105, 115, 110, 110, 35, 125, 80};
constexpr int kTempoStep = 30;

}  // namespace

int VovDocumentSettings::GetDefaultDynamicVelocity(int level) {
    return IsDynamicLevel(level) ? kBuiltInVelocities[static_cast<std::size_t>(level)] : markdefaults::kOtherVelocity;
}

int VovDocumentSettings::SetDynamicVelocity(int level, int velocity) {
    if (IsDynamicLevel(level)) {
        SetByte(markdefaults::kVelocities + static_cast<std::size_t>(level), static_cast<std::uint8_t>(velocity));
    }
    return level;
}

int VovDocumentSettings::GetDefaultTempoValue(int index) {
    return IsTempoIndex(index) ? index * kTempoStep : markdefaults::kOtherTempo;
}

int VovDocumentSettings::SetTempoValue(int index, int tempo) {
    if (IsTempoIndex(index)) SetWord(TempoOffset(index), static_cast<std::uint16_t>(tempo));
    return index;
}

VovDocumentSettings VovDocumentSettings::BuiltIn() {
    VovDocumentSettings s;
    s.SetWord(0, 15);  // auto-save every 15 minutes,
    s.SetWord(2, 75);  // or after 75 changes,
    s.SetByte(8, 2);   // whichever comes first
    // The first new score: a piano system (its template's own layout),
    // Letter paper at 300 dots per inch.
    using namespace newdocument;
    s.SetByte(kSystemType, 1);
    s.SetByte(kStaves, 2);
    s.SetByte(kSystems, 5);
    s.SetWord(kStaffSpacing, 125);
    s.SetWord(kSystemSpacing, 250);
    s.SetWord(kLineSpacing, 100);
    s.SetByte(kPaperType, 1);
    s.SetByte(kOrientation, 1);
    s.SetWord(kResolution, 300);
    s.SetWord(kPageWidth, 2550);
    s.SetWord(kPageHeight, 3300);
    for (std::size_t margin = kMarginTop; margin <= kMarginRight; margin += 2) s.SetWord(margin, 100);
    // Recognition: run kind, English text, the option word (text, triplets,
    // pedals, bit 0x0400), Join Offset Voices within 1/4 of a notehead, new
    // parts to the top, six fretboard strings.
    s.SetByte(40, 3);
    s.SetByte(41, 1);
    s.SetWord(42, 0x04B0);
    s.SetByte(46, 2);
    s.SetByte(47, 0);
    s.SetByte(48, 6);
    // Hairpin and crescendo velocities: opening start/end, closing start/end,
    // crescendo start/end, diminuendo end/start.
    const std::uint8_t hairpins[] = {50, 105, 50, 105, 50, 105, 50, 105};
    for (std::size_t i = 0; i < 8; ++i) s.SetByte(49 + i, hairpins[i]);
    for (int level = 0; level < markdefaults::kLevels; ++level) s.SetDynamicVelocity(level, GetDefaultDynamicVelocity(level));
    for (int index = 1; index <= markdefaults::kTempoIndices; ++index) s.SetTempoValue(index, GetDefaultTempoValue(index));
    s.SetWord(90, 100);  // accelerando start and end, slowing start and end
    s.SetWord(92, 150);
    s.SetWord(94, 100);
    s.SetWord(96, 35);
    s.SetByte(98, 132);  // trill
    s.SetByte(markdefaults::kSlur, 25);
    s.SetWord(100, 100);  // ritardando start and end
    s.SetWord(102, 35);
    s.SetByte(markdefaults::kStaccato, 72);
    s.SetByte(markdefaults::kTenuto, 25);
    s.SetByte(markdefaults::kFermata, 50);
    s.SetByte(markdefaults::kAccent, 25);
    s.SetByte(kArpeggioDefaultStyle, 64);
    return s;
}

VovDocumentSettings& DocumentSettings() {
    static VovDocumentSettings settings = VovDocumentSettings::BuiltIn();
    return settings;
}

std::uint16_t& DocumentOptionFlags() {
    static std::uint16_t flags = kOptionPasteLyrics;
    return flags;
}

}  // namespace lyr
