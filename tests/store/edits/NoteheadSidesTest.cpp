/*
 * Checks how the heads of one stem's notes are put left or right and how the dots of neighbouring
 * notes are moved apart. Stem() builds a chord in the staff stream and points row 0 at it,
 * EmfLayoutNoteheads() works on that stem, and the helpers read the result back from the notes.
 * One head field holds the side, the staff-above offset and the dot position together, so the
 * helpers mask out the part they need.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "store/edits/NoteheadSides.h"
#include "tests/store/edits/ChordStreamFixture.h"

namespace lyr::test {
namespace {

using namespace layout;


class NoteheadSidesTest : public ChordStreamFixture {
protected:
    // A chord of one stem with the notes (step, placement) in stream order;
    // the row stands on the stem. The notes' offsets.
    std::vector<int> Stem(int bits, int dots, const std::vector<std::pair<int, int>>& notes) {
        const int chord = AddChord(300, 310);
        m_stem = AddStem(300, 0, 310, 40, bits, static_cast<int>(notes.size()));
        SetField(Record(m_stem), rec::stem::kDots, dots);
        std::vector<int> offsets;
        for (auto [step, placement] : notes) offsets.push_back(AddNote(step, placement));
        OnChord(chord);
        // The layout takes its stem from this entry; it answers 0 when the entry names a rest or a
        // chord record.
        SetEntry(cursor::kCurStem, m_stem);
        return offsets;
    }
    int Head(int note) const { return GetField(Record(note), rec::note::kHead); }
    // 'L' or 'R' per note, '?' for anything else.
    std::string Sides(const std::vector<int>& notes) const {
        std::string sides;
        for (int note : notes) {
            // The side bits are compared together, so a head with no side set gives '?' and a
            // skipped note shows up in the string.
            const int side = Head(note) & 0xC0;
            sides += side == rec::note::kHeadLeft ? 'L' : side == rec::note::kHeadRight ? 'R' : '?';
        }
        return sides;
    }
    std::vector<int> Dots(const std::vector<int>& notes) const {
        std::vector<int> dots;
        for (int note : notes) dots.push_back(Head(note) & rec::note::kDotPositionMask);
        return dots;
    }

    int m_stem = -1;
};

// With 132, 131, 130 on a down stem, 132 starts right, 131 is one step away and goes left, and 130
// is still compared with 132, two steps off, so it goes right. Up and undirected stems start with
// the last note in the stream: 10, 11 on an up stem gives 11 left and 10 right.
TEST_F(NoteheadSidesTest, AdjacentHeadsAlternateSidesFromTheStemEnd) {
    struct Case {
        const char* name;
        int bits;
        std::vector<std::pair<int, int>> notes;  // stream order
        const char* sides;
    } const cases[] = {
        {"down: walked from the top, first right", kDown, {{10, 0}, {11, 0}, {13, 0}}, "RLR"},
        {"up: walked from the bottom, first left", kUp, {{10, 0}, {11, 0}}, "RL"},
        {"up: a lone note stays left", kUp, {{130, 0}}, "L"},
        {"undirected: from the bottom, first right", 0, {{131, 0}, {130, 0}}, "LR"},
        {"both bits count as down", kUp | kDown, {{131, 0}, {130, 0}}, "RL"},
        {"a run of three: the reference stays on the first", kDown, {{132, 0}, {131, 0}, {130, 0}}, "RLR"},
        {"a note on the staff above compares 64 higher", kDown, {{136, 0}, {71, kHeadAbove}}, "RL"},
        {"a step 64 apart without the offset is not adjacent", kDown, {{136, 0}, {71, 0}}, "RR"},
        {"the highest steps are not adjacent to 'no reference'", kDown, {{255, 0}, {254, 0}}, "RL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> notes = Stem(c.bits, 0, c.notes);
        ASSERT_EQ(EmfLayoutNoteheads(data, 0), 1);
        EXPECT_EQ(Sides(notes), c.sides);
    }
}

TEST_F(NoteheadSidesTest, SidePassKeepsTheStepOffsetAndClearsTheDotOffset) {
    // 71 with the offset compares as 135, next to 136. Both heads get a leftover dot position, 6
    // and 9, and the first also the wrong side, so the rewrite is visible.
    const std::vector<int> notes = Stem(kDown, 0, {{136, 0}, {71, kHeadAbove | rec::note::kHeadLeft | 6}});
    SetField(Record(notes[0]), rec::note::kHead, rec::note::kHeadLeft | 9);
    ASSERT_EQ(EmfLayoutNoteheads(data, 0), 1);
    EXPECT_EQ(Head(notes[0]), rec::note::kHeadRight);
    EXPECT_EQ(Head(notes[1]), kHeadAbove | rec::note::kHeadLeft) << "no dots: every dot offset 0";
}

// In these cases an odd step lies on a line and an even one in a space, and the first step of a
// run picks the pattern. Offsets are changes to the default 6: 133, 132, 131 gets +1, -1, 0 and
// ends as 7, 5, 6.
TEST_F(NoteheadSidesTest, DotsOfAdjacentNotesMoveApart) {
    struct Case {
        const char* name;
        int bits;
        std::vector<int> steps;  // stream order
        std::vector<int> dots;
    } const cases[] = {
        {"lone notes keep 6", kUp, {140, 135, 130}, {6, 6, 6}},
        {"pair from a line: the second 4 lower", kUp, {131, 130}, {6, 2}},
        {"pair from a space: unchanged", kDown, {130, 129}, {6, 6}},
        {"pair from a line without a direction", 0, {131, 130}, {6, 2}},
        {"three from a line: all but the last alternate", kDown, {133, 132, 131}, {7, 5, 6}},
        {"three from a space, up: all but the first alternate", kUp, {132, 131, 130}, {6, 7, 5}},
        {"three from a space, down: -3 -1, the last -4", kDown, {132, 131, 130}, {3, 5, 2}},
        {"three from a space without a direction: unchanged", 0, {132, 131, 130}, {6, 6, 6}},
        {"four from a line: all alternate", kUp, {133, 132, 131, 130}, {7, 5, 7, 5}},
        {"four from a space, up: the middle two alternate", kUp, {134, 133, 132, 131}, {6, 7, 5, 6}},
        {"four from a space, down: all -3 -1", kDown, {134, 133, 132, 131}, {3, 5, 3, 5}},
        {"two runs are adjusted each", kDown, {140, 139, 131, 130}, {6, 6, 6, 2}},
        {"a run that ends before a lone note", kUp, {131, 130, 120}, {6, 2, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> notes;
        for (int step : c.steps) notes.push_back({step, 0});
        const std::vector<int> offsets = Stem(c.bits, 1, notes);
        ASSERT_EQ(EmfLayoutNoteheads(data, 0), 1);
        EXPECT_EQ(Dots(offsets), c.dots);
    }
}

TEST_F(NoteheadSidesTest, NothingToLayOutAnswersZero) {
    const int chord = AddChord(300, 310);
    const int rest = AddStem(0);
    OnChord(chord);
    SetEntry(cursor::kCurStem, rest);
    EXPECT_EQ(EmfLayoutNoteheads(data, 0), 0) << "a rest";
    SetEntry(cursor::kCurStem, chord);
    EXPECT_EQ(EmfLayoutNoteheads(data, 0), 0) << "not a stem";
    // Releasing the staff has to come last, because the two cases above need the row to stand on
    // one.
    EmfReleaseStaff(data, 0);
    EXPECT_EQ(EmfLayoutNoteheads(data, 0), 0) << "no staff";
}

TEST_F(NoteheadSidesTest, DotClusterOutsideTheListIsIgnored) {
    const std::vector<int> notes = Stem(kUp, 1, {{131, 0}, {130, 0}});
    std::vector<std::span<std::uint8_t>> records;
    for (int note : notes) {
        SetField(Record(note), rec::note::kHead, 6);
        records.push_back(Record(note));
    }
    // These three calls must leave both dots at 6. The accepted call, 2 and 1, comes last on the
    // same records and lowers the second dot from 6 to 2, which shows that the records could be
    // adjusted.
    EmfAdjustDotCluster(Record(m_stem), records, 3, 1);
    EmfAdjustDotCluster(Record(m_stem), records, 1, 1);
    EmfAdjustDotCluster(Record(m_stem), records, 2, 0);
    EXPECT_EQ(Dots(notes), (std::vector<int>{6, 6}));
    EmfAdjustDotCluster(Record(m_stem), records, 2, 1);
    EXPECT_EQ(Dots(notes), (std::vector<int>{6, 2}));
}

}  // namespace
}  // namespace lyr::test
