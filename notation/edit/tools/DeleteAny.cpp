// The Delete Any click: whatever lies under the mouse goes, a line symbol or
// a pedal line with every record of its group.

#include "model/elements/ArpeggioElement.h"
#include "model/elements/ElementGroups.h"
#include "model/elements/TaggedElements.h"
#include "model/vov/TagSets.h"
#include "notation/edit/records/HitTesting.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RowRecords.h"
#include "store/edits/ChordsAtPoint.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

bool InSet(const CTagSet& set, std::uint32_t tag) { return set.Find(tag) >= 0; }

// A line symbol's or pedal line's begin or end record.
bool IsLineGroupTag(std::uint32_t tag) {
    return InSet(SpannerMarkSet(), tag) || SpannerMarkSet().FindEnd(tag, -1, '^') >= 0 || tag == tag::kPedd ||
           tag == MakeTag("ped^");
}

void RenderFrom(CEMFEditScore& score, int offset) {
    ScoreMidiCalls().RenderStaffFrom(score.GetData(), 0, offset);
}

}  // namespace

int EditingInsertionTools::DeleteAnyAt(CEMFEditScore& score, int x, int y) {
    score.SelectContext();
    POINT point{x, y};
    const int offset = HitTestSymbol(score, 0, &point);
    if (offset < 0) return repaint::kNothing;
    const std::uint32_t tag = RowTag(score, 0, offset);
    InsertionStep step(score);
    if (IsLineGroupTag(tag)) {
        step.Begin(undo::kStaff);
        CElementGroup group(&score, 0, offset, tag);
        const bool removed = group.CollectMembers() > 0 && group.DeleteRecords() != 0;
        if (removed) RenderFrom(score, offset);
        return step.Finish(removed ? repaint::kStaff : repaint::kNothing);
    }
    if (tag == tag::kArpg) {
        const RecordSpan record = RowRecord(score, 0, offset);
        const bool spans = record.size() > 19 && record[18] != record[19];
        step.Begin(spans ? undo::kSystem : undo::kStaff);
        CArpeggioElement arpeggio(&score, 0, offset);
        if (!arpeggio.DeleteWithPartner()) return step.Finish(repaint::kNothing);
        return step.Finish(spans ? repaint::kSystem : repaint::kStaff);
    }
    if (tag == tag::kText) {
        step.Begin(undo::kStaff);
        CTextElement text(&score, 0, offset);
        if (text.DeleteText() <= 0) return step.Finish(repaint::kNothing);
        RenderFrom(score, offset);
        return step.Finish(repaint::kStaff);
    }
    if (InSet(SingleByteMarkSet(), tag) || tag == tag::kGuch) {
        step.Begin(undo::kStaff);
        CScoreElement record(&score, 0, offset);
        if (record.Delete() <= 0) return step.Finish(repaint::kNothing);
        RenderFrom(score, offset);
        return step.Finish(repaint::kStaff);
    }
    // The store's point delete opens the undo step its ties need. Its answer
    // differs by kind (an offset, 0 for a multi-measure rest column, 0xFFFF
    // in the low half when it refused): the staff losing bytes is what says
    // something went.
    const int used = RowStream(score, 0).Used();
    EmfDeleteObjectAtPoint(score.GetData(), PackStaffPoint(x, y));
    return RowStream(score, 0).Used() < used ? repaint::kAll : repaint::kNothing;
}

}  // namespace lyr
