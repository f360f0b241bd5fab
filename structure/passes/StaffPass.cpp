/*
 * Drives a pass over the whole score. RunAll nests part, page, system and staff, moves the row to
 * each staff and hands it to the derived Process. The scan and the previous positions are shared
 * with that Process, which has to reset them itself when it starts a staff.
 */
#include "structure/passes/StaffPass.h"

#include <algorithm>

#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "platform/core/Progress.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr {

namespace {

// The progress bar's range is a 16-bit count of measures.
constexpr int kMostProgressSteps = 32767;

}  // namespace

CStaffPass::CStaffPass(CEMFScore* score, int row) {
    m_scan.Init(score, row);
    m_nPrevChord = m_scan.m_nChord;
    m_nPrevStem = m_scan.m_nStem;
    m_nPrevNote = m_scan.m_nNote;
    m_nPrevMeasure = m_scan.m_nMeasure;
}

void CStaffPass::ClearPositions() {
    m_scan.m_nChord = m_scan.m_nStem = m_scan.m_nNote = m_scan.m_nMeasure = -1;
    m_nPrevChord = m_nPrevStem = m_nPrevNote = m_nPrevMeasure = -1;
}

void CStaffPass::KeepAsPrevious() {
    m_nPrevChord = m_scan.m_nChord;
    m_nPrevStem = m_scan.m_nStem;
    m_nPrevNote = m_scan.m_nNote;
    m_nPrevMeasure = m_scan.m_nMeasure;
}

int CStaffPass::RunAll() {
    // Must come before Score(), which dereferences this pointer.
    if (m_scan.m_pScore == nullptr) return 0;
    CEMFScore& score = Score();
    const int row = Row();
    ProgressScope progress("Processing.\nPlease wait...");
    progress.SetRange(0, std::min(m_scan.CountAllMeasures(), kMostProgressSteps));
    progress.SetStep(1);

    // Remembers where the row stood and has to be built before the row is released and moved.
    const CScorePos keep(&score, row, 0);
    score.ReleaseLevel(row, layout::kDepthScore);
    int result = 1;
    // A failed seek ends its level and the outer one goes on; a 0 from Process ends all four
    // loops. A score without staffs answers 1.
    for (int part = 0; result != 0 && score.SeekPart(row, part); ++part) {
        for (int page = 0; result != 0 && score.SeekPage(row, page); ++page) {
            for (int system = 0; result != 0 && score.SeekSystem(row, system); ++system) {
                for (int staff = 0; result != 0 && score.SeekStaff(row, staff); ++staff) {
                    // The run does not stop for a cancel in the progress dialog.
                    progress.StepIt();
                    result = Process();
                }
            }
        }
    }
    return result;
}

}  // namespace lyr
