/*
 * Two steps for making room for a new part. RaisePartNumbersFrom renumbers the staves of existing
 * systems, walking them with a scratch cursor placed on the edit row's part, and InsertPartCopy
 * then or separately grows row 0's part table.
 */
#include "document/PartNumbering.h"

#include <algorithm>
#include <vector>

#include "model/score/EMFScore.h"
#include "model/score/StaffTable.h"
#include "model/score/VoiceTable.h"
#include "store/cursor/ScoreCursor.h"

namespace lyr {

void RaisePartNumbersFrom(CEMFScore& work, int part) {
    const ScoreData data = work.GetData();
    EmfResetCursor(data, kScratchRow);
    if (EmfSeekPart(data, kScratchRow, EmfCurPart(data, kEditRow)) == 0) return;
    for (int page = 0; page < EmfPageCount(data, kScratchRow); ++page) {
        if (EmfSeekPage(data, kScratchRow, page) == 0) continue;
        for (int system = 0; system < EmfSystemCount(data, kScratchRow); ++system)
            if (EmfSeekSystem(data, kScratchRow, system) != 0) CStaffTable(EmfLevelStaffTable(data, kScratchRow)).RenumberVoices(part, 1);
        EmfReleaseSystem(data, kScratchRow);
    }
}

void InsertPartCopy(CEMFScore& work, int index, int source) {
    const CVoiceTable parts(work.GetRowVoiceTable(0));
    // The entries are copied out first because InsertAt shifts the table being read; `source`
    // therefore counts places before the insertion.
    std::vector<std::uint8_t> before(parts.Bytes().begin(), parts.Bytes().end());
    const CVoiceTable old(before);
    // Source 9 of 4 parts becomes 3; an empty table still gives the valid range 0 to 0.
    parts.InsertAt(index, old, std::clamp(source, 0, std::max(old.Count() - 1, 0)));
    for (int i = 0; i < parts.Count(); ++i) parts.Staves().SetPartNumber(i, i);
}

}  // namespace lyr
