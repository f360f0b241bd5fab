#pragma once
// The two score-building steps the score document calls but does not own:
// laying out a new score (a page of systems and staves from the New Document
// defaults) and flowing the systems of a work copy onto fresh pages of the
// active version after a structure edit. The reflow is the score's own
// (CEMFScore::ReflowPagesFrom); laying out a new score waits for the New
// Document defaults, and until they are installed a new score stays without pages.

#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFScore;

class ScoreBuildHooks {
public:
    virtual ~ScoreBuildHooks() = default;
    // Fills the freshly initialised score; 1 or 0.
    virtual int SetupNewScore(CEMFScore& score);
    // Flows the systems of `work` onto pages of `active` (emptied); 0 when the
    // user stopped it.
    virtual int ReflowPagesFrom(CEMFScore& active, CEMFScore& work);
};

HookSlot<ScoreBuildHooks>& ScoreBuildSlot();
inline ScoreBuildHooks& ScoreBuild() { return *ScoreBuildSlot().Get(); }

}  // namespace lyr
