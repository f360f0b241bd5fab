#pragma once
// Two score-building steps the score document calls but does not own:
// - completing a new score made from the New Document settings: the staff
//   template on every system when the settings ask for it, end barlines on
//   every staff and the initial time signature on the first system's staves.
//   Those operations come with notation layout's barline and signature
//   operations; until they are installed a new score has its systems and
//   staves only.
// - flowing the systems of a work copy onto fresh pages of the active
//   version after a structure edit: the score's own reflow
//   (CEMFScore::ReflowPagesFrom).

#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFScore;
struct NewScoreSettings;
struct PageTopRequest;

class ScoreBuildHooks {
public:
    virtual ~ScoreBuildHooks() = default;
    // Adds the notation a new score starts with (score object freshly set up from `settings`).
    virtual void CompleteNewScore(CEMFScore& /*score*/, const NewScoreSettings& /*settings*/) {}
    // Flows the systems of `work` onto pages of `active` (emptied), giving the
    // page `request` names its new top margin (null: none); 0 when the user
    // stopped it.
    virtual int ReflowPagesFrom(CEMFScore& active, CEMFScore& work, PageTopRequest* request);
};

HookSlot<ScoreBuildHooks>& ScoreBuildSlot();
inline ScoreBuildHooks& ScoreBuild() { return *ScoreBuildSlot().Get(); }

}  // namespace lyr
