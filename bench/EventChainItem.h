#pragma once
// A small conversion item and settings record for the event chain's bench
// and tests: the members the chain uses, and a count of the items alive so
// that a test sees which ones the chain freed.

#include <array>
#include <cstdint>

#include "midi/sequencer/EventChain.h"

namespace lyr::bench {

struct ChainItem {
    // Items made and not yet deleted.
    static inline int s_live = 0;

    ChainItem(std::uint32_t sourceRef, std::int32_t from, std::int32_t to, std::uint8_t key)
        : pitch(key), source(sourceRef), pitchCopy(key), sourceStart(from), sourceEnd(to) {
        ++s_live;
    }
    ~ChainItem() { --s_live; }
    ChainItem(const ChainItem&) = delete;
    ChainItem& operator=(const ChainItem&) = delete;

    std::int32_t SourceStart() const { return sourceStart; }
    std::int32_t SourceEnd() const { return sourceEnd; }
    std::int32_t Length() const { return end > start ? end - start : 0; }

    ChainItem* next = nullptr;
    std::uint32_t kind = 2;
    std::uint8_t pitch;
    std::uint8_t velocity = 85;
    std::int32_t start = -1;
    std::int32_t end = -1;
    std::int32_t firstPair = 0;
    std::int32_t secondPair = 0;
    std::int32_t durationClass = 0;
    std::uint32_t pairFlags = 0;
    std::uint32_t flagWord = 0;
    std::uint32_t source;
    std::uint32_t pitchCopy;
    std::int32_t sourceStart;
    std::int32_t sourceEnd;
};

struct ChainSettings {
    std::int32_t regionStart = 0;
    std::int32_t regionEnd = 384;
    std::uint32_t placeholderSource = 0xABCD;
    std::uint8_t gridDivision = 4;
    std::uint8_t secondDivision = 4;
    std::int32_t loosePairing = 0;
    std::array<std::int32_t, kPairTableEntries> pairTable{};
};

}  // namespace lyr::bench
