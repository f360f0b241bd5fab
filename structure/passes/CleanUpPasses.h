#pragma once
// The passes that repair a freshly recognised score, run by the score
// document one after the other over every staff: chords left without a box
// laid out again and the system end moved behind the staff; false chords
// inside clefs and signatures deleted; upward slurs that cut through a beam
// lifted above it; ties broken at a system end, read as short slurs, made
// ties again; accidentals read on the wrong stem of a two-stem chord moved
// to the note they belong to.

#include <array>

#include "platform/core/Geometry.h"
#include "structure/passes/StaffPass.h"

namespace lyr {

class CRelayoutEmptyChordsPass : public CStaffPass {
public:
    using CStaffPass::CStaffPass;
    int Process() override;
};

class CSignatureChordPass : public CStaffPass {
public:
    static constexpr int kMostBoxes = 16;
    static constexpr int kMostDeletions = 32;

    using CStaffPass::CStaffPass;
    int Process() override;

    // The boxes of the staff's clefs and signatures (those near the staff's
    // start widened over the staff's surroundings), overlapping ones merged;
    // the count. Collecting stops at 16 boxes.
    int CollectSignatureBoxes();
    // The first held box that meets the rectangle, or -1.
    int FindBox(const RECT& rect) const;
    // Deletes the chord of the first stem that meets a held box; 1 when one went.
    int DeleteOneChord();

    const RECT& Box(int index) const { return m_boxes[static_cast<std::size_t>(index)]; }

private:
    std::array<RECT, kMostBoxes> m_boxes{};
    int m_nBoxes = 0;
    int m_nStaffHeight = 0;
};

class CSlurBeamPass : public CStaffPass {
public:
    using CStaffPass::CStaffPass;
    int Process() override;
};

class CBreakSlurTiePass : public CStaffPass {
public:
    using CStaffPass::CStaffPass;
    int Process() override;

private:
    // The notes of the stem after a tie was made at its first: the others tied too.
    void TieOtherNotes(int stem);
};

class CSplitStemAccidentalPass : public CStaffPass {
public:
    using CStaffPass::CStaffPass;
    int Process() override;

private:
    void MoveAccidentals(int previousStem, int stem, int next);
};

}  // namespace lyr
