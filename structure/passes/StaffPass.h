#pragma once
// The base of the passes that visit every staff of a score in turn and mend
// or mark records of its stream. A pass lives on its caller's stack for one
// run: RunAll walks every score part, page, system and staff with the pass's
// cursor row, calls Process on each, and puts the row back at the end.

#include "model/elements/StaffScans.h"

namespace lyr {

class CEMFScore;

class CStaffPass {
public:
    CStaffPass(CEMFScore* score, int row);
    virtual ~CStaffPass() = default;
    CStaffPass(const CStaffPass&) = delete;
    CStaffPass& operator=(const CStaffPass&) = delete;

    // Works on the current staff of the pass's row: non-zero goes on with
    // the next staff, 0 ends the run.
    virtual int Process() { return 1; }
    // Every staff of the score under the progress bar; the last answer of
    // Process (1 when every staff was visited).
    int RunAll();

protected:
    CEMFScore& Score() const { return *m_scan.m_pScore; }
    int Row() const { return m_scan.m_nRow; }
    // The scan's and the previous chord, stem, note and measure back to -1.
    void ClearPositions();
    // The scan's chord, stem, note and measure become the previous ones.
    void KeepAsPrevious();

    CStaffScan m_scan;
    int m_nPrevChord = -1;
    int m_nPrevStem = -1;
    int m_nPrevNote = -1;
    int m_nPrevMeasure = -1;
};

}  // namespace lyr
