/*
 * Gives the systems of a score their template, end barlines and time signature. The part-wide
 * functions seek staff 0 of each system on row 0, where the called operation starts; a CScorePos
 * keeps the caller's position meanwhile.
 */
#include "notation/edit/operations/NewScoreNotation.h"

#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "notation/edit/operations/BarlineOperations.h"
#include "notation/edit/operations/StaffTemplates.h"
#include "notation/edit/records/StemWalks.h"
#include "notation/layout/StaffGeometry.h"
#include "store/edits/TimeSignatures.h"
#include "store/records/StaffStream.h"

namespace lyr {

int ApplyToPartSystems(CEMFScore& score, int t) {
    CScorePos keep(&score, 0, 0);
    ForEachSystemOfPart(score, [&] {
        // A system whose first staff cannot be sought is passed over and the walk goes on.
        if (score.SeekStaff(0, 0)) ApplyStaffTemplate(score, t);
    });
    return 1;
}

int AddEndBarlinesToPart(CEMFScore& score) {
    CScorePos keep(&score, 0, 0);
    ForEachSystemOfPart(score, [&] {
        if (score.SeekStaff(0, 0)) AddStaffEndBarlines(score);
    });
    return 1;
}

// Answers 1 even when a seek or the geometry fails and nothing is inserted.
int InsertDefaultTimeSignature(CEMFScore& score) {
    CScorePos keep(&score, 0, 0);
    score.SelectContext();
    if (!score.SeekPage(0, 0) || !score.SeekSystem(0, 0) || !score.SeekStaff(0, 0)) return 1;
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr)) return 1;
    // A left end of 100 and a spacing of 8 give x 132, level with the staff's top.
    const std::int32_t point = PackStaffPoint(geometry.m_nLeft + 4 * geometry.m_nSpacing, geometry.m_nTop);
    EmfInsertTimeSignatureAtPoint(score.GetData(), point, 0, 4, 0);
    return 1;
}

}  // namespace lyr
