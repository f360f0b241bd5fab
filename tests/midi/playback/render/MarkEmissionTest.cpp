// The marks of a measure emitted where they apply: a dynamic as every
// voice's volume, a hairpin as a span pair, a crescendo text as a velocity
// ramp, a pedal line with its notches as sustain pedal changes, and a
// chord's lyric as a Lyric event.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "midi/playback/render/MarkEmission.h"
#include "model/elements/ChordElements.h"
#include "model/elements/ElementGroups.h"
#include "model/score/EditScore.h"
#include "notation/layout/ElementGeometry.h"
#include "store/edits/MarksAtPoint.h"
#include "store/edits/RecordsAtPoint.h"
#include "tests/midi/playback/render/EmissionFixture.h"

namespace lyr::test {
namespace {

class MarkEmissionTest : public EmissionFixture {
protected:
    void SetUp() override {
        EmissionFixture::SetUp();
        if (HasFatalFailure()) return;
        for (int x = 100; x <= 400; x += 100) Note(x, 128 + x / 50);
        closing = Barline(500);
        ASSERT_TRUE(On(0, 0, 0));
    }
    void TearDown() override {
        score.reset();
        EmissionFixture::TearDown();
    }
    // The score object over the score, which the element handles need.
    CEMFEditScore& Score() {
        if (!score) score = std::make_unique<CEMFEditScore>(header, data);
        return *score;
    }
    // A page point below the staff at staff x.
    POINT Below(int x) const { return POINT{kLeft + x, StaffRect().bottom + 30}; }
    std::unique_ptr<ScoreMidiWork> Measure() { return Timed(Find(tag::kSbeg)); }

    template <typename Kind>
    std::vector<Kind*> Objects(Kind* (*as)(CMidiObject*)) const {
        std::vector<Kind*> found;
        ForEachObject(Track(), [&](CMidiEvent& event) {
            if (Kind* object = as(&event)) found.push_back(object);
        });
        return found;
    }

    int closing = -1;
    ScopedHook<ElementLayoutHooks> geometry{ElementLayoutSlot(), &ElementGeometryHooks()};
    std::unique_ptr<CEMFEditScore> score;
};

TEST_F(MarkEmissionTest, ADynamicSetsEveryVoicesVolumeToItsVelocity) {
    const int mezzoForte = EmfInsertDynamic(data, Pt(190, 120), 7) & 0xFFFF;
    ASSERT_NE(mezzoForte, kFailed);
    SetField(Record(mezzoForte), rec::dyns::kVelocity, 90);
    auto work = Measure();
    ASSERT_EQ(Emit(*work), 1);

    // One for each voice (here all four play through the track's first slot).
    EXPECT_EQ(Controllers(kVolumeController), (std::vector<Controller>(4, {96, 90})));
}

TEST_F(MarkEmissionTest, ACrescendoTextRampsToTheMeasuresEnd) {
    ASSERT_NE(EmfInsertDynamic(data, Pt(190, 120), 1) & 0xFFFF, kFailed);
    // One more after the last chord, pending at the measure's end: a ramp of no length there.
    ASSERT_NE(EmfInsertDynamic(data, Pt(450, 120), 1) & 0xFFFF, kFailed);
    auto work = Measure();
    ASSERT_EQ(Emit(*work), 1);

    const std::vector<CVelocityRampEvent*> ramps = Objects(&AsVelocityRamp);
    ASSERT_EQ(ramps.size(), 2u);
    EXPECT_EQ(ramps[0]->GetAbsTime(), 96);
    EXPECT_EQ(ramps[0]->m_nLength, 384 - 96);
    EXPECT_EQ(ramps[0]->m_byStartLevel, kHairpinLowLevel);
    EXPECT_EQ(ramps[0]->m_byEndLevel, kHairpinHighLevel);
    EXPECT_EQ(ramps[1]->GetAbsTime(), 384);
    EXPECT_EQ(ramps[1]->m_nLength, 0);
    // A crescendo text is no dynamic: no volume.
    EXPECT_TRUE(Controllers(kVolumeController).empty());
}

TEST_F(MarkEmissionTest, AHairpinBecomesASpanPairFromItsStartToItsEnd) {
    const RECT box{kLeft + 90, StaffRect().bottom + 20, kLeft + 290, StaffRect().bottom + 40};
    ASSERT_GE(CSpannerGroup::CSpannerGroupForScore(&Score(), 0).Insert(tag::kCres, 1, 0, &box), 0);
    const int start = Find(tag::kCres);
    const int end = Find(tag::kCreEnd);
    ASSERT_GE(start, 0);
    ASSERT_GE(end, 0);
    auto work = Measure();
    ASSERT_EQ(Emit(*work), 1);

    const std::vector<CHairpinEvent*> hairpins = Objects(&AsHairpin);
    ASSERT_EQ(hairpins.size(), 2u);
    EXPECT_TRUE(hairpins[0]->IsSpanStart());
    EXPECT_EQ(hairpins[0]->GetAbsTime(), 0);
    EXPECT_EQ(hairpins[1]->GetAbsTime(), 192);
    EXPECT_EQ(hairpins[0]->m_pPartner, hairpins[1]);
    EXPECT_EQ(hairpins[0]->m_byVoice, 0);
    // Without a level of its own a crescendo grows from the low level to the high.
    EXPECT_EQ(hairpins[0]->m_byLevel, kHairpinLowLevel);
    EXPECT_EQ(hairpins[1]->m_byLevel, kHairpinHighLevel);
}

TEST_F(MarkEmissionTest, APedalLineWithTwoNotchesLiftsBeforeEachNotch) {
    const POINT from = Below(90);
    const POINT to = Below(450);
    CPedalGroup pedal = CPedalGroup::CPedalGroupForScore(&Score(), 0);
    ASSERT_GE(pedal.Insert(RECT{from.x, from.y, to.x, to.y + 10}, 16), 0);
    ASSERT_GE(CPedalGroup(&Score(), 0, Find(tag::kPedd)).InsertChangeMark(Below(190)), 0);
    ASSERT_GE(CPedalGroup(&Score(), 0, Find(tag::kPedd)).InsertChangeMark(Below(290)), 0);
    ASSERT_EQ(All(tag::kPedEnd).size(), 3u);

    // The line ends after the last chord: its end is pending at the measure's end.
    auto work = Measure();
    ASSERT_EQ(Emit(*work), 1);

    // Each change for each of the four voices (here all through the track's first slot).
    std::vector<Controller> expected;
    for (const Controller change : {Controller{0, 0}, {0, 127}, {95, 0}, {96, 127}, {191, 0}, {192, 127}, {384, 0}})
        expected.insert(expected.end(), 4, change);
    EXPECT_EQ(Controllers(kSustainController), expected);
}

TEST_F(MarkEmissionTest, AChordsLyricIsALyricEventAtItsTime) {
    CVrteElement(&Score(), 0, Find(tag::kVrte, 2)).SetLyric("\x04\x0Dla");
    auto work = Measure();
    ASSERT_EQ(Emit(*work), 1);

    std::vector<std::pair<std::int32_t, std::string>> lyrics;
    ForEachObject(Track(), [&](CMidiEvent& event) {
        if (!event.IsMetaType(CMetaEvent::kLyric)) return;
        const auto& meta = dynamic_cast<const CMetaEvent&>(event);
        const auto* bytes = reinterpret_cast<const char*>(meta.GetData());
        lyrics.emplace_back(event.GetAbsTime(), std::string(bytes, meta.m_data.Length()));
    });
    const auto expected = std::vector<std::pair<std::int32_t, std::string>>{
        {0, ""}, {192, std::string(CopyLyricTextAt(data, 0, Find(tag::kVrte, 2)).get())}};
    EXPECT_EQ(lyrics, expected);
    EXPECT_EQ(expected[1].second.substr(0, 2), "la");
}

}  // namespace
}  // namespace lyr::test
