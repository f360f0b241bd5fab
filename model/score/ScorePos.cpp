/*
 * Saves the indices at which a cursor row stands and seeks the row back to them, outermost level
 * first. The constructor captures and the destructor applies, so the guard's lifetime spans the
 * walk it protects. Two helpers build a lane key and an index set.
 */
#include "model/score/ScorePos.h"

#include "model/score/EMFScore.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr {

CScorePos::CScorePos(CEMFScore* score, int row, int fallback) : m_nFallback(fallback), m_pScore(score), m_nRow(row) {
    Capture();
}

// The score is held by plain pointer and used again here, so it must outlive the guard.
CScorePos::~CScorePos() { Apply(); }

int CScorePos::Capture() {
    if (!m_pScore || m_nRow < 0) return 0;
    m_nPart = m_pScore->GetCurPart(m_nRow);
    m_nPage = m_pScore->GetCurPage(m_nRow);
    m_nSystem = m_pScore->GetCurSystem(m_nRow);
    m_nStaff = m_pScore->GetCurStaff(m_nRow);
    return 1;
}

int CScorePos::Apply() {
    if (!m_pScore || m_nRow < 0) return 0;
    const CEMFScore& score = *m_pScore;
    // The row is let go down to the score level first, so the seeks below start from the top and
    // not from wherever the walk ended.
    score.ReleaseLevel(m_nRow, layout::kDepthScore);

    using Seek = int (CEMFScore::*)(int, int) const;
    const struct {
        std::int32_t index;
        Seek seek;
    } levels[] = {{m_nPart, &CEMFScore::SeekPart},
                  {m_nPage, &CEMFScore::SeekPage},
                  {m_nSystem, &CEMFScore::SeekSystem},
                  {m_nStaff, &CEMFScore::SeekStaff}};
    for (const auto& level : levels) {
        // A negative index was a level the row did not hold; seeking it would
        // be a step back from the current entry.
        if (level.index < 0) continue;
        if ((score.*level.seek)(m_nRow, level.index) != 0) continue;
        if (m_nFallback == 0) return 0;
        // Whether index 0 exists or not, the deeper levels are still tried.
        (score.*level.seek)(m_nRow, 0);
    }
    return 1;
}

CScorePosArray::CScorePosArray(CEMFScore* score)
    : m_aPos{{score, 0, 0}, {score, 1, 0}, {score, 2, 0}, {score, 3, 0}} {
    m_aPos[0].m_nFallback = 1;
}

// Bits 26 to 29 of the position are dropped and the lane is cut to two bits: position 0x04000005
// with lane 2 gives 0x80000005.
std::uint32_t ControllerLaneKey(std::uint32_t packed, int lane) {
    return (packed & 0x03FFFFFFu) | (static_cast<std::uint32_t>(lane) & 3u) << 30;
}

PositionSet& InitPositionSet(PositionSet& set, std::int32_t sixth) {
    for (int i = 0; i < 5; ++i) set.values[i] = -1;
    set.values[5] = sixth;
    return set;
}

}  // namespace lyr
