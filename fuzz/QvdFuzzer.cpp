// Reads arbitrary bytes as a ".qvd" drum style file. A file is either
// refused with a reason or read into a pattern whose measures and beats
// hold every hit, which writes back to bytes that read the same, and whose
// hit iterator answers only hits of the measure it plays.

#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/FuzzCheck.h"
#include "midi/playback/drums/DrumData.h"

using lyr::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    lyr::CDrumData pattern;
    pattern.SetName("fuzz");
    try {
        pattern.ReadBytes(std::span(data, size), true);
    } catch (const lyr::CDrumData::LoadError& refused) {
        Check(refused.what()[0] != '\0');
        return 0;
    }
    Check(pattern.measureCount >= 1);
    for (const lyr::DrumHit& hit : pattern.hits) Check(hit.measure < pattern.measureCount && hit.beat < pattern.beatsPerMeasure);

    lyr::CDrumData again;
    again.ReadBytes(pattern.WriteBytes(), true);
    Check(again.hits == pattern.hits && again.measureCount == pattern.measureCount);

    for (std::int32_t measure : {0, 1, 7, -3}) {
        pattern.StartMeasure(measure);
        const auto playing = static_cast<std::uint32_t>(measure) % pattern.measureCount;
        while (const lyr::DrumHit* hit = pattern.NextHit()) {
            Check(hit->measure == playing);
            Check(lyr::CDrumData::HitDurationTicks(*hit, 384, hit->beat + 1) >= 1);
        }
    }
    return 0;
}
