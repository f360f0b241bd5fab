#include "store/spacing/RecordScaling.h"

#include "store/records/RecordLayouts.h"
#include "store/records/Rect16.h"

namespace lyr {

namespace {

int Scaled(int v, double ratio) { return static_cast<int>(v * ratio); }

}  // namespace

void EmfScaleRecordToStaff(std::span<std::uint8_t> record, double ratio) {
    if (record.size() < rec::hdr::kBoxedPayload) return;
    const auto tag = static_cast<std::uint32_t>(GetField(record, rec::hdr::kTag));
    if (!HasBox(tag)) return;
    CShortRect box = ReadRect16(record, rec::hdr::kBoxOffset);
    box.top = static_cast<std::int16_t>(Scaled(box.top, ratio));
    box.bottom = static_cast<std::int16_t>(Scaled(box.bottom, ratio));
    WriteRect16(record, rec::hdr::kBoxOffset, box);
    const int type = TypeOfTag(tag);
    if (type != kTypeTieb && type != kTypeTieEnd && type != kTypeSlur && type != kTypeSluEnd) return;
    for (int i = 0; i < rec::curve::kPointCount; ++i) {
        const RecordField field = CurvePointY(i);
        if (field.offset + field.width > record.size()) continue;
        SetField(record, field, Scaled(GetField(record, field), ratio));
    }
}

}  // namespace lyr
