// Reads score file records of any accepted version from arbitrary bytes: a
// read never touches bytes outside the room it is given, and every record
// read comes back unchanged after being written in the current form.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "model/score/DocumentSettings.h"
#include "model/vov/VovRecordCodec.h"
#include "platform/core/ByteFields.h"

using lyr::fuzz::Check;

namespace {

using namespace lyr;

// The versions a score file may have; the input's first word picks one.
constexpr std::array<int, 27> kVersions = {264, 265, 271, 272, 273, 274, 275, 276, 281, 282, 283, 284, 285, 286,
                                           287, 288, 289, 290, 291, 292, 293, 294, 295, 296, 297, 298, 299};
constexpr std::size_t kGuard = 16;
constexpr std::uint8_t kGuardByte = 0xA5;

// A record's room with guard bytes on both sides.
struct Room {
    explicit Room(std::size_t size) : bytes(size + 2 * kGuard, kGuardByte), size(size) {}
    std::span<std::uint8_t> Span() { return std::span(bytes).subspan(kGuard, size); }
    bool GuardsIntact() const {
        const auto intact = [](std::uint8_t b) { return b == kGuardByte; };
        return std::all_of(bytes.begin(), bytes.begin() + kGuard, intact) &&
               std::all_of(bytes.end() - kGuard, bytes.end(), intact);
    }
    std::vector<std::uint8_t> bytes;
    std::size_t size;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int version = kVersions[static_cast<std::size_t>(data[0] << 8 | data[1]) % kVersions.size()];
    // The room varies with the first byte, from below the largest record to
    // above the largest stored length.
    const std::size_t roomSize = 64 + data[0] % 193u;
    const VovDocumentSettings settings = VovDocumentSettings::BuiltIn();
    VovReadContext context{version, &settings};
    ByteReader in({data + 2, size - 2}, Endian::Big);

    for (int i = 0; i < 256 && in.Remaining() > 0; ++i) {
        Room room(roomSize);
        int stored = -1;
        const int answer = ReadVovRecord(in, context, room.Span(), &stored);
        Check(room.GuardsIntact());
        if (answer == 0) break;
        const std::size_t length = static_cast<std::size_t>(answer < 0 ? -answer : answer);
        Check(length <= roomSize && stored >= 0);
        const auto record = room.Span().first(length);
        Check(record[4] == length);

        VovOut first;
        bool unknown = false;
        Check(WriteVovRecord(first, record, &unknown) == static_cast<int>(length));
        Check(unknown == (answer < 0));

        Room again(roomSize);
        VovReadContext current{kVovVersion, &settings};
        ByteReader back(first.Bytes(), Endian::Big);
        Check(ReadVovRecord(back, current, again.Span(), nullptr) == answer);
        Check(again.GuardsIntact());
        Check(back.Remaining() == 0);
        Check(std::equal(record.begin(), record.end(), again.Span().begin()));

        VovOut second;
        Check(WriteVovRecord(second, again.Span().first(length)) == static_cast<int>(length));
        Check(second.Bytes() == first.Bytes());
    }
    return 0;
}
