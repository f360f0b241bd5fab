#pragma once
// Information notices with a do-not-show-again box, and the one that a tempo
// change left the graphical tempo controller behind the score.

#include <string>

namespace lyr {

// Shows `text` with the box "Do not display this information in the
// future" while `wanted` is set; ticking the box clears it. True when shown.
bool ShowNoticeUnlessDeclined(const std::string& text, bool& wanted);

// Shown while the controller lanes show the tempo lane, until the user
// ticks the box. True when it was shown.
bool WarnTempoControllerStale();

}  // namespace lyr
