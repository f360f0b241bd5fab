#pragma once
// A second page for a test's score: the first page of the first score part
// copied after it, notes and all.

#include "document/EMFDoc.h"
#include "model/score/EditScore.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr::test {

inline bool CopyFirstPageAfterIt(CEMFDoc& doc) {
    SetCurrentScore(doc.GetHeader());
    const ScoreData data = doc.GetScore()->GetData();
    EmfResetCursor(data, 0);
    EmfSeekPart(data, 0, 0);
    EmfSeekPage(data, 0, 0);
    EmfResetCursor(data, 3);
    EmfSeekPart(data, 3, 0);
    EmfSeekPage(data, 3, 0);
    return EmfCopyPageTree(doc.GetHeader(), data, kSeekNext, data) == 1;
}

}  // namespace lyr::test
