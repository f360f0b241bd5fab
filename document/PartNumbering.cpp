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
    EmfResetCursor(data, 3);
    if (EmfSeekPart(data, 3, EmfCurPart(data, 0)) == 0) return;
    for (int page = 0; page < EmfPageCount(data, 3); ++page) {
        if (EmfSeekPage(data, 3, page) == 0) continue;
        for (int system = 0; system < EmfSystemCount(data, 3); ++system)
            if (EmfSeekSystem(data, 3, system) != 0) CStaffTable(EmfLevelStaffTable(data, 3)).RenumberVoices(part, 1);
        EmfReleaseSystem(data, 3);
    }
}

void InsertPartCopy(CEMFScore& work, int index, int source) {
    const CVoiceTable parts(work.GetRowVoiceTable(0));
    std::vector<std::uint8_t> before(parts.Bytes().begin(), parts.Bytes().end());
    const CVoiceTable old(before);
    parts.InsertAt(index, old, std::clamp(source, 0, std::max(old.Count() - 1, 0)));
    for (int i = 0; i < parts.Count(); ++i) parts.Staves().SetPartNumber(i, i);
}

}  // namespace lyr
