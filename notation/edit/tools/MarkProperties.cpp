// The trill and arpeggio dialogs of the Properties click.

#include "model/elements/ArpeggioElement.h"
#include "model/score/DocumentSettings.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/tools/ToolDialogs.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

namespace {

constexpr std::uint8_t kFirstAccidental = 0x80, kSecondAccidental = 0x40, kTrillNumber = 0x3F;
constexpr int kArpeggioKind = 22, kArpeggioLink = 16;

// The whole-score change: a level-32 step, the playback rebuilt.
template <typename Apply>
int ApplyScoreWide(CEMFEditScore& score, Apply apply) {
    InsertionStep step(score);
    step.Begin(undo::kScore);
    apply();
    step.Finish(repaint::kAll);
    ScoreMidiCalls().Rebuild(score.GetData(), 0, 0);
    return repaint::kAll;
}

}  // namespace

int EditTrillProperties(CEMFEditScore& score, int offset) {
    const RecordBytes record = RowRecord(score, 0, offset);
    if (record.size() < 20 || RowTag(score, 0, offset) != tag::kTril) return repaint::kNothing;
    const int setting = record[19];
    TrillValues values;
    values.accidental = setting < 64 ? 0 : (setting & kFirstAccidental) ? 1 : 2;
    values.number = setting & kTrillNumber;
    if (!ToolDialog().Trill(values)) return repaint::kNothing;
    const int written = (values.number & kTrillNumber) |
                        (values.accidental == 1 ? kFirstAccidental : values.accidental == 2 ? kSecondAccidental : 0);
    if (values.applyToAll) return ApplyScoreWide(score, [&] { score.ApplyTrillSetting(written); });
    InsertionStep step(score);
    step.Begin(undo::kStaff);
    RowRecord(score, 0, offset)[19] = static_cast<std::uint8_t>(written);
    RenderRowStaff(score);
    return step.Finish(repaint::kRecord);
}

int EditArpeggioProperties(CEMFEditScore& score, int offset) {
    const RecordBytes record = RowRecord(score, 0, offset);
    if (record.size() < 24 || RowTag(score, 0, offset) != tag::kArpg) return repaint::kNothing;
    ArpeggioValues values;
    values.kind = record[kArpeggioKind];
    if (!ToolDialog().Arpeggio(values)) return repaint::kNothing;
    if (values.rememberAsDefault) DocumentSettings().SetByte(VovDocumentSettings::kArpeggioDefaultStyle, static_cast<std::uint8_t>(values.kind));
    if (values.applyToAll) return ApplyScoreWide(score, [&] { score.ApplyArpeggioSetting(values.kind); });
    const bool spans = record[18] != record[19];
    const int link = record[kArpeggioLink] | (record[kArpeggioLink + 1] << 8);
    InsertionStep step(score);
    step.Begin(spans ? undo::kSystem : undo::kStaff);
    if (!spans) {
        RowRecord(score, 0, offset)[kArpeggioKind] = static_cast<std::uint8_t>(values.kind);
    } else {
        // Both staves: every arpeggio of the system with the same link word.
        const int staff = score.GetCurStaff(0);
        WalkStaves(score, 0, kWalkSystem, false, [&] {
            const StaffStreamView view = RowStream(score, 0);
            for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
                if (view.TagAt(at) != tag::kArpg) continue;
                const RecordSpan other = RowRecord(score, 0, at);
                if ((other[kArpeggioLink] | (other[kArpeggioLink + 1] << 8)) == link) {
                    other[kArpeggioKind] = static_cast<std::uint8_t>(values.kind);
                }
            }
        });
        score.SeekStaff(0, staff);
    }
    RenderRowStaff(score);
    return step.Finish(repaint::kRecord);
}

}  // namespace lyr
