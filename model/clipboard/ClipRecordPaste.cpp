// Pasting kind 1 (selected records) chunk by chunk, the replacing form's
// area, and the whole paste of any kind.

#include <algorithm>
#include <vector>

#include "model/clipboard/ChunkPaster.h"
#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipPaste.h"
#include "model/clipboard/ClipRecords.h"
#include "model/clipboard/ClipStyles.h"
#include "model/clipboard/ClipboardPort.h"
#include "model/clipboard/PasteHooks.h"
#include "model/elements/ArpeggioElement.h"
#include "model/elements/ChordElements.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/elements/StaffScans.h"
#include "model/score/EMFScore.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/StaffEditRow.h"
#include "store/edits/StaffRecordRemoval.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;
using namespace clip;

namespace {

// Marks that matter only between copying and pasting; FixPastedArpeggios uses them to match halves
// and then clears them.
constexpr std::uint8_t kArpeggioPasteBits = rec::arpg::kPasted | rec::arpg::kCopiedFromFirst | rec::arpg::kCopiedFromLast;

bool IsTreble(int clef) { return clef == 1 || clef == 6 || clef == 7; }
bool IsCClef(int clef) { return clef >= 3 && clef <= 5; }

// Notes written under one clef keep their pitches under the other only when re-spelled.
bool NeedsRepitch(int from, int to) {
    // The test is symmetric, and equal clefs give false. For example 1 to 2 and 1 to 4 need
    // re-spelling, while 1 to 6 and 2 to 4 do not.
    auto pair = [&](int a, int b) { return (from == a && to == b) || (from == b && to == a); };
    return pair(1, 2) || pair(6, 8) || pair(7, 9) || (IsTreble(from) && IsCClef(to)) || (IsCClef(from) && IsTreble(to));
}

void RenderRowStaff(ScoreData data) {
    ScoreMidiCalls().RenderStaff(data, 0, EmfCurStaff(data, kEditRow), EmfCurSystem(data, kEditRow), EmfCurPage(data, kEditRow),
                                 EmfCurPart(data, kEditRow));
}

// Pasted arpeggios of row 0's staff get ids of their own: one that spanned
// staves from here finds its partner on the next staff, any other stands alone.
void FixPastedArpeggios(CEMFScore& score) {
    // Has to run on the upper staff before the one below it: the upper half looks for its partner
    // there and clears the partner's marks, which keeps the lower staff's turn from treating it as
    // new.
    const ScoreData data = score.GetData();
    const int staff = EmfCurStaff(data, kEditRow);
    std::vector<int> pasted;
    const StaffStreamView view(EmfCurrentStaffBlock(data, kEditRow));
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) != kTypeArpg) continue;
        CArpeggioElement arpeggio(&score, 0, at);
        if (arpeggio.FlagByte() && (*arpeggio.FlagByte() & rec::arpg::kPasted)) pasted.push_back(at);
    }
    for (int at : pasted) {
        CArpeggioElement arpeggio(&score, 0, at);
        std::uint8_t* flags = arpeggio.FlagByte();
        if (!flags || !(*flags & rec::arpg::kPasted)) continue;  // paired from the staff above
        const bool spans = arpeggio.SpansStaves();
        if (spans && (*flags & rec::arpg::kCopiedFromFirst)) {
            // Both halves get the same fresh id and the same two-staff range, which ties them
            // together apart from the arpeggio they were copied from. If no partner is found, the
            // range shrinks back to this staff.
            arpeggio.SetStaffRange(staff, staff + 1);
            CArpeggioElement partner;
            const int id = EmfNextId();
            if (arpeggio.FindPartner(&partner, rec::arpg::kPasted | rec::arpg::kCopiedFromLast)) {
                partner.SetId(id);
                partner.SetStaffRange(staff, staff + 1);
                if (std::uint8_t* other = partner.FlagByte()) *other = static_cast<std::uint8_t>(*other & ~kArpeggioPasteBits);
            } else {
                arpeggio.SetStaffRange(staff, staff);
            }
            arpeggio.SetId(id);
        } else if (!spans || (*flags & rec::arpg::kCopiedFromLast)) {
            // A lower half that still carries the pasted mark was not claimed by the staff above,
            // so it becomes a single-staff arpeggio.
            arpeggio.SetStaffRange(staff, staff);
            arpeggio.SetId(EmfNextId());
        }
        // The flag byte is looked up again after the setters instead of reusing the earlier
        // pointer. A half copied from a middle staff arrives here with its id and range unchanged
        // and just loses the marks.
        flags = arpeggio.FlagByte();
        if (flags) *flags = static_cast<std::uint8_t>(*flags & ~kArpeggioPasteBits);
    }
}

// The pasted chords of row 0's staff are laid out again and every mark cleared.
void LayOutSelectedChords(CEMFScore& score) {
    // Pasted chords are recognised by their selected mark, so this must run before anything clears
    // the marks. The offsets are collected first, and the marks go only after the last chord is
    // laid out.
    const ScoreData data = score.GetData();
    std::vector<int> chords;
    const StaffStreamView view(EmfCurrentStaffBlock(data, kEditRow));
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (view.TypeAt(at) == kTypeVrte && (view.Stream()[static_cast<std::size_t>(at) + 5] & rec::hdr::kRecordSelected)) {
            chords.push_back(at);
        }
    }
    for (int at : chords) ElementLayout().LayoutChord(&score, at, 0, 0);
    EmfMarkStaffRecords(EmfCurrentStaffBlock(data, kEditRow), false);
}

// For each staff from the remembered one to the system's end.
template <class Visit>
void ForEachStaffFrom(ScoreData data, int first, Visit visit) {
    // The loop ends when the seek fails past the last staff. Row 0 is moved on the way, so the
    // caller has to seek back to the staff it wants.
    for (int staff = first; EmfSeekStaff(data, kEditRow, staff) != 0; ++staff) visit();
}

bool IsEndRecord(int type) {
    // The top byte of the tag is its last character, and a closing '^', '-' or '~' makes the type
    // an end record.
    const std::uint32_t tag = EmfTypeTag(type);
    const char last = static_cast<char>(tag >> 24);
    return last == '^' || last == '-' || last == '~';
}

}  // namespace

int EmfClipPasteStaffRecords(CEMFScore& score, std::span<std::uint8_t> chunk, int x, bool symbols,
                             const VoiceMask* voiceMask, int* needsRelayout, int& clef, int& key) {
    score.SelectContext();
    ChunkPaster paster(score, chunk, x, symbols, voiceMask, needsRelayout);
    return paster.Run(clef, key);
}

// Pastes chunk by chunk down the staves, then goes over the staves again for arpeggios and chord
// layout. Row 0 must hold a staff on entry and is put back on it at the end.
int EmfClipPasteRecords(CEMFScore& score, std::span<std::uint8_t> chunks, std::int32_t point, bool symbols,
                        const VoiceMask* voiceMask, int* needsRelayout) {
    score.SelectContext();
    const ScoreData data = score.GetData();
    if (EmfCursorDepth(data, kEditRow) < kDepthStaff) return 0;
    const int system = EmfCurSystem(data, kEditRow);
    const int firstStaff = EmfCurStaff(data, kEditRow);
    int pasted = 0;
    std::size_t at = 0;
    while (at < chunks.size() && chunks[at] == kKindRecords) {
        int clef = 1, key = 0, consumed = 0;
        {
            // The block limits this object to the insertion and the hyphen update, so it is gone
            // before the staff is rendered below.
            const MidiSyncOff sync;
            consumed = EmfClipPasteStaffRecords(score, chunks.subspan(at), PointX(point), symbols, voiceMask,
                                                needsRelayout, clef, key);
            if (consumed > 0) FixLyricHyphensFor(data, 0);
        }
        if (consumed < 0) break;
        ++pasted;
        CStaffScan scan;
        scan.Init(&score, 0);
        if (NeedsRepitch(clef, scan.GetStaffClef())) {
            // Rendered once with the records as they came, then re-pitched; the rendering after
            // this block picks up the changed pitches.
            RenderRowStaff(data);
            ClefRepitcherCalls().Run(&score, clef, key, 1, 1, 1, 0);
        }
        RenderRowStaff(data);
        // The count leaves out the marker byte, hence the extra 1: a chunk at 0 that reports 120
        // puts the next marker at 121.
        at += 1 + static_cast<std::size_t>(consumed);
        // Row 0 steps down only if another chunk is waiting. When the system runs out of staves,
        // the remaining chunks are dropped.
        if (at >= chunks.size() || chunks[at] != kKindRecords || EmfSeekStaff(data, kEditRow, EmfCurStaff(data, kEditRow) + 1) == 0) break;
    }
    EmfSeekSystem(data, kEditRow, system);
    // Waits until the last chunk is in, since an arpeggio's partner sits on the staff below. The
    // layout pass comes second because it clears the selected marks.
    ForEachStaffFrom(data, firstStaff, [&] { FixPastedArpeggios(score); });
    ForEachStaffFrom(data, firstStaff, [&] { LayOutSelectedChords(score); });
    EmfSeekStaff(data, kEditRow, firstStaff);
    return pasted;
}

// Walks the chunks without touching a score. Stored positions are already relative to the copy's
// left edge, so the greatest right edge is the width: edges of 40 and 95 in two chunks give 2
// staves and 95.
void EmfClipSelectionExtent(std::span<const std::uint8_t> chunks, int& staffCount, int& rightEdge) {
    staffCount = 0;
    rightEdge = 0;
    std::size_t at = 0;
    while (at < chunks.size() && chunks[at] == kKindRecords) {
        ++staffCount;
        at += kChunkHead;
        // A zero tag ends a chunk's records. A record whose length can't be told stops the walk,
        // and the totals gathered so far stand.
        while (at + 4 <= chunks.size() && fld::U32(chunks, at) != 0) {
            const int length = EmfClipRecordLength(chunks.subspan(at), nullptr);
            if (length <= 0) return;
            const int type = TypeOfTag(fld::U32(chunks, at));
            // End records are left out of the measure.
            if (TypeHasBox(type) && !IsEndRecord(type)) rightEdge = std::max<int>(rightEdge, fld::I16(chunks, at + 12));
            at += static_cast<std::size_t>(length);
        }
        at += kChunkTail;
    }
}

// Marks the records in the area as selected, then has the selected ones deleted, staff by staff.
// It stops early when the system has fewer staves than asked for, and returns row 0 to its first
// staff.
int EmfClearPasteArea(ScoreData data, int staffCount, int x, int width, int* needsRelayout) {
    if (EmfCursorDepth(data, kEditRow) < kDepthStaff) return 0;
    const int first = EmfCurStaff(data, kEditRow);
    bool deleted = false;
    for (int n = 0; n < staffCount && EmfSeekStaff(data, kEditRow, first + n) != 0; ++n) {
        const std::span<std::uint8_t> block = EmfCurrentStaffBlock(data, kEditRow);
        // Boxes are relative to the staff, so the page x is converted first. With x 500, staff
        // left 80 and width 100 the area is 420 to 520: a box ending at 420 is hit, one starting
        // at 521 is not.
        const int left = x - ReadRect16(block, staff::kRect).left;
        const StaffStreamView view(block);
        bool any = false;
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            const int type = view.TypeAt(at);
            // The records that open and close the staff's stream must survive, even if their boxes
            // meet the area.
            if (!TypeHasBox(type) || type == kTypeSbeg || type == kTypeSend) continue;
            const CShortRect box = view.BoxAt(at);
            if (box.right < left || box.left > left + width) continue;
            // The walk only marks; deleting here would shift the offsets it still has to visit.
            block[staff::kStream + static_cast<std::size_t>(at) + 5] |= rec::hdr::kRecordSelected;
            any = true;
        }
        if (!any) continue;
        const MidiSyncOff sync;
        if (EmfDeleteSelectedRecords(data, EmfCurrentStaffBlock(data, kEditRow), needsRelayout) > 0) deleted = true;
    }
    EmfSeekStaff(data, kEditRow, first);
    return deleted ? 1 : 0;
}

// Finds the kind and the place first and changes the score only afterwards. The kind is returned
// on success, and 0 when the paste was refused or did not complete.
int EmfPasteClipData(CEMFScore& score, std::span<std::uint8_t> data, const ClipPasteRequest& request,
                     int* needsRelayout) {
    score.SelectContext();
    const ScoreData target = score.GetData();
    std::size_t next = 0;
    // With no score this reading just yields the kind and the position behind it.
    const int kind = EmfClipReadTextStyles(nullptr, data, next);
    if (kind == 0) return 0;
    std::int32_t point = 0;
    if (request.point) {
        point = *request.point;
        if (kind != kKindPart && !EmfSeekStaffNearY(target, point)) return 0;
    } else if (kind != kKindPart) {
        // Over the current selection, which must be of the clipboard's kind.
        if (EmfSelectionKind(target, point) != kind || !EmfCopyCursor(target, kScratchRow, kEditRow)) return 0;
    }
    ProgressScope progress("Pasting, please wait...");
    // The second reading brings the styles into the target and sets up the style map the pasted
    // texts go through. It waits until a place is found, so a paste refused above adds no styles.
    EmfClipReadTextStyles(&score, data, next);
    switch (kind) {
        case kKindRecords:
            // `next` lies just past the kind byte, which for records is also the first chunk's
            // marker, so one step back gives the chunk loop the marker it expects.
            return EmfClipPasteRecords(score, data.subspan(next - 1), point, request.symbols, request.voiceMask,
                                       needsRelayout) != 0
                       ? kind
                       : 0;
        case kKindSystems: {
            // kSystemsHead counts the kind byte that `next` has already passed, hence the minus 1;
            // the span then starts at the score tables.
            const int result = EmfClipPasteSystems(score.GetHeader(), score, data.subspan(next + kSystemsHead - 1),
                                                   point, request.symbols, request.voiceMask);
            if (result == 0) ShowErrorMessage(kSystemsDifferText);
            // A paste that broke off part-way (-1) also comes back as 0, without a message, though
            // the systems inserted before the failure remain.
            return result == 1 ? kind : 0;
        }
        case kKindPart:
            return EmfClipPastePart(score.GetHeader(), score, data.subspan(next), request.where, request.symbols,
                                    request.voiceMask) == 1
                       ? kind
                       : 0;
        default:
            return 0;
    }
}

// The body is a view into `bytes`, which ends with this call, so it is copied out. The copy also
// gives the paste bytes it may change in place.
std::optional<std::vector<std::uint8_t>> EmfClipboardData() {
    const std::optional<std::vector<std::uint8_t>> bytes = ClipboardCalls().Get();
    if (!bytes) return std::nullopt;
    const std::optional<std::span<const std::uint8_t>> body = ClipBodyOf(*bytes);
    if (!body) return std::nullopt;
    return std::vector<std::uint8_t>(body->begin(), body->end());
}

bool IsEmfClipboardAvailable() { return ClipboardCalls().Holds(); }

unsigned EmfClipboardFormat() { return ClipboardCalls().Format(); }

}  // namespace lyr
