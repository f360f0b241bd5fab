#pragma once
// The score view's note and rest drag. In Change mode with the Shift move
// mode a note is dragged to a new pitch or a rest up or down (with the
// Cluster tool a note also without Shift); the single drag only previews and
// the view performs the move from the press to the release. Dragging a note
// whose stem is selected moves every selected note and rest of the system by
// the same number of staff steps, re-makes the ties whose both ends moved,
// and commits under one undo step.

#include <cstdint>
#include <vector>

#include "notation/layout/StaffGeometry.h"
#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;

class NoteDragTool {
public:
    // A note of a selected stem, with its step at the collection.
    struct MovedNote {
        int stem = -1;
        int note = -1;
    };
    // A tie that starts at a moved note.
    struct TieEntry {
        int id = 0;
        POINT anchor{};  // the start note's head centre, staff coordinates
        int step = 0;
        int staff = 0;
        bool matched = false;  // its end follows a moved note of the same staff
    };
    // What a staff of the system holds for a multi drag.
    struct StaffLists {
        CStaffGeometry geometry;
        std::vector<int> rests;
        std::vector<MovedNote> notes;
        int restOffset = 0;  // the vertical offset the rests were last moved to
    };

    // Page points. 1 when the press starts a drag.
    int Begin(CEMFScore& score, int x, int y);
    // 1 when something moved.
    int Move(int x, int y);
    // -1 without a drag; 1 after a single drag (the caller performs the
    // move); 0 after a multi drag (committed).
    int End();

    // 1 when the system holds a selected rest or a note of a selected stem.
    int CollectSelection();
    // The new step delta.
    int MoveSelection(int x, int y);
    void CommitSelection();

    bool Active() const { return m_active; }
    // A single note (not a rest, not the selection) is being dragged.
    bool DraggingNote() const { return m_active && !m_multi && m_note >= 0; }
    POINT PressPoint() const { return {m_pressX, m_pressY}; }
    // The page point of the dragged note's head at the pitch it started
    // from: where the store finds the note to move it. The press point
    // when no single note is being dragged.
    POINT StartHeadPoint() const;
    bool Multi() const { return m_multi; }
    int Delta() const { return m_delta; }
    const RECT& Redraw() const { return m_redraw; }
    const std::vector<StaffLists>& Staves() const { return m_staves; }
    const std::vector<TieEntry>& Ties() const { return m_ties; }

private:
    // The page area of a note's head at a step, widened for its accidental and dots.
    RECT HeadArea(const CStaffGeometry& geometry, int stem, int note, int row) const;
    void MoveNotesThroughStore(const StaffLists& lists);
    void Join(const RECT& area);
    void Clear();

    CEMFScore* m_score = nullptr;
    CStaffGeometry m_geometry;
    int m_stem = -1;
    int m_note = -1;
    int m_start = 0;
    int m_pressX = 0, m_pressY = 0;
    bool m_multi = false;
    bool m_active = false;
    RECT m_redraw{};
    int m_pressStaff = 0;
    int m_delta = 0;
    std::vector<StaffLists> m_staves;
    std::vector<TieEntry> m_ties;
    POINT m_last{};
};

}  // namespace lyr
