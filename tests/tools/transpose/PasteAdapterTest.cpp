#include "tools/transpose/PasteAdapter.h"

#include <gtest/gtest.h>

#include "tests/model/support/HandleFixture.h"
#include "tools/transpose/PitchTables.h"

namespace lyr {
namespace {

using namespace layout;

// One staff in the F clef holding pasted notes (selected stems) written in
// the G clef.
class PasteAdapterTest : public test::OneStaffFixture {
protected:
    void SetUp() override {
        OneStaffFixture::SetUp();
        if (HasFatalFailure()) return;
        PutClef(10, rec::clef::kBass);
    }
    int Pasted(int left, int step, int code = 0, bool selected = true) {
        const int chord = PutChord(left, left + 20);
        Set(StemOf(chord), rec::hdr::kFlags, selected ? rec::hdr::kRecordSelected : 0);
        Set(NoteOf(chord), rec::note::kStep, step);
        Set(NoteOf(chord), rec::note::kAccidental, code);
        return NoteOf(chord);
    }
    int Step(int note) const { return Field(note, rec::note::kStep); }
    int Code(int note) const { return Field(note, rec::note::kAccidental); }
    PasteAdapter Adapt(int clef = rec::clef::kTreble, int key = 0) {
        PasteAdapter adapter(*score, clef, key);
        adapter.Run(true, true, true, 0);
        return adapter;
    }
};

TEST_F(PasteAdapterTest, NotesFromTheGClefKeepTheirPitchesUnderTheFClef) {
    const int middleC = Pasted(100, 126);
    const int kept = Pasted(200, 126, 0, false);  // not pasted: left alone
    Adapt();
    EXPECT_EQ(Step(middleC), 138);
    EXPECT_EQ(Code(middleC), 0);
    EXPECT_EQ(Step(kept), 126);
}

TEST_F(PasteAdapterTest, TheSameClefAndKeyChangeNothing) {
    const int note = Pasted(100, 126, pitch::kSharp | 0x04 | 0x01);
    Adapt(rec::clef::kBass, 0);
    EXPECT_EQ(Step(note), 126);
    EXPECT_EQ(Code(note), pitch::kSharp | 0x04 | 0x01);
}

TEST_F(PasteAdapterTest, AnAccidentalHoldsToItsBarlineOnly) {
    const int sharp = Pasted(100, 129, pitch::kSharp | 0x01);  // F sharp, bit 0 belongs to another use
    const int again = Pasted(200, 129);                      // still F sharp in this measure
    PutBarline(300);
    const int plain = Pasted(400, 129);                      // F again after the barline
    Adapt();
    EXPECT_EQ(Step(sharp), 141);
    EXPECT_EQ(Code(sharp), pitch::kSharp | 0x01);
    EXPECT_EQ(Step(again), 141);
    EXPECT_EQ(Code(again), pitch::kSharp);
    EXPECT_EQ(Step(plain), 141);
    EXPECT_EQ(Code(plain), 0);
}

TEST_F(PasteAdapterTest, AKeyBeyondSevenIsClampedAndTold) {
    PutKey(40, rec::kysg::kFlats, 9);  // a damaged signature
    const int note = Pasted(100, 127, pitch::kFlat);  // D flat
    const PasteAdapter adapter = Adapt();
    EXPECT_TRUE(adapter.Destination().overflow);
    EXPECT_EQ(Step(note), 139);  // D, flat by the clamped key
    EXPECT_EQ(Code(note), 0);
}

TEST_F(PasteAdapterTest, NotesFarOffTheStaffStayWhereThePositionsEnd) {
    const int low = Pasted(100, 0);
    const int high = Pasted(200, 255);
    PasteAdapter adapter(*score, 200, 0);  // a damaged clef code counts as the G clef
    adapter.Run(true, true, true, 0);
    EXPECT_EQ(Step(low), 12);
    EXPECT_EQ(Step(high), 255);
}

}  // namespace
}  // namespace lyr
