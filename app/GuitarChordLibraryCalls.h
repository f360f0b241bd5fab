#pragma once
// The program's guitar-chord library and the calls that answer from it: the
// score tools' library calls (the chords a recognised score is named from)
// and the guitar-chord handle's library look-ups and its Guitar Chord dialog.

#include "model/elements/GuitarChordDialogHooks.h"
#include "tools/libraries/GuchLibrary.h"

namespace lyr {

// The program's library, as last read (empty until a call reads it).
CGuchLibrary& ProgramChordLibrary();
// Reads the program's library anew: its file in the user data folder, else
// the built-in chords. The chords read, 0 for none.
int ReadProgramChordLibrary();

class ProgramGuitarChordDialog final : public GuitarChordDialogHooks {
public:
    // Each look-up starts by asking the size: the library is read anew
    // there, so that it answers as its file stands.
    int LibrarySize() override;
    int FindExact(std::span<const std::uint8_t> record) override;
    int FindSameChord(std::span<const std::uint8_t> record, int from) override;
    bool GetEntry(int index, std::span<std::uint8_t> record) override;
    // The Guitar Chord dialog (app/GuitarChordDialogCalls.cpp).
    bool RunDialog(GuitarChordEdit& edit, bool lookup) override;
};

GuitarChordDialogHooks& ProgramGuitarChordDialogHooks();

}  // namespace lyr
