// The flat score-building calls: tie records in and out, a whole tie across
// a page break, the layout wrappers, and a block no open document owns.

#include <gtest/gtest.h>

#include <vector>

#include "model/elements/ElementScoreLink.h"
#include "model/score/DocumentSettings.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "store/records/RecordTags.h"
#include "tests/notation/edit/BeamedChordsFixture.h"

namespace lyr::test {
namespace {

constexpr int kTie = 42;

class ScoreApiTest : public BeamedChordsFixture {
protected:
    // A chord whose note carries the tie marks, followed by tie records with the ids.
    Placed TiedChord(int x, int marks, std::initializer_list<std::pair<int, int>> ties) {
        Placed p = Chord(x, 132, kUp, 4);
        Set(p.note, rec::note::kTies, marks);
        for (const auto& [type, id] : ties) Set(Put(type), rec::U16(16), id);
        return p;
    }
    std::uint32_t TagAt(int offset) const { return static_cast<std::uint32_t>(Field(offset, rec::hdr::kTag)); }

    RecordingMidi midi;
    ScopedHook<ScoreMidiHooks> midiGuard{ScoreMidiSlot(), &midi};
};

// A new tie goes behind the ties its note already has; marks with a high
// nibble make a start, others an end.
TEST_F(ScoreApiTest, ANewTieRecordGoesBehindTheNotesTies) {
    BuildTall({1});
    const Placed note = TiedChord(100, 0xCC, {{kTypeTieb, 1}, {kTypeTieEnd, 2}});
    Chord(300, 132, kUp, 4);
    const int behind = note.note + 18 + 2 * kTie;
    EXPECT_EQ(ScoreApiInsertTieAfterNote({}, note.note, 0x08), behind);
    EXPECT_EQ(TagAt(behind), tag::kTieEnd);
    EXPECT_EQ(midi.renderedFrom.back(), behind);
    EXPECT_EQ(ScoreApiInsertTieAfterNote({}, note.note, 0x80), behind + kTie);
    EXPECT_EQ(TagAt(behind + kTie), tag::kTieb);
    EXPECT_EQ(Field(behind + kTie, rec::hdr::kLength), kTie);

    EXPECT_EQ(ScoreApiInsertTieAfterNote({}, note.stem, 0x80) & 0xFFFF, 0xFFFF) << "not a note";
    EmfReleaseStaff(data, 0);
    EXPECT_EQ(ScoreApiInsertTieAfterNote({}, note.note, 0x80) & 0xFFFF, 0xFFFF) << "row 0 holds no staff";
    EXPECT_EQ(ScoreApiInsertTieAtPoint({}, PackStaffPoint(200, 140), 0x80) & 0xFFFF, 0xFFFF);
}

TEST_F(ScoreApiTest, ATieRecordGoesBehindTheNoteUnderAPoint) {
    BuildTall({1});
    ScopedHook<ScoreObjectHooks> objects{ScoreObjectSlot(), &ElementScoreObjects()};
    const Placed p = Chord(300, 132, kDown, 4);
    // On the head, inside the chord's box: the staff's middle line just right of the stem.
    const int x = kTallLeft + 301;
    const int y = 100 + kTall / 2;
    ASSERT_EQ(ScoreHitTestNote(0, PackStaffPoint(x, y)) & 0xFFFF, p.note);
    EXPECT_EQ(ScoreApiInsertTieAtPoint({}, PackStaffPoint(x, y), 0x08), p.note + 18);
    EXPECT_EQ(TagAt(p.note + 18), tag::kTieEnd);
    EXPECT_EQ(ScoreApiInsertTieAtPoint({}, PackStaffPoint(x + 600, y), 0x08) & 0xFFFF, 0xFFFF) << "no note there";
}

TEST_F(ScoreApiTest, RemovingTheRecordsOfATieClearsTheNotesMarks) {
    BuildTall({1});
    const Placed start = TiedChord(100, 0xC0, {{kTypeTieb, 7}});
    const Placed other = TiedChord(300, 0x80, {{kTypeTieb, 8}});
    const Placed end = TiedChord(500, 0x0C, {{kTypeTieEnd, 7}});
    EXPECT_EQ(ScoreApiRemoveTieRecords(data, 0, 7), 3);
    EXPECT_EQ(Field(start.note, rec::note::kTies), 0);
    EXPECT_EQ(TagAt(start.note + 18), tag::kVrte) << "the next chord follows the note";
    EXPECT_EQ(Field(other.note - kTie, rec::note::kTies), 0x80) << "moved up by the removed start";
    EXPECT_EQ(TagAt(other.note - kTie + 18), tag::kTieb);
    EXPECT_EQ(Field(end.note - kTie, rec::note::kTies), 0);
    EXPECT_EQ(ScoreApiRemoveTieRecords(data, 0, 7), 0) << "nothing left";
}

// The two halves of a tie on two pages: removing it from its end's page
// removes its start on the page before; row 0 stays on the note it was on,
// 42 bytes earlier when the removed end stood before it.
TEST_F(ScoreApiTest, RemovingATieAcrossAPageBreakKeepsRowZeroOnItsNote) {
    BuildTall({1}, 2);
    ASSERT_TRUE(On(0, 0, 0));
    const Placed start = TiedChord(900, 0x80, {{kTypeTieb, 9}});
    ASSERT_TRUE(On(1, 0, 0));
    const Placed end = TiedChord(100, 0x08, {{kTypeTieEnd, 9}});
    const Placed after = Chord(300, 132, kUp, 4);
    ASSERT_EQ(EmfSetChordNote(data, 0, after.chord, after.stem, after.note), after.chord);

    EXPECT_EQ(ScoreApiRemoveTie(data, 9), 1);
    EXPECT_EQ(score->GetCurPage(0), 1);
    EXPECT_EQ(EmfCurChordOffset(data, 0), after.chord - kTie);
    EXPECT_EQ(EmfCurStemOffset(data, 0), after.stem - kTie);
    EXPECT_EQ(EmfCurNoteOffset(data, 0), after.note - kTie);
    EXPECT_EQ(Field(end.note, rec::note::kTies), 0);
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(Field(start.note, rec::note::kTies), 0);
    EXPECT_EQ(TagAt(start.note + 18), tag::kSend) << "the start is gone too";
}

// A chord hit test leaves row 0 on a chord and stem with no current note, as
// deleting a tied note does before the tie goes: the row stays on that
// chord and stem, moved only by the tie records removed before them.
TEST_F(ScoreApiTest, RemovingATieInOneStaffKeepsRowZeroOnItsChordAndStem) {
    BuildTall({1});
    const Placed firstStart = TiedChord(100, 0x80, {{kTypeTieb, 5}});
    TiedChord(300, 0x08, {{kTypeTieEnd, 5}});
    TiedChord(500, 0x80, {{kTypeTieb, 6}});
    const Placed secondEnd = TiedChord(700, 0x08, {{kTypeTieEnd, 6}});
    struct Case {
        const char* name;
        int tie;
        Placed on;
        int moved;
    } const cases[] = {{"on an end: its start's record stood before it", 6, secondEnd, kTie},
                       {"on a start: its tie record follows it", 5, firstStart, 0}};
    for (const Case& c : cases) {
        ASSERT_EQ(EmfSetChordNote(data, 0, c.on.chord, c.on.stem, 0), 0) << c.name;
        EXPECT_EQ(ScoreApiRemoveTie(data, c.tie), 1) << c.name;
        EXPECT_EQ(EmfCurChordOffset(data, 0), c.on.chord - c.moved) << c.name;
        EXPECT_EQ(EmfCurStemOffset(data, 0), c.on.stem - c.moved) << c.name;
        EXPECT_EQ(TagAt(c.on.stem - c.moved), tag::kStem) << c.name;
    }
}

TEST_F(ScoreApiTest, RemovingATieFromItsStartReachesIntoTheNextSystem) {
    BuildTall({1, 1});
    ASSERT_TRUE(On(0, 0, 0));
    const Placed start = TiedChord(900, 0x80, {{kTypeTieb, 4}});
    ASSERT_TRUE(On(0, 1, 0));
    const Placed end = TiedChord(100, 0x08, {{kTypeTieEnd, 4}});
    ASSERT_TRUE(On(0, 0, 0));
    ASSERT_EQ(EmfSetChordNote(data, 0, start.chord, start.stem, start.note), start.chord);
    EXPECT_EQ(ScoreApiRemoveTie(data, 4), 1);
    EXPECT_EQ(score->GetCurSystem(0), 0);
    EXPECT_EQ(EmfCurNoteOffset(data, 0), start.note);
    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_EQ(TagAt(end.note + 18), tag::kSend);
    EXPECT_EQ(ScoreApiRemoveTie({}, 4), 0) << "a null block is refused";
}

// The flat call shapes a tie like the score object does: the spacing of
// row 0's staff (20, its origin at page (100, 100)) gives f = 10 for ends
// 40 apart, and the end record becomes the start's copy.
TEST_F(ScoreApiTest, ATieIsShapedThroughTheFlatCall) {
    BuildTall({1});
    const int start = Put(kTypeTieb);
    const int end = Put(kTypeTieEnd);
    EXPECT_EQ(ScoreApiShapeTie({}, start, end, 200, 150, 240, 150, 0), start);
    const std::vector<POINT> expected{{107, 36}, {117, 31}, {123, 31}, {133, 36}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(Field(start, CurvePointX(i)), expected[static_cast<std::size_t>(i)].x) << "point " << i;
        EXPECT_EQ(Field(start, CurvePointY(i)), expected[static_cast<std::size_t>(i)].y) << "point " << i;
    }
    EXPECT_EQ(TagAt(end), tag::kTieEnd);
    EXPECT_EQ(Field(end, CurvePointX(1)), 117) << "the end carries the start's curve";
    EXPECT_EQ(ScoreApiCalls().ShapeTie(data, -1, end, 300, 150, 340, 150, 1), -1)
        << "before start-up the store's fallback answers";
    const ScopedHook<ScoreApiHooks> calls{ScoreApiSlot(), &EditingScoreApiCalls()};
    EXPECT_EQ(ScoreApiCalls().ShapeTie(data, -1, end, 300, 150, 340, 150, 1), end);
    EXPECT_EQ(Field(end, CurvePointX(1)), 217);
    EXPECT_EQ(Field(start, CurvePointX(1)), 117) << "the end alone is shaped";
    EXPECT_EQ(ScoreApiShapeTie({}, 0, -1, 200, 150, 240, 150, 0), -1) << "nothing to shape";
}

// A block no open document owns has no score object: -1 (0 for the calls
// whose failure is 0), and nothing is touched.
TEST_F(ScoreApiTest, ABlockNoDocumentOwnsIsRefusedAndLeftAlone) {
    BuildTall({1});
    const int time = PutTime(400, 3, 4);
    const Placed tied = TiedChord(600, 0xC0, {{kTypeTieb, 3}});
    const ScoreData foreign = MakeWorkScore();
    ASSERT_TRUE(foreign);
    const RECT before = BoxOf(time);
    EXPECT_EQ(ScoreApiLayoutTimeSignature(foreign, time, 50, 0), -1);
    EXPECT_EQ(ScoreApiLayoutClef(foreign, time, 50, 0), -1);
    EXPECT_EQ(ScoreApiLayoutKeySignature(foreign, time, 50, 0), -1);
    EXPECT_EQ(ScoreApiLayoutChord(foreign, tied.chord), -1);
    EXPECT_EQ(ScoreApiLayoutBeam(foreign, tied.chord, 1), -1);
    EXPECT_EQ(ScoreApiLayoutArpeggio(foreign, 18), -1);
    EXPECT_EQ(ScoreApiLayoutVerticalEvent(foreign, tied.chord, 600), -1);
    EXPECT_EQ(ScoreApiRelayoutRowChords(foreign, 0, 1), -1);
    EXPECT_EQ(ScoreApiCountMeasures(foreign, 0), -1);
    EXPECT_EQ(ScoreApiDeleteRecord(foreign, 0, time), 0);
    EXPECT_EQ(ScoreApiRemoveTieRecords(foreign, 0, 3), 0);
    EXPECT_EQ(ScoreApiRemoveTie(foreign, 3), 0);
    EXPECT_EQ(ScoreApiShapeTie(foreign, tied.note + 18, -1, 200, 150, 240, 150, 0), -1);
    EXPECT_EQ(Field(tied.note + 18, CurvePointX(1)), 0) << "the tie keeps its curve";
    EXPECT_EQ(BoxOf(time), before);
    EXPECT_EQ(TagAt(tied.note + 18), tag::kTieb);
    EXPECT_EQ(GetCurrentScore(), header) << "the caller's context is kept";
}

TEST_F(ScoreApiTest, TheLayoutWrappersAnswerTheOffsetGiven) {
    BuildTall({1});
    const int time = PutTime(400, 3, 4);
    EXPECT_EQ(ScoreApiLayoutTimeSignature({}, time, 50, 0), time);
    EXPECT_EQ(BoxOf(time).left, 50);
    EXPECT_EQ(ScoreApiLayoutTimeSignature({}, -1, 50, 0), -1);
    EXPECT_EQ(ScoreApiLayoutClef(data, -3, 50, 0), -1);
    EXPECT_EQ(ScoreApiLayoutArpeggio(data, -1), -1);
    const Placed chord = Chord(600, 132, kUp, 4);
    EXPECT_EQ(ScoreApiLayoutChord(data, chord.chord), chord.chord);
    EXPECT_EQ(ScoreApiLayoutVerticalEvent(data, chord.chord, 620), chord.chord);
    EXPECT_EQ(Field(chord.chord, rec::hdr::kAnchor), 620 - BoxOf(chord.chord).left);
    EXPECT_EQ(ScoreApiDeleteRecord(data, 0, time), time);
    EXPECT_NE(TagAt(time), tag::kTmsg);
    EXPECT_EQ(ScoreApiDeleteRecord(data, 0, 5000), 0) << "no record there";
}

// Direction -1 lays a beam out in mode 2 (a rising stem may turn), 1 in
// mode 3 (a hanging one), anything else in mode 1 (no stem turns).
TEST_F(ScoreApiTest, TheBeamDirectionChoosesTheMode) {
    BuildTall({1});
    ScopedHook<NotationServices> services{NotationServicesSlot(), &EditingServices()};
    const auto bits = [&](const Placed& p) { return Field(p.stem, rec::stem::kStemBits) & (kUp | kDown); };
    for (const int direction : {0, 5}) {
        const auto group = Beamed({200, 300, 400}, {136, 116, 136}, {kDown, kDown, kUp}, 20 + direction, 2);
        EXPECT_EQ(ScoreApiLayoutBeam({}, group[0].chord, direction), group[0].chord);
        EXPECT_EQ(bits(group[2]), kUp) << "direction " << direction;
    }
    const auto rising = Beamed({800, 900, 1000}, {136, 116, 136}, {kDown, kDown, kUp}, 30, 2);
    EXPECT_EQ(ScoreApiLayoutBeam({}, rising[0].chord, -1), rising[0].chord);
    EXPECT_EQ(bits(rising[2]), kDown);
    const auto hanging = Beamed({1300, 1400, 1500}, {128, 148, 128}, {kUp, kUp, kDown}, 31, 2);
    EXPECT_EQ(ScoreApiLayoutBeam({}, hanging[0].chord, 1), hanging[0].chord);
    EXPECT_EQ(bits(hanging[2]), kUp);
}

TEST_F(ScoreApiTest, MeasuresOfTheWholeScore) {
    BuildTall({1, 1});
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(On(0, system, 0));
        PutBarline(300);
        Chord(400, 132, kUp, 4);
        PutBarline(600);
        PutBarline(2290);  // closes the system
    }
    EXPECT_EQ(ScoreApiCountMeasures({}, 0), 4);
    EXPECT_EQ(score->GetCurSystem(0), 1) << "the row is put back";
}

TEST_F(ScoreApiTest, TheInsertionSoundWantsTheOptionAndAnInsertion) {
    BuildTall({1});
    const std::uint16_t saved = DocumentSettings().Word(38);
    DocumentSettings().SetWord(38, 0);
    {
        const NoteInsertionScope inserting;
        EXPECT_EQ(ScoreApiSoundOnInsert(), 0) << "option off";
    }
    DocumentSettings().SetWord(38, 0x80);
    EXPECT_EQ(ScoreApiSoundOnInsert(), 0) << "no insertion under way";
    {
        const NoteInsertionScope inserting;
        EXPECT_EQ(ScoreApiSoundOnInsert(), 1);
    }
    EXPECT_EQ(ScoreApiSoundOnInsert(), 0);
    DocumentSettings().SetWord(38, saved);
}

}  // namespace
}  // namespace lyr::test
