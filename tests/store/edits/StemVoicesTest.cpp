/*
 * Tests how EmfAddStemVoice and EmfSetStemVoice keep a stem's voice byte in step with the four
 * 16-bit voice counters of its staff block. Adding stores the byte and raises one counter, setting
 * moves one count from the old voice to the new. The tests lay stems through the chord stream
 * fixture, hand the edits a raw pointer into that stream, and then read back both the counters and
 * the byte.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "store/edits/ChordRecords.h"
#include "tests/store/edits/ChordStreamFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class StemVoicesTest : public ChordStreamFixture {
protected:
    std::array<int, 4> Counters() const {
        std::array<int, 4> counts{};
        for (int v = 0; v < 4; ++v) counts[static_cast<std::size_t>(v)] = Field(staff::kVoiceCounters + 2 * static_cast<std::size_t>(v));
        return counts;
    }
    void SetCounters(std::array<int, 4> counts) {
        for (int v = 0; v < 4; ++v) {
            fld::SetU16(Block(), staff::kVoiceCounters + 2 * static_cast<std::size_t>(v),
                        static_cast<std::uint16_t>(counts[static_cast<std::size_t>(v)]));
        }
    }
    std::uint8_t* Pointer(int offset) const { return Stream().data() + offset; }
    int VoiceOf(int stem) const { return GetField(Record(stem), rec::stem::kVoice); }
};

TEST_F(StemVoicesTest, AddCountsTheVoiceBitsOnly) {
    const int first = AddStem();
    const int second = AddStem();
    const int third = AddStem();
    EmfAddStemVoice(Block(), Pointer(first), 0);
    EmfAddStemVoice(Block(), Pointer(second), 0x43);  // an explicit voice 3
    EmfAddStemVoice(Block(), Pointer(third), 3);
    // 0x43 is counted like a plain 3, so counter 3 ends at 2, while the byte itself keeps 0x43.
    EXPECT_EQ(Counters(), (std::array<int, 4>{1, 0, 0, 2}));
    EXPECT_EQ(VoiceOf(first), 0);
    EXPECT_EQ(VoiceOf(second), 0x43);
    EXPECT_EQ(VoiceOf(third), 3);
}

TEST_F(StemVoicesTest, SetMovesTheCountNeverBelowZero) {
    const int stem = AddStem();
    SetField(Record(stem), rec::stem::kVoice, 1);
    struct Step {
        int voice;
        std::array<int, 4> before;
        std::array<int, 4> after;
    } const steps[] = {
        {2, {0, 3, 0, 0}, {0, 2, 1, 0}},
        {0x40, {0, 0, 0, 0}, {1, 0, 0, 0}},  // the old voice's counter is already 0
        {0x40, {5, 0, 0, 0}, {5, 0, 0, 0}},  // same voice: out and in again
        {3, {1, 0, 0, 0}, {0, 0, 0, 1}},
    };
    // The stem is not reset between steps, so the old voice of a step is what the step before it
    // stored, starting from the 1 set above. Going from 2 to 0x40 with counter 2 at 0 leaves that
    // at 0 and only raises counter 0. The third step takes counter 0 from 5 to 4 and back to 5.
    for (const Step& s : steps) {
        SetCounters(s.before);
        EmfSetStemVoice(Block(), Pointer(stem), s.voice);
        EXPECT_EQ(Counters(), s.after) << "to voice " << s.voice;
        EXPECT_EQ(VoiceOf(stem), s.voice) << "the whole byte is stored, 0x40 included";
    }
}

TEST_F(StemVoicesTest, WithoutAStaffBlockOnlyTheByteIsStoredAndWithoutAStemNothing) {
    const int stem = AddStem();
    SetCounters({1, 1, 1, 1});
    EmfAddStemVoice({}, Pointer(stem), 2);
    EXPECT_EQ(VoiceOf(stem), 2);
    EmfSetStemVoice({}, Pointer(stem), 1);
    EXPECT_EQ(VoiceOf(stem), 1);
    EXPECT_EQ(Counters(), (std::array<int, 4>{1, 1, 1, 1}));

    // A block too short for a staff header is not counted in either.
    std::array<std::uint8_t, 30> tiny{};
    EmfAddStemVoice(tiny, Pointer(stem), 3);
    EXPECT_EQ(VoiceOf(stem), 3);
    EXPECT_EQ(tiny, (std::array<std::uint8_t, 30>{}));

    EmfAddStemVoice(Block(), nullptr, 2);
    EmfSetStemVoice(Block(), nullptr, 2);
    // A pointer at another record is not a stem: its bytes stay as they are.
    const int note = AddNote(130);
    // A copy, because Record() gives a view of the live stream and would change along with it.
    const std::vector<std::uint8_t> noteBytes(Record(note).begin(), Record(note).end());
    EmfAddStemVoice(Block(), Pointer(note), 2);
    EmfSetStemVoice(Block(), Pointer(note), 2);
    EXPECT_EQ(std::vector<std::uint8_t>(Record(note).begin(), Record(note).end()), noteBytes);
    EXPECT_EQ(Counters(), (std::array<int, 4>{1, 1, 1, 1}));
}

}  // namespace
}  // namespace lyr::test
