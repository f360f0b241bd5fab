#pragma once
// Where the link table gets its MIDI documents: the program installs a
// factory that makes them (midi/document); without one none is made and
// every score plays without a MIDI rendering.

#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class LinkedMidiDoc;

class LinkedDocFactory {
public:
    virtual ~LinkedDocFactory() = default;
    // A new MIDI document with its busy counter raised to 1. With a header
    // it renders that score and the link table owns it; without one it is
    // an ordinary unlinked document the framework owns (New MIDI). Null:
    // none was made.
    virtual LinkedMidiDoc* Make(ScoreHeader /*header*/, ScoreData /*data*/) { return nullptr; }
};

HookSlot<LinkedDocFactory>& LinkedDocFactorySlot();

}  // namespace lyr
