/*
 * Writes kRecordTypes out as consecutive six-byte entries; each size fits one byte, so the high
 * byte stays 0. Type 7, "not~", starts at byte 42.
 */
#include "store/records/RecordTypeTable.h"

#include <cstring>

namespace lyr {

std::array<std::uint8_t, kRecordTypeCount * 6> RecordTypeTableBytes() {
    std::array<std::uint8_t, kRecordTypeCount * 6> bytes{};
    for (int type = 0; type < kRecordTypeCount; ++type) {
        std::uint8_t* entry = bytes.data() + type * 6;
        std::memcpy(entry, kRecordTypes[static_cast<std::size_t>(type)].tag, 4);
        entry[4] = 0;
        entry[5] = kRecordTypes[static_cast<std::size_t>(type)].size;
    }
    return bytes;
}

}  // namespace lyr
