#pragma once
// The item of a keyboard key: a press sounds the key on the view's track and
// channel slot, a drag with the button held sounds each key it passes once,
// and dragging the key's right or bottom edge resizes the keyboard (its
// width, and the height of every key row in whole pixels).

#include <cstdint>

#include "midi/sequencer/items/MidItem.h"

namespace lyr {

class CKeyBoardKey;

// The zones of key items: body, right and bottom edges; black keys also their top.
inline constexpr std::uint16_t kKeyItemFlagsBlack = 29;
inline constexpr std::uint16_t kKeyItemFlagsWhite = 25;
// The velocity of a key's preview.
inline constexpr std::uint8_t kKeyPreviewVelocity = 127;

class CKeyItem : public CMidItem {
public:
    explicit CKeyItem(MidiView* view) : CMidItem(view) {}

    int OnLButtonDown(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnMouseMove(MidiView& view, unsigned keys, int x, int y, int hit) override;
    int OnLButtonUp(MidiView& view, unsigned keys, int x, int y, int hit) override;

    // After the release: a resize drag changes the keyboard's width and the
    // key rows' height (the key's fixed edge stays on its pixel); answers
    // what the release answers.
    int ApplyResize(int answer, std::uint16_t flagsBefore, MidiView& view);

private:
    CKeyBoardKey* Key() const;
    void Sound(MidiView& view);
};

// The route slot a view's channel slot stands for: 1 to 16 as they are,
// anything else counts as 1 (as the recorder counts it).
int KeyRouteSlot(int channelSlot);

}  // namespace lyr
