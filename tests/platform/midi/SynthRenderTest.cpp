// A short song played by the timer module on a virtual clock into the
// synthesizer rendering offline: silent before its first note, sounding
// within 50 ms of each note's time. No sound card is needed.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/midi/EventRing.h"
#include "platform/midi/FluidSynthOutput.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerModule.h"

namespace lyr::test {
namespace {

float Peak(const std::vector<float>& samples, std::int64_t fromUs, std::int64_t toUs) {
    const auto frame = [](std::int64_t us) { return static_cast<std::size_t>(us * FluidSynthOutput::kSampleRate / 1000000); };
    const std::size_t begin = std::min(frame(fromUs) * 2, samples.size());
    const std::size_t end = std::min(frame(toUs) * 2, samples.size());
    float peak = 0;
    for (std::size_t i = begin; i < end; ++i) peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

TEST(SynthRenderTest, ASongRendersSilentBeforeItsFirstNoteAndSoundsOnTime) {
    auto synth = std::make_shared<FluidSynthOutput>(FluidSynthOutput::Mode::Offline);
    ASSERT_TRUE(synth->IsOpen()) << synth->Error();
    VirtualClock clock;
    TimerModule module(clock);
    module.SetOutputs({synth});
    module.MidiMessage(0x87000000u | 192u << 8, 0);
    EventRing ring(64);
    // Notes at 0.5 s, 1 s and 1.5 s, each 0.25 s long, and silence between.
    const std::int32_t ticks[] = {96, 192, 288};
    for (const std::int32_t tick : ticks) {
        const std::uint32_t key = 60u + static_cast<std::uint32_t>(tick / 96);
        ring.Put(TimerEvent{tick, 0x7F000090u | key << 8 | 110u << 16, 0, TimerEvent::kNoRef, TimerEvent::kNoRef});
        ring.Put(TimerEvent{tick + 48, 0x7F000080u | key << 8, 0, TimerEvent::kNoRef, TimerEvent::kNoRef});
    }
    module.EnableSound(1);
    module.StartTimer(0, 0, 0, 0, 0, nullptr, &ring, 0, 1);
    module.RunUntil(clock, 2'000'000);
    synth->RenderUntil(2'000'000);

    const std::vector<float>& samples = synth->Samples();
    ASSERT_EQ(samples.size(), 2u * 2 * FluidSynthOutput::kSampleRate);
    EXPECT_LT(Peak(samples, 0, 500'000), 1e-4f);
    for (const std::int64_t at : {500'000, 1'000'000, 1'500'000}) {
        EXPECT_LT(Peak(samples, at - 100'000, at), Peak(samples, at, at + 50'000)) << at;
        EXPECT_GT(Peak(samples, at, at + 50'000), 0.01f) << at;
    }
}

// The synthesizer's own level: the same note at half the level sounds at
// half the amplitude, and at 0 not at all.
TEST(SynthRenderTest, ItsLevelScalesWhatItSounds) {
    auto render = [](int percent) {
        FluidSynthOutput synth(FluidSynthOutput::Mode::Offline);
        EXPECT_TRUE(synth.IsOpen()) << synth.Error();
        EXPECT_TRUE(synth.SetLevel(percent, percent));
        synth.Send(0x90u | 60u << 8 | 100u << 16, 0);
        synth.RenderUntil(500'000);
        return Peak(synth.Samples(), 0, 500'000);
    };
    const float full = render(100);
    ASSERT_GT(full, 0.01f);
    EXPECT_NEAR(render(50) / full, 0.5f, 0.02f);
    EXPECT_LT(render(0), 1e-6f);
}

}  // namespace
}  // namespace lyr::test
