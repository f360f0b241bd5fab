#pragma once
// A sound that plays nothing: it counts the plays and the stops, and its
// first `failures` plays fail as a busy device would.

#include <cstdint>
#include <span>

#include "app/widgets/WaveSound.h"

namespace lyr::test {

struct FakeWaveSound : WaveSound {
    bool PlayAsync(std::span<const std::uint8_t> wave) override {
        ++plays;
        playedBytes = wave.size();
        return plays > failures;
    }
    void Stop() override { ++stops; }
    int plays = 0;
    int failures = 0;
    int stops = 0;
    std::size_t playedBytes = 0;
};

}  // namespace lyr::test
