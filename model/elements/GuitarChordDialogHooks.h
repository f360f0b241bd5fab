#pragma once
// What the guitar-chord handle needs from the score tools: the "Guitar
// Chord" dialog and its chord library. The tools install them at start-up;
// until then the fallback answers as if the dialog were cancelled and the
// library empty.

#include <array>
#include <cstdint>
#include <span>

#include "platform/core/HookSlot.h"

namespace lyr {

// What the dialog works on: a copy of the 72-byte "guch" record with the
// handle's display flags and size percent; after a library lookup, the index
// of the entry chosen (-1: none).
struct GuitarChordEdit {
    std::array<std::uint8_t, 72> record{};
    int flags = 3;
    int percent = 90;
    int chosen = -1;
};

class GuitarChordDialogHooks {
public:
    virtual ~GuitarChordDialogHooks() = default;
    // Shows the dialog over `edit` (`lookup`: its library mode); true when
    // accepted, `edit` then holding the result.
    virtual bool RunDialog(GuitarChordEdit& /*edit*/, bool /*lookup*/) { return false; }
    // The library's entries (each the 56 bytes from the root to the diagram's end).
    virtual int LibrarySize() { return 0; }
    // The entry equal to the record (name and diagram), -1.
    virtual int FindExact(std::span<const std::uint8_t> /*record*/) { return -1; }
    // The first entry from `from` on that names the same chord, -1.
    virtual int FindSameChord(std::span<const std::uint8_t> /*record*/, int /*from*/) { return -1; }
    // Copies an entry into bytes 16 to 71 of the record; false for a bad index.
    virtual bool GetEntry(int /*index*/, std::span<std::uint8_t> /*record*/) { return false; }
};

HookSlot<GuitarChordDialogHooks>& GuitarChordDialogSlot();
inline GuitarChordDialogHooks& GuitarChordDialog() { return *GuitarChordDialogSlot().Get(); }

}  // namespace lyr
