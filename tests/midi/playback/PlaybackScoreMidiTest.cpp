// The program's score-playback calls over a real score of the store and its
// linked MIDI document: a staff's part gets its track, a barline inserted
// through the store gets its anchors, and deleting it removes them; the
// dropped-voices mark is the lane assignment's notice.

#include <gtest/gtest.h>

#include <optional>

#include "midi/document/MidiDeviceTables.h"
#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/render/AnchorIds.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "store/edits/Barlines.h"
#include "tests/midi/playback/LinkedDocFixture.h"
#include "tests/midi/playback/render/TimesFixture.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

class PlaybackScoreMidiTest : public SystemFixture {
protected:
    void SetUp() override {
        SystemFixture::SetUp();
        if (HasFatalFailure()) return;
        link.emplace(header, data);
    }
    void TearDown() override {
        install.reset();
        link.reset();
        SystemFixture::TearDown();
    }
    void Install() { install.emplace(ScoreMidiSlot(), &ProgramScoreMidi()); }

    CMidiTrack* PartTrack(int part) const { return PartTrackOf(link->Linked(), 0, part); }
    CMidiTrack& Conductor() const { return *link->Linked().Song().GetTrack(0); }
    int AnchorsOf(int part) const { return PartTrack(part) ? PartTrack(part)->m_nAnchorCount : -1; }
    // The anchor ids the barlines of the system keep, staff by staff.
    std::vector<std::uint16_t> BarlineIds(int staves) {
        std::vector<std::uint16_t> ids;
        for (int staff = 0; staff < staves; ++staff) {
            EXPECT_TRUE(OnStaff(staff));
            for (int at : OffsetsOf(kTypeBarl)) ids.push_back(static_cast<std::uint16_t>(Field(at, rec::barl::kAnchorId)));
        }
        return ids;
    }

    std::optional<LinkedDocFixture> link;
    std::optional<ScopedHook<ScoreMidiHooks>> install;
};

TEST_F(PlaybackScoreMidiTest, ABarlineInsertedThroughTheStoreAddsItsAnchorsAndDeletedRemovesThem) {
    Install();
    Build({2});
    // The staves' part got its track and the system's begin and end their anchors.
    const int part = EmfPartOfStaff(data, 0);
    ASSERT_NE(PartTrack(part), nullptr);
    const int before = AnchorsOf(part);
    EXPECT_GT(before, 0);
    const int copiesBefore = Conductor().m_nAnchorCount;
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(OnStaff(staff));
        PutChord(100, 120);
        PutChord(600, 620);
    }
    ASSERT_TRUE(OnStaff(0));

    const int at = EmfInsertBarlineAtPoint(data, At(300), rec::barl::kSingle);
    ASSERT_NE(at, kFailed);
    const std::vector<std::uint16_t> ids = BarlineIds(2);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(AnchorsOf(part), before + 2);
    EXPECT_EQ(Conductor().m_nAnchorCount, copiesBefore + 1);  // the top staff's copy
    for (std::uint16_t id : ids) {
        ASSERT_NE(id, 0);
        EXPECT_NE(ScoreMidi_AnchorNode(header, data, 0, part, id), kNoNode);
        EXPECT_GE(ProgramScoreMidi().AnchorTime(header, data, 0, part, id), 0);
    }

    ASSERT_TRUE(OnStaff(0));
    ASSERT_NE(EmfDeleteBarlineAtPoint(data, At(300)), kFailed);
    EXPECT_EQ(AnchorsOf(part), before);
    EXPECT_EQ(Conductor().m_nAnchorCount, copiesBefore);
    for (std::uint16_t id : ids) {
        EXPECT_EQ(ScoreMidi_AnchorNode(header, data, 0, part, id), kNoNode);
        EXPECT_EQ(ProgramScoreMidi().AnchorTime(header, data, 0, part, id), -1);
    }
}

TEST_F(PlaybackScoreMidiTest, ARepeatBarlinesCopyCarriesTheRepeat) {
    Install();
    Build({1});
    PutChord(100, 120);
    PutChord(600, 620);
    const int part = EmfPartOfStaff(data, 0);
    const int at = EmfInsertBarlineAtPoint(data, At(300), rec::barl::kLeftRepeat);
    ASSERT_NE(at, kFailed);
    const auto id = static_cast<std::uint16_t>(Field(at, rec::barl::kAnchorId));
    const CScoreAnchor* anchor = AnchorById(PartTrack(part), id);
    ASSERT_NE(anchor, nullptr);
    const CScoreAnchor* copy = CopyOf(*PartTrack(part), *anchor, &Conductor());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetEndingFlags(), 1);  // repeat open
    EXPECT_EQ(copy->m_byStaff, part);

    // Without the program's calls the store adds no anchor.
    install.reset();
    const int count = PartTrack(part)->m_nAnchorCount;
    ASSERT_NE(EmfInsertBarlineAtPoint(data, At(500), rec::barl::kSingle), kFailed);
    EXPECT_EQ(PartTrack(part)->m_nAnchorCount, count);
}

TEST_F(PlaybackScoreMidiTest, PortsNumberTheCurrentDocumentsEnabledOutputDevices) {
    MidiDeviceTables& tables = MutableMidiDeviceTables();
    const MidiDeviceTables kept = tables;
    tables.outputs.resize(std::max<std::size_t>(tables.outputs.size(), 3));
    tables.outputMask = 0b101;
    ASSERT_NE(MidiLink_Find(header, data), nullptr);  // current
    struct Case {
        int port;
        int device;
    };
    for (const Case& c : {Case{0, 0}, Case{1, 2}}) {
        EXPECT_EQ(ProgramScoreMidi().MidiPortToOutDevice(c.port), c.device);
        EXPECT_EQ(ProgramScoreMidi().OutDeviceToMidiPort(c.device), c.port);
    }
    EXPECT_EQ(ProgramScoreMidi().MidiPortToOutDevice(2), 255);
    EXPECT_EQ(ProgramScoreMidi().OutDeviceToMidiPort(1), 255);
    EXPECT_EQ(ProgramScoreMidi().OutDeviceToMidiPort(255), 255);  // unassigned stays
    tables = kept;
}

TEST_F(PlaybackScoreMidiTest, AScoreWithoutALinkGetsNoDocumentFromItsStaves) {
    link.reset();
    ScopedMidDocFactory factory;  // documents could be made
    Install();
    Build({2});
    EXPECT_EQ(MidiLink_Find(header, data), nullptr);
    EXPECT_EQ(MidiLink_Count(), 0);
}

// A third explicit voice that finds no lane under a lane limit of 2: the
// store's dropped-voices question answers the notice, and clearing the mark
// clears the notice.
class DroppedVoicesTest : public TimesFixture {};

TEST_F(DroppedVoicesTest, TheMarkIsTheLaneConflictNotice) {
    BuildStaves(1);
    Note(100, 134);
    Note(100, 128, kQuarter, 0, kDown);
    Note(200, 131, kQuarter, 0, kDown);
    Barline(300);
    MakeExplicit({0, 1, 2});
    // The program's calls (the fixture installs them without their renders).
    ScoreMidiHooks& calls = ProgramScoreMidi();

    Gather();
    ASSERT_EQ(Times(4), 1);
    EXPECT_FALSE(calls.GetDroppedVoices()) << "room for the third voice";
    Gather();
    ASSERT_EQ(Times(2), 1);
    EXPECT_TRUE(calls.GetDroppedVoices());
    calls.ClearDroppedVoices();
    EXPECT_EQ(ScoreMidi_GetLaneConflict(), 0);
    EXPECT_FALSE(calls.GetDroppedVoices());
}

}  // namespace
}  // namespace lyr::test
