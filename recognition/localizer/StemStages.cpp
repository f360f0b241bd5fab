// The stem-list entry points the page driver calls per staff and per page.

#include "recognition/localizer/Localizer.h"
#include "recognition/localizer/PageStages.h"
#include "recognition/notes/StemStore.h"

namespace lyr {

void LocSetStaveParams(int staff, const PageStaveEntry& stave, const PageHeader& page, int headWidthA,
                       int headWidthB) {
    TheLocalizer().GetStaffStems(staff).Params().Set(&stave, &page, headWidthA, headWidthB);
}

void LocMarkSystemStaves(ScoreData data, int row) { TheLocalizer().MarkSystemStaves(data, row); }

int LocMeanOpenHeadWidth() {
    CLocalizer& localizer = TheLocalizer();
    const int staves = localizer.CountStaves();
    if (staves == 0) return 0;
    int sum = 0;
    for (int s = 0; s < staves; ++s) sum += localizer.GetStaffStems(s).Params().m_nHeadWidthB;
    return sum <= 0 ? sum : sum / staves;
}

}  // namespace lyr
