#pragma once
// The pass that marks offset voices for joining: two neighbouring one-stem
// chords whose stems stand at most the maximum distance apart, and that can
// be one chord (stems of different directions, a rest, or boxes that do not
// overlap by much vertically), are selected with their stems, ready for the
// score document to join the selected chords of each score part.

#include "structure/passes/StaffPass.h"

namespace lyr {

class CStaffGeometry;

class CJoinVoicesPass : public CStaffPass {
public:
    CJoinVoicesPass(CEMFScore* score, int row) : CStaffPass(score, row) {}

    // The largest distance of a pair that is marked, and the option word;
    // answers the previous distance.
    int SetLimits(int maximum, int option);
    // The recognised notehead width (0 or less: none); answers the previous width.
    int SetNoteheadWidth(int width);
    int Option() const { return m_nOption; }

    int Process() override;
    // Whether the previous and the current stem of the scan may form one chord.
    int CanJoin(const CStaffGeometry& geometry);
    // The horizontal distance between the previous and the current stem.
    int Distance() const;

private:
    int m_nMaxDistance = 4;
    int m_nNoteheadWidth = 0;
    int m_nOption = 0;
};

}  // namespace lyr
