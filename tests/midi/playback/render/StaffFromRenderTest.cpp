// One measure of a staff rendered as a score edit asks for it: collected,
// timed and emitted from any record inside it, with the options of the
// renderer's state, nothing at all while synchronisation is off, the cursor
// row kept, and a note tied over the barline sounding through the next
// measure.

#include <gtest/gtest.h>

#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/StaffFromRender.h"
#include "store/cursor/ScoreCursor.h"
#include "tests/midi/playback/render/EmissionFixture.h"

namespace lyr::test {
namespace {

class StaffFromRenderTest : public EmissionFixture {
protected:
    void SetUp() override {
        ScoreMidi_State() = ScoreMidiState{};
        EmissionFixture::SetUp();
    }
    void TearDown() override {
        EmissionFixture::TearDown();
        ScoreMidi_State() = ScoreMidiState{};
        MidiLink_SetLock(false);
    }
    int Render(int offset, int noContinuation = 0) {
        return ScoreMidi_RenderStaffFrom(header, data, kEditRow, offset, nullptr, noContinuation);
    }
    // Two measures of quarters (A4 B4 | E4 F4), the barline's offset.
    int TwoMeasures() {
        Note(100, 131);
        Note(200, 132);
        const int barline = Barline(300);
        Note(400, 128);
        Note(500, 129);
        Barline(600);
        return barline;
    }
};

TEST_F(StaffFromRenderTest, RendersTheMeasureHoldingTheRecord) {
    TwoMeasures();
    ASSERT_EQ(Render(NoteRecord(0)), 1);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{69, 0, 96}, {71, 96, 192}}));
    // From the second measure's last note: the measure from its barline.
    ASSERT_EQ(Render(NoteRecord(3)), 1);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{69, 0, 96}, {71, 96, 192}, {64, 384, 480}, {65, 480, 576}}));
    // Rendering a measure again changes nothing.
    ASSERT_EQ(Render(NoteRecord(1)), 1);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{69, 0, 96}, {71, 96, 192}, {64, 384, 480}, {65, 480, 576}}));
}

TEST_F(StaffFromRenderTest, SynchronisationOffRendersNothing) {
    TwoMeasures();
    EXPECT_EQ(ScoreMidi_EnableSync(0), 1);
    EXPECT_TRUE(MidiLink_IsLocked());
    EXPECT_EQ(Render(NoteRecord(0)), 0);
    EXPECT_EQ(ScoreMidi_EnableSync(1), 0) << "the previous state: off";
    EXPECT_FALSE(MidiLink_IsLocked());
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(Render(NoteRecord(0)), 1);
    EXPECT_EQ(Notes().size(), 2u);
}

TEST_F(StaffFromRenderTest, TheCursorRowIsKeptAlsoWhenNoWorkAreaCanBeHad) {
    TwoMeasures();
    SavedCursor before{};
    EmfSaveCursor(data, kEditRow, before);
    ASSERT_EQ(Render(NoteRecord(3)), 1);
    SavedCursor after{};
    EmfSaveCursor(data, kEditRow, after);
    EXPECT_EQ(after, before);

    const ScoreMidiWorkAllocator heap = ScoreMidi_SetWorkAllocator([] { return std::unique_ptr<ScoreMidiWork>(); });
    EXPECT_EQ(Render(NoteRecord(0)), 0);
    ScoreMidi_SetWorkAllocator(heap);
    EmfSaveCursor(data, kEditRow, after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(Notes().size(), 2u) << "the first measure stays unrendered";
}

TEST_F(StaffFromRenderTest, PlainRenderingAndTheOptionsReachTheMeasure) {
    Note(100, 131);
    const std::span<std::uint8_t> stem = Record(StemRecord(0));
    SetField(stem, rec::stem::kArticulations, GetField(stem, rec::stem::kArticulations) | rec::stem::kStaccato);
    SetField(stem, rec::stem::kStaccatoPlayback, 50);
    Barline(300);

    ASSERT_EQ(Render(NoteRecord(0)), 1);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{69, 0, 48}}));
    ScoreMidi_SetPlain();
    ASSERT_EQ(Render(NoteRecord(0)), 1);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{69, 0, 96}})) << "plain: no staccato shortening";

    const ScoreMidiContext ctx = ScoreMidi_RenderContext(header, data, kEditRow);
    EXPECT_TRUE(ctx.plain);
    EXPECT_TRUE(ctx.lockToTimeSignature);
    EXPECT_TRUE(ctx.graceBeforeBeat);
    EXPECT_TRUE(ctx.trillsUp);
    EXPECT_FALSE(ctx.swing);
    EXPECT_EQ(ctx.laneLimit, 4);
}

TEST_F(StaffFromRenderTest, TheScorePartsVoiceLimitLimitsTheLanes) {
    const auto part = CursorRow(data, kEditRow).LevelBytes(layout::kLevelPart);
    struct Case {
        int flags;
        int limit;
        int lanes;
    };
    for (const Case c : {Case{0x08, 2, 2}, Case{0x08, 0x80 | 3, 3}, Case{0x08, 0, 4}, Case{0x08, 5, 4}, Case{0, 2, 4}}) {
        fld::SetU8(part, layout::part::kFlags, static_cast<std::uint8_t>(c.flags));
        fld::SetU8(part, layout::part::kLimit, static_cast<std::uint8_t>(c.limit));
        EXPECT_EQ(ScoreMidi_RenderContext(header, data, kEditRow).laneLimit, c.lanes)
            << "flags " << c.flags << " limit " << c.limit;
    }
}

TEST_F(StaffFromRenderTest, ANoteTiedOverTheBarlineRendersTheNextMeasure) {
    // A full first measure whose last note is tied onward.
    Note(100, 131, kHalf);
    Note(200, 132, kHalf);
    Barline(300);
    Note(400, 132);
    Note(500, 129);
    Barline(600);
    ASSERT_EQ(Render(NoteRecord(0)), 1);
    ASSERT_EQ(Render(NoteRecord(2)), 1);
    const auto keys = [this] {
        std::vector<int> found;
        for (const Sounding& note : Notes()) found.push_back(note.key);
        return found;
    };
    ASSERT_EQ(keys(), (std::vector<int>{69, 71, 71, 65}));

    // The next measure's notes change in the records only: it is rendered
    // again from the first measure when that one's last note is tied over.
    SetField(Record(NoteRecord(3)), rec::note::kStep, 128);
    ASSERT_EQ(Render(NoteRecord(0)), 1);
    EXPECT_EQ(keys(), (std::vector<int>{69, 71, 71, 65})) << "not tied";
    SetField(Record(NoteRecord(1)), rec::note::kTies, 0x80);
    ASSERT_EQ(Render(NoteRecord(0), 1), 1);
    EXPECT_EQ(keys(), (std::vector<int>{69, 71, 71, 65})) << "without continuation";
    ASSERT_EQ(Render(NoteRecord(0)), 1);
    EXPECT_EQ(keys(), (std::vector<int>{69, 71, 71, 64}));
}

}  // namespace
}  // namespace lyr::test
