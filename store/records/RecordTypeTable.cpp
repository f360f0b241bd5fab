#include "store/records/RecordTypeTable.h"

#include <cstring>

namespace lyr {

namespace {

// Record types are looked up for every record a walk steps over, so the
// lookup is one multiplication and one table read: the multiplier spreads
// the 48 tags over 256 slots without two landing on the same one (checked
// when the table is built), and the slot's type is confirmed by its tag.
constexpr std::uint32_t kTagSpread = 0x886B67C5u;
constexpr int kSlotBits = 8;

constexpr std::size_t SlotOf(std::uint32_t tag) { return (tag * kTagSpread) >> (32 - kSlotBits); }

struct TypeSlots {
    std::array<std::int8_t, std::size_t{1} << kSlotBits> type{};
    bool distinct = true;
};

constexpr TypeSlots BuildTypeSlots() {
    TypeSlots slots;
    for (auto& t : slots.type) t = -1;
    for (int type = 0; type < kRecordTypeCount; ++type) {
        auto& slot = slots.type[SlotOf(TypeTagValue(type))];
        if (slot >= 0) slots.distinct = false;
        slot = static_cast<std::int8_t>(type);
    }
    return slots;
}

constexpr TypeSlots kTypeSlots = BuildTypeSlots();
static_assert(kTypeSlots.distinct, "two record tags share a lookup slot: choose another kTagSpread");

}  // namespace

int TypeOfTag(std::uint32_t tag) {
    const int type = kTypeSlots.type[SlotOf(tag)];
    return type >= 0 && TypeTagValue(type) == tag ? type : -1;
}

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
