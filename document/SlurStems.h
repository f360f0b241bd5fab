#pragma once
// The symbol localizer's last step over a recognised score: slurs attached
// to the stems they start and end at. The localizer installs it; until then
// slurs stay where recognition put them.

#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class SlurStemHooks {
public:
    virtual ~SlurStemHooks() = default;
    virtual void AttachSlursToStems(ScoreData /*data*/) {}
};

HookSlot<SlurStemHooks>& SlurStemSlot();
inline SlurStemHooks& SlurStems() { return *SlurStemSlot().Get(); }

}  // namespace lyr
