/*
 * Checks that EmfHideVoices sets and clears the hidden flag on the records of chosen voices, and
 * that its result counts only the records whose flag changed. The fixture finds the part of staff
 * 0 once, before each test, and turns a voice number into the table the call takes. Tests build
 * the record stream first, then hide, then read the flags back through the offsets they kept.
 */
#include "store/edits/VoiceHiding.h"

#include <gtest/gtest.h>

#include "tests/store/edits/ChordStreamFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class VoiceHidingTest : public ChordStreamFixture {
protected:
    void SetUp() override {
        ChordStreamFixture::SetUp();
        m_part = EmfPartOfStaff(data, 0);
        ASSERT_GE(m_part, 0);
    }
    int AddStemOfVoice(int voice, int notes) {
        const int stem = AddStem(notes);
        SetField(Record(stem), rec::stem::kVoice, voice);
        return stem;
    }
    bool Hidden(int at) const { return (GetField(Record(at), rec::hdr::kFlags) & rec::hdr::kRecordHidden) != 0; }
    // Selects one cell in the row of m_part. The table starts out all false, so records of other
    // voices must stay as they are.
    HiddenVoiceTable Flags(int voice) const {
        HiddenVoiceTable hidden{};
        hidden[static_cast<std::size_t>(m_part)][static_cast<std::size_t>(voice)] = true;
        return hidden;
    }

    int m_part = 0;
};

TEST_F(VoiceHidingTest, AVoiceHidesWithItsNotesAndAChordOnlyWhenAllItsStemsAre) {
    const int shared = AddChord(100, 140, 2);
    const int upper = AddStemOfVoice(0, 1);
    const int upperNote = AddNote(132);
    const int lower = AddStemOfVoice(1, 1);
    const int lowerNote = AddNote(120);
    const int alone = AddChord(200, 240, 1);
    const int aloneStem = AddStemOfVoice(1, 1);
    const int aloneNote = AddNote(124);
    const int barline = Append(kTypeBarl, 300, 302);
    SetCurrent(upper);

    // Five records change: the lower stem with its note, and the second chord with its only stem
    // and note. The shared chord stays visible because its stem of voice 0 does.
    EXPECT_EQ(EmfHideVoices(data, kDepthStaff, Flags(1), 1), 5);
    for (int at : {lower, lowerNote, alone, aloneStem, aloneNote}) EXPECT_TRUE(Hidden(at)) << at;
    for (int at : {shared, upper, upperNote, barline}) EXPECT_FALSE(Hidden(at)) << at;
    EXPECT_EQ(EmfCurRecordOffset(data, 0), upper) << "row 0 stays where it was";

    EXPECT_EQ(EmfHideVoices(data, kDepthStaff, Flags(1), 1), 0) << "hiding twice changes nothing";
    EXPECT_EQ(EmfHideVoices(data, kDepthSystem, Flags(1), 0), 5);
    for (int at : {lower, lowerNote, alone, aloneStem, aloneNote}) EXPECT_FALSE(Hidden(at)) << at;
    EXPECT_EQ(EmfHideVoices(data, kDepthSystem, HiddenVoiceTable{}, 1), 0);
}

TEST_F(VoiceHidingTest, AScopeDeeperThanRowZeroHidesNothing) {
    AddChord(100, 140, 1);
    const int stem = AddStemOfVoice(0, 0);
    EmfReleaseSystem(data, 0);
    EXPECT_EQ(EmfHideVoices(data, kDepthStaff, Flags(0), 1), 0);
    EXPECT_EQ(EmfHideVoices(data, kDepthSystem, Flags(0), 1), 0);
    ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), kDepthStaff);
    EXPECT_FALSE(Hidden(stem));
    // Two records: the chord and its stem, which was added without notes.
    EXPECT_EQ(EmfHideVoices(data, kDepthPart, Flags(0), 1), 2);
}

}  // namespace
}  // namespace lyr::test
