/*
 * Changes the hidden state of a notation object by handing the record's offset to the group class
 * that fits its tag, and decides from a flag byte whether a record is drawn. The record is read
 * once for its tag; the branch chosen then builds its own object on the same row and offset.
 * Drawing takes the palette's show-hidden bit afresh at each call.
 */
#include "notation/edit/records/Hiding.h"

#include <array>

#include "model/elements/ChordElements.h"
#include "model/elements/ElementGroups.h"
#include "model/elements/RecordAccess.h"
#include "model/score/EMFScore.h"
#include "model/vov/TagSets.h"
#include "notation/layout/TextDrawing.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/gfx/DeviceContext.h"
#include "store/records/RecordTags.h"

namespace lyr {

namespace {

bool IsPairTag(std::uint32_t tag) {
    return tag == tag::kSlur || tag == tag::kTieb || tag == tag::kTieEnd || tag == tag::kTril || tag == tag::kDyna;
}

// A beam or tuplet: its records and the stems before them with their notes.
void SetBeamHidden(CEMFScore& score, int row, int offset, std::uint32_t tag, int mode) {
    CBeamGroup group(&score, row, offset, tag);
    group.SetStemsHidden(mode);
    group.SetHidden(mode);
}

}  // namespace

int SetRecordHidden(CEMFScore& score, int row, int offset, int mode) {
    if (offset == -1) return -1;
    CScoreElement handle(&score, row, offset);
    if (handle.GetStaffBlock().empty()) return -1;
    const std::uint8_t* record = handle.GetData();
    if (!record) return -1;
    const std::uint32_t tag = RecordTag(record);
    if (SpannerMarkSet().Find(tag) >= 0) {
        CSpannerGroup(tag, &score, row, offset).SetHidden(mode);
    } else if (IsPairTag(tag)) {
        CElementPair(&score, row, offset, tag).SetHidden(mode);
    } else if (tag == tag::kPedd) {
        CElementGroup(&score, row, offset, tag::kPedd).SetHidden(mode);
    } else if (tag == tag::kVrte || tag == tag::kGrcn) {
        CVrteElement(&score, row, offset).SetStemsHidden(mode);
    } else if (tag == tag::kBeam || tag == tag::kTupl) {
        SetBeamHidden(score, row, offset, tag, mode);
    } else if (tag == tag::kStem || tag == tag::kNote) {
        CStemElement stem(&score, row, offset);
        const std::uint8_t* bytes = stem.GetStem();
        if (!bytes) return -1;
        // A stem under a beam is not changed alone. The stem's own offset is passed on rather than
        // the caller's, since the caller may have pointed at a note. A toggle is settled first:
        // with this stem hidden, mode 2 becomes 0 and the whole beam is shown.
        if (StemBeamFollows(RecordSpanOf(bytes))) {
            // The whole beam ends alike: a toggle follows this stem's own state.
            if (mode == kToggleHidden) mode = (bytes[5] & rec::hdr::kRecordHidden) ? kShowRecord : kHideRecord;
            SetBeamHidden(score, row, stem.Offset(), tag::kBeam, mode);
        } else {
            stem.SetHidden(mode);
        }
    } else {
        return handle.SetHidden(mode);
    }
    // For a group -1 is the normal result, so a caller cannot tell it from the early exits above.
    return -1;
}

bool HideModeOn() { return (ToolState().ToolState() & editmode::kHiddenSymbols) != 0; }

bool ShouldDrawRecord(const DeviceContext& dc, std::uint8_t flags) {
    TextDrawSettings settings;
    settings.screen = !dc.IsPrinting();
    settings.showHidden = HideModeOn();
    // IsRecordShown wants a record header, so one is made up around the flag byte, which stands at
    // index 5 as in a real record.
    const std::array<std::uint8_t, 6> header{0, 0, 0, 0, 6, flags};
    return IsRecordShown(header, settings);
}

}  // namespace lyr
