// Hairpins, a triplet bracket and two endings on an engraved page
// (hairpins_tuplets_endings.ly), through the page driver with the Triplets
// and Endings options: what the curve writer hands notation editing,
// counted against what LilyPond engraved. Notation editing is a double that
// accepts every call, so this measures recognition; it does not tune.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "model/score/DocumentSettings.h"
#include "model/score/EditScore.h"
#include "platform/core/HookSlot.h"
#include "recognition/localizer/CurveCandidates.h"
#include "recognition/localizer/RecognitionHooks.h"
#include "recognition/localizer/RecognitionOptions.h"
#include "tests/recognition/localizer/LevelledCopyBand.h"
#include "tests/recognition/support/PageVariants.h"
#include "tests/recognition/support/RecognitionHarness.h"

namespace lyr::test {
namespace {

class CountingEditing : public RecognitionHooks {
public:
    std::uint32_t SetToolBits(std::uint32_t mask, std::uint32_t bits) override {
        state = bits | (state & ~mask);
        return state;
    }
    int InsertHairpin(CEMFScore&, int tool, const RECT&) override {
        ++(tool == tool::kCrescendo ? crescendos : decrescendos);
        return 1;
    }
    int TupletToolClick(CEMFScore&, int, const RECT& rect) override {
        ++triplets;
        tripletRects.push_back(rect);
        below += rect.top > rect.bottom ? 1 : 0;
        return 2;
    }
    int SetBarlineEndings(CEMFScore&, int, int endings, int) override {
        return endings;
    }
    int SetBarlineKind(CEMFScore&, int, int endings) override {
        // The byte written: the start and end codes this call added.
        starts += (endings & 0x0F) != 0 ? 1 : 0;
        ends += (endings & 0xF0) != 0 ? 1 : 0;
        return 129;
    }
    int EndingCode(int tool) override { return tool == tool::kEndingStart ? 15 : tool == tool::kEndingEnd ? 240 : 0; }

    std::uint32_t state = 0;
    int crescendos = 0, decrescendos = 0, triplets = 0, below = 0, starts = 0, ends = 0;
    std::vector<RECT> tripletRects;
};

struct SymbolPageCase {
    const char* file;
    double degrees = 0.0;  // turned, resampled to 200 dpi and speckled when not 0
    int leastRight = 0;  // symbols found when this was written
    int mostWrong = 0;
};

class EngravedCurveSymbolsTest : public ::testing::TestWithParam<SymbolPageCase> {
protected:
    void SetUp() override {
        m_saved = DocumentSettings().Word(42);
        DocumentSettings().SetWord(42, static_cast<std::uint16_t>(m_saved | kOptionTriplets | kOptionEndings));
    }
    void TearDown() override { DocumentSettings().SetWord(42, m_saved); }
    // The page recognised into a score a document holds, so that the curve
    // writer writes; false when it was not recognised.
    static bool Read(const SymbolPageCase& c, CountingEditing& editing) {
        EngravedPage engraved(c.file, c.degrees);
        if (!engraved.Page()) return false;
        RecognitionHarness harness;
        CEMFEditScore score(harness.Header(), harness.Data());
        ScopedHook<RecognitionHooks> scope(RecognitionSlot(), &editing);
        return harness.Recognize(*engraved.Page()).result == 1;
    }
    // A band of rows of a page (under tests/data/recognition), read the same way.
    static bool ReadBand(const char* file, int top, int height, CountingEditing& editing) {
        ImageObject system = LoadEngravedBand(file, top, height);
        if (!system.m_pBits) return false;
        bool read = false;
        {
            RecognitionHarness harness;
            CEMFEditScore score(harness.Header(), harness.Data());
            ScopedHook<RecognitionHooks> scope(RecognitionSlot(), &editing);
            read = harness.Recognize(system).result == 1;
        }
        ImgFreeData(&system);
        return read;
    }
    // A band of the accuracy tool's levelled turned copy, read the same way.
    static bool ReadLevelledBand(const CopyBand& c, CountingEditing& editing) {
        ImageObject system = LevelledCopyBand(c);
        if (!system.m_pBits) return false;
        bool read = false;
        {
            RecognitionHarness harness;
            CEMFEditScore score(harness.Header(), harness.Data());
            ScopedHook<RecognitionHooks> scope(RecognitionSlot(), &editing);
            read = harness.Recognize(system).result == 1;
        }
        ImgFreeData(&system);
        return read;
    }
    std::uint16_t m_saved = 0;
};

TEST_P(EngravedCurveSymbolsTest, HairpinsTripletsAndEndingsAgainstTheEngraving) {
    const SymbolPageCase& c = GetParam();
    CountingEditing editing;
    ASSERT_TRUE(Read(c, editing)) << c.file;

    // The truth: one crescendo, one decrescendo, one triplet under the
    // notes, two endings with both hooks.
    const int found[] = {editing.crescendos, editing.decrescendos, editing.triplets, editing.starts, editing.ends};
    const int truth[] = {1, 1, 1, 2, 2};
    int right = 0, wrong = 0;
    for (int i = 0; i < 5; ++i) {
        right += std::min(found[i], truth[i]);
        wrong += std::max(found[i] - truth[i], 0);
    }
    std::printf("%s turned %.1f: crescendos %d of 1, decrescendos %d of 1, triplets %d of 1 (%d below), "
                "ending starts %d of 2, ending ends %d of 2: %d of 7 found, %d more\n",
                c.file, c.degrees, editing.crescendos, editing.decrescendos, editing.triplets, editing.below,
                editing.starts, editing.ends, right, wrong);
    EXPECT_GE(right, c.leastRight);
    EXPECT_LE(wrong, c.mostWrong);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedCurveSymbolsTest,
                         ::testing::Values(SymbolPageCase{"hairpins_tuplets_endings.tif", 0.0, 7, 0},
                                           SymbolPageCase{"hairpins_tuplets_endings.tif", 1.0, 6, 0},
                                           SymbolPageCase{"hairpins_tuplets_endings.tif", -1.5, 5, 0}));

// The system of the accuracy corpus's marks page: the beamed triplet of
// measure 4 (stems down, its 3 under the beam inside the staff, between the
// two lowest lines) and the bracketed one of measure 9. The number under a
// beam at the stems' bottom ends is sought below the beam, not over it.
TEST_F(EngravedCurveSymbolsTest, BeamedTripletWithItsNumberUnderTheBeam) {
    CountingEditing editing;
    ASSERT_TRUE(ReadBand("corpus/marks.tif", 40, 320, editing));
    ASSERT_EQ(editing.triplets, 2);
    // Measure 4's beam spans x 950 to 1034 of the page; measure 9's bracket lies far right of it.
    std::vector<RECT> rects = editing.tripletRects;
    std::sort(rects.begin(), rects.end(), [](const RECT& a, const RECT& b) { return a.left < b.left; });
    EXPECT_LT(std::abs((rects[0].left + rects[0].right) / 2 - 992), 30);
    EXPECT_GT(rects[1].left, 1800);
    EXPECT_EQ(editing.below, 2) << "both triplets lie under their notes";
}

// A fresh piece's system (seed 17901's thirteenth piece): a triplet of
// eighths beamed at the stems' bottom ends, its italic 3 under the beam
// below the staff. The 3's top stroke is two rows thick and widest in its
// second row; taken for a figure whose top stroke starts lower, the 3 was
// refused and the three eighths kept their full value.
TEST_F(EngravedCurveSymbolsTest, ItalicThreeWithAThinTopStroke) {
    CountingEditing editing;
    ASSERT_TRUE(ReadBand("fresh/lilypond-888518278-beamed-triplet.tif", 0, 270, editing));
    ASSERT_EQ(editing.triplets, 1);
    // The beam spans x 418 to 620.
    const RECT& rect = editing.tripletRects[0];
    EXPECT_LT(std::abs((rect.left + rect.right) / 2 - 519), 30);
    EXPECT_EQ(editing.below, 1) << "the triplet lies under its notes";
}

// A generated piece (run seed 1826139030, piece 694939155), MuseScore in
// Emmentaler at 200 dpi, turned by 2 degrees and levelled, its last system:
// no tuplet anywhere. Under the three beamed eighths of m. 19 the staff's
// bottom line over white and the beam were taken for a 3's three strokes,
// the line's second row the widest; its middle stroke spans the figure, as
// no 3's does, and the eighths were read as a triplet.
TEST_F(EngravedCurveSymbolsTest, NoTripletFromAStaffLineOverABeam) {
    CountingEditing editing;
    ASSERT_TRUE(ReadLevelledBand(
        {"EmmentalerBeamUnderTheLine", "fresh/musescore-emmentaler-694939155-200-beam-under-line.tif", 2.0,
         30, 1750, 250},
        editing));
    EXPECT_EQ(editing.triplets, 0);
}

// Pages without hairpins, tuplets or endings: whatever is written there is wrong.
class EngravedFalseCurveSymbolsTest : public EngravedCurveSymbolsTest {};

TEST_P(EngravedFalseCurveSymbolsTest, NothingWhereNoneIsEngraved) {
    const SymbolPageCase& c = GetParam();
    CountingEditing editing;
    ASSERT_TRUE(Read(c, editing)) << c.file;
    const int wrong = editing.crescendos + editing.decrescendos + editing.triplets + editing.starts + editing.ends;
    std::printf("%s turned %.1f: %d hairpins, %d triplets, %d ending marks where none is engraved\n", c.file,
                c.degrees, editing.crescendos + editing.decrescendos, editing.triplets, editing.starts + editing.ends);
    EXPECT_LE(wrong, c.mostWrong);
}

INSTANTIATE_TEST_SUITE_P(Pages, EngravedFalseCurveSymbolsTest,
                         ::testing::Values(SymbolPageCase{"ties_slurs.tif", 0.0, 0, 0},
                                           SymbolPageCase{"piano_score.tif", 0.0, 0, 0},
                                           SymbolPageCase{"beam_groups.tif", 0.0, 0, 0},
                                           SymbolPageCase{"heads_beams.tif", 0.0, 0, 0},
                                           SymbolPageCase{"string_quartet.tif", 0.0, 0, 0},
                                           SymbolPageCase{"piano_repeats.tif", 0.0, 0, 0},
                                           SymbolPageCase{"piano_systems.tif", 1.5, 0, 0}));

}  // namespace
}  // namespace lyr::test
