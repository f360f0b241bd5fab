/*
 * Checks how a note or rest is put into a staff at a point, and the helpers that decide where it
 * may go. Putting a note joins the chord at the point or makes a new one, and answers the chord's
 * offset, kChordFull or kFailed. Other tests call the stem place search, the chord column and the
 * two measure checks directly on records laid by hand. The place search and the column work on the
 * chord named by the row's current-element entry, so that entry is set before they run.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store/blocks/PageScale.h"
#include "store/edits/NotesAtPoint.h"
#include "tests/store/edits/NoteInputFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class NotesAtPointTest : public NoteInputFixture {
protected:
    std::span<std::uint8_t> Part() const { return CursorRow(data, 0).LevelBytes(kLevelPart); }
};

TEST_F(NotesAtPointTest, ANoteOnAnEmptyPlaceMakesAChordOfOneStem) {
    RecordingHooksScope& hooks = Hooks();
    const int chord = Note(300, 20, kUp | kOwn);
    ASSERT_EQ(chord, 18);
    EXPECT_EQ(Types(), (std::vector<int>{kTypeSbeg, kTypeVrte, kTypeSend}));
    const int snap = SnapDistance();
    EXPECT_EQ(Box(chord), (CShortRect{static_cast<std::int16_t>(300 - snap), 0, static_cast<std::int16_t>(300 + snap),
                                      kHeight}));
    EXPECT_EQ(Field(chord, rec::vrte::kStemCount), 1);

    // The offsets follow from the record sizes: the chord is at 18 and takes 24 bytes, so its stem
    // is at 42, and the note follows the stem's 36 bytes at 78.
    const int stem = chord + 24;
    ASSERT_EQ(StemsOf(chord), std::vector<int>{stem});
    EXPECT_EQ(Field(stem, rec::stem::kDuration), 4);
    EXPECT_EQ(Field(stem, rec::stem::kStemBits), 0x10 | kUp | kOwn);
    EXPECT_EQ(Field(stem, rec::stem::kBeamCounts), 0);
    EXPECT_EQ(Field(stem, rec::hdr::kFlags) & rec::stem::kEditedByNoteEditor, rec::stem::kEditedByNoteEditor);
    EXPECT_EQ(Box(stem), (CShortRect{296, 20, 304, 20}));
    EXPECT_EQ(Field(stem, rec::stem::kVoice), 0);
    EXPECT_EQ(VoiceCount(0), 1);

    const int note = stem + 36;
    // A step is 5 units of y, counted down from 136 at y 0, so y 20 gives 132. The other tests
    // that put notes by y use the same scale.
    EXPECT_EQ(Field(note, rec::note::kStep), 132);
    EXPECT_EQ(Field(note, rec::note::kVelocity), 85);
    EXPECT_EQ(Field(note, rec::note::kVelocity2), 85);
    EXPECT_EQ(Field(note, rec::note::kOptions), 0);
    EXPECT_EQ(Field(note, rec::note::kHead), rec::note::kHeadLeft) << "heads laid out: an up stem's go left";

    EXPECT_EQ(hooks.midi.renderedFrom, std::vector<int>{chord});
    EXPECT_EQ(hooks.layout.chords, std::vector<int>{chord}) << "the new chord laid out through notation";
    EXPECT_EQ(hooks.layout.lyricRows, std::vector<int>{0});
    EXPECT_EQ(Current(), stem);

    hooks.layout.viewEditOption = true;
    const int other = Note(600, 20, kDown);
    EXPECT_EQ(Field(StemsOf(other).front() + 36, rec::note::kOptions), rec::note::kViewOption);
}

// Each case lays its staff, then puts one note; refusals leave the stream as it was.
TEST_F(NotesAtPointTest, PutNoteAtPointOutcomes) {
    struct Case {
        const char* name;
        std::function<void()> lay;
        std::function<int()> put;
        int result;  // -1: a chord offset
        std::function<void(int)> check = nullptr;
    } const cases[] = {
        {"a chord with four stems is full",
         [&] {
             // The four stems hold steps 136, 134, 130 and 128. The fifth note, 132, clashes with
             // none of them, so the stem count alone refuses it, with kChordFull and not kFailed.
             for (int y : {0, 10, 30, 40}) ASSERT_NE(Note(300, y, y < 20 ? kUp : kDown), kFailed);
             ASSERT_EQ(StemsOf(18).size(), 4u);
         },
         [&] { return Note(300, 20, kUp); }, kChordFull},
        {"a grace chord is not joined",
         [&] {
             // The point's x of 292 lies inside both the grace chord, 280 to 300, and the plain
             // chord, 285 to 330; the note is refused and does not fall through to the plain one.
             PutChordRecord(280, 300, 1, kTypeGrcn);
             PutStem(290, 10, 298, 30, kUp, {132});
             PutChordRecord(285, 330);
             PutStem(320, 10, 328, 30, kUp, {132});
         },
         [&] { return Note(292, 20, kUp); }, kFailed},
        {"a rest gets a box around the point and no note", [] {}, [&] { return Note(300, 20, 0, 0); }, -1,
         [&](int chord) {
             const int stem = StemsOf(chord).front();
             EXPECT_EQ(Box(stem), (CShortRect{296, 16, 304, 24}));
             EXPECT_EQ(Field(stem, rec::stem::kStemBits), 0);
             EXPECT_TRUE(OffsetsOf(kTypeNote).empty());
         }},
        {"the same pitch in the same direction", [&] { ASSERT_EQ(Note(300, 20, kUp), 18); },
         [&] { return Note(300, 20, kUp); }, kFailed},
        {"the same pitch in the other direction", [&] { ASSERT_EQ(Note(300, 20, kUp), 18); },
         [&] { return Note(300, 20, kDown); }, -1,
         [&](int chord) {
             EXPECT_EQ(chord, 18);
             EXPECT_EQ(StemSteps(chord), (std::vector<int>{132, 132}));
         }},
        {"a note whose stem bits name no direction, into a chord", [&] { ASSERT_EQ(Note(300, 20, kUp), 18); },
         [&] { return Note(300, 30, kOwn); }, kFailed},
        {"a note whose stem bits name no direction, on its own", [] {}, [&] { return Note(300, 20, kOwn); }, -1},
        {"at the score part's voice limit",
         [&] {
             ASSERT_EQ(Note(300, 20, kUp), 18);
             fld::SetU8(Part(), part::kFlags, 8);
             fld::SetU8(Part(), part::kLimit, 1);
         },
         [&] { return Note(300, 30, kDown); }, kFailed,
         [&](int) {
             // 0x81 is the limit of 1 with the top bit set by the refused call. That mark goes
             // into the score part, which the byte comparison of the staff does not cover. Both
             // fields are put back because later cases use the same part.
             EXPECT_EQ(fld::U8(Part(), part::kLimit), 0x81) << "the caller can tell the user";
             fld::SetU8(Part(), part::kFlags, 0);
             fld::SetU8(Part(), part::kLimit, 0);
         }},
        {"left of the system", [] {}, [&] { return EmfPutNoteAtPoint(data, Pt(-10, 20), 4, 0, kUp, 1, 0, -1, 0); },
         kFailed},
        {"in a measure with a multi-measure rest",
         [&] { PutStem(200, 10, 208, 30, 0, {}, rec::stem::kMultiMeasureRest | 3); },
         [&] { return Note(300, 20, kUp); }, kFailed},
        {"in a measure with a measure-repeat sign",
         [&] { Set(Put(kTypeRepe, 100, 110), rec::repe::kKind, 10); },
         [&] { return Note(300, 20, kUp); }, kFailed},
        {"a measure-repeat sign in the measure before",
         [&] {
             // This is the sign of the case before, but the barline at 200 ends its measure, so x
             // 300 lies in the next one and the note goes in.
             Set(Put(kTypeRepe, 100, 110), rec::repe::kKind, 10);
             PutBarline(200);
         },
         [&] { return Note(300, 20, kUp); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStaff();
        c.lay();
        // A failed ASSERT inside a lambda leaves just that lambda, so a broken setup has to be
        // caught here before the put runs on it.
        if (HasFatalFailure()) return;
        // Taken after lay(), so the comparison below covers the put call alone.
        const std::vector<std::uint8_t> before = Bytes();
        const int result = c.put();
        if (c.result == -1) {
            EXPECT_NE(result, kFailed);
            EXPECT_NE(result, kChordFull);
            EXPECT_EQ(StaffStreamView(Block()).TypeAt(result), kTypeVrte);
        } else {
            EXPECT_EQ(result, c.result);
            EXPECT_EQ(Bytes(), before) << "a refusal changes nothing";
        }
        if (c.check) c.check(result);
    }
}

// Notes with a direction go by step: up at y 20 is 132, below 134, so it goes behind the upper
// stem. A clash counts within one direction: at y 30 an up note may share 130 with the down stem,
// a down note may not. Undirected rests and whole notes go by y against the middles 10 and 30, so
// a rest at y 25 falls between them and gets index 1.
TEST_F(NotesAtPointTest, StemPlaceByDirectionAndPitch) {
    // Stems of the chord: an up stem in the upper half holding 134, a down
    // stem in the lower half holding 130 (middles at y 10 and 30).
    struct Case {
        const char* name;
        int y;
        int bits;
        int noteFlag;
        int place;  // index of the stem it goes in front of; 2 after the last; -1 refused
    } const cases[] = {
        {"up, below the up stem's lowest: in front of the down stem", 20, kUp, 1, 1},
        {"up, above the up stem's lowest: in front of it", 0, kUp, 1, 0},
        {"up on the up stem's pitch", 10, kUp, 1, -1},
        {"up on the down stem's pitch", 30, kUp, 1, 1},
        {"down on the down stem's pitch", 30, kDown, 1, -1},
        {"down on the up stem's pitch", 10, kDown, 1, 1},
        {"down, above the down stem's highest", 25, kDown, 1, 1},
        {"down, below it", 35, kDown, 1, 2},
        {"a rest above the lower middle", 25, 0, 0, 1},
        {"a rest below every middle", 35, 0, 0, 2},
        {"a rest with an up stem goes in front of a down stem", 35, kUp, 0, 1},
        {"a whole note by middles", 5, 0, 1, 0},
        {"a whole note below every middle", 35, 0, 1, 2},
        {"a note whose stem bits name no direction", 20, kOwn, 1, -1},
    };
    const int chord = PutChordRecord(300, 310, 2);
    const int upper = PutStem(300, 0, 310, 20, kUp, {134});
    const int lower = PutStem(300, 20, 310, 40, kDown, {130});
    const int end = Send();
    const std::vector<int> places = {upper, lower, end};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each case, because a successful seek leaves the row standing on the place
        // it found.
        CursorRow(data, 0).SetCurEntry(cursor::kCurElement, chord);
        const int place = EmfSeekStemPlace(data, 0, PackStaffPoint(305, c.y), c.bits, c.noteFlag);
        if (c.place < 0) {
            EXPECT_EQ(place, kFailed);
            continue;
        }
        EXPECT_EQ(place, places[static_cast<std::size_t>(c.place)]);
        EXPECT_EQ(CursorRow(data, 0).CurEntry(cursor::kCurStem), place);
        EXPECT_EQ(Current(), place);
    }
}

// The lone stem leaves two answers: in front of it, or the end record behind it. An up note at y
// 20, step 132, goes in front of an undirected 130, and at y 35, step 129, behind an undirected
// 134. A down note at 132 passes the up stem although that stem's 128 is lower, so here direction
// outranks pitch.
TEST_F(NotesAtPointTest, StemPlaceBesideUndirectedStemsAndRests) {
    struct Case {
        const char* name;
        int stemBits;
        std::vector<int> steps;
        int y;
        int bits;
        bool inFront;
    } const cases[] = {
        {"up in front of an undirected stem below", 0, {130}, 20, kUp, true},
        {"up in front of a rest below", kUp, {}, 20, kUp, true},
        {"up after an undirected stem above", 0, {134}, 35, kUp, false},
        {"down in front of an undirected stem below", kOwn, {130}, 20, kDown, true},
        {"down passes over an up stem", kUp, {128}, 20, kDown, false},
        {"down in front of a down rest below", kDown, {}, 20, kDown, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStaff();
        const int chord = PutChordRecord(300, 310, 1);
        const int stem = PutStem(300, 20, 310, 40, c.stemBits, c.steps);
        CursorRow(data, 0).SetCurEntry(cursor::kCurElement, chord);
        EXPECT_EQ(EmfSeekStemPlace(data, 0, PackStaffPoint(305, c.y), c.bits, 1), c.inFront ? stem : Send());
    }
    ClearStaff();
    const int empty = PutChordRecord(300, 310, 0);
    CursorRow(data, 0).SetCurEntry(cursor::kCurElement, empty);
    EXPECT_EQ(EmfSeekStemPlace(data, 0, PackStaffPoint(305, 20), kUp, 1), empty + 24) << "no stems yet";
}

TEST_F(NotesAtPointTest, PlacementAppendsOrGoesByPitch) {
    ASSERT_EQ(Note(300, 10, kUp), 18);
    ASSERT_EQ(Note(300, 0, kUp), 18) << "higher up: in front";
    EXPECT_EQ(StemSteps(18), (std::vector<int>{136, 134}));
    // Step 135 belongs between 136 and 134 by pitch, yet it lands behind both. The answer stays 18
    // because the three notes share one chord.
    ASSERT_EQ(Note(300, 5, kUp, 1, 0), 18) << "placement 0 appends";
    EXPECT_EQ(StemSteps(18), (std::vector<int>{136, 134, 135}));
    EXPECT_EQ(VoiceCount(0), 3);
}

TEST_F(NotesAtPointTest, AFlaggedStemGetsABeamRecordAndKeepsItsBeamCounts) {
    const int chord = EmfPutNoteAtPoint(data, Pt(300, 20), 5, 1, kUp | kBeamed, 1, 0x11, -1, 0);
    ASSERT_NE(chord, kFailed);
    const int stem = StemsOf(chord).front();
    EXPECT_EQ(Field(stem, rec::stem::kBeamCounts), 0x11);
    EXPECT_EQ(Field(stem, rec::stem::kDots), 1);
    const std::vector<int> beams = OffsetsOf(kTypeBeam);
    // The beam record sits between the stem and its note, so the note is no longer at stem + 36 as
    // it is for a plain stem.
    ASSERT_EQ(beams, std::vector<int>{stem + 36});
    EXPECT_EQ(Box(beams.front()), (CShortRect{296, 20, 354, 20}));
    EXPECT_EQ(Field(beams.front(), rec::beam::kBeamId), 0) << "no join: the caller writes the beam";
    EXPECT_EQ(NotesOf(stem).size(), 1u) << "the note follows the beam record";

    // The same 0x11 is passed in, but with duration 4 and without kBeamed it is stored as 0.
    const int plain = EmfPutNoteAtPoint(data, Pt(600, 20), 4, 0, kUp | kOwn, 1, 0x11, -1, 0);
    EXPECT_EQ(Field(StemsOf(plain).front(), rec::stem::kBeamCounts), 0) << "beam counts of a flagged stem only";
}

// A narrow stem gives the head width: 296 to 304 is 8. Heads on both sides take two such widths,
// so the right edge moves to 304 + 8 = 312. The stem from 290 to 320 is 30 wide and counts half of
// that, so its column ends at 290 + 15 = 305.
TEST_F(NotesAtPointTest, ChordColumnIsTheFirstStemsHeadColumn) {
    struct Case {
        const char* name;
        int left, right;
        int bits;
        std::vector<int> heads;
        int columnRight;
    } const cases[] = {
        {"a narrow stem: one head the stem's width", 296, 304, kUp, {rec::note::kHeadLeft}, 304},
        {"a head right of an up stem widens it", 296, 304, kUp, {rec::note::kHeadLeft, rec::note::kHeadRight}, 312},
        {"a head left of a down stem widens it", 296, 304, kDown, {rec::note::kHeadLeft, rec::note::kHeadRight}, 312},
        {"a wide stem: half its width", 290, 320, kUp, {rec::note::kHeadLeft}, 305},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearStaff();
        const int chord = PutChordRecord(c.left, c.right);
        const int stem = PutStem(c.left, 10, c.right, 30, c.bits, std::vector<int>(c.heads.size(), 132));
        const std::vector<int> notes = NotesOf(stem);
        for (std::size_t i = 0; i < notes.size(); ++i) Set(notes[i], rec::note::kHead, c.heads[i]);
        CursorRow(data, 0).SetCurEntry(cursor::kCurElement, chord);
        // The top and bottom values -7 and 9 are markers: the call must fill in left and right and
        // leave these two alone.
        CShortRect rect{0, -7, 0, 9};
        ASSERT_EQ(EmfChordColumn(data, rect), 1);
        EXPECT_EQ(rect, (CShortRect{static_cast<std::int16_t>(c.left), -7, static_cast<std::int16_t>(c.columnRight), 9}));
    }
    ClearStaff();
    CursorRow(data, 0).SetCurEntry(cursor::kCurElement, PutChordRecord(300, 310, 0));
    CShortRect rect{};
    EXPECT_EQ(EmfChordColumn(data, rect), 0) << "no stem";
}

// Barlines at 200, 400 and 600 split the staff, so the x of a case picks the measure that is
// checked.
TEST_F(NotesAtPointTest, MultiRestAndRepeatSignChecks) {
    PutStem(100, 10, 108, 30, 0, {}, 0x80 | 2);  // a multi-measure rest, no chord record needed
    PutBarline(200);
    PutChordRecord(300, 310);
    PutStem(300, 10, 310, 30, 0, {}, rec::stem::kMultiMeasureRest | 4);
    PutBarline(400);
    Set(Put(kTypeRepe, 500, 510), rec::repe::kKind, 10);
    PutBarline(600);
    // Kind 3 beside the kind 10 above shows that the record type alone does not make a
    // measure-repeat sign.
    Set(Put(kTypeRepe, 700, 710), rec::repe::kKind, 3);
    struct Case {
        int x;
        // True means that nothing stands in the way. Beyond the end record the two checks differ:
        // this one answers false, the repeat check true.
        bool noMultiRest;
        bool noRepeat;
    } const cases[] = {
        {150, false, true},  // the rest before the barline at x
        {250, false, true},  // the chord at x holds a multi-measure rest
        {450, true, false},  // the sign is right of x, in the same measure
        {550, true, false},
        {650, true, true},   // a repeat sign of another kind
        {kSend + 100, false, true},  // no record at x
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(EmfCheckNoMultiRestAt(data, Pt(c.x, 20)), c.noMultiRest);
        EXPECT_EQ(EmfCheckNoRepeatBar(data, Pt(c.x, 20)), c.noRepeat);
    }
}

}  // namespace
}  // namespace lyr::test
