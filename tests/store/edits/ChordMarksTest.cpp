/*
 * Checks the edits that put marks and accidentals on the chord under a point, by comparing single
 * bytes of the stem and note records. Each test starts from one up stem with two notes, laid by
 * SetUp, and passes a point whose x finds the chord and whose y gives the side or the step. Adding
 * keeps the other marks, replacing clears them first, and removing takes one away. The recording
 * hooks show from which record the playback was rendered, and refusals are checked by comparing
 * the whole stream before and after.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "store/edits/ChordMarks.h"
#include "store/edits/NoteAccidentals.h"
#include "tests/store/edits/NoteInputFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

constexpr int kAbove = 10;  // y of points above the middle of the stem's box (0..40)
constexpr int kBelow = 30;

class ChordMarksTest : public NoteInputFixture {
protected:
    void SetUp() override {
        NoteInputFixture::SetUp();
        // A failed ASSERT in the base SetUp returns only from that function, so without this check
        // the lines below would write to a staff that was never set up.
        if (HasFatalFailure()) return;
        m_chord = PutChordRecord(296, 320);
        m_stem = PutStem(296, 0, 320, 40, kUp, {134, 132});
        for (int note : NotesOf(m_stem)) Set(note, rec::note::kHead, rec::note::kHeadLeft);
    }
    int Byte(RecordField field) const { return Field(m_stem, field); }
    // Keeps the first 17 bytes, zeroes the rest and then writes the stem bits again: the note
    // count 2 in the high four bits (0x20) and the up direction. Without them the stem would no
    // longer match its two notes.
    void ClearStem() const {
        auto record = Record(m_stem);
        std::fill(record.begin() + 17, record.end(), 0);
        Set(m_stem, rec::stem::kStemBits, 0x20 | kUp);
    }

    int m_chord = -1;
    int m_stem = -1;
};

TEST_F(ChordMarksTest, AddingEachKindSetsItsBitsAndPlayback) {
    RecordingHooksScope& hooks = Hooks();
    // Marks share bytes, so a case lists what is there before and what must be there after.
    // Staccato below on 0x20 gives 0x20 | 0xC0 = 0xE0, and moving a staccato above turns 0xC0 into
    // 0x80, so the old side bit has to be cleared. Tremolo 3 on 0xF5 keeps the top two bits: 0xC0
    // | 3 = 0xC3. A double dot on one dot makes two, not three, but on two dots it makes four.
    struct Case {
        const char* name;
        int kind;
        int value;
        int y;
        std::vector<std::pair<RecordField, int>> before;
        std::vector<std::pair<RecordField, int>> after;
    } const cases[] = {
        {"tenuto above", kMarkTenuto, 0, kAbove, {}, {{rec::stem::kArticulations, 0x20}, {rec::stem::kTenutoPlayback, 61}}},
        {"tenuto below", kMarkTenuto, 0, kBelow, {}, {{rec::stem::kArticulations, 0x30}}},
        {"staccato below, next to a tenuto", kMarkStaccato, 0, kBelow, {{rec::stem::kArticulations, 0x20}},
         {{rec::stem::kArticulations, 0xE0}, {rec::stem::kStaccatoPlayback, 62}}},
        {"staccato moved above", kMarkStaccato, 0, kAbove, {{rec::stem::kArticulations, 0xC0}},
         {{rec::stem::kArticulations, 0x80}}},
        {"accent", kMarkAccent, 0, kAbove, {}, {{rec::stem::kArticulations, 0x08}, {rec::stem::kAccentPlayback, 64}}},
        {"soft accent below", kMarkSoftAccent, 0, kBelow, {},
         {{rec::stem::kArticulations, 0x03}, {rec::stem::kAccentPlayback, 64}}},
        {"mordent below", kMarkMordent, 0, kBelow, {{rec::stem::kMordent, 0x02}}, {{rec::stem::kMordent, 0xC2}}},
        {"inverted mordent", kMarkInvertedMordent, 0, kAbove, {}, {{rec::stem::kInvertedMordent, 0x80}}},
        {"tremolo keeps the top bits", kMarkTremolo, 3, kAbove, {{rec::stem::kTremolo, 0xF5}},
         {{rec::stem::kTremolo, 0xC3}}},
        {"dot on one dot", kMarkDots, 1, kAbove, {{rec::stem::kDots, 1}}, {{rec::stem::kDots, 2}}},
        {"double dot on one dot", kMarkDots, 2, kAbove, {{rec::stem::kDots, 1}}, {{rec::stem::kDots, 2}}},
        {"double dot on none", kMarkDots, 2, kAbove, {}, {{rec::stem::kDots, 2}}},
        {"double dot on two", kMarkDots, 2, kAbove, {{rec::stem::kDots, 2}}, {{rec::stem::kDots, 4}}},
        {"no dot past six", kMarkDots, 1, kAbove, {{rec::stem::kDots, 6}}, {{rec::stem::kDots, 6}}},
        {"fermata below", kMarkFermata, 0, kBelow, {{rec::stem::kFermataBow, 0x80}},
         {{rec::stem::kFermataBow, 0x83}, {rec::stem::kFermataPlayback, 63}}},
        {"turn above", kMarkTurn, 0, kAbove, {}, {{rec::stem::kTurn, 0x80}}},
        {"turn below", kMarkTurn, 0, kBelow, {}, {{rec::stem::kTurn, 0xC0}}},
        {"turn with a value", kMarkTurn, 1, kAbove, {}, {{rec::stem::kTurn, 0xC0}}},
        {"down bow", kMarkDownBow, 0, kBelow, {{rec::stem::kFermataBow, 0x03}}, {{rec::stem::kFermataBow, 0x83}}},
        {"up bow", kMarkUpBow, 0, kAbove, {}, {{rec::stem::kFermataBow, 0x40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStem();
        for (auto [field, value] : c.before) Set(m_stem, field, value);
        // Emptied for each case, so the comparison at the end proves exactly one rendering by this
        // call.
        hooks.midi.renderedFrom.clear();
        ASSERT_EQ(EmfAddChordMarkAtPoint(data, Pt(300, c.y), c.kind, c.value), 1);
        for (auto [field, value] : c.after) EXPECT_EQ(Byte(field), value) << "byte " << int{field.offset};
        // Rendering starts from the chord record, not the stem. It also happens when the byte does
        // not change, as with the seventh dot, which still answers 1.
        EXPECT_EQ(hooks.midi.renderedFrom, std::vector<int>{m_chord});
    }
}

TEST_F(ChordMarksTest, ReplacingClearsTheOtherMarksButNotTheDots) {
    // Every mark byte starts filled, so a byte the replacement forgets to clear shows up. The
    // fermata byte begins with only 0xC0 set and must end as 0x03, which proves that the old bits
    // went before the new ones came.
    Set(m_stem, rec::stem::kArticulations, 0xC8);
    Set(m_stem, rec::stem::kMordent, 0x80);
    Set(m_stem, rec::stem::kInvertedMordent, 0x80);
    Set(m_stem, rec::stem::kTurn, 0xC0);
    Set(m_stem, rec::stem::kFermataBow, 0xC0);
    Set(m_stem, rec::stem::kTremolo, 0x42);
    Set(m_stem, rec::stem::kDots, 1);
    ASSERT_EQ(EmfReplaceChordMarksAtPoint(data, Pt(300, kBelow), kMarkFermata, 0), 1);
    EXPECT_EQ(Byte(rec::stem::kFermataBow), 0x03);
    for (RecordField field : {rec::stem::kArticulations, rec::stem::kMordent, rec::stem::kInvertedMordent,
                              rec::stem::kTurn}) {
        EXPECT_EQ(Byte(field), 0) << "byte " << int{field.offset};
    }
    // Only the low bits of the tremolo byte are cleared, so 0x42 becomes 0x40.
    EXPECT_EQ(Byte(rec::stem::kTremolo), 0x40);
    EXPECT_EQ(Byte(rec::stem::kDots), 1);

    ASSERT_EQ(EmfReplaceChordMarksAtPoint(data, Pt(300, kAbove), kMarkStaccato, 0), 1);
    EXPECT_EQ(Byte(rec::stem::kArticulations), 0x80);
    EXPECT_EQ(Byte(rec::stem::kFermataBow), 0);
    // Dots survive a replacement, so the double dot meets the one dot still there and makes two.
    // The staccato is cleared even though the new mark is itself a dot.
    ASSERT_EQ(EmfReplaceChordMarksAtPoint(data, Pt(300, kAbove), kMarkDots, 2), 1);
    EXPECT_EQ(Byte(rec::stem::kDots), 2);
    EXPECT_EQ(Byte(rec::stem::kArticulations), 0);
}

TEST_F(ChordMarksTest, RemovingClearsOnlyThatMark) {
    // Of 0xF0 the staccato holds 0xC0 and the tenuto 0x30, which stays. The point is above the
    // middle while the staccato's below bit is set, so removal does not depend on the side.
    Set(m_stem, rec::stem::kArticulations, 0xF0);
    Set(m_stem, rec::stem::kDots, 2);
    Set(m_stem, rec::stem::kTremolo, 0x43);
    ASSERT_EQ(EmfRemoveChordMarkAtPoint(data, Pt(300, kAbove), kMarkStaccato, 0), 1);
    EXPECT_EQ(Byte(rec::stem::kArticulations), 0x30);
    ASSERT_EQ(EmfRemoveChordMarkAtPoint(data, Pt(300, kAbove), kMarkDots, 0), 1);
    // Removing takes all the dots at once, not one at a time.
    EXPECT_EQ(Byte(rec::stem::kDots), 0);
    ASSERT_EQ(EmfRemoveChordMarkAtPoint(data, Pt(300, kAbove), kMarkTremolo, 0), 1);
    EXPECT_EQ(Byte(rec::stem::kTremolo), 0x40);
}

TEST_F(ChordMarksTest, RefusalsTellAMissingChordFromAMultiMeasureRest) {
    // The whole stream is compared, so a refusal may not leave even a partial write. Without a
    // chord only adding answers kFailed, while replacing and removing answer 0; an unknown kind on
    // a real chord also gives 0.
    const std::vector<std::uint8_t> before = Bytes();
    EXPECT_EQ(EmfAddChordMarkAtPoint(data, Pt(600, kAbove), kMarkStaccato, 0), kFailed) << "no chord";
    EXPECT_EQ(EmfReplaceChordMarksAtPoint(data, Pt(600, kAbove), kMarkStaccato, 0), 0);
    EXPECT_EQ(EmfRemoveChordMarkAtPoint(data, Pt(600, kAbove), kMarkStaccato, 0), 0);
    EXPECT_EQ(EmfAddChordMarkAtPoint(data, Pt(300, kAbove), 13, 0), 0) << "no such kind";
    EXPECT_EQ(Bytes(), before);

    // With the multi-measure flag in the duration byte all three edits answer kFailed, although
    // the point does find the chord.
    Set(m_stem, rec::stem::kDuration, rec::stem::kMultiMeasureRest | 3);
    const std::vector<std::uint8_t> rest = Bytes();
    EXPECT_EQ(EmfAddChordMarkAtPoint(data, Pt(300, kAbove), kMarkFermata, 0), kFailed);
    EXPECT_EQ(EmfReplaceChordMarksAtPoint(data, Pt(300, kAbove), kMarkFermata, 0), kFailed);
    EXPECT_EQ(EmfRemoveChordMarkAtPoint(data, Pt(300, kAbove), kMarkFermata, 0), kFailed);
    EXPECT_EQ(Bytes(), rest);
}

TEST_F(ChordMarksTest, ADotPutsTheDotsOfAdjacentNotesApart) {
    // The chord from SetUp covers the same x range, so it has to go before the new one is laid, or
    // the point could find the wrong stem.
    ClearStaff();
    PutChordRecord(296, 320);
    m_stem = PutStem(296, 0, 320, 40, kUp, {131, 130});
    ASSERT_EQ(EmfAddChordMarkAtPoint(data, Pt(300, kAbove), kMarkDots, 1), 1);
    const std::vector<int> notes = NotesOf(m_stem);
    // The head byte holds other bits too, so only the dot position is compared. Steps 131 and 130
    // are neighbours and must end up with different positions.
    EXPECT_EQ(Field(notes[0], rec::note::kHead) & rec::note::kDotPositionMask, 6);
    EXPECT_EQ(Field(notes[1], rec::note::kHead) & rec::note::kDotPositionMask, 2);
}

TEST_F(ChordMarksTest, ClearingMarksOfAStemRecord) {
    auto record = Record(m_stem);
    // With every bit set from byte 20 on, anything cleared by mistake is visible. The tremolo byte
    // loses just its low four bits, 0xFF to 0xF0, and the beam and arpeggio bytes must stay whole.
    std::fill(record.begin() + 20, record.end(), 0xFF);
    EmfClearChordMarks(record);
    for (RecordField field : {rec::stem::kArticulations, rec::stem::kMordent, rec::stem::kInvertedMordent,
                              rec::stem::kTurn, rec::stem::kFermataBow}) {
        EXPECT_EQ(Byte(field), 0);
    }
    EXPECT_EQ(Byte(rec::stem::kTremolo), 0xF0);
    EXPECT_EQ(Byte(rec::stem::kBeamCounts), 0xFF);
    EXPECT_EQ(Byte(rec::stem::kArpeggio), 0xFF);
    // The function gets a bare record, so it has to check the type itself: the same offsets in a
    // note hold other data.
    auto note = Record(NotesOf(m_stem).front());
    const std::vector<std::uint8_t> bytes(note.begin(), note.end());
    EmfClearChordMarks(note);
    EXPECT_EQ(std::vector<std::uint8_t>(note.begin(), note.end()), bytes) << "not a stem";
}

TEST_F(ChordMarksTest, AccidentalsGoOnTheNoteOfThePointsStepAndSide) {
    RecordingHooksScope& hooks = Hooks();
    const std::vector<int> notes = NotesOf(m_stem);  // 134 and 132, heads left of the up stem
    const int y134 = YOfStep(134);
    // The side limit is tested one unit apart: x 305 still counts as left of the stem and 306 no
    // longer does, so there the same step finds no note. Only a missing chord answers kFailed; a
    // missing note or an unknown field answers 0.
    struct Case {
        const char* name;
        int x, y, field;
        int result;
        int note;  // index of the note changed, -1 none
        RecordField byte = rec::note::kAccidental;
    } const cases[] = {
        {"left of the stem plus a space", 305, y134, kAccidentalField, 1, 0},
        {"the other note", 300, YOfStep(132), kAccidentalField, 1, 1},
        {"the other field: the same bits, the tie byte left alone", 300, y134, kAccidentalFieldBefore, 1, 0},
        {"on the other side of the stem", 306, y134, kAccidentalField, 0, -1},
        {"a pitch no note has", 300, YOfStep(133), kAccidentalField, 0, -1},
        {"no such field", 300, y134, 3, 0, -1},
        {"no chord there", 600, y134, kAccidentalField, kFailed, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both notes are cleared, because the check below also demands that the note not picked
        // stays 0.
        for (int note : notes) {
            Set(note, rec::note::kAccidental, 0);
            Set(note, rec::note::kTies, 0);
        }
        hooks.midi.renderedFrom.clear();
        EXPECT_EQ(EmfSetNoteAccidentalAtPoint(data, Pt(c.x, c.y), c.field, rec::note::kSharp | 4), c.result);
        for (std::size_t i = 0; i < notes.size(); ++i) {
            const int wanted = static_cast<int>(i) == c.note ? (rec::note::kSharp | 4) : 0;
            EXPECT_EQ(Field(notes[i], c.byte), wanted);
        }
        if (c.note >= 0) {
            // An accidental is rendered from the note itself, unlike a chord mark, and the row is
            // left with that note as its current one.
            EXPECT_EQ(hooks.midi.renderedFrom, std::vector<int>{notes[static_cast<std::size_t>(c.note)]});
            EXPECT_EQ(CursorRow(data, 0).CurEntry(cursor::kCurNote), notes[static_cast<std::size_t>(c.note)]);
            EXPECT_EQ(EmfClearNoteAccidentalAtPoint(data, Pt(c.x, c.y), c.field), 1);
            EXPECT_EQ(Field(notes[static_cast<std::size_t>(c.note)], c.byte), 0);
        }
    }
    EXPECT_EQ(EmfClearNoteAccidentalAtPoint(data, Pt(600, y134), kAccidentalField), 0) << "clearing without a chord";

    // A tied note keeps its tie marks and the accidental byte's low bits.
    Set(notes[0], rec::note::kTies, 0x88);
    // The two low bits are set beforehand to show that only the accidental's own bits are
    // replaced: 0x03 becomes kFlat | 0x03 through either field.
    Set(notes[0], rec::note::kAccidental, 0x03);
    for (const int field : {kAccidentalField, kAccidentalFieldBefore}) {
        EXPECT_EQ(EmfSetNoteAccidentalAtPoint(data, Pt(300, y134), field, rec::note::kFlat), 1);
        EXPECT_EQ(Field(notes[0], rec::note::kTies), 0x88) << field;
        EXPECT_EQ(Field(notes[0], rec::note::kAccidental), rec::note::kFlat | 0x03) << field;
    }
}

TEST_F(ChordMarksTest, ADownStemsHeadsStandRightOfItsX) {
    // Only the direction changes; 0x20 keeps the note count at 2. The heads are then put on
    // opposite sides, so a step alone is not enough: step 134 is found on the right, while step
    // 132 is refused there.
    Set(m_stem, rec::stem::kStemBits, 0x20 | kDown);
    const std::vector<int> notes = NotesOf(m_stem);
    Set(notes[0], rec::note::kHead, rec::note::kHeadRight);
    Set(notes[1], rec::note::kHead, rec::note::kHeadLeft);
    EXPECT_EQ(EmfSetNoteAccidentalAtPoint(data, Pt(296, YOfStep(134)), kAccidentalField, rec::note::kFlat), 1);
    EXPECT_EQ(EmfSetNoteAccidentalAtPoint(data, Pt(300, YOfStep(132)), kAccidentalField, rec::note::kFlat), 0)
        << "its head is left of the stem";
    EXPECT_EQ(Field(notes[0], rec::note::kAccidental), rec::note::kFlat);
    EXPECT_EQ(Field(notes[1], rec::note::kAccidental), 0);
}

}  // namespace
}  // namespace lyr::test
