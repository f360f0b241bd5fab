// The page driver's calls that stand apart from their recognisers: the
// chord diagrams, not recognised yet (nothing is found), and the first-staff
// pass over the groups under the page's first staff.

#include "recognition/localizer/PageStages.h"

#include "recognition/notes/LedgerGroups.h"

namespace lyr {

void RecognizeFretboardDiagrams(ScoreData, int, StaveContext&, TransferBuffers&, MeasureZoneSet&) {}

// The groups of ink under the page's first staff.
void RunFirstStaffPass(int first, MeasureZoneSet& zones, StaveContext& context, TransferBuffers& buffers) {
    CollectGroupsBelowStaff(first, zones, context, buffers);
}

}  // namespace lyr
