// MIDI thru: opening the masked inputs, the echo through the timer module
// moved to the thru channel, active sensing, the monitor's lines, and an
// input thread echoing beside the user interface.

#include <gtest/gtest.h>

#include <thread>

#include "platform/midi/MidiOutput.h"
#include "platform/midi/MidiThru.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"

namespace lyr::test {
namespace {

class MidiThruTest : public ::testing::Test {
protected:
    MidiThruTest() {
        // The members are already built when this body runs, so both outputs exist; first is bit 0
        // of an output mask and second is bit 1.
        module.SetOutputs({first, second});
        InstallTimerModule(&module);
    }
    // Uninstalls the module before the member itself is destroyed, so the installed pointer does
    // not outlive it.
    ~MidiThruTest() override { InstallTimerModule(nullptr); }

    MidiThru::Opener Opener() {
        return [this](int device, MidiThru::Deliver deliver, std::string& error) -> std::unique_ptr<ThruInput> {
            // Recorded before the failure check, so opened lists attempts, including the one for
            // device 3, which fails.
            opened.push_back(device);
            if (device == 3) {
                error = "gone";
                return nullptr;
            }
            // The parameter hides the member of the same name, hence this->. Tests call the stored
            // function to play the part of an input device.
            this->deliver = std::move(deliver);
            return std::make_unique<ThruInput>();
        };
    }

    VirtualClock clock;
    TimerModule module{clock};
    std::shared_ptr<RecordingOutput> first = std::make_shared<RecordingOutput>();
    std::shared_ptr<RecordingOutput> second = std::make_shared<RecordingOutput>();
    std::vector<int> opened;
    std::vector<std::string> errors;
    MidiThru::Deliver deliver;
    // Declared last because its callbacks use the members above: it is built after them and
    // destroyed before them.
    MidiThru thru{Opener(), [this](const std::string& error) { errors.push_back(error); }};
};

TEST_F(MidiThruTest, OpensTheMaskOnceAndReportsAMissingDevice) {
    thru.OpenThruInputs(0b1011);
    EXPECT_EQ(opened, (std::vector<int>{0, 1, 3}));
    // Bits 0, 1 and 3 were asked for; device 3 failed, so its bit stays out of the mask.
    EXPECT_EQ(thru.OpenMask(), 0b0011u);
    EXPECT_EQ(errors, (std::vector<std::string>{"gone"}));
    thru.OpenThruInputs(0b0011);  // already open: nothing reopened
    EXPECT_EQ(opened.size(), 3u);
    thru.CloseThruInputs();
    EXPECT_FALSE(thru.AnyThruInputOpen());
}

TEST_F(MidiThruTest, EchoesOnTheThruChannelButNotActiveSensing) {
    thru.OpenThruInputs(1);
    thru.SetThru(true);
    // Channel 5 replaces the low four bits of the status byte, 0x91 becoming 0x95, and mask 0b10
    // picks the second output alone.
    thru.SetThruTarget(5, 0b10);
    MonitorLines lines;
    thru.SetMonitor(true);
    deliver(0x403C91, 1234, false);  // note-on channel 1 → channel 5
    deliver(0xF8, 1240, false);      // clock: no channel to move
    deliver(0xFE, 1250, false);      // active sensing: nothing
    EXPECT_TRUE(first->Messages().empty());
    const auto sent = second->Messages();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].word, 0x403C95u);
    EXPECT_EQ(sent[1].word, 0xF8u);
    thru.TakeMonitorLines(lines);
    // The monitor shows the word as received, 91 and not 95, after a time padded to seven digits.
    EXPECT_EQ(lines.Lines(), (std::deque<std::string>{"0001234: 403C91 ", "0001240: 0000F8 "}));
    thru.SetThru(false);
    deliver(0x403C91, 1300, false);
    EXPECT_EQ(second->Messages().size(), 2u);
}

TEST(MonitorLinesTest, SixteenLinesAtMostAndContinuationsJoinTheLast) {
    MonitorLines lines;
    lines.AddMore(0xF0);
    EXPECT_EQ(lines.Lines().back(), "0000F0 ");  // a line of its own
    for (std::uint32_t n = 1; n <= 16; ++n) lines.Add(n, n);
    EXPECT_EQ(lines.Lines().size(), 16u);
    EXPECT_EQ(lines.Lines().front(), "0000001: 000001 ");
    lines.AddMore(0x7F);
    EXPECT_EQ(lines.Lines().back(), "0000016: 000010 00007F ");
}

// An input thread echoes while the user interface sends its own messages.
TEST_F(MidiThruTest, AnInputThreadAndTheUserInterfaceSendTogether) {
    thru.OpenThruInputs(1);
    thru.SetThru(true);
    thru.SetMonitor(true);
    std::thread input([this] {
        // n % 128 keeps the key within the seven bits of a MIDI data byte.
        for (std::uint32_t n = 0; n < 1000; ++n) deliver(0x90 | (n % 128) << 8 | 64 << 16, n, false);
    });
    for (std::uint32_t n = 0; n < 1000; ++n) module.MidiMessage(0x7F0000B0u | 7u << 8, 0);
    input.join();
    // Counted after the join: 1000 echoes and 1000 direct messages, with no thru target set, all
    // reach the first output.
    EXPECT_EQ(first->Messages().size(), 2000u);
    MonitorLines lines;
    thru.TakeMonitorLines(lines);
    EXPECT_EQ(lines.Lines().size(), 16u);
}

}  // namespace
}  // namespace lyr::test
