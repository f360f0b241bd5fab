#pragma once
// The articulation palette tools acting on stems: a click puts the checked
// mark on every selected stem of the page (above or below by where the
// click fell on the chord under it), a click in Delete by Group mode takes it
// off again (trills and slurs are deleted as records), and without a click
// the marks, trills and slurs of the selection are erased. Built on the
// stack for one action.

#include <cstdint>

#include "notation/layout/StaffGeometry.h"

namespace lyr {

class CEMFScore;

class ArticulationTool {
public:
    // Erasing keeps ties (bit 0) and hairpins and dynamics (bit 1).
    static constexpr int kKeepTies = 1;
    static constexpr int kKeepDynamics = 2;

    ArticulationTool(CEMFScore& score, int row) : m_score(score), m_row(row) {}

    // Without a point the marks of the selection are erased; with one, Delete
    // by Group mode removes the current tool's mark, any other mode applies it.
    int Run();
    int Run(int x, int y);

    // The first articulation tool checked and enabled (stored), 0 when none.
    int FindTool();
    int ApplyAt(int x, int y);
    int RemoveMark();
    int EraseMarks();

    // The current tool's mark on the stem of a chord of the row's staff: 1
    // when the tool applies to it.
    int ApplyToStem(int chord, int stem);
    int RemoveFromStem(int chord, int stem);
    int InsertTrill(int chord, int stem);
    int DeleteTrill(int offset);
    int DeleteSlur(int offset);
    int DeleteDynamic(int offset);

    int m_keep = 0;
    int m_placement = 0;  // 0 none, 1 above, 2 below
    int m_editMode = 0;
    int m_tool = 0;

private:
    // Opens the undo step, walks the systems and staves of the row's page
    // with the selection flags and closes the step as changed when any
    // staff answered 1.
    template <class PerStaff>
    int WalkPage(PerStaff perStaff);
    template <class PerStem>
    int ForSelectedStems(int flags, PerStem perStem);
    int DeleteRecordsOfFamily(int flags, std::uint32_t start, std::uint32_t end, int (ArticulationTool::*remove)(int));
    int EraseInStaff(int flags);
    int DeleteMarkRecord(int offset, int type);
    void Relayout(int chord, int stem);

    CEMFScore& m_score;
    int m_row;
    CStaffGeometry m_geometry;
};

}  // namespace lyr
