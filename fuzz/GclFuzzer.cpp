// Reads arbitrary bytes as a guitar-chord library file and as the packed
// form of the built-in library. A refused input leaves the library as it
// was; one that reads holds no more chords than the bytes carry, writes
// back to a version-3 file that reads the same, and sorts and looks up its
// own chords.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/QuietSink.h"
#include "tools/libraries/ChordOrder.h"
#include "tools/libraries/GuchLibrary.h"

using lyr::fuzz::Check;

namespace {

std::vector<lyr::GuitarChordEntry> EntriesOf(const lyr::CGuchLibrary& library) {
    return {library.Entries().begin(), library.Entries().end()};
}

// A library of one chord, which a refused input must leave alone.
lyr::CGuchLibrary Before() {
    lyr::CGuchLibrary library;
    std::uint8_t record[72] = {};
    record[16] = 1;     // C
    record[38] = 0x65;  // six strings, five rows
    record[39] = 0x81;  // at the nut, primary
    library.AddEntry(record);
    return library;
}

void CheckRead(const lyr::CGuchLibrary& library) {
    lyr::CGuchLibrary again;
    Check(again.LoadFromBytes(library.FileBytes(), "fuzz") == library.GetSize());
    Check(EntriesOf(again) == EntriesOf(library));
    lyr::CGuchLibrary sorted = library;
    sorted.Sort();
    std::uint8_t record[72] = {};
    for (int i = 0; i < sorted.GetSize(); ++i) {
        Check(sorted.GetEntry(i, record) == i);
        const int found = sorted.FindChord(record);
        Check(found >= 0 && found <= i);
        Check(sorted.FindLabel(record) <= found);
        int rank = 0;
        Check(sorted.CountLabel(i, rank) > rank && rank >= 0);
        if (i > 0) Check(lyr::CompareChordsForSort(&sorted.At(i - 1), &sorted.At(i)) <= 0);
    }
    sorted.ShiftBarreRows(-1);
    sorted.ShiftBarreRows(1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lyr::fuzz::QuietSink quiet;
    lyr::ScopedMessageSink sink(&quiet);
    const std::span<const std::uint8_t> bytes(data, size);

    lyr::CGuchLibrary file = Before();
    const int read = file.LoadFromBytes(bytes, "fuzz");
    if (read < 0) {
        Check(EntriesOf(file) == EntriesOf(Before()));
    } else {
        Check(read == file.GetSize() && static_cast<std::size_t>(read) * 56 <= size);
        CheckRead(file);
    }

    lyr::CGuchLibrary packed = Before();
    const int unpacked = packed.LoadPacked(bytes);
    if (unpacked <= 0) {
        Check(unpacked == 0 && EntriesOf(packed) == EntriesOf(Before()));
    } else {
        Check(unpacked == packed.GetSize() && static_cast<std::size_t>(unpacked) * 7 <= size);
        CheckRead(packed);
    }
    return 0;
}
