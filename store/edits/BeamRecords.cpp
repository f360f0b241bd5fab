/*
 * Keeps the beam and tuplet records behind a stem in step with that stem. Adding opens a gap in
 * the stream, stamps the record, then fills it through the same setter that later updates use.
 * Opening or closing a gap moves bytes and may grow the block, so spans taken before it must not
 * be used after it, and the staff is opened again. Updates and id lookups work in place and first
 * check that a record of the expected type stands at the offset.
 */
#include "store/edits/BeamRecords.h"

#include "store/edits/StaffEditRow.h"
#include "store/edits/StreamGaps.h"
#include "store/hooks/StoreHooks.h"

namespace lyr {

using namespace layout;

namespace {

bool IsBeamType(int type) { return type == kTypeBeam || type == kTypeBeaMember; }

// The whole record of `type` at `offset` of the block's stream, or empty.
std::span<std::uint8_t> RecordOfType(std::span<std::uint8_t> staffBlock, int offset, int type) {
    // The type must match and the whole record must end within the used bytes, so a stale offset
    // yields an empty span instead of a write into a neighbouring record.
    const StaffStreamView view(staffBlock);
    if (!view || view.TypeAt(offset) != type || offset + TypeSize(type) > view.Used()) return {};
    return staffBlock.subspan(staff::kStream + static_cast<std::size_t>(offset), static_cast<std::size_t>(TypeSize(type)));
}

void SetBeamedBit(std::span<std::uint8_t> stem, bool on) {
    // Reads and rewrites the field so that the direction and other stem bits survive.
    const int bits = GetField(stem, rec::stem::kStemBits);
    SetField(stem, rec::stem::kStemBits, on ? bits | rec::stem::kBeamFollows : bits & ~rec::stem::kBeamFollows);
}

// The stem's box, 50 wider to the right, cut to the quarter of its height at the stem's end.
CShortRect BeamBoxOf(std::span<const std::uint8_t> stem) {
    CShortRect box = ReadRect16(stem, rec::hdr::kBoxOffset);
    box.right = static_cast<std::int16_t>(box.right + 50);
    // A box from 100 to 180 has a quarter of 20: an up stem keeps 100 to 120, any other stem 160
    // to 180.
    const int quarter = (box.bottom - box.top) / 4;
    if (GetField(stem, rec::stem::kStemBits) & rec::stem::kStemUp) {
        box.bottom = static_cast<std::int16_t>(box.top + quarter);
    } else {
        box.top = static_cast<std::int16_t>(box.bottom - quarter);
    }
    return box;
}

}  // namespace

int EmfAddBeamOrTuplet(ScoreData data, int row, int stem, int type, int id, int b, int c, int d) {
    if (!IsBeamOrTupletType(type)) return kEditFailed;
    EditStaff s = OpenEditStaff(data, row);
    // All checks on the stem come before the gap is opened, so a refused call moves no bytes.
    if (!s || s.TypeAt(stem) != kTypeStem || s.Record(stem).empty()) return kEditFailed;
    // The gap opens behind the stem, so `stem` still names the same record afterwards.
    const int at = stem + TypeSize(kTypeStem);
    const std::span<std::uint8_t> record = OpenStreamGap(data, row, at, TypeSize(type));
    if (record.empty()) return kEditFailed;
    // The setter looks the record up by its type, so without the stamp it would find nothing at
    // `at` and write nothing.
    EmfStampRecord(record.data(), type);

    // The block may have grown: look at it again.
    s = OpenEditStaff(data, row);
    const std::span<std::uint8_t> stemRecord = s.Record(stem);
    EmfSetBeamOrTupletFields(s.block, at, type, id, b, c, d);
    if (IsBeamType(type)) SetBeamedBit(stemRecord, true);
    // The setter fills no box, so the "beam" takes one from its stem here.
    if (type == kTypeBeam) WriteRect16(s.Record(at), rec::hdr::kBoxOffset, BeamBoxOf(stemRecord));
    return at;
}

int EmfRemoveBeamOrTuplet(ScoreData data, int row, int stem, int record, int type) {
    if (!IsBeamOrTupletType(type)) return 0;
    if (OpenEditStaff(data, row).TypeAt(record) != type) return 0;
    if (!CloseStreamGap(data, row, record, TypeSize(type))) return 0;
    const EditStaff s = OpenEditStaff(data, row);
    // Closing the gap shifts only what stood behind the removed record, so a stem in front of it
    // is still at its old offset.
    if (IsBeamType(type) && stem < record && s.TypeAt(stem) == kTypeStem) SetBeamedBit(s.Record(stem), false);
    return 1;
}

bool EmfSetBeamOrTupletFields(std::span<std::uint8_t> staffBlock, int offset, int type, int id, int b, int c, int d) {
    if (!IsBeamOrTupletType(type)) return false;
    const std::span<std::uint8_t> r = RecordOfType(staffBlock, offset, type);
    if (r.empty()) return false;
    // For tuplets, d = 0x0203 gives tuplet number 3 and normal number 2.
    const int tuplet = d & 0xFF;
    const int normal = (d >> 8) & 0xFF;
    switch (type) {
        case kTypeBeam:
            SetField(r, rec::beam::kBeamId, id);
            SetField(r, rec::beam::kMemberCount, b);
            // d = 5 stores 2; a d below 3 wraps within the nibble, so 0 stores 13.
            SetField(r, rec::beam::kValue, (GetField(r, rec::beam::kValue) & 0xF0) | ((d - 3) & 0x0F));
            break;
        case kTypeBeaMember:
            SetField(r, rec::beaMember::kBeamId, id);
            SetField(r, rec::beaMember::kMemberCount, b);
            SetField(r, rec::beaMember::kPosition, c);
            break;
        case kTypeTupl:
            SetField(r, rec::tupl::kTupletId, id);
            SetField(r, rec::tupl::kMemberCount, b);
            SetField(r, rec::tupl::kReserved20, 0);
            SetField(r, rec::tupl::kReserved22, 0);
            SetField(r, rec::tupl::kTupletNumber, tuplet);
            SetField(r, rec::tupl::kNormalNumber, normal);
            SetField(r, rec::tupl::kReserved26, 0);
            break;
        // Only "tup~" arrives here, because the check at the top turned away every type but the
        // four.
        default:
            SetField(r, rec::tupMember::kTupletId, id);
            SetField(r, rec::tupMember::kMemberCount, b);
            SetField(r, rec::tupMember::kMemberNumber, c);
            SetField(r, rec::tupMember::kTupletNumber, tuplet);
            SetField(r, rec::tupMember::kNormalNumber, normal);
            SetField(r, rec::tupMember::kReserved14, 0);
            break;
    }
    return true;
}

int EmfUpdateBeamOrTuplet(ScoreData data, int row, int record, int type, int id, int b, int c, int d) {
    return EmfSetBeamOrTupletFields(EmfCurrentStaffBlock(data, row), record, type, id, b, c, d) ? 1 : 0;
}

int EmfBeamOrTupletId(std::span<const std::uint8_t> staffBlock, int offset, int type) {
    if (!IsBeamOrTupletType(type)) return -1;
    const StaffStreamView view(staffBlock);
    if (!view || view.TypeAt(offset) != type || offset + TypeSize(type) > view.Used()) return -1;
    const std::span<const std::uint8_t> r = view.Stream().subspan(static_cast<std::size_t>(offset));
    // One field serves beams and tuplets alike: the id stands at 16 in the types with a box and at
    // 8 in those without.
    return GetField(r, TypeHasBox(type) ? rec::beam::kBeamId : rec::beaMember::kBeamId);
}

}  // namespace lyr
