// The trill, arpeggio and Note Properties dialogs of the Properties click.

#include "model/elements/ArpeggioElement.h"
#include "model/score/DocumentSettings.h"
#include "notation/edit/tools/InsertionFrame.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/records/RowRecords.h"
#include "notation/edit/tools/ToolDialogs.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tools/properties/ArpeggioSlider.h"
#include "tools/properties/NoteProperties.h"
#include "tools/properties/TrillSetting.h"

namespace lyr {

namespace {

// Both are byte offsets into an arpeggio record. The link is a 16-bit word at bytes 16 and 17, low
// byte first, so bytes 0x34 0x12 read as 0x1234.
constexpr int kArpeggioKind = 22, kArpeggioLink = 16;

// The whole-score change: a level-32 step, the playback rebuilt.
template <typename Apply>
int ApplyScoreWide(CEMFEditScore& score, Apply apply) {
    InsertionStep step(score);
    // The step must be open before apply runs so that the change falls inside it. The playback is
    // rebuilt last, from the data as apply left it.
    step.Begin(undo::kScore);
    apply();
    step.Finish(repaint::kAll);
    ScoreMidiCalls().Rebuild(score.GetData(), 0, 0);
    return repaint::kAll;
}

}  // namespace

// Decodes byte 19 of the clicked trill into a mode and a value, lets the dialog edit them and
// packs them back into one byte. The size test comes first because byte 19 exists only in a record
// of 20 bytes or more. A cancelled dialog returns before a step is opened, so nothing is written.
int EditTrillProperties(CEMFEditScore& score, int offset) {
    const RecordBytes record = RowRecord(score, 0, offset);
    if (record.size() < 20 || RowTag(score, 0, offset) != tag::kTril) return repaint::kNothing;
    const TrillSetting setting = ReadTrillSetting(record[19]);
    TrillValues values;
    values.mode = setting.mode;
    values.number = setting.value;
    if (!ToolDialog().Trill(values)) return repaint::kNothing;
    const int written = TrillSettingByte({values.mode, values.number});
    if (values.applyToAll) return ApplyScoreWide(score, [&] { score.ApplyTrillSetting(written); });
    InsertionStep step(score);
    step.Begin(undo::kStaff);
    RowRecord(score, 0, offset)[19] = static_cast<std::uint8_t>(written);
    RenderRowStaff(score);
    return step.Finish(repaint::kRecord);
}

// Edits the kind of one arpeggio, of its linked parts on the system's other staves, or of the
// whole score. The 24-byte minimum covers the link, the two bytes compared at 18 and 19, and the
// kind at 22.
int EditArpeggioProperties(CEMFEditScore& score, int offset) {
    const RecordBytes record = RowRecord(score, 0, offset);
    if (record.size() < 24 || RowTag(score, 0, offset) != tag::kArpg) return repaint::kNothing;
    ArpeggioValues values;
    values.kind = record[kArpeggioKind];
    values.defaultKind = DocumentSettings().ArpeggioDefaultStyle();
    if (!ToolDialog().Arpeggio(values)) return repaint::kNothing;
    // The default is stored separately from the score change, before the step opens. Remembering
    // wins when both flags are set. A reset alone stores the factory setting as the default, while
    // the clicked arpeggio still receives the kind chosen in the dialog.
    if (values.rememberAsDefault || values.resetPressed) {
        const int kept = values.rememberAsDefault ? values.kind : kArpeggioFactorySetting;
        DocumentSettings().SetByte(VovDocumentSettings::kArpeggioDefaultStyle, static_cast<std::uint8_t>(kept));
    }
    if (values.applyToAll) return ApplyScoreWide(score, [&] { score.ApplyArpeggioSetting(values.kind); });
    // Differing bytes 18 and 19 mark an arpeggio that reaches over more than one staff. That case
    // writes to other staves too, so the step below has to cover the system rather than one staff.
    const bool spans = record[18] != record[19];
    const int link = record[kArpeggioLink] | (record[kArpeggioLink + 1] << 8);
    InsertionStep step(score);
    step.Begin(spans ? undo::kSystem : undo::kStaff);
    if (!spans) {
        RowRecord(score, 0, offset)[kArpeggioKind] = static_cast<std::uint8_t>(values.kind);
    } else {
        // Both staves: every arpeggio of the system with the same link word.
        const int staff = score.GetCurStaff(0);
        // The walk moves row 0 from staff to staff, so the starting staff is saved before it and
        // sought again after it; otherwise the rendering below would work on whichever staff the
        // walk ended at. The clicked arpeggio matches its own link word and needs no separate
        // write.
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

namespace {

// The right and bottom edges are outside: a box from 10 to 20 holds 10 through 19.
bool HoldsPoint(RecordBytes record, POINT at) {
    const RECT box = BoxRect(record);
    return at.x >= box.left && at.x < box.right && at.y >= box.top && at.y < box.bottom;
}

// The stem a click on a chord, a stem or a note head means; -1 when none.
int StemUnder(CEMFEditScore& score, int offset, POINT at) {
    const StaffStreamView view = RowStream(score, 0);
    if (!view) return -1;
    const std::uint32_t hit = view.TagAt(offset);
    if (hit == tag::kStem) return offset;
    if (hit == tag::kNote) {
        int stem = -1;
        // Notes follow their stem in the stream, so the last stem passed before the clicked note
        // is its owner.
        for (int walk = 0; walk >= 0 && walk < offset; walk = view.NextRecord(walk)) {
            if (view.TagAt(walk) == tag::kStem) stem = walk;
        }
        return stem;
    }
    if (hit != tag::kVrte) return -1;
    int first = -1;
    // The chord's own stems and notes are the unbroken run after its record; the first record of
    // another type ends it. A stem whose box holds the point wins at once, otherwise the first
    // stem of the run is taken.
    for (int walk = view.NextRecord(offset); walk >= 0; walk = view.NextRecord(walk)) {
        const std::uint32_t here = view.TagAt(walk);
        if (here != tag::kStem && here != tag::kNote) break;
        if (here != tag::kStem) continue;
        if (HoldsPoint(RowRecord(score, 0, walk), at)) return walk;
        if (first < 0) first = walk;
    }
    return first;
}

}  // namespace

// Resolves the click to one stem, reads its note marks and writes the dialog's values back. A stem
// without such a mark opens no dialog. One ticked "apply to all" box is enough to turn the edit
// into a score-wide step.
int EditStemProperties(CEMFEditScore& score, int offset, POINT at) {
    const int stem = StemUnder(score, offset, at);
    if (stem < 0) return repaint::kNothing;
    NoteValues values = ReadNoteValues(RowRecord(score, 0, stem));
    if (!AnyNoteKind(values)) return repaint::kNothing;
    if (!ToolDialog().NoteProperties(values)) return repaint::kNothing;
    bool everywhere = false;
    for (int kind = 0; kind < kNoteMarks; ++kind) everywhere = everywhere || values.applyToAll[static_cast<std::size_t>(kind)];
    if (everywhere) {
        return ApplyScoreWide(score, [&] {
            // The clicked stem takes all the dialog's values, ticked or not. Only the playback
            // values of the ticked kinds then go to the rest of the score.
            WriteNoteValues(values, RowRecord(score, 0, stem));
            constexpr std::size_t kFirstPlayback = rec::stem::kStaccatoPlayback.offset;
            // The playback bytes must lie side by side in the order of the kinds: kind 2 is
            // written two bytes after the staccato one.
            for (std::size_t kind = 0; kind < kNoteMarks; ++kind) {
                if (values.applyToAll[kind]) score.ApplyStemPlayback(kFirstPlayback + kind, values.playback[kind]);
            }
        });
    }
    InsertionStep step(score);
    step.Begin(undo::kStaff);
    WriteNoteValues(values, RowRecord(score, 0, stem));
    RenderRowStaff(score);
    return step.Finish(repaint::kRecord);
}

}  // namespace lyr
