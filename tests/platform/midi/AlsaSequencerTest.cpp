// The ALSA sequencer client: without a sequencer it says why and lists
// nothing, and the default outputs still give the synthesizer's slot; with
// one, our output port into our input port delivers a note.

#include <gtest/gtest.h>

#include "platform/midi/AlsaSequencer.h"
#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiOutputs.h"

namespace lyr::test {
namespace {

TEST(AlsaSequencerTest, StartsUpWithOrWithoutASequencer) {
    const AlsaSequencer sequencer;
    if (!sequencer.IsOpen()) {
        EXPECT_NE(sequencer.Error().find("ALSA sequencer is not available"), std::string::npos);
        EXPECT_TRUE(sequencer.OutputPorts().empty());
        EXPECT_TRUE(sequencer.InputPorts().empty());
        EXPECT_EQ(OutputDeviceNames().size(), 1u);
        EXPECT_TRUE(InputDeviceNames().empty());
    }
    const auto outputs = OpenDefaultOutputs();
    ASSERT_FALSE(outputs.empty());
    EXPECT_EQ(outputs.size(), OutputDeviceNames().size());
    outputs[0]->Send(0x90 | 60 << 8 | 100 << 16, 0);  // the synthesizer or the null output: no crash
}

TEST(AlsaSequencerTest, OurOutputIntoOurInputDeliversANote) {
    auto sender = std::make_shared<AlsaSequencer>("Lyrandelle test out");
    AlsaSequencer receiver("Lyrandelle test in");
    if (!sender->IsOpen() || !receiver.IsOpen()) GTEST_SKIP() << sender->Error();
    const int in = receiver.OpenInput(nullptr);
    ASSERT_GE(in, 0);
    const int out = sender->OpenOutput({receiver.ClientId(), in, "in"});
    ASSERT_GE(out, 0);
    ASSERT_TRUE(sender->Send(out, 0x91 | 64 << 8 | 90 << 16));
    std::uint32_t word = 0;
    ASSERT_TRUE(receiver.Receive(word, 1000));
    EXPECT_EQ(word, 0x91u | 64u << 8 | 90u << 16);
}

}  // namespace
}  // namespace lyr::test
