#pragma once
// The options of the Transpose sheet, kept in the "Transp" settings block
// between runs of the command and between starts of the program.

#include "model/setup/TransposeSettings.h"

namespace lyr {

struct TransposeOptions {
    int mode = 1;        // 0 clef, 1 key, 2 change pitch
    int direction = 2;   // move notes: 0 off, 1 up, -1 down, 2 closest
    int halfSteps = 0;
    int enharmonic = 0;  // kept for the sheet; the transposition does not read it
    int octaves = 0;
    int adjustStems = 0;
    int transposeSymbols = 1;
    int askChord = 0;
    int moveRests = 0;
    int strategy = 1;    // 0 keep line and space, 1 link accidentals to the key

    // From the block (signed bytes, the strategy read back as at most 1).
    void Load(const TranspBlock& block = TranspSettings());
    // Into the block; byte 7 is left as it is.
    void Apply(TranspBlock& block = TranspSettings()) const;
};

// A block loaded as "not set" gets the defaults packed at once.
void PackDefaultTransposeOptions(TranspBlock& block);

}  // namespace lyr
