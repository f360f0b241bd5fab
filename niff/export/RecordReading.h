#pragma once
// Reading the score's bytes in place: a text field up to its first zero byte,
// a record's 16-bit words, its tag and its hidden bit (0 or false past its end).

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "platform/core/ByteFields.h"
#include "store/records/RecordTags.h"

namespace lyr {

inline std::string FieldText(std::span<const std::uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
    return std::string(field.begin(), end);
}

inline int Word(std::span<const std::uint8_t> record, std::size_t at) {
    return ReadLE<std::int16_t>(record, at).value_or(0);
}

inline std::uint32_t TagOf(std::span<const std::uint8_t> record) { return ReadLE<std::uint32_t>(record, 0).value_or(0); }

inline bool Hidden(std::span<const std::uint8_t> record) { return record.size() > 5 && (record[5] & 0x02) != 0; }

// The record at `offset` of a staff stream, as long as its length byte says;
// empty when it does not fit the stream.
inline std::span<const std::uint8_t> RecordAt(std::span<const std::uint8_t> stream, int offset) {
    const auto at = static_cast<std::size_t>(offset);
    if (offset < 0 || at + 8 > stream.size() || stream[at + 4] < 8 || at + stream[at + 4] > stream.size()) return {};
    return stream.subspan(at, stream[at + 4]);
}

// Visits the records of a staff stream from offset `from` up to its closing
// "send"; visit(offset, record) answers whether to go on. A record whose
// length does not fit the stream ends the walk.
template <class Visit>
void ForEachRecord(std::span<const std::uint8_t> stream, int from, Visit visit) {
    for (int at = from;;) {
        const std::span<const std::uint8_t> record = RecordAt(stream, at);
        if (record.empty() || TagOf(record) == tag::kSend || !visit(at, record)) return;
        at += static_cast<int>(record.size());
    }
}

}  // namespace lyr
