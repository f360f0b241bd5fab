// Ornaments as they sound: trills under a trill line (their count by the
// note's length and the trill's rate, their auxiliary note a step above or
// below with the key and the measure's accidentals), mordents, turns and
// tremolos on a stem, only its first note ornamented, and none at all in
// plain rendering.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>

#include "midi/playback/render/OrnamentStep.h"
#include "store/edits/KeySignatures.h"
#include "store/edits/MarksAtPoint.h"
#include "store/edits/NotesAtPoint.h"
#include "tests/midi/playback/render/EmissionFixture.h"

namespace lyr::test {
namespace {

// Builds a short measure from notes, trill lines and stem bytes, emits it and compares what sounds
// as key, start tick and end tick. Notes and their ornaments have to be in place before
// EmitMeasure, which adds the closing barline itself and then runs the emission. A quarter is 96
// ticks, and most cases ornament G4, key 67. The trill count is also tested directly, without a
// score, since the emitted trills divide their note's time by it.
constexpr int kThirtySecond = 7;
// Staff steps in the treble clef.
constexpr int kG4 = 130;
constexpr int kA4 = 131;
constexpr int kB4 = 132;
constexpr int kC5 = 133;

class OrnamentsFixture : public EmissionFixture {
protected:
    // The trill line over the chord at x, of the accidental kind (2 sharp,
    // 4 flat, 6 natural) and rate.
    void TrillOver(int fromX, int toX, int kind = 0, int rate = 0) {
        const int trill = Mark(kTypeTril, fromX, toX, kind);
        // The rate is written straight into byte 19 of the record just made. The default 0 leaves
        // the count to the note's length, and 64 + 3 asks for three notes.
        Bytes(trill)[19] = static_cast<std::uint8_t>(rate);
    }
    // The measure so far (closed by a barline at 900), emitted.
    void EmitMeasure(const ScoreMidiContext& ctx) {
        Barline(900);
        auto work = Timed(Find(tag::kSbeg), ctx);
        // A failed ASSERT leaves only this helper, so the calling test still goes on to compare
        // its notes.
        ASSERT_EQ(Emit(*work, ctx), 1);
    }
    void EmitMeasure() { EmitMeasure(Context()); }
    ScoreMidiContext With(bool trillsUp, bool plain) const {
        ScoreMidiContext ctx = Context();
        ctx.trillsUp = trillsUp;
        ctx.plain = plain;
        return ctx;
    }
    // `count` notes of `length` ticks from `start`, alternating `main` and `other`.
    static std::vector<Sounding> Alternating(int main, int other, int count, std::int32_t length,
                                             std::int32_t start = 0) {
        std::vector<Sounding> notes;
        // Each note ends on the tick where the next begins: two notes of 24 ticks from 96, with
        // keys 67 and 65, give {67, 96, 120} and {65, 120, 144}.
        for (int i = 0; i < count; ++i)
            notes.push_back({i % 2 ? other : main, start + i * length, start + (i + 1) * length});
        return notes;
    }
};

// ---- Trill counts by length ----

struct TrillLength {
    int code;
    int count;
    // Times the count, this is the note's whole length: 8 * 24 = 192 for a half.
    std::int32_t each;
};

class TrillLengthTest : public OrnamentsFixture, public ::testing::WithParamInterface<TrillLength> {};

TEST_P(TrillLengthTest, ATrillAtRateZeroPlaysByItsNotesLength) {
    const TrillLength& c = GetParam();
    Note(100, kG4, c.code);
    TrillOver(80, 150);
    EmitMeasure();
    // Trills go down by default: G4 with F4.
    EXPECT_EQ(Notes(), Alternating(67, 65, c.count, c.each));
}

INSTANTIATE_TEST_SUITE_P(Lengths, TrillLengthTest,
                         ::testing::Values(TrillLength{MeasureFixture::kWhole, 12, 32},
                                           TrillLength{MeasureFixture::kHalf, 8, 24},
                                           TrillLength{MeasureFixture::kQuarter, 4, 24},
                                           TrillLength{kThirtySecond, 2, 6}));

TEST(TrillCountTest, TheRateByteCountsItsNotes) {
    struct Case {
        std::int32_t ticks;
        int rate;
        int count;
    };
    const Case cases[] = {
        {384, 0, 12}, {192, 63, 8}, {48, 0, 4}, {24, 0, 4}, {6, 0, 2}, {1, 0, 1}, {768, 0, 1},
        // 64..127: the low six bits, at least one.
        {96, 64 + 5, 5}, {384, 64, 1},
        // 128..191: the low six bits per half note, scaled by the length.
        {384, 128 + 3, 12}, {192, 128 + 3, 6}, {96, 128 + 8, 8}, {48, 128 + 8, 4}, {12, 128 + 8, 1},
        {6, 128 + 8, 1}, {768, 128 + 8, 8},
        // 192..255: one note.
        {384, 200, 1},
    };
    // At rate 128 + 3 a note of 384 ticks gets 3 * 384 / 96 = 12 notes and one of 192 gets 6. Six
    // ticks at 128 + 8 come to half a note, which is raised to one. The 768-tick cases are not
    // scaled: they give the plain 8 here and a single note at rate 0.
    for (const Case& c : cases)
        EXPECT_EQ(ScoreMidi_TrillCount(c.ticks, c.rate), c.count) << c.ticks << " ticks at rate " << c.rate;
}

// ---- The trill's auxiliary note ----

struct TrillKey {
    const char* name;
    int keySignature;  // sharps > 0, flats < 0
    int earlierStep;   // a quarter before the trilled one, 0: none
    int earlierAccidental;
    bool trillsUp;
    int kind;  // of the trill line
    int step;  // the trilled quarter's
    int main;
    int auxiliary;
};

class TrillKeyTest : public OrnamentsFixture, public ::testing::WithParamInterface<TrillKey> {};

TEST_P(TrillKeyTest, ATrillAlternatesWithTheStepBelowOrAbove) {
    const TrillKey& c = GetParam();
    if (c.keySignature) {
        ASSERT_GT(EmfInsertKeySignature(data, 70, c.keySignature < 0 ? rec::kysg::kFlats : rec::kysg::kSharps,
                                        std::abs(c.keySignature)),
                  0);
    }
    if (c.earlierStep) {
        Note(100, c.earlierStep);
        // Set while this is the only note in the score, so Find can reach no other.
        SetField(Record(Find(tag::kNote)), rec::note::kAccidental, c.earlierAccidental);
    }
    Note(200, c.step);
    // The line begins right of the earlier note at 100, which therefore stays plain.
    TrillOver(180, 250, c.kind);
    EmitMeasure(With(c.trillsUp, false));

    std::vector<Sounding> notes = Notes();
    // The earlier quarter sounds first, from 0 to 96; without it the list holds the trill alone,
    // starting at 96.
    if (c.earlierStep) notes.erase(notes.begin());
    EXPECT_EQ(notes, Alternating(c.main, c.auxiliary, 4, 24, c.earlierStep ? 96 : 0));
}

// The auxiliary is the neighbouring step, altered by the key signature, then by an accidental
// earlier in the measure, then by the line's own kind. Below C5 lies B4, 71: one flat makes it 70,
// and a natural written before restores 71. In G major the F below G4 would be 66, but the line's
// natural gives 65.
INSTANTIATE_TEST_SUITE_P(
    Keys, TrillKeyTest,
    ::testing::Values(TrillKey{"DownTakesTheKeySignature", -1, 0, 0, false, 0, kC5, 72, 70},
                      TrillKey{"DownTakesTheMeasuresNatural", -1, kB4, rec::note::kNatural, false, 0, kC5, 72, 71},
                      TrillKey{"DownTakesTheMeasuresSharp", 0, kB4 - 1, rec::note::kSharp, false, 0, kB4, 71, 70},
                      TrillKey{"UpTakesTheKeySignature", -1, 0, 0, true, 0, kA4, 69, 70},
                      TrillKey{"UpWithTheLinesSharp", 0, 0, 0, true, 2, kA4, 69, 72},
                      TrillKey{"DownWithTheLinesFlat", 0, 0, 0, false, 4, kG4, 67, 64},
                      TrillKey{"DownWithTheLinesNatural", 1, 0, 0, false, 6, kG4, 67, 65}),
    [](const ::testing::TestParamInfo<TrillKey>& info) { return std::string(info.param.name); });

TEST_F(OrnamentsFixture, EveryChordUnderATrillLineIsTrilledOnItsOwn) {
    Note(100, kG4);
    Note(200, kA4, kHalf);
    Note(400, kG4);
    TrillOver(80, 300, 0, 64 + 3);  // three notes each
    EmitMeasure();
    // Three notes share each length: 96 / 3 = 32 for the quarter and 192 / 3 = 64 for the half,
    // which starts at 96. The quarter at x 400 lies past the line's end at 300 and sounds whole
    // from 288.
    std::vector<Sounding> expected = Alternating(67, 65, 3, 32);
    for (const Sounding& note : Alternating(69, 67, 3, 64, 96)) expected.push_back(note);
    expected.push_back({67, 288, 384});
    EXPECT_EQ(Notes(), expected);
}

// ---- Ornaments of a stem ----

struct StemOrnamentCase {
    const char* name;
    RecordField byte;
    int value;
    int code;
    std::vector<MeasureFixture::Sounding> notes;
};

class StemOrnamentTest : public OrnamentsFixture, public ::testing::WithParamInterface<StemOrnamentCase> {};

TEST_P(StemOrnamentTest, TheOrnamentPlaysItsNotesInTheChordsTime) {
    const StemOrnamentCase& c = GetParam();
    Note(100, kG4, c.code);
    SetField(Record(StemRecord(0)), c.byte, c.value);
    EmitMeasure();
    EXPECT_EQ(Notes(), c.notes);
}

TEST_P(StemOrnamentTest, PlainRenderingPlaysOnlyTheMainNote) {
    const StemOrnamentCase& c = GetParam();
    Note(100, kG4, c.code);
    SetField(Record(StemRecord(0)), c.byte, c.value);
    EmitMeasure(With(false, true));
    // The table uses only halves and quarters, so a case with another length needs its ticks added
    // here.
    const std::int32_t length = c.code == kHalf ? 192 : 96;
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{67, 0, length}}));
}

// The turn divides 96 by five: starts are rounded from 19.2, 38.4, 57.6 and 76.8, while each note
// lasts 19 ticks, which leaves a gap between 57 and 58. Tremolo notes sound for three quarters of
// their spacing, 18 of 24 ticks with one stroke and 9 of 12 with two. A mordent takes 12 ticks
// each for the main note and its neighbour, and the main note keeps the rest.
INSTANTIATE_TEST_SUITE_P(
    Stems, StemOrnamentTest,
    ::testing::Values(
        // G4 with F4 below and A4 above; a quarter is 96 ticks.
        StemOrnamentCase{"MordentGoesBelow", rec::stem::kMordent, rec::stem::kOrnament, MeasureFixture::kQuarter,
                         {{67, 0, 12}, {65, 12, 24}, {67, 24, 96}}},
        StemOrnamentCase{"InvertedMordentGoesAbove", rec::stem::kInvertedMordent, rec::stem::kOrnamentBelow,
                         MeasureFixture::kQuarter, {{67, 0, 12}, {69, 12, 24}, {67, 24, 96}}},
        StemOrnamentCase{"TurnPlaysFiveNotes", rec::stem::kTurn, rec::stem::kOrnament, MeasureFixture::kQuarter,
                         {{67, 0, 19}, {65, 19, 38}, {67, 38, 57}, {69, 58, 77}, {67, 77, 96}}},
        StemOrnamentCase{"TremoloOfOneStrokeOnAHalf", rec::stem::kTremolo, 1, MeasureFixture::kHalf,
                         {{67, 0, 18}, {67, 24, 42}, {67, 48, 66}, {67, 72, 90}, {67, 96, 114}, {67, 120, 138},
                          {67, 144, 162}, {67, 168, 186}}},
        StemOrnamentCase{"TremoloOfTwoStrokesOnAQuarter", rec::stem::kTremolo, 2, MeasureFixture::kQuarter,
                         {{67, 0, 9}, {67, 12, 21}, {67, 24, 33}, {67, 36, 45}, {67, 48, 57}, {67, 60, 69},
                          {67, 72, 81}, {67, 84, 93}}},
        StemOrnamentCase{"AByteUnder64IsNone", rec::stem::kMordent, 0x3F, MeasureFixture::kQuarter,
                         {{67, 0, 96}}}),
    [](const ::testing::TestParamInfo<StemOrnamentCase>& info) { return std::string(info.param.name); });

TEST_F(OrnamentsFixture, OnlyTheFirstNoteOfAStemIsOrnamented) {
    Note(100, 128);
    EmfAddNoteAtPoint(data, Pt(100, kG4), 0);
    EmfAddNoteAtPoint(data, Pt(100, kB4), 0);
    ASSERT_EQ(All(tag::kNote).size(), 3u);
    SetField(Record(StemRecord(0)), rec::stem::kMordent, rec::stem::kOrnament);
    EmitMeasure();

    const std::map<int, int> keyOfStep = {{128, 64}, {kG4, 67}, {kB4, 71}};
    // Which of the three notes comes first in the stream is read from the record, not assumed from
    // the order of insertion.
    const int first = keyOfStep.at(Field(NoteRecord(0), rec::note::kStep));
    std::map<int, std::vector<Sounding>> byKey;
    for (const Sounding& note : Notes()) byKey[note.key].push_back(note);
    for (const auto& [step, key] : keyOfStep) {
        // The mordent's neighbour is 62, 65 or 69, depending on the main note, and none of these
        // is a chord key. Grouping by key therefore leaves just the main note's two parts here, 0
        // to 12 and 24 to 96.
        if (key == first) {
            ASSERT_EQ(byKey[key].size(), 2u) << "the main note twice around the one below";
            EXPECT_EQ(byKey[key].back(), (Sounding{key, 24, 96}));
        } else {
            EXPECT_EQ(byKey[key], (std::vector<Sounding>{{key, 0, 96}})) << "step " << step;
        }
    }
}

}  // namespace
}  // namespace lyr::test
