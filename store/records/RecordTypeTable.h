#pragma once
// The fixed table of the 48 staff record types: tag and record size.
//
// Each entry is six bytes as the score files and clipboard know it: the four
// tag characters, then the record size as a 16-bit value high byte first.
// Tags are compared as 32-bit values built from the four characters in
// memory order (the first character in the low byte).

#include <array>
#include <cstdint>
#include <span>

namespace lyr {

inline constexpr int kRecordTypeCount = 48;

// The tag value of four characters, as it reads from record bytes little-endian.
constexpr std::uint32_t MakeTag(const char (&text)[5]) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[0])) |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<std::uint8_t>(text[3])) << 24;
}

// Record type numbers, in table order.
enum RecordType : int {
    kTypeArpg, kTypeBarl, kTypeBeam, kTypeBeaMember, kTypeClef, kTypeGrcn, kTypeKysg, kTypeNote,
    kTypeSbeg, kTypeSend, kTypeStem, kTypeStdr, kTypeTmsg, kTypeTupl, kTypeTupMember, kTypeVrte,
    kTypeDyns, kTypeTemp, kTypeRepe, kTypeTieb, kTypeTieEnd, kTypeTril, kTypeTriEnd, kTypeSlur,
    kTypeSluEnd, kTypeDyna, kTypeDynEnd, kTypeAll8, kTypeAllEnd, kTypeRept, kTypeRepEnd, kTypeText,
    kTypeGuch, kTypePedl, kTypePedd, kTypePedEnd, kTypeFing, kTypeTemk, kTypeBowg, kTypeBrth,
    kTypeSfzd, kTypeSfzEnd, kTypeRitt, kTypeRitEnd, kTypeAcct, kTypeAccEnd, kTypeCres, kTypeCreEnd,
};

struct RecordTypeEntry {
    char tag[5];
    std::uint8_t size;
};

inline constexpr std::array<RecordTypeEntry, kRecordTypeCount> kRecordTypes = {{
    {"arpg", 24}, {"barl", 32}, {"beam", 24}, {"bea~", 12}, {"clef", 18}, {"grcn", 24},
    {"kysg", 24}, {"not~", 18}, {"sbeg", 18}, {"send", 18}, {"stem", 36}, {"stdr", 16},
    {"tmsg", 20}, {"tupl", 30}, {"tup~", 16}, {"vrte", 24}, {"dyns", 18}, {"temp", 22},
    {"repe", 18}, {"tieb", 42}, {"tie-", 42}, {"tril", 22}, {"tri-", 22}, {"slur", 42},
    {"slu-", 42}, {"dyna", 22}, {"dyn-", 22}, {"all8", 26}, {"all^", 20}, {"rept", 20},
    {"rep-", 20}, {"text", 20}, {"guch", 72}, {"pedl", 18}, {"pedd", 22}, {"ped^", 16},
    {"fing", 18}, {"temk", 20}, {"bowg", 18}, {"brth", 18}, {"sfzd", 26}, {"sfz^", 20},
    {"ritt", 26}, {"rit^", 20}, {"acct", 26}, {"acc^", 20}, {"cres", 26}, {"cre^", 20},
}};

inline constexpr int kLargestRecord = 72;

constexpr std::uint32_t TypeTagValue(int type) { return MakeTag(kRecordTypes[static_cast<std::size_t>(type)].tag); }
constexpr int TypeSize(int type) { return kRecordTypes[static_cast<std::size_t>(type)].size; }

namespace detail {

// Record types are looked up for every record a walk steps over, so the
// lookup is one multiplication and one read of a slot that holds both the
// tag and its type: the multiplier spreads the 48 tags over 256 slots
// without two landing on the same one (checked when the table is built).
inline constexpr std::uint32_t kTagSpread = 0x886B67C5u;
inline constexpr int kTagSlotBits = 8;

constexpr std::size_t TagSlot(std::uint32_t tag) { return (tag * kTagSpread) >> (32 - kTagSlotBits); }

struct TagSlotEntry {
    std::uint32_t tag = 0;  // never a known tag in an empty slot
    std::int32_t type = -1;
};

struct TagSlots {
    std::array<TagSlotEntry, std::size_t{1} << kTagSlotBits> slot{};
    bool distinct = true;
};

constexpr TagSlots BuildTagSlots() {
    TagSlots slots;
    for (int type = 0; type < kRecordTypeCount; ++type) {
        TagSlotEntry& entry = slots.slot[TagSlot(TypeTagValue(type))];
        if (entry.type >= 0) slots.distinct = false;
        entry = {TypeTagValue(type), type};
    }
    return slots;
}

inline constexpr TagSlots kTagSlots = BuildTagSlots();
static_assert(kTagSlots.distinct, "two record tags share a lookup slot: choose another kTagSpread");

}  // namespace detail

// The type number of a tag value (constant time); -1 when unknown.
inline int TypeOfTag(std::uint32_t tag) {
    const detail::TagSlotEntry& entry = detail::kTagSlots.slot[detail::TagSlot(tag)];
    return entry.tag == tag ? entry.type : -1;
}

// The six-byte form of the table (tag, then the size high byte first).
std::array<std::uint8_t, kRecordTypeCount * 6> RecordTypeTableBytes();

}  // namespace lyr
