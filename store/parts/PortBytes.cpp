/*
 * Keeps the port bytes and one further byte at fixed places in the score data block. Each call
 * looks the block up again, so no state is held between calls and a null handle follows the
 * current score.
 */
#include "store/parts/PortBytes.h"

#include "store/blocks/BlockFields.h"
#include "store/parts/PartTables.h"
#include "store/parts/VoiceLayout.h"

namespace lyr {

using namespace layout;

namespace {

constexpr std::size_t PortAt(int index) { return data::kPortBytes + static_cast<std::size_t>(index); }
constexpr std::size_t kExtraAt = data::kPortBytes + portbytes::kExtra;

}  // namespace

int EmfGetPortByte(ScoreData data, int index) {
    auto bytes = parts::DataBytesOf(data);
    // A refused index reads like a byte that still has its default, so the result does not tell
    // them apart.
    if (bytes.empty() || index < 0 || index >= portbytes::kCount) return portbytes::kDefault;
    return fld::U8(bytes, PortAt(index));
}

int EmfSetPortByte(ScoreData data, int index, std::uint8_t value) {
    auto bytes = parts::DataBytesOf(data);
    if (bytes.empty() || index < 0 || index >= portbytes::kCount) return 0;
    fld::SetU8(bytes, PortAt(index), value);
    return 1;
}

int EmfGetMidiExtraByte(ScoreData data) { return fld::U8(parts::DataBytesOf(data), kExtraAt); }

int EmfSetMidiExtraByte(ScoreData data, std::uint8_t value) {
    auto bytes = parts::DataBytesOf(data);
    if (bytes.empty()) return 0;
    fld::SetU8(bytes, kExtraAt, value);
    return 1;
}

int EmfResetPortBytes(ScoreData data) {
    auto bytes = parts::DataBytesOf(data);
    if (bytes.empty()) return 0;
    // Unlike the single setter this needs no index check, as the loop stays within the port bytes.
    for (int i = 0; i < portbytes::kCount; ++i) fld::SetU8(bytes, PortAt(i), portbytes::kDefault);
    fld::SetU8(bytes, kExtraAt, 0);
    return 1;
}

}  // namespace lyr
