// The voice of a stem and the staff's per-voice stem counters.

#include <algorithm>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/ChordRecords.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"

namespace lyr {

using namespace layout;

namespace {

// The stem record's bytes, or empty when `stem` is not a stem.
std::span<std::uint8_t> StemBytes(std::uint8_t* stem) {
    if (EmfRecordType(stem) != kTypeStem) return {};
    return {stem, static_cast<std::size_t>(TypeSize(kTypeStem))};
}

// The counter of the voice bits of `voice` (bit 0x40 and the rest are not the voice).
std::size_t CounterAt(int voice) {
    return staff::kVoiceCounters + 2 * static_cast<std::size_t>(voice & rec::stem::kVoiceMask);
}

// A header field is only touched when the block is long enough to hold a stream.
bool HasHeader(std::span<std::uint8_t> staffBlock) { return staffBlock.size() >= staff::kStream; }

}  // namespace

void EmfAddStemVoice(std::span<std::uint8_t> staffBlock, std::uint8_t* stem, int voice) {
    std::span<std::uint8_t> record = StemBytes(stem);
    if (record.empty()) return;
    SetField(record, rec::stem::kVoice, voice & 0xFF);
    if (!HasHeader(staffBlock)) return;
    const std::size_t at = CounterAt(voice);
    fld::SetU16(staffBlock, at, static_cast<std::uint16_t>(fld::U16(staffBlock, at) + 1));
}

void EmfSetStemVoice(std::span<std::uint8_t> staffBlock, std::uint8_t* stem, int voice) {
    std::span<std::uint8_t> record = StemBytes(stem);
    if (record.empty()) return;
    if (HasHeader(staffBlock)) {
        const std::size_t from = CounterAt(GetField(record, rec::stem::kVoice));
        const int count = fld::U16(staffBlock, from);
        fld::SetU16(staffBlock, from, static_cast<std::uint16_t>(std::max(0, count - 1)));
        const std::size_t to = CounterAt(voice);
        fld::SetU16(staffBlock, to, static_cast<std::uint16_t>(fld::U16(staffBlock, to) + 1));
    }
    SetField(record, rec::stem::kVoice, voice & 0xFF);
}

}  // namespace lyr
