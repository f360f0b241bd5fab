#pragma once
// The playback of a stem's marks as the Note Properties dialog edits it: the
// kinds a stem carries (staccato, tenuto, fermata, accent and a broken beam),
// one byte per mark (stem bytes 32 to 35: bits 0-6 a percentage, bit 7 "Don't
// use"), the side of the larger beam count, and one tab per kind with its
// slider, texts and remembered default in the document settings.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lyr {

enum NoteKind : int {
    kNoteStaccato,
    kNoteTenuto,
    kNoteFermata,
    kNoteAccent,
    kNoteBeam,
};
inline constexpr int kNoteKinds = 5;
inline constexpr int kNoteMarks = 4;  // the kinds with a playback byte
inline constexpr std::uint8_t kNoteDontUse = 0x80;

enum BeamSide : int { kLeftBeam = 0, kRightBeam = 1 };

struct NoteKindTab {
    const char* name;
    int low, high;   // the slider's range (a percentage)
    int shownAbove;  // added to the byte's value to show it (tenuto, accent: 100)
    std::size_t defaultAt;  // the remembered byte in the document settings
    std::uint8_t factory;
    const char* description;
    const char* dontUse;
    const char* applyToAll;
};

// The tab of a kind; the beam's has no slider nor default.
const NoteKindTab& NoteTab(int kind);

// What the dialog shows and hands back.
struct NoteValues {
    std::array<bool, kNoteKinds> present{};  // the stem's kinds: one tab each
    std::array<std::uint8_t, kNoteMarks> playback{};
    int beamSide = kLeftBeam;
    std::array<bool, kNoteKinds> applyToAll{};  // out: per kind
};

// The kinds, bytes and beam side of a 'stem' record.
NoteValues ReadNoteValues(std::span<const std::uint8_t> record);
bool AnyNoteKind(const NoteValues& values);
// The four bytes into the stem and, for a broken beam, the larger count on
// the chosen side.
void WriteNoteValues(const NoteValues& values, std::span<std::uint8_t> record);

// The slider value a byte shows, and the byte of a slider value.
int NoteSliderValue(int kind, std::uint8_t playback);
std::uint8_t NotePlaybackByte(int kind, int sliderValue, bool dontUse);

}  // namespace lyr
