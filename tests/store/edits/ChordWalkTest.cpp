/*
 * Checks the walk over a chord's records: from the chord to its stems, from a stem to its notes
 * and to its beam. The functions pass their state through the row's walk fields, so a chord must
 * be the current element before its stems are asked for, and a stem must be current before its
 * notes are. An argument of 0 asks for the first one and kSeekNext for the one after. Many tests
 * therefore compare the row's fields as well as the returned offset, above all after a failure.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "tests/store/edits/ChordStreamFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class ChordWalkTest : public ChordStreamFixture {};

// ---- Chord groups: their length, the stems the walk visits, the stem slot ----

struct ChordShape {
    const char* name;
    // An initializer_list does not own its elements. They live here as long as the array that is
    // initialised with them, so a shape should not be built elsewhere and passed on.
    std::initializer_list<std::pair<int, int>> records;  // after the chord: type and stem note count
    int length;                                          // of the whole chord group
    std::vector<int> stems;                              // stem offsets from the chord
};

TEST_F(ChordWalkTest, GroupLengthStemWalkAndStemSlotAgree) {
    // The lengths are sums of record sizes: chord, arpeggio and beam 24, stem 36, note 18, beam
    // member 12, tuplet member 16, tie 42. In the tuplet case the first stem follows chord and
    // arpeggio at 24 + 24 = 48, and the second comes at 48 + 36 + 16 = 100.
    const ChordShape shapes[] = {
        {"one stem, one note", {{kTypeStem, 1}, {kTypeNote, 0}}, 24 + 36 + 18, {24}},
        {"arpeggio before the first stem",
         {{kTypeArpg, 0}, {kTypeStem, 2}, {kTypeNote, 0}, {kTypeNote, 0}},
         24 + 24 + 36 + 18 + 18,
         {48}},
        {"rest", {{kTypeStem, 0}}, 24 + 36, {24}},
        {"rest with a beam member", {{kTypeStem, 0}, {kTypeBeaMember, 0}}, 24 + 36 + 12, {24}},
        {"rest, then a stem with a note", {{kTypeStem, 0}, {kTypeStem, 1}, {kTypeNote, 0}}, 24 + 36 + 36 + 18,
         {24, 60}},
        {"arpeggio, rest in a tuplet, beamed stem with a tied note",
         {{kTypeArpg, 0}, {kTypeStem, 0}, {kTypeTupMember, 0}, {kTypeStem, 1}, {kTypeBeam, 0}, {kTypeNote, 0},
          {kTypeTieb, 0}},
         24 + 24 + 36 + 16 + 36 + 24 + 18 + 42,
         {48, 100}},
        {"arpeggio before a rest", {{kTypeArpg, 0}, {kTypeStem, 0}}, 24 + 24 + 36, {48}},
    };
    for (const ChordShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const int chord = AddChord(300, 340, static_cast<int>(shape.stems.size()));
        Lay(shape.records);
        Append(kTypeDyns, 400, 420);  // the next element: never part of the chord

        // The span is cut to the bytes in use, so the length is never measured into the unused
        // rest of the stream.
        EXPECT_EQ(EmfChordGroupLength(Stream().first(static_cast<std::size_t>(Used())), chord), shape.length);

        OnChord(chord);
        std::vector<int> visited;
        for (int stem = EmfChordStem(data, 0, 0); stem != kChordWalkFailed; stem = EmfChordStem(data, 0, kSeekNext)) {
            visited.push_back(stem - chord);
        }
        EXPECT_EQ(visited, shape.stems);
        EXPECT_EQ(Entry(cursor::kCurStem), chord + shape.length) << "a failed next step leaves the append place";

        OnChord(chord);
        // The slot for a further stem is the end of the group, the same place where the failed
        // walk above stopped.
        EXPECT_EQ(EmfSeekStemSlot(data, 0), chord + shape.length);
        EXPECT_EQ(Entry(cursor::kCurRecord), chord + shape.length);
    }
}

// ---- The stem walk ----

TEST_F(ChordWalkTest, FirstStemPassesOverTheArpeggioAndResetsTheNote) {
    const int chord = AddChord(300, 340, 2);
    const int arpeggio = Append(kTypeArpg, 290, 300);
    const int first = AddStem(1);
    AddNote(130);
    const int second = AddStem(1);
    AddNote(128);
    OnChord(chord);
    SetEntry(cursor::kCurNote, 99);

    EXPECT_EQ(EmfChordStem(data, 0, 0), first);
    // The previous record is the arpeggio, which shows that the walk went over it rather than
    // straight to the stem. After the next step below, the previous and the current record are
    // both the second stem.
    EXPECT_EQ(WalkFields(), (std::vector<int>{chord, first, 0, arpeggio, first}));
    // The record position counts from the start of the staff, so the stream's own start is added
    // to the offset.
    EXPECT_EQ(Entry(cursor::kRecordPos), static_cast<int>(staff::kStream) + first);

    SetEntry(cursor::kCurNote, 99);
    EXPECT_EQ(EmfChordStem(data, 0, kSeekNext), second);
    EXPECT_EQ(WalkFields(), (std::vector<int>{chord, second, 0, second, second}));
}

TEST_F(ChordWalkTest, StemWalkFailures) {
    const int lone = AddChord(100, 120, 0);  // just made: no stem yet
    const int chord = AddChord(300, 340, 1);
    const int stem = AddStem(1);
    const int note = AddNote(130);

    // A chord without stems does not take the next chord's stem.
    OnChord(lone);
    EXPECT_EQ(EmfChordStem(data, 0, 0), kChordWalkFailed);
    EXPECT_EQ(Entry(cursor::kCurStem), lone);
    // With a stem count of 0 the slot comes right after the 24 bytes of the chord record, so a new
    // chord can take its first stem.
    EXPECT_EQ(EmfSeekStemSlot(data, 0), lone + 24);
    EXPECT_EQ(Entry(cursor::kCurStem), lone + 24);

    // The current element must be a chord.
    OnChord(stem);
    EXPECT_EQ(EmfChordStem(data, 0, 0), kChordWalkFailed);
    EXPECT_EQ(EmfSeekStemSlot(data, 0), kChordWalkFailed);

    // The next step needs the stem offset on a stem; it is left as it was.
    OnChord(chord);
    SetEntry(cursor::kCurStem, note);
    EXPECT_EQ(EmfChordStem(data, 0, kSeekNext), kChordWalkFailed);
    EXPECT_EQ(Entry(cursor::kCurStem), note);

    // A chord whose stem count says stems but that has none.
    const int empty = AddChord(500, 520, 1);
    OnChord(empty);
    EXPECT_EQ(EmfSeekStemSlot(data, 0), kChordWalkFailed);

    // Below staff depth nothing is walked.
    EmfReleaseStaff(data, 0);
    EXPECT_EQ(EmfChordStem(data, 0, 0), kChordWalkFailed);
    EXPECT_EQ(EmfSeekStemSlot(data, 0), kChordWalkFailed);
}

// ---- The note walk ----

TEST_F(ChordWalkTest, NoteWalkPassesOverTiesAndEndsAtTheAppendPlace) {
    // The beam before the first note and the ties after each one are there to be passed over, and
    // the second stem shows where the walk has to end.
    const int chord = AddChord(300, 340, 2);
    const int stem = AddStem(2);
    const int beam = Append(kTypeBeam, 300, 340);
    const int high = AddNote(136);
    Append(kTypeTieb, 300, 400);
    Append(kTypeTieEnd, 200, 300);
    const int low = AddNote(130);
    const int lowTie = Append(kTypeTieb, 300, 400);
    const int next = AddStem(1);
    AddNote(120);
    OnChord(chord);
    ASSERT_EQ(EmfChordStem(data, 0, 0), stem);

    EXPECT_EQ(EmfStemNote(data, 0, 0), high);
    // The beam is the previous record, as it stands just before the first note. After a next step
    // the previous record is the note itself.
    EXPECT_EQ(WalkFields(), (std::vector<int>{chord, stem, high, beam, high}));
    EXPECT_EQ(EmfStemNote(data, 0, kSeekNext), low);
    EXPECT_EQ(WalkFields(), (std::vector<int>{chord, stem, low, low, low}));
    EXPECT_EQ(EmfStemNote(data, 0, kSeekNext), kChordWalkFailed);
    EXPECT_EQ(Entry(cursor::kCurNote), lowTie + 42) << "just past the last note's tie";
    // The append place is also where the next stem begins, so a note inserted there still belongs
    // to this stem.
    EXPECT_EQ(Entry(cursor::kCurNote), next);
    EXPECT_EQ(EmfStemNote(data, 0, kSeekNext), kChordWalkFailed) << "the note offset no longer names a note";
}

TEST_F(ChordWalkTest, NoteWalkFailures) {
    const int chord = AddChord(300, 340, 3);
    const int rest = AddStem(0);
    const int missing = AddStem(1);  // counts a note it does not have
    const int stem = AddStem(1);
    AddNote(130);
    OnChord(chord);

    SetEntry(cursor::kCurStem, rest);
    // 77 stands in for a stale note, so the 0 below proves that even a failing call clears it.
    SetEntry(cursor::kCurNote, 77);
    EXPECT_EQ(EmfStemNote(data, 0, 0), kChordWalkFailed);
    EXPECT_EQ(Entry(cursor::kCurNote), 0) << "a rest fails at once";

    SetEntry(cursor::kCurStem, missing);
    EXPECT_EQ(EmfStemNote(data, 0, 0), kChordWalkFailed) << "the next stem's note is not taken";

    SetEntry(cursor::kCurStem, chord);
    EXPECT_EQ(EmfStemNote(data, 0, 0), kChordWalkFailed) << "the stem offset must name a stem";

    SetEntry(cursor::kCurStem, stem);
    // The stem entry is valid this time, so only the element, now a stem instead of a chord, can
    // cause the failure.
    OnChord(stem);
    EXPECT_EQ(EmfStemNote(data, 0, 0), kChordWalkFailed) << "the element must be a chord";
}

// ---- The beam of a stem ----

TEST_F(ChordWalkTest, StemBeamLooksAtTheStemsAttachmentsOnly) {
    // Beams, tuplets and ties may stand between a stem and its notes, so the search goes on over
    // tuplets and ties until it meets a beam or a beam member. A note, an arpeggio or another stem
    // ends it, even with a beam right behind.
    struct Case {
        const char* name;
        std::initializer_list<std::pair<int, int>> after;  // records after the stem
        int found;                                         // index in `after`, -1 none
    } const cases[] = {
        {"beam right after the stem", {{kTypeBeam, 0}, {kTypeNote, 0}}, 0},
        {"member after a tuplet", {{kTypeTupl, 0}, {kTypeTupMember, 0}, {kTypeBeaMember, 0}}, 2},
        {"beam after a tie", {{kTypeTieb, 0}, {kTypeTieEnd, 0}, {kTypeBeam, 0}}, 2},
        {"notes end the search", {{kTypeNote, 0}, {kTypeBeam, 0}}, -1},
        {"another record ends the search", {{kTypeArpg, 0}, {kTypeBeam, 0}}, -1},
        {"the next stem ends the search", {{kTypeStem, 0}, {kTypeBeam, 0}}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int chord = AddChord(300, 340);
        const int stem = AddStem(0);
        const std::vector<int> offsets = Lay(c.after);
        OnChord(chord);
        SetEntry(cursor::kCurStem, stem);
        // Looking for the beam is a pure query: the row must be the same afterwards, whether one
        // was found or not.
        const std::vector<int> before = WalkFields();
        EXPECT_EQ(EmfStemBeam(data, 0), c.found < 0 ? kChordWalkFailed : offsets[static_cast<std::size_t>(c.found)]);
        EXPECT_EQ(WalkFields(), before);
    }
    // The last stem of the stream: the search stops at the last record.
    const int chord = AddChord(500, 540);
    const int stem = AddStem(0);
    OnChord(chord);
    SetEntry(cursor::kCurStem, stem);
    EXPECT_EQ(EmfStemBeam(data, 0), kChordWalkFailed);
    // Here the stem entry names a chord record, which must be refused as well.
    SetEntry(cursor::kCurStem, chord);
    EXPECT_EQ(EmfStemBeam(data, 0), kChordWalkFailed);
}

}  // namespace
}  // namespace lyr::test
