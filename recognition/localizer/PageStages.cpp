// The page driver's call that stands apart from its recogniser: the
// first-staff pass over the groups under the page's first staff.

#include "recognition/localizer/PageStages.h"

#include "recognition/notes/LedgerGroups.h"

namespace lyr {

// The groups of ink under the page's first staff.
void RunFirstStaffPass(int first, MeasureZoneSet& zones, StaveContext& context, TransferBuffers& buffers) {
    CollectGroupsBelowStaff(first, zones, context, buffers);
}

}  // namespace lyr
