/*
 * Packs tempo points into their stored records and unpacks them again, field by field at fixed
 * offsets, so that the struct's padding never reaches the stored bytes.
 */
#include "midi/views/controllers/GrCtTempoPoint.h"

#include "store/blocks/BlockFields.h"

namespace lyr {

std::optional<std::vector<GrCtTempoPoint>> ReadStoredTempoPoints(std::span<const std::uint8_t> bytes) {
    // An empty block passes both tests and gives an empty list, which a caller can tell from
    // nullopt.
    if (bytes.size() % kTempoRecordSize != 0 || bytes.size() > kMaxStoredTempoBytes) return std::nullopt;
    std::vector<GrCtTempoPoint> points;
    points.reserve(bytes.size() / kTempoRecordSize);
    for (std::size_t at = 0; at < bytes.size(); at += kTempoRecordSize) {
        points.push_back({fld::I16(bytes, at), fld::U32(bytes, at + 2), fld::I16(bytes, at + 6), bytes[at + 8]});
    }
    return points;
}

std::vector<std::uint8_t> StoredTempoBytes(std::span<const GrCtTempoPoint> points) {
    // The vector starts zeroed, which leaves the spare tenth byte of each record 0.
    std::vector<std::uint8_t> bytes(points.size() * kTempoRecordSize);
    std::size_t at = 0;
    for (const GrCtTempoPoint& point : points) {
        fld::SetU16(bytes, at, static_cast<std::uint16_t>(point.nMeasure));
        fld::SetU32(bytes, at + 2, point.dX);
        fld::SetU16(bytes, at + 6, static_cast<std::uint16_t>(point.nValue));
        bytes[at + 8] = point.bFlags;
        at += kTempoRecordSize;
    }
    return bytes;
}

}  // namespace lyr
