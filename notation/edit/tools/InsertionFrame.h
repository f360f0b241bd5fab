#pragma once
// The frame every insertion routine shares: row 0's staff geometry, the edit
// mode, and one undo step that is closed as changed when the routine answers
// a repaint or when a store call wrote something before a later one failed
// (so that Undo takes the half-done change back).

#include <algorithm>
#include <cstdint>

#include "model/score/EditScore.h"
#include "notation/edit/records/EditModes.h"
#include "notation/edit/records/Hiding.h"
#include "notation/edit/records/StoreResults.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/core/Geometry.h"
#include "store/hooks/ScoreMidiHooks.h"

namespace lyr {

class InsertionStep {
public:
    explicit InsertionStep(CEMFEditScore& score) : m_score(score) {
        score.SelectContext();
        m_hasStaff = geometry.Init(&score, 0, nullptr) != 0;
    }
    InsertionStep(const InsertionStep&) = delete;
    InsertionStep& operator=(const InsertionStep&) = delete;
    ~InsertionStep() {
        if (m_open) m_score.EndUndoStep(m_written ? 1 : 0);
    }

    bool HasStaff() const { return m_hasStaff; }
    void Begin(int level) {
        m_score.BeginUndoStep(level);
        m_open = true;
    }
    // Something reached the score.
    void Wrote() { m_written = true; }
    // Closes the step; changed when `result` is not 0 or something was written.
    int Finish(int result) {
        if (result != 0) m_written = true;
        if (m_open) m_score.EndUndoStep(m_written ? 1 : 0);
        m_open = false;
        return result;
    }

    CStaffGeometry geometry;
    const int editMode = EditMode();

private:
    CEMFEditScore& m_score;
    bool m_hasStaff = false;
    bool m_open = false;
    bool m_written = false;
};

// A rectangle drawn in any direction with left <= right and top <= bottom.
inline RECT Normalised(const RECT& r) {
    return RECT{std::min(r.left, r.right), std::min(r.top, r.bottom), std::max(r.left, r.right),
                std::max(r.top, r.bottom)};
}

// Row 0's staff rendered again for playback.
inline void RenderRowStaff(CEMFEditScore& score) {
    ScoreMidiCalls().RenderStaff(score.GetData(), 0, score.GetCurStaff(0), score.GetCurSystem(0),
                                 score.GetCurPage(0), score.GetCurPart(0));
}

// The record dropped by the tool drag (Edit Shape mode), -1 for none.
inline int DraggedRecord(const CEMFEditScore& score) { return score.m_nDragRecord; }
// Its box as it was when the drag began, written back.
void RestoreDraggedBox(CEMFEditScore& score);

}  // namespace lyr
