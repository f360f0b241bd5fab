/*
 * Checks the program, instrument default and channel calls that work on a loose copy of a part
 * table and leave the store alone. Voices on the same port and channel share these settings, so a
 * change made through one voice shows in the others on that channel within the copy. Channels are
 * assigned in the store first and the table is copied last, so that the copy starts with them.
 */
#include "store/parts/PartTableForms.h"

#include <gtest/gtest.h>

#include <vector>

#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceSetters.h"
#include "tests/store/parts/VoiceFixture.h"

namespace lyr {
namespace {

using namespace layout;

// A structure dialog's copy of score part 0's part table.
class PartTableFormsTest : public test::VoiceFixture {
protected:
    void SetUp() override {
        VoiceFixture::SetUp();
        AddScoreParts(2, 3);
        EmfSetVoiceChannel(data, 1, 0, 0, 0, 3, 1);
        EmfSetVoiceChannel(data, 1, 1, 0, 0, 3, 1);
        EmfSetVoiceChannel(data, 1, 2, 1, 0, 9, 1);
        EmfSetVoiceChannel(data, 2, 0, 0, 0, 3, 1);  // the same channel in the other score part
        copy.assign(Table(0).begin(), Table(0).end());
    }
    int CopyField(int part, int voice, std::size_t field) {
        return copy[parttable::kVoices + static_cast<std::size_t>(part * 4 + voice) * voiceentry::kSize + field];
    }

    std::vector<std::uint8_t> copy;
};

TEST_F(PartTableFormsTest, ProgramsAreSharedInsideTheTableOnly) {
    ASSERT_EQ(EmfSetPartProgramOf(0, 0, 33, copy), 1);
    // Part 1 follows because its voice 0 is on channel 3 too. Setting a program also ends its use
    // of the instrument's program.
    EXPECT_EQ(CopyField(1, 0, voiceentry::kProgram), 33);
    EXPECT_EQ(CopyField(1, 0, voiceentry::kProgramFromInstrument), 0);
    EXPECT_EQ(Field(0, 1, 0, voiceentry::kProgram), 0);
    EXPECT_EQ(Field(1, 0, 0, voiceentry::kProgram), 0);
    EXPECT_EQ(EmfPartProgramOf(1, 0, EmfInstrumentTable(data), copy), 33);

    AddInstrument("Oboe", "Ob.", 68, 0);
    // This voice never had a program set, so the answer is the instrument's 68.
    EXPECT_EQ(EmfPartProgramOf(2, 0, EmfInstrumentTable(data), copy), 68);
    EXPECT_EQ(EmfSetPartProgramOf(3, 0, 1, copy), 0);  // beyond the part count
    EXPECT_EQ(EmfSetPartProgramOf(0, 0, 1, std::span(copy).first(1000)), 0);
}

TEST_F(PartTableFormsTest, InstrumentDefaultsComeBackForTheChannel) {
    EmfSetPartProgramOf(0, 0, 33, copy);
    copy[parttable::kVoices + voiceentry::kTransposeFromInstrument] = 0;
    // Asked for through part 1, yet both flags must come back in part 0 as well, whose
    // transposition flag was cleared by hand.
    ASSERT_EQ(EmfUseInstrumentDefaultsOf(1, 0, copy), 1);
    for (int part : {0, 1}) {
        EXPECT_EQ(CopyField(part, 0, voiceentry::kProgramFromInstrument), 1);
        EXPECT_EQ(CopyField(part, 0, voiceentry::kTransposeFromInstrument), 1);
    }
}

TEST_F(PartTableFormsTest, CopiedChannelsBringTheChannelsSettings) {
    EmfSetPartProgramOf(0, 0, 33, copy);
    // Part 2 is the source. Its voice 0 has no channel, so part 1 loses channel 3 there and gains
    // channel 9 in voice 1.
    ASSERT_EQ(EmfCopyVoiceChannelsOf(2, 1, copy), 1);
    EXPECT_EQ(CopyField(1, 0, voiceentry::kPort), 255);
    EXPECT_EQ(CopyField(1, 1, voiceentry::kChannel), 9);
    EXPECT_EQ(EmfIsDrumVoiceOf(1, 1, copy), 1);
    EXPECT_EQ(EmfIsDrumVoiceOf(1, 0, copy), 0);

    ASSERT_EQ(EmfCopyVoiceChannelsOf(0, 2, copy), 1);
    EXPECT_EQ(CopyField(2, 0, voiceentry::kChannel), 3);
    // Program 33 belongs to channel 3 and arrives with it.
    EXPECT_EQ(CopyField(2, 0, voiceentry::kProgram), 33);
    EXPECT_EQ(EmfCopyVoiceChannelsOf(0, 3, copy), 0);
}

}  // namespace
}  // namespace lyr
