#pragma once
// The pass that removes tie ends whose tie begins nowhere earlier in the
// score (the Transpose command runs it first, as a transposition cannot
// follow such a tie). The ids of the ties still open are kept across every
// staff of the run, so a tie that runs on into the next system keeps its
// end; at most eight orphan ends are removed per staff.

#include <cstdint>
#include <unordered_set>

#include "structure/passes/StaffPass.h"

namespace lyr {

class COrphanTieEndPass : public CStaffPass {
public:
    static constexpr int kRemovalsPerStaff = 8;

    COrphanTieEndPass(CEMFScore* score, int row) : CStaffPass(score, row) {}

    int Process() override;

private:
    std::unordered_set<std::uint16_t> m_openTies;
};

}  // namespace lyr
