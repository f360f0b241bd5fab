/*
 * Restyles text records across the whole score, either the selected ones or those that use a style
 * being deleted. Both operations go through one staff walk on the scratch row, which hands each
 * text's offset and selection state to a callback and ends early when that answers false. Deletion
 * renumbers the texts first and then closes the gap in the style library.
 */
#include "notation/edit/records/TextStyles.h"

#include <functional>
#include <vector>

#include "model/elements/RowKeeper.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EMFScore.h"
#include "notation/edit/records/RowRecords.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr std::uint8_t kWholeLevelSelected = 0x80;

// Calls `visit` with each text record of the score (row 3 on its staff) and
// whether it counts as selected; stops when `visit` answers false.
void ForEachText(CEMFScore& score, const std::function<bool(int offset, bool selected)>& visit) {
    const RowKeeper keeper(&score, kScratchRow);
    bool going = true;
    WalkStaves(score, kScratchRow, kWalkScore, false, [&] {
        // Returning from the lambda does not end WalkStaves, so the staves left after a false
        // answer are skipped here.
        if (!going) return;
        const CursorRow row(score.GetData(), kScratchRow);
        bool whole = false;
        // The flag on any one of the four levels selects each text of this staff; a level without
        // bytes is passed over.
        for (const auto level : {layout::kLevelPart, layout::kLevelPage, layout::kLevelSystem, layout::kLevelStaff}) {
            const auto bytes = row.LevelBytes(level);
            whole = whole || (!bytes.empty() && (bytes[0] & kWholeLevelSelected));
        }
        // Offsets are gathered before the first visit, because a visit may edit the records being
        // scanned. Visits must leave later offsets in place.
        std::vector<int> texts;
        const StaffStreamView view = RowStream(score, kScratchRow);
        for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
            if (view.TagAt(at) == tag::kText) texts.push_back(at);
        }
        for (const int at : texts) {
            const bool selected = whole || IsRecordSelected(RowRecord(score, kScratchRow, at));
            if (!visit(at, selected)) {
                going = false;
                return;
            }
        }
    });
}

}  // namespace

int ApplyToSelectedTexts(CEMFScore& score, int style, bool testOnly) {
    int found = 0;
    ForEachText(score, [&](int offset, bool selected) {
        if (!selected) return true;
        ++found;
        // One selected text settles the test, so the walk ends before anything is changed.
        if (testOnly) return false;
        CTextElement(&score, kScratchRow, offset).SetStyle(style);
        return true;
    });
    return found > 0 ? 1 : 0;
}

int DeleteTextStyle(CEMFScore& score, int index) {
    CTextStyleLib& library = score.TextStyles();
    if (index < CTextStyleLib::kStandardStyles || index >= library.GetSize()) return 0;
    ForEachText(score, [&](int offset, bool) {
        CTextElement text(&score, kScratchRow, offset);
        const int style = text.GetStyleIndex(false);
        // Deleting style 6 turns 8 into 7 and 6 into 0, while 5 stays.
        if (style > index) {
            text.SetStyle(style - 1);
        } else if (style == index) {
            text.SetStyle(0);
        }
        return true;
    });
    // Later styles move down one slot before the last is dropped: with 8 styles and index 6, style
    // 7 moves to slot 6 and the size becomes 7.
    for (int i = index; i + 1 < library.GetSize(); ++i) library.ElementAt(i) = library.GetAt(i + 1);
    library.SetSize(library.GetSize() - 1);
    return 1;
}

}  // namespace lyr
