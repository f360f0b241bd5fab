#pragma once
// The keyboard of the piano roll (the keys of notes 12 to 107 on the key
// rows, the keyboard state every track and the document hold) belongs to
// the MIDI views; the sequencer's track drawing reaches it through this
// seam, which the piano roll fills. Until then the fallback draws a plain
// keyboard of CKeyBoardKey keys, white keys under black ones, with their
// names; tests install a fake.

#include <array>
#include <cstdint>

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CCoordMap;
class CMidItemList;
class CMidiTrack;
class MidiView;

// The keyboard state a track holds for the views (their CKeyBoard): made
// by the seam's owner on first use, destroyed with the track.
class MidiKeyboardState {
public:
    virtual ~MidiKeyboardState() = default;
};

class KeyBoardSeam {
public:
    virtual ~KeyBoardSeam() = default;
    // Draws the keyboard of a track (null: the document's) in the view's
    // keyboard lane where it meets the clip (device pixels), with the names
    // of a naming-system row, and makes the keys' items in `items` (may be
    // null); `extents` are the document's four drawing extents. Answers 0
    // when nothing was drawn.
    virtual std::int32_t DrawKeyboard(const CMidiTrack* track, MidiView& view, CCoordMap& dc, CMidItemList* items,
                                      const RECT& clip, const std::array<RECT, 4>& extents, int namingRow);
};

HookSlot<KeyBoardSeam>& KeyBoardSeamSlot();
inline KeyBoardSeam& KeyBoardCalls() { return *KeyBoardSeamSlot().Get(); }

class ScopedKeyBoardSeam : public ScopedHook<KeyBoardSeam> {
public:
    explicit ScopedKeyBoardSeam(KeyBoardSeam* seam) : ScopedHook(KeyBoardSeamSlot(), seam) {}
};

}  // namespace lyr
