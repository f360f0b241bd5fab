/*
 * Checks a chunk's head against its bounds before making a view of it, and maps ids to table
 * indexes and back. The lookups share one table, with the INFO ids directly behind the chunk
 * types.
 */
#include "niff/reader/NiffChunkView.h"

#include <array>

namespace lyr {

namespace {

// The order is the index that callers dispatch on, so it must agree with the niffchunk constants.
// Slot 0 is no type.
constexpr std::array<std::uint32_t, kNiffChunkTypeCount + kNiffInfoIdCount> kTypes{
    0,              NiffId("pghd"), NiffId("syhd"), NiffId("sthd"), NiffId("barl"), NiffId("clef"), NiffId("time"),
    NiffId("keys"), NiffId("stem"), NiffId("note"), NiffId("tmsl"), NiffId("rest"), NiffId("beam"), NiffId("slur"),
    NiffId("tie "), NiffId("acdl"), NiffId("augd"), NiffId("artc"), NiffId("ornm"), NiffId("rept"), NiffId("dynm"),
    NiffId("hrpn"), NiffId("tmlo"), NiffId("tupl"), NiffId("arpg"), NiffId("fing"), NiffId("glis"), NiffId("gttb"),
    NiffId("port"), NiffId("chrd"), NiffId("figb"), NiffId("pren"), NiffId("pdlo"), NiffId("text"), NiffId("tmpo"),
    NiffId("altg"), NiffId("pdlp"), NiffId("lyrc"), NiffId("octv"), NiffId("gtgr"), NiffId("user"),
    // the INFO ids of the file summary
    NiffId("IART"), NiffId("ICOP"), NiffId("IENG"), NiffId("IGNR"), NiffId("INAM"), NiffId("ISFT"), NiffId("ISRF"),
    NiffId("ITCH"),
};

}  // namespace

NiffChunk NiffChunkAt(NiffBytesView file, std::size_t offset, std::size_t boundEnd) {
    // The offset is compared before the subtraction, which would wrap around for an offset past
    // the end.
    if (boundEnd > file.size() || offset > boundEnd || boundEnd - offset < 8) return {};
    const std::uint32_t length = ReadBE<std::uint32_t>(file, offset + 4).value_or(0);
    // Compared with the room left, so a huge length cannot overflow a sum. From offset 12 to end
    // 30, at most 10 data bytes fit.
    if (length > boundEnd - offset - 8) return {};
    NiffChunk chunk;
    chunk.id = ReadBE<std::uint32_t>(file, offset).value_or(0);
    chunk.data = file.subspan(offset + 8, length);
    chunk.offset = offset;
    chunk.present = true;
    return chunk;
}

int NiffChunkTypeOf(std::uint32_t id) {
    for (int i = 1; i < kNiffChunkTypeCount; ++i) {
        if (kTypes[static_cast<std::size_t>(i)] == id) return i;
    }
    return 0;
}

std::uint32_t NiffChunkTypeAt(int index) {
    return index >= 0 && index < static_cast<int>(kTypes.size()) ? kTypes[static_cast<std::size_t>(index)] : 0;
}

int NiffInfoIndexOf(std::uint32_t id) {
    for (int i = 0; i < kNiffInfoIdCount; ++i) {
        if (kTypes[static_cast<std::size_t>(kNiffChunkTypeCount + i)] == id) return i;
    }
    // Not 0, which is the index of the first INFO id.
    return -1;
}

}  // namespace lyr
