#pragma once
// One side of a transposition (the music as written, or as it is to be
// written): its clef and key, the interval between the two sides, and the
// accidental memory of the current measure by staff position. The target
// side re-spells every note of the source side; the paste adaptation uses
// the same model to keep pasted pitches under another clef.

#include <array>
#include <cstdint>

namespace lyr {

// A note as written: staff position (byte 9) and accidental code (byte 12
// without its two low bits).
struct WrittenNote {
    int position = 0;
    std::uint8_t code = 0;
    bool operator==(const WrittenNote&) const = default;
};

class PitchContext {
public:
    static constexpr int kMemorySize = 80;  // ten octaves of seven letters, with room

    int clef = 1;
    int key = 0;  // chooses sharps or flats for chord symbols
    int semitoneShift = 0;
    int stepShift = 0;
    int fromKey = 0;
    int toKey = 0;
    int mode = 0;  // 0 clef, 1 key, 2 pitch
    bool overflow = false;  // a key outside -7..7 had to be clamped while spelling
    std::array<std::int8_t, kMemorySize> alteration{};

    // Clef 1, key 0, no interval, no memory, no overflow.
    void Clear();
    void SetClefKey(int newClef, int newKey);
    // Every letter gets the alteration of key `memoryKey`.
    void ResetMemory(int memoryKey);
    // The interval from `source` to this side for a direction (0 none,
    // 1 up, -1 down, 2 closest) and the mode's value `a` (octaves in clef
    // mode, fifths in key mode, half steps in pitch mode).
    void DeriveInterval(PitchContext& source, int direction, int a);
    // How many staff positions symbols move for the interval (key and pitch modes).
    int VerticalSteps() const;

    // The memory index of a staff position; outside 0..79 the note lies
    // beyond the table and is left as it stands.
    int IndexOf(int position) const;
    bool Holds(int position) const;
    // Sounding pitch (middle C is 60) of
    // a position with and without the memory's alteration; only for positions the table holds.
    int Pitch(int position) const;
    int NaturalPitch(int position) const;

    // Re-spells a source note on this side. False, with the note untouched,
    // when it or its new place lies beyond the table.
    bool Respell(PitchContext& source, WrittenNote& note, int strategy);

    // For the paste adaptation: the pitch of a written note (middle C is 0)
    // and a pitch written in this context's clef and key.
    int PastePitch(WrittenNote note) const;
    WrittenNote PasteSpell(int pitch);
};

}  // namespace lyr
