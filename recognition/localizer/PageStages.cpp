// The tests and stages whose recognisers are not built yet: each finds
// nothing, so a page runs through the driver's whole order and writes only
// what the driver itself writes.

#include "recognition/localizer/PageStages.h"

namespace lyr {

void RecognizeFretboardDiagrams(ScoreData, int, StaveContext&, TransferBuffers&, MeasureZoneSet&) {}
void RunFirstStaffPass(int, MeasureZoneSet&, StaveContext&, TransferBuffers&) {}

void LocSignStage(RecPageContext&, PageStaveTable&) {}

}  // namespace lyr
