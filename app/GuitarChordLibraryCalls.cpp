/*
 * Keeps one chord library for the whole program and answers the score tools and the guitar-chord
 * handle from it. The size calls empty it and load it again; the look-ups use what is loaded and
 * load only when it is empty. Indexes from one look-up therefore fit the next as long as no size
 * call comes between them.
 */
#include "app/GuitarChordLibraryCalls.h"

#include <algorithm>

#include "app/ScoreToolDialogCalls.h"
#include "model/elements/GuitarChordElement.h"

namespace lyr {

namespace {

// The key signature's flags ResolveGuitarChord is given.
constexpr int kKeySharps = 0x01;
constexpr int kKeyFlats = 0x10;

CGuchLibrary& LoadedProgramChordLibrary() {
    CGuchLibrary& library = ProgramChordLibrary();
    if (library.GetSize() == 0) library.Load();
    return library;
}

}  // namespace

CGuchLibrary& ProgramChordLibrary() {
    static CGuchLibrary library;
    return library;
}

int ReadProgramChordLibrary() {
    CGuchLibrary& library = ProgramChordLibrary();
    library.RemoveAll();
    // A negative result of Load counts as no chords, so callers can use the answer as a count.
    return std::max(library.Load(), 0);
}

// ---- The score tools' library calls ----

int ProgramScoreTools::GuitarChordLibrary() { return ReadProgramChordLibrary(); }

void ProgramScoreTools::ResolveGuitarChord(std::span<std::uint8_t> record, int keyFlags) {
    // Only the data pointer goes to the chord element, so the length has to be checked here; a
    // shorter record stays as it is.
    if (record.size() < static_cast<std::size_t>(CGuitarChordElement::kSize)) return;
    CGuitarChordElement chord(record.data(), CGuitarChordElement::kDefaultFlags, CGuitarChordElement::kDefaultPercent);
    // The two flags are tested apart: 0x10 passes sharps false and flats true, 0 passes false for
    // both.
    chord.FindInLibrary(LoadedProgramChordLibrary().Entries(), (keyFlags & kKeySharps) != 0,
                        (keyFlags & kKeyFlats) != 0);
}

// ---- The guitar-chord handle's look-ups ----

int ProgramGuitarChordDialog::LibrarySize() { return ReadProgramChordLibrary(); }

int ProgramGuitarChordDialog::FindExact(std::span<const std::uint8_t> record) {
    return LoadedProgramChordLibrary().FindChord(record);
}

int ProgramGuitarChordDialog::FindSameChord(std::span<const std::uint8_t> record, int from) {
    return LoadedProgramChordLibrary().FindLabel(record, from);
}

bool ProgramGuitarChordDialog::GetEntry(int index, std::span<std::uint8_t> record) {
    // An answer of 0 is a success too; only a negative one means that no entry was given.
    return LoadedProgramChordLibrary().GetEntry(index, record) >= 0;
}

GuitarChordDialogHooks& ProgramGuitarChordDialogHooks() {
    static ProgramGuitarChordDialog hooks;
    return hooks;
}

}  // namespace lyr
