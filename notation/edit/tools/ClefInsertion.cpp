// The clef tool in every edit mode, and the rule that keeps a drum clef to
// the first staff of its voice.

#include <algorithm>

#include "model/elements/RecordAccess.h"
#include "model/elements/ScoreElement.h"
#include "model/score/ViewSettings.h"
#include "notation/edit/tools/DragLimits.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RecordOrder.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/tools/TempoWarning.h"
#include "notation/layout/ChordLayout.h"
#include "notation/layout/SymbolDrawing.h"
#include "notation/layout/SymbolMetrics.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/RecordsAtPoint.h"
#include "store/records/RecordTypeTable.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceQueries.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr int kDrumClef = 10;
// Channels count from 0, so 9 is the tenth MIDI channel, the one General MIDI keeps for
// percussion.
constexpr int kDrumChannel = 9;
constexpr int kAllParts = 255;

// Whether a staff of a system before row 0's in its score part holds the voice.
bool EarlierSystemHoldsVoice(CEMFEditScore& score, int voice) {
    const int page = score.GetCurPage(0), system = score.GetCurSystem(0);
    // The scratch row does the walking so that row 0 keeps its place. If it cannot be synced the
    // answer is false, which CheckDrumClefRule takes as no earlier system.
    if (!score.SyncRow(kScratchRow, kEditRow, layout::kDepthPart)) return false;
    bool found = false;
    WalkStaves(score, kScratchRow, kWalkPart, true, [&] {
        const int p = score.GetCurPage(kScratchRow), s = score.GetCurSystem(kScratchRow);
        // Pages are compared before systems: seen from page 2, system 0, a staff on page 1, system
        // 3 is earlier although its system number is higher. Staves of row 0's own system do not
        // count.
        if (p < page || (p == page && s < system)) found = found || score.GetVoiceEntry(kScratchRow, voice) >= 0;
    });
    return found;
}

// The mask drops whatever else shares the kind byte, so the answer compares directly with
// kDrumClef; -1, for no clef at the point, matches no code.
int ClefCodeAt(CEMFEditScore& score, POINT point) {
    const std::uint8_t* clef = EmfFindRecordOfTypeAtPoint(score.GetData(), kTypeClef, PackStaffPoint(point.x, point.y));
    return clef ? (clef[16] & rec::clef::kKindMask) : -1;
}

// The Application settings' flag word keeps whether the notice is wanted
// (View > Reset Warnings sets the bit again).
constexpr std::uint32_t kDrumClefNotice = 0x20;

void ShowDrumClefNotice() {
    const std::uint32_t flags = AppSettingsBlock().DWord(0);
    bool wanted = (flags & kDrumClefNotice) != 0;
    ShowNoticeUnlessDeclined(
        "Drum clef may be placed only in the first staff of voice.\nSo it is impossible to make any changes of drum "
        "clef in\nother staves or to insert changing drum clefs.",
        wanted);
    if (!wanted) AppSettingsBlock().SetDWord(0, flags & ~kDrumClefNotice);
}

// After a drum clef came or went: the staff rendered and the staves laid
// out again, and the voice put on the drum channel or a free one.
void SettleDrumChannel(CEMFEditScore& score, int drum) {
    const ScoreData data = score.GetData();
    ScoreMidiCalls().RenderStaffFrom(data, 0, 0);
    RelayoutRowChords(&score, 1, 0, 0);
    const int voice = score.GetVoiceEntryByte(0, score.GetCurStaff(0));
    int device = 0, channel = 0;
    // A voice without a channel entry is left alone; the staff has been rendered and laid out by
    // then.
    if (voice < 0 || EmfGetVoiceChannel(data, kEditRow, kAllParts, voice, &device, &channel) < 0) return;
    // A new drum clef keeps the device just read and replaces the channel. When one went, the
    // free-channel search fills in both, and if it finds none the voice stays where it is.
    if (drum > 0) {
        channel = kDrumChannel;
    } else if (EmfNextFreeChannel(data, &device, &channel) < 0) {
        return;
    }
    if (EmfSetVoiceChannel(data, kEditRow, kAllParts, voice, device, channel, 0) > 0) {
        ScoreMidiCalls().Rebuild(data, 0, layout::kDepthPart);
    }
}

}  // namespace

// Answers 1 when the edit may go on and 0 when it was refused with the notice. `drum` becomes 1
// when a drum clef comes, -1 when one goes and 0 when none is involved; InsertClef uses it for the
// undo scope and for the channel.
int CheckDrumClefRule(CEMFEditScore& score, int editMode, int code, POINT point, int* drum) {
    *drum = 0;
    CStaffGeometry geometry;
    if (!geometry.Init(&score, 0, nullptr)) return 1;
    switch (editMode) {
        case editmode::kInsert:
            if (code != kDrumClef) return 1;
            *drum = 1;
            break;
        case editmode::kChange:
            // The new code is tested first, so putting a drum clef over a drum clef counts as one
            // coming.
            if (code == kDrumClef) {
                *drum = 1;
            } else if (ClefCodeAt(score, point) == kDrumClef) {
                *drum = -1;
            } else {
                return 1;
            }
            break;
        case editmode::kDeleteGroup:
            if (ClefCodeAt(score, point) != kDrumClef) return 1;
            *drum = -1;
            break;
        default: return 1;
    }
    const int voice = score.GetVoiceEntryByte(0, score.GetCurStaff(0));
    bool allowed = voice >= 0 && !EarlierSystemHoldsVoice(score, voice);
    if (allowed && editMode == editmode::kInsert) {
        // A new drum clef has to be clicked near the staff's left edge: a height of 40 allows 80
        // units to either side, a height of 60 is capped at 100. Changing or deleting acts on a
        // clef that is already there and skips this test.
        const int tolerance = std::min(2 * geometry.m_nHeight, 100);
        allowed = std::abs(point.x - geometry.m_nLeft) <= tolerance;
    }
    if (allowed) return 1;
    ShowDrumClefNotice();
    return 0;
}

int EditingInsertionTools::InsertClef(CEMFEditScore& score, int tool, const RECT& rect) {
    InsertionStep step(score);
    const int code = ClefKindForTool(tool);
    const POINT point{rect.left, rect.top};
    int drum = 0;
    if (!CheckDrumClefRule(score, step.editMode, code, point, &drum)) return 0;
    const bool lastSystem = score.IsLastSystemOfPart(0) != 0;
    const bool clefRight = IsBeforeLastOfTag(score, 0, point.x, tag::kClef) != 0;
    // The step has to cover all that may change. A drum clef takes the whole score, as
    // SettleDrumChannel also touches the voice's channel.
    step.Begin(drum == 0 && (lastSystem || clefRight) ? undo::kSystem : undo::kScore);
    const ScoreData data = score.GetData();
    const std::int32_t packed = PackStaffPoint(point.x, point.y);
    int result = 0;
    switch (step.editMode) {
        case editmode::kInsert: {
            const int offset = StoreOffset(EmfInsertClef(data, packed, code));
            // Leaving the switch here keeps `result` at 0, so Finish hears that nothing was
            // changed.
            if (offset < 0 || RowTag(score, 0, offset) != tag::kClef) break;
            const SymbolMetrics metrics(&step.geometry);
            const RecordSpan record = RowRecord(score, 0, offset);
            // A clef inside the staff is the small glyph of its code.
            const int half = metrics.GlyphSize(ClefGlyphOf(GetField(record, rec::clef::kKind)).glyph).cx / 2;
            // The click marks the middle of the glyph: with a glyph 18 wide, a click at x 200 puts
            // the record at 191.
            InitRecordPoint(record, point.x - half, point.y, step.geometry.m_nLeft, step.geometry.m_nTop, half);
            if (HideModeOn()) SetRecordHidden(score, 0, offset, 1);
            LayoutClef(score, offset, BoxRect(RowRecord(score, 0, offset)).left, 0);
            result = repaint::kSystem;
            break;
        }
        case editmode::kChange: {
            const int offset = StoreOffset(EmfSetClefAtPoint(data, packed, code));
            if (offset < 0) break;
            LayoutClef(score, offset, BoxRect(RowRecord(score, 0, offset)).left, 0);
            result = repaint::kSystem;
            break;
        }
        case editmode::kDeleteGroup:
            if (StoreOffset(EmfDeleteClefAtPoint(data, packed)) >= 0) result = repaint::kStaff;
            break;
        case editmode::kEditShape: {
            const int dragged = DraggedRecord(score);
            if (dragged < 0 || RowTag(score, 0, dragged) != tag::kClef) break;
            // A clef change inside the staff may pass other records and is put back into stream
            // order; the clef at the staff's start has to stay within its limits or returns to its
            // old box.
            if (GetField(RowRecord(score, 0, dragged), rec::clef::kKind) & rec::clef::kNotAtStaffStart) {
                MoveRecordIntoOrder(score, 0, dragged, -1, 1);
            } else if (!CheckDragLimits(score)) {
                RestoreDraggedBox(score);
            }
            result = repaint::kAll;
            break;
        }
        default: break;
    }
    if (drum != 0 && result != 0) {
        SettleDrumChannel(score, drum);
        result = repaint::kAll;
    }
    return step.Finish(result);
}

}  // namespace lyr
