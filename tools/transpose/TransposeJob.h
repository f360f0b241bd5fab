#pragma once
// The transposition of a range of a score part: every note of the range is
// re-spelled for another clef, key or interval; rests (on request), slurs,
// ties and chord symbols move with it; chord roots are transposed; the
// chords touched are laid out again; then the key signatures or clefs of the
// range are rewritten and, on request, the stems turned. Works through
// cursor row 0 (left at the end of the walked score part) and row 3.

#include <cstdint>

#include "tools/transpose/PitchContext.h"

namespace lyr {

class CEMFScore;

// What one run transposes.
struct TransposeScope {
    int scorePart = 0;
    int fromMeasure = -1;  // internal measure numbers; -1 the whole score part
    int toMeasure = -1;
    int startKey = 0;      // in force at the range's start on the cursor's staff
    int newKey = 0;        // chosen on the sheet
    int startClef = 1;
    int partFilter = -1;   // a part, -1 all, -2 all staves holding selected records
    int voiceFilter = -1;  // voice 0..3, -1 all
    bool adjustStems = false;
    bool transposeSymbols = true;
    bool moveRests = false;
    int mode = 1;          // 0 clef, 1 key, 2 change pitch
    int strategy = 1;      // 0 keep line and space, 1 link accidentals to the key
};

enum class TransposeRun { Done, Cancelled };

class TransposeJob {
public:
    TransposeJob(CEMFScore& score, const TransposeScope& scope);

    // `change` and `how` by mode: clef mode, the new clef 1..9 and octaves
    // -2..2; key mode, new key - start key in fifths and the direction (0
    // the notes keep their places, 1 up, -1 down, 2 closest); pitch mode, the
    // half steps -12..12 and the sheet's direction. Cancelled when the user
    // stopped it in the progress dialog: what was rewritten so far stays, for
    // the caller to take back.
    TransposeRun Run(int change, int how, bool askChord);

    // A key signature would need more than seven accidentals.
    bool failed = false;

private:
    struct Walk;
    bool MainWalk(int change, int how, bool askChord);
    bool KeySignaturePass(int fifths);
    bool ClefPass(int clef);
    bool StemPass();
    template <class Visit>
    bool ForEachStaff(bool selectionFilter, Visit visit);

    CEMFScore& m_score;
    TransposeScope m_scope;
    PitchContext m_source;
    PitchContext m_target;
    bool m_inRange = false;
};

// The root or bass byte of a chord symbol (letter 1..7 in bits 0..5, 0x40
// sharp, 0x80 flat; 0 absent) moved by `semitones` and spelled with sharps
// for keys >= 0, with flats below.
std::uint8_t TransposeChordNote(std::uint8_t note, int semitones, int key);

}  // namespace lyr
