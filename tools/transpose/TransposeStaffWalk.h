#pragma once
// The staff walk every pass of a transposition makes: each staff of the
// score part in order, with the progress bar stepped (a cancel stops the
// walk), the range state carried from system to system and the part filter
// applied. Included by the job's own files only.

#include <algorithm>

#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/records/RowWalks.h"
#include "platform/core/Progress.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/records/RecordTags.h"
#include "tools/transpose/StaffRecords.h"
#include "tools/transpose/TransposeJob.h"

namespace lyr {

template <class Visit>
bool TransposeJob::ForEachStaff(bool selectionFilter, Visit visit) {
    CEMFScore& score = m_score;
    score.SelectContext();
    const ScoreData data = score.GetData();
    if (score.SeekPart(0, m_scope.scorePart) == 0) return true;
    const int pages = score.GetPageCount(0);
    EmfEnsureMeasureNumbers(data, m_scope.scorePart, pages, 0);
    int staves = 0;
    for (int page = 0; page < pages && score.SeekPage(0, page); ++page) {
        for (int system = 0; system < score.GetSystemCount(0) && score.SeekSystem(0, system); ++system) staves += score.GetStaffCount(0);
    }
    ProgressCalls().SetRange(0, std::max(staves, 1));
    ProgressCalls().SetStep(1);
    ProgressCalls().SetPos(0);
    // Every staff of a system starts with the range state the system began
    // with; the state at its end carries into the next system, page or not.
    bool atSystemStart = m_scope.fromMeasure < 2;
    for (int page = 0; page < pages && score.SeekPage(0, page); ++page) {
        const int systems = score.GetSystemCount(0);
        for (int system = 0; system < systems && score.SeekSystem(0, system); ++system) {
            bool atSystemEnd = atSystemStart;
            const int count = score.GetStaffCount(0);
            for (int staff = 0; staff < count && score.SeekStaff(0, staff); ++staff) {
                if (!ProgressCalls().StepIt()) return false;
                m_inRange = atSystemStart;
                const bool skip = (selectionFilter && m_scope.partFilter == -2 &&
                                   !HasFlag(LevelFlags(score, 0, layout::kLevelStaff), kStaffHoldsSelection) &&
                                   !HasFlag(LevelFlags(score, 0, layout::kLevelSystem), kSystemSelected)) ||
                                  (m_scope.partFilter >= 0 && score.GetVoiceEntryByte(0, staff) != m_scope.partFilter);
                if (skip) {
                    const StaffStreamView view = RowStream(score, 0);
                    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
                        if (view.TagAt(at) == tag::kBarl) m_inRange = transpose::MeasureInRange(EmfBarlineMeasure(data, kEditRow, RowRecord(score, 0, at)), m_scope.fromMeasure, m_scope.toMeasure);
                    }
                } else {
                    visit();
                }
                atSystemEnd = m_inRange;
            }
            atSystemStart = atSystemEnd;
        }
    }
    return true;
}

}  // namespace lyr
