// The accidentals and augmentation dots of a chord's heads. Built with the
// chord writers; until then no head gets either.

#include "recognition/notes/StemStore.h"

namespace lyr {

int CLocStem::FindAccidentals(CStaveParams&, int) { return 0; }
void CLocStem::FindDots(CStaveParams&) {}

}  // namespace lyr
