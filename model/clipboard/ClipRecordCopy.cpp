// Kind 1: the selected records of the staves of one system, chunk by chunk.

#include <algorithm>
#include <cstring>

#include "model/clipboard/ClipCopy.h"
#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/ClipStyles.h"
#include "model/elements/ArpeggioElement.h"
#include "model/elements/ChordElements.h"
#include "model/elements/ElementGroups.h"
#include "model/elements/GuitarChordElement.h"
#include "model/elements/StaffScans.h"
#include "model/elements/TaggedElements.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"

namespace lyr {

using namespace layout;
using namespace clip;

namespace {

// Consulted only when looking for a staff's first selected record. Once copying has begun, a
// selected barline or key signature is copied like other records.
bool NeverSource(int type) {
    return type == kTypeBarl || type == kTypeKysg || type == kTypeSbeg || type == kTypeSend || type == kTypeRepe ||
           type == kTypeRept || type == kTypeRepEnd;
}

// Types that keep a run after a copied stem going. Tuplet records are in the list so that they
// don't break the run, though the run itself does not copy them.
bool FollowsStem(int type) {
    return type == kTypeBeam || type == kTypeBeaMember || type == kTypeTupl || type == kTypeTupMember ||
           type == kTypeTieb || type == kTypeTieEnd || type == kTypeNote;
}

bool IsLineStart(int type) {
    return type == kTypeAll8 || type == kTypePedd || type == kTypeSfzd || type == kTypeRitt || type == kTypeAcct ||
           type == kTypeCres;
}

bool IsLineEnd(int type) {
    return type == kTypeAllEnd || type == kTypePedEnd || type == kTypeSfzEnd || type == kTypeRitEnd ||
           type == kTypeAccEnd || type == kTypeCreEnd;
}

bool IsCurve(int type) { return type == kTypeTieb || type == kTypeTieEnd || type == kTypeSlur || type == kTypeSluEnd; }

// The records of a line start as its group writes them.
int CopyLine(CEMFScore& score, int row, int offset, int type, std::uint8_t* out) {
    // Ottavas and pedals have group classes of their own; the four remaining line types share one
    // class, told apart by tag.
    const std::uint32_t tag = EmfTypeTag(type);
    if (type == kTypeAll8) return COttavaGroup(&score, row, offset).CopyRecords(out);
    if (type == kTypePedd) return CPedalGroup(&score, row, offset).CopyRecords(out);
    return CSpannerGroup(tag, &score, row, offset).CopyRecords(out);
}

// Writes (or measures) one record by the writer of its tag; the bytes, or
// -1 for a record copied byte for byte.
int WriteRecord(CEMFScore& score, int row, int offset, int type, bool& arpeggioArmed, std::uint8_t* out) {
    // With a null `out` this only measures. Both passes must take the same decisions, or the
    // buffer sized by the first would not fit the second, so `arpeggioArmed` has to start false in
    // each.
    switch (type) {
        case kTypeVrte:
            arpeggioArmed = true;
            return CVrteElement(&score, row, offset).StoreRecord(out);
        case kTypeArpg: {
            // An arpeggio is written only if a chord was written since the last arpeggio. One
            // whose chord is not in the copy adds 0 bytes, and so does a second one after the same
            // chord.
            if (!arpeggioArmed) return 0;
            arpeggioArmed = false;
            const CArpeggioElement arpeggio(&score, row, offset);
            const int n = arpeggio.StoreRecord(out);
            // Records which end of a staff-spanning arpeggio this staff was, since the paste has
            // to pair the two halves again. A staff between the ends gets neither mark.
            if (out && arpeggio.SpansStaves()) {
                const int staff = EmfCurStaff(score.GetData(), row);
                std::uint8_t mark = 0;
                if (staff == arpeggio.FirstStaff()) mark |= rec::arpg::kCopiedFromFirst;
                if (staff == arpeggio.LastStaff()) mark |= rec::arpg::kCopiedFromLast;
                out[rec::arpg::kFlags.offset] = static_cast<std::uint8_t>(out[rec::arpg::kFlags.offset] | mark);
            }
            return n;
        }
        case kTypeText: {
            const CTextElement text(&score, row, offset);
            // Done only in the writing pass, when the text really goes into the clip.
            if (out) EmfClipMarkStyleUsed(text.GetStyleIndex(false));
            return text.StoreRecord(out);
        }
        case kTypeGuch:
            return CGuitarChordElement(&score, row, offset, CGuitarChordElement::kDefaultFlags, 90).StoreRecord(out);
        case kTypeTemk:
            return CTempoMarkElement(&score, row, offset).StoreRecord(out);
        default:
            break;
    }
    if (IsLineStart(type)) return CopyLine(score, row, offset, type, out);
    if (IsLineEnd(type)) return 0;  // written with its start
    return -1;
}

}  // namespace

// Returns the record's offset in the staff's stream, or -1 when no selected record may start a
// copy. The selected mark is a bit in byte 5 of the record's header.
int EmfFirstSelectedSourceRecord(std::span<const std::uint8_t> staffBlock) {
    const StaffStreamView view(staffBlock);
    for (int at = 0; at >= 0; at = view.NextRecord(at)) {
        if (NeverSource(view.TypeAt(at))) continue;
        if (view.Stream()[static_cast<std::size_t>(at) + 5] & rec::hdr::kRecordSelected) return at;
    }
    return -1;
}

// Run twice per staff, first with a null `destination` to measure and then to write. The returned
// length leaves out the closing zeros, so the destination needs kChunkTail bytes beyond it.
// `referenceX` becomes x 0 of the copied records.
int EmfClipCopyStaffRecords(CEMFScore& score, int row, std::span<const std::uint8_t> staffBlock, int start,
                            int referenceX, std::uint8_t* destination) {
    const StaffStreamView view(staffBlock);
    if (!view) return 0;
    int total = 0;
    bool following = false;
    bool arpeggioArmed = false;
    for (int at = std::max(start, 0); at >= 0 && at < view.SendOffset(); at = view.NextRecord(at)) {
        const int type = view.TypeAt(at);
        const int length = view.LengthAt(at);
        // An unknown type or zero length would keep the walk from moving on reliably, so the copy
        // ends with what it has.
        if (type < 0 || length == 0) break;
        // A copied stem draws in the unselected records behind it until one comes that doesn't
        // belong to a stem. For a selected stem followed by unselected tuplet, beam, note and
        // chord records, the tuplet is skipped, the beam and note are copied, and the chord ends
        // the run. The test comes before the selection check, so skipped records end a run too.
        if (following && !FollowsStem(type)) following = false;
        const bool selected = (view.Stream()[static_cast<std::size_t>(at) + 5] & rec::hdr::kRecordSelected) != 0;
        const bool copied = selected || (following && type != kTypeTupl && type != kTypeTupMember);
        if (!copied) continue;
        if (type == kTypeStem) following = true;
        std::uint8_t* out = destination ? destination + total : nullptr;
        int n = WriteRecord(score, row, at, type, arpeggioArmed, out);
        // A negative count means no special writer exists for the type, and the record is taken
        // over unchanged.
        if (n < 0) {
            n = length;
            if (out) std::memcpy(out, view.Stream().data() + at, static_cast<std::size_t>(length));
        }
        if (out && n > 0) {
            const std::span<std::uint8_t> record(out, static_cast<std::size_t>(out[4]));
            // Only x is made relative; y stays as it was in the staff. With a reference of 300, a
            // box from 340 to 360 is stored as 40 to 60.
            if (TypeHasBox(type)) {
                SetField(record, rec::hdr::kBoxLeft, GetField(record, rec::hdr::kBoxLeft) - referenceX);
                SetField(record, rec::hdr::kBoxRight, GetField(record, rec::hdr::kBoxRight) - referenceX);
            }
            // Curves keep x positions in their control points as well as in the box, and both must
            // shift together.
            if (IsCurve(type)) {
                for (int i = 0; i < rec::curve::kPointCount; ++i) {
                    SetField(record, CurvePointX(i), GetField(record, CurvePointX(i)) - referenceX);
                }
            }
            record[5] = static_cast<std::uint8_t>(record[5] & ~rec::hdr::kRecordSelected);
        }
        total += n;
    }
    if (destination) std::memset(destination + total, 0, kChunkTail);
    return total;
}

// Measures the staff's records, grows the buffer by head, records and closing zeros, then writes.
// The result is the whole chunk's size, or 0 when there is nothing to copy or the buffer could not
// grow. A staff with nothing selected therefore adds no chunk, not even an empty one.
int EmfClipWriteStaffChunk(CEMFScore& score, int row, MemBlock& handle, std::size_t offset, int start, int referenceX) {
    const ScoreData data = score.GetData();
    const std::span<std::uint8_t> block = CursorRow(data, row).LevelBytes(kLevelStaff);
    const int length = EmfClipCopyStaffRecords(score, row, block, start, referenceX, nullptr);
    if (length <= 0) return 0;
    const std::size_t chunk = kChunkHead + static_cast<std::size_t>(length) + kChunkTail;
    if (!EmfClipGrowBuffer(handle, offset, chunk)) return 0;
    const std::span<std::uint8_t> out = handle.Bytes().subspan(offset, chunk);
    CStaffScan scan;
    scan.Init(&score, row);
    const CShortRect rect = ReadRect16(block, staff::kRect);
    out[0] = kKindRecords;
    fld::SetI16(out, kChunkHeight, static_cast<std::int16_t>(rect.bottom - rect.top));
    // The source staff's clef and key travel with the chunk so that the paste can tell whether the
    // notes need re-spelling under the target's clef.
    fld::SetI32(out, kChunkClef, scan.GetStaffClef());
    fld::SetI32(out, kChunkKey, scan.GetStaffKey());
    EmfClipCopyStaffRecords(score, row, CursorRow(data, row).LevelBytes(kLevelStaff), start, referenceX,
                            out.data() + kChunkHead);
    return static_cast<int>(chunk);
}

// Works in two passes, because the reference x must be known for the whole selection before the
// first chunk is written. Row `row` is moved from staff to staff for the writing and then put
// back.
int EmfClipWriteSelectedRecords(CEMFScore& score, int row, MemBlock& handle, std::size_t offset, int& referenceX) {
    const ScoreData data = score.GetData();
    if (EmfCursorDepth(data, row) < kDepthStaff) return 0;
    const int here = EmfCurStaff(data, row);
    const std::span<std::uint8_t> system = CursorRow(data, row).LevelBytes(kLevelSystem);
    ChildTable staves = ChildrenOfBlock(system, kLevelStaff);
    const int count = std::min(staves.Count(), kMaxStaves);
    std::array<int, kMaxStaves> starts{};
    int firstSource = -1, lastSource = -1;
    // Starts at the system's right edge so that the minimum below can pull it left.
    referenceX = ReadRect16(system, system::kRect).right;
    for (int s = 0; s < count; ++s) {
        const std::span<std::uint8_t> block = staves.Child(s).Bytes();
        if (block.empty() || !(block[staff::kFlags] & kBlockSelected)) continue;
        const int first = EmfFirstSelectedSourceRecord(block);
        // Offset 0 is treated like no source record, which lets 0 in `starts` stand for a staff
        // without one.
        if (first <= 0) continue;
        starts[static_cast<std::size_t>(s)] = first;
        if (firstSource < 0) firstSource = s;
        lastSource = s;
        // One reference serves all the staves, so their records keep their alignment. First
        // records at 210 and 180 give 180, and are stored at 30 and 0.
        referenceX = std::min<int>(referenceX, StaffStreamView(block).BoxAt(first).left);
    }

    std::size_t total = 0;
    // With no source staff found `firstSource` is still -1, the loop does not run and the result
    // is 0.
    for (int s = firstSource; s >= 0 && s <= lastSource; ++s) {
        if (EmfSeekStaff(data, row, s) == 0) continue;
        const int n = EmfClipWriteStaffChunk(score, row, handle, offset + total, starts[static_cast<std::size_t>(s)], referenceX);
        if (!handle) return 0;
        total += static_cast<std::size_t>(n);
    }
    if (here >= 0) EmfSeekStaff(data, row, here);
    return static_cast<int>(total);
}

}  // namespace lyr
