// Glissandi over a barline or a system break sound whichever measure,
// staff or system an edit renders: the staves a glissando joins render
// together, the start pending for its end, and every full rendering starts
// with no glissando pending.

#include <gtest/gtest.h>

#include "midi/playback/render/Glissando.h"
#include "midi/playback/render/GlissandoChain.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/playback/render/StaffFromRender.h"
#include "midi/playback/render/StaffRender.h"
#include "model/score/EMFScore.h"
#include "tests/midi/playback/render/DriverFixture.h"

namespace lyr::test {
namespace {

class GlissandoChainTest : public DriverFixture {
protected:
    static constexpr int kStart = rec::stem::kTieStarts;
    static constexpr int kEnd = rec::stem::kTieEnds;

    // A quarter at x on the step with the glissando mark.
    void Quarter(int x, int step, int mark) {
        Note(x, step);
        const int stems = static_cast<int>(All(tag::kStem).size());
        SetField(Record(StemRecord(stems - 1)), rec::stem::kTieMark, mark);
    }
    // G4 for a half and a quarter, then a glissando from C4 on the last
    // beat to E4 on the next measure's first beat, then G4; across a
    // system break when `breakBetween`, else over a barline. The opening
    // records of the two measures.
    std::pair<int, int> GlissandoOverTheBarline(bool breakBetween) {
        if (breakBetween) AddSystem();
        OnSystem(0);
        Note(100, 130, kHalf);
        Note(200, 130);
        Quarter(300, 126, kStart);
        const int barline = Barline(400);
        if (breakBetween) OnSystem(1);
        const int x = breakBetween ? 100 : 500;
        Quarter(x, 128, kEnd);
        Note(x + 100, 130);
        Barline(x + 400);
        return {0, breakBetween ? 0 : barline};
    }
    void OnSystem(int system) { ASSERT_TRUE(On(0, system, 0)); }

    enum class Entry { FirstSystem, SecondSystem, FirstStaff, MeasureOfFirstSystem, MeasureOfSecondSystem };
    int Render(Entry entry) {
        switch (entry) {
        case Entry::FirstSystem: return ScoreMidi_RenderSystem(header, data, kEditRow, 0, 0, 0);
        case Entry::SecondSystem: return ScoreMidi_RenderSystem(header, data, kEditRow, 1, 0, 0);
        case Entry::FirstStaff: return ScoreMidi_RenderStaff(header, data, kEditRow, 0, 0, 0, 0, false);
        case Entry::MeasureOfFirstSystem:
        case Entry::MeasureOfSecondSystem:
            OnSystem(entry == Entry::MeasureOfFirstSystem ? 0 : 1);
            return ScoreMidi_RenderStaffFrom(header, data, kEditRow, Find(tag::kSbeg), nullptr, 0);
        }
        return 0;
    }

    // The five keys over 192 ticks from the last beat of the first measure,
    // between the first measure's notes and the G4 after the end.
    static std::vector<Sounding> Played() {
        return {{67, 0, 192},    {67, 192, 288},  {60, 288, 326}, {61, 326, 364},
                {62, 364, 402},  {63, 402, 440},  {64, 440, 480}, {67, 480, 576}};
    }
};

TEST_F(GlissandoChainTest, AcrossASystemBreakItSoundsWhateverRendersEitherSide) {
    struct Case {
        const char* what;
        Entry entry;
    };
    const Case cases[] = {
        {"the first system alone", Entry::FirstSystem},
        {"the second system alone", Entry::SecondSystem},
        {"the first staff alone", Entry::FirstStaff},
        {"a measure of the first system", Entry::MeasureOfFirstSystem},
        {"a measure of the second system", Entry::MeasureOfSecondSystem},
    };
    for (const Case& c : cases) {
        TearDown();
        SetUp();
        GlissandoOverTheBarline(true);
        ASSERT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
        ASSERT_EQ(Notes(), Played()) << "rebuilt";
        EXPECT_EQ(Render(c.entry), 1) << c.what;
        EXPECT_EQ(Notes(), Played()) << c.what;
    }
}

TEST_F(GlissandoChainTest, FromTheLastSystemOfAPageItSoundsWhenEitherPageRenders) {
    // The end on a second page.
    ASSERT_TRUE(On(0, 0, 0));
    EmfReleaseStaff(data, kEditRow);
    EmfReleaseSystem(data, kEditRow);
    ASSERT_EQ(EmfInsertPage(header, data, kSeekNext), 1);
    AddSystem(1, 1);
    ASSERT_TRUE(On(0, 0, 0));
    Note(100, 130, kHalf);
    Note(200, 130);
    Quarter(300, 126, kStart);
    Barline(400);
    ASSERT_TRUE(On(1, 0, 0));
    Quarter(100, 128, kEnd);
    Note(200, 130);
    Barline(500);
    ASSERT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
    ASSERT_EQ(Notes(), Played()) << "rebuilt";
    for (const int page : {0, 1}) {
        ASSERT_EQ(ScoreMidi_RenderPage(header, data, kEditRow, page, 0), 1);
        EXPECT_EQ(Notes(), Played()) << "page " << page << " rendered";
    }
}

TEST_F(GlissandoChainTest, AMeasureRenderedAloneKeepsAGlissandoOverItsBarline) {
    const auto [first, second] = GlissandoOverTheBarline(false);
    ASSERT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
    ASSERT_EQ(Notes(), Played());
    for (const int opening : {second, first}) {
        ASSERT_EQ(ScoreMidi_RenderStaffFrom(header, data, kEditRow, opening, nullptr, 0), 1);
        EXPECT_EQ(Notes(), Played()) << "the measure at " << opening;
    }
}

TEST_F(GlissandoChainTest, TheNeighboursOfAStaffAreTheStavesItsGlissandiCrossTo) {
    GlissandoOverTheBarline(true);
    CEMFScore score(header, data);
    const std::uint32_t first = CEMFScore::PackStaffPosition(0, 0, 0, 0);
    const std::uint32_t second = CEMFScore::PackStaffPosition(0, 0, 1, 0);
    std::int32_t previous = 0;
    std::int32_t next = 0;
    ASSERT_EQ(score.FindGlissandoNeighbours(kEditRow, first, &previous, &next), 1);
    EXPECT_EQ(previous, -1);
    EXPECT_EQ(next, static_cast<std::int32_t>(second));
    ASSERT_EQ(score.FindGlissandoNeighbours(kEditRow, second, &previous, &next), 1);
    EXPECT_EQ(previous, static_cast<std::int32_t>(first));
    EXPECT_EQ(next, -1);
    EXPECT_EQ(score.FindGlissandoNeighbours(kEditRow, CEMFScore::PackStaffPosition(0, 0, 4, 0), &previous, &next), 0)
        << "no such system";
    EXPECT_EQ(EmfCurSystem(data, kEditRow), 1) << "the row is put back";
}

TEST_F(GlissandoChainTest, AFullRenderingStartsWithNothingPending) {
    // A start whose end is missing stays pending after the rendering.
    Quarter(100, 126, kStart);
    Note(200, 128);
    Barline(400);
    ASSERT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
    // The start goes and the later note becomes an end: without its start
    // it is a plain note.
    SetField(Record(StemRecord(0)), rec::stem::kTieMark, 0);
    SetField(Record(StemRecord(1)), rec::stem::kTieMark, kEnd);
    ASSERT_EQ(ScoreMidi_Rebuild(header, data, kEditRow), 1);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{60, 0, 96}, {64, 96, 192}}));
}

}  // namespace
}  // namespace lyr::test
