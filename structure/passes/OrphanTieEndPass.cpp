/*
 * Pairs tie beginnings with tie ends by link id and removes the ends left over. Process first
 * collects the orphans of the staff and removes them after the walk. The open ids outlive the
 * call, so one object has to see the staffs in score order.
 */
#include "structure/passes/OrphanTieEndPass.h"

#include <vector>

#include "model/elements/ScoreElement.h"
#include "model/score/EMFScore.h"
#include "notation/edit/operations/ScoreApi.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"

namespace lyr {

int COrphanTieEndPass::Process() {
    CEMFScore& score = Score();
    // The staff is walked once; removing while walking would move the records behind.
    std::vector<std::uint16_t> orphans;
    for (int at = m_scan.NextInFamily(0, tag::kTieb); at >= 0; at = m_scan.NextInFamily(at, tag::kTieb)) {
        const auto record = RecordSpanOf(CScoreElement(&score, Row(), at).GetData());
        if (record.empty()) continue;
        const auto id = static_cast<std::uint16_t>(GetField(record, rec::curve::kLinkId));
        if (RecordTag(record.data()) == tag::kTieb) {
            m_openTies.insert(id);
        } else if (m_openTies.erase(id) == 0) {
            // An end closes its tie, so for ids 7 begin, 7 end, 7 end the second end is an orphan.
            orphans.push_back(id);
        }
    }
    int budget = kRemovalsPerStaff;
    for (const std::uint16_t id : orphans) {
        if (budget == 0) break;
        ScoreApiRemoveTie(score.GetData(), id);
        --budget;
    }
    return 1;
}

}  // namespace lyr
