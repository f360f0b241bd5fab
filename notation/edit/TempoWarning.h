#pragma once
// The notice that a tempo change left the graphical tempo controller behind
// the score, with its do-not-show-again box.

namespace lyr {

// Shown while the controller lanes show the tempo lane, until the user
// ticks the box. True when it was shown.
bool WarnTempoControllerStale();

}  // namespace lyr
