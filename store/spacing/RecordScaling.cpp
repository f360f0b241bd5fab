/*
 * Rescales one staff record in place for a new staff height. EmfScaleRecordToStaff checks the
 * record's length against its type, handles notes apart, then reads the box into a local copy,
 * changes it by a rule chosen by type and writes it back at the end. Nothing is kept between
 * calls, so the caller walks the stream and supplies the chord a stem is measured against.
 */
#include "store/spacing/RecordScaling.h"

#include <algorithm>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/records/RecordLayouts.h"
#include "store/records/Rect16.h"

namespace lyr {

namespace {

int Scaled(int v, double ratio) { return static_cast<int>(v * ratio); }

std::int16_t Short(int v) { return static_cast<std::int16_t>(v); }

void ScaleTopBottom(CShortRect& box, double ratio) {
    box.top = Short(Scaled(box.top, ratio));
    box.bottom = Short(Scaled(box.bottom, ratio));
}

// Only the growth is truncated and the left edge stays: a box 10 to 30 at ratio 1.5 ends at 40.
void GrowRight(CShortRect& box, double ratio) {
    box.right = Short(box.right + Scaled(box.right - box.left, ratio - 1.0));
}

int StaffWidth(std::span<const std::uint8_t> staffBlock) {
    const CShortRect rect = ReadRect16(staffBlock, layout::staff::kRect);
    return rect.right - rect.left;
}

void ScaleBarline(std::span<const std::uint8_t> staffBlock, std::span<std::uint8_t> record, CShortRect& box,
                  double ratio) {
    ScaleTopBottom(box, ratio);
    const int w = GetField(record, rec::hdr::kAnchor) & 0xFFFF;
    // The parts left and right of the position scale separately, so the position holds: box 100 to
    // 130 with w 10 at ratio 2 becomes 90 to 150 with anchor 20, and both give position 110.
    const int left = box.left + Scaled(w, 1.0 - ratio);
    const int right = box.left + w + Scaled(box.right - box.left - w, ratio);
    const int anchor = Scaled(w, ratio) & 0xFF;
    SetField(record, rec::hdr::kAnchor, anchor);
    // Back inside the staff: the position neither before its start nor past its end.
    const int position = left + anchor;
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires.
    const int shift = std::clamp(position, 0, std::max(0, StaffWidth(staffBlock))) - position;
    box.left = Short(left + shift);
    box.right = Short(right + shift);
}

void ScaleStem(CShortRect& box, std::span<const std::uint8_t> lastChord, double ratio) {
    ScaleTopBottom(box, ratio);
    GrowRight(box, ratio);
    if (lastChord.size() < rec::hdr::kBoxedPayload) return;
    const CShortRect chord = ReadRect16(lastChord, rec::hdr::kBoxOffset);
    if (box.left != chord.left) {
        // With the chord at 100 and the stem at 104, ratio 1.5 adds 2, so the stem stands at 106.
        const int shift = Scaled(box.left - chord.left, ratio - 1.0);
        box.left = Short(box.left + shift);
        box.right = Short(box.right + shift);
    }
    // Runs after the right edge has grown and been shifted, so the final overhang is taken off
    // both edges and the width survives.
    if (box.right > chord.right) {
        const int back = box.right - chord.right;
        box.left = Short(box.left - back);
        box.right = Short(box.right - back);
    }
}

}  // namespace

void EmfScaleRecordToStaff(std::span<const std::uint8_t> staffBlock, std::span<std::uint8_t> record,
                           std::span<const std::uint8_t> lastChord, double ratio) {
    if (record.size() < rec::hdr::kBoxlessPayload) return;
    const int type = TypeOfTag(static_cast<std::uint32_t>(GetField(record, rec::hdr::kTag)));
    // The fixed offsets used below rely on the full size for the type; a shorter or unknown record
    // is left as it is.
    if (type < 0 || static_cast<int>(record.size()) < TypeSize(type)) return;
    if (type == kTypeNote) {
        if (GetField(record, rec::note::kAccidental) != 0) {
            SetField(record, rec::note::kScaledValue, Scaled(GetField(record, rec::note::kScaledValue), ratio) & 0xFF);
        }
        return;
    }
    if (!TypeHasBox(type) || type > kTypeRepEnd) return;
    CShortRect box = ReadRect16(record, rec::hdr::kBoxOffset);
    switch (type) {
        case kTypeSbeg:
        case kTypeSend:
        case kTypeStdr:
        case kTypeAll8:
            return;
        case kTypeBarl:
            ScaleBarline(staffBlock, record, box, ratio);
            break;
        case kTypeClef:
        case kTypeKysg:
        case kTypeTmsg:
        case kTypeDyns:
        case kTypeTemp:
        case kTypeRepe:
        case kTypeGrcn:
        case kTypeVrte:
            ScaleTopBottom(box, ratio);
            GrowRight(box, ratio);
            break;
        case kTypeStem:
            ScaleStem(box, lastChord, ratio);
            break;
        case kTypeTieb:
        case kTypeTieEnd:
        case kTypeSlur:
        case kTypeSluEnd:
            ScaleTopBottom(box, ratio);
            for (int i = 0; i < rec::curve::kPointCount; ++i) {
                SetField(record, CurvePointY(i), Scaled(GetField(record, CurvePointY(i)), ratio));
            }
            break;
        default:
            ScaleTopBottom(box, ratio);
            break;
    }
    WriteRect16(record, rec::hdr::kBoxOffset, box);
}

}  // namespace lyr
