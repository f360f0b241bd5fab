#pragma once
// The two score-building steps the score document calls but does not own:
// laying out a new score (a page of systems and staves from the New Document
// defaults) and flowing the systems of a work copy onto fresh pages of the
// active version after a structure edit. The layout code installs them; until
// then a new score stays without pages and a reflow fails.

#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFScore;

class ScoreBuildHooks {
public:
    virtual ~ScoreBuildHooks() = default;
    // Fills the freshly initialised score; 1 or 0.
    virtual int SetupNewScore(CEMFScore& score);
    // Flows the systems of `work` onto pages of `active` (emptied); 0 when a
    // needed page could not be added.
    virtual int ReflowPagesFrom(CEMFScore& active, CEMFScore& work);
};

HookSlot<ScoreBuildHooks>& ScoreBuildSlot();
inline ScoreBuildHooks& ScoreBuild() { return *ScoreBuildSlot().Get(); }

}  // namespace lyr
