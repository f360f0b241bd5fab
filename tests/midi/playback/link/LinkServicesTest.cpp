// The services of the link over a real linked document: follow
// acknowledgements, tempo in beats per minute, the port setup words, the
// drum set keys, port mapping and the play range.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDeviceTables.h"
#include "midi/playback/link/DrumSetKey.h"
#include "midi/playback/link/MidiLinkPlayback.h"
#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/link/MidiPlayRange.h"
#include "midi/playback/link/MidiPortSetup.h"
#include "midi/sequencer/MidiPortMapping.h"
#include "midi/sequencer/MidiSong.h"
#include "platform/midi/TimerClock.h"
#include "platform/midi/TimerEntries.h"
#include "platform/midi/TimerModule.h"
#include "tests/midi/playback/LinkedDocFixture.h"
#include "tests/midi/sequencer/SongTracks.h"

namespace lyr::test {
namespace {

// Following stays off while more than 20 posted messages are unacknowledged, and the
// acknowledgement that brings the count down to 20 switches it on.
TEST(LinkServicesTest, AnAcknowledgementThroughTheLinkSwitchesFollowingOnAtTwenty) {
    LinkedDocFixture linked;
    MidiTransport& transport = linked.Doc().Transport();
    for (int i = 0; i < 40; ++i) transport.FollowPosted();
    ASSERT_FALSE(transport.FollowEnabled());
    // Here pending is the number left after the call: 19 calls go from 40 down to 21, and each of
    // them still answers 0.
    for (int pending = 39; pending > 20; --pending)
        EXPECT_EQ(MidiLink_AckPlayerMessage(linked.header, linked.data), 0) << pending;
    EXPECT_EQ(MidiLink_AckPlayerMessage(linked.header, linked.data), 1);  // 20 left
    EXPECT_TRUE(transport.FollowEnabled());
    EXPECT_EQ(MidiLink_AckPlayerMessage(ScoreHeader{}, linked.data), 0);  // no link: off
}

// The device tables of three outputs, put back on exit.
class ThreeOutputs {
public:
    ThreeOutputs() : saved(GetMidiDeviceTables()) {
        MidiDeviceTables& tables = MutableMidiDeviceTables();
        tables.outputs = {"Synth", "Second", "Third"};
        // The settings are indexed by device, so they have to grow along with the list of outputs.
        tables.outputSettings.resize(3);
        // One bit for each output, so 7 enables devices 0 to 2.
        tables.outputMask = 7;
    }
    ~ThreeOutputs() { MutableMidiDeviceTables() = saved; }
    MidiDeviceTables saved;
};

TEST(LinkServicesTest, ThePortSetupSendsEachDevicesVolumesThenTheTransposition) {
    VirtualClock clock;
    TimerModule module{clock};
    // The module is installed for the whole program, so it has to be in place before the document
    // is made and removed before the module itself goes out of scope.
    InstallTimerModule(&module);
    {
        LinkedDocFixture linked;
        // Being declared last, it is also destroyed first: the tables are put back while the
        // document still exists.
        ThreeOutputs outputs;  // after the document, which loads the tables
        const std::array<std::uint8_t, 3> volumes{90, 70, 50};
        EXPECT_EQ(MidiLink_SendPortSetup(linked.header, linked.data, volumes, -3), 1);
        for (int device = 0; device < 3; ++device) {
            const std::uint8_t v = volumes[static_cast<std::size_t>(device)];
            // The one volume given for a device fills all three of its values here and both bytes
            // of its stored settings.
            EXPECT_EQ(module.OutputVolumes(device), (TimerModule::DeviceVolumes{v, v, v})) << device;
            EXPECT_EQ(GetMidiDeviceTables().outputSettings[static_cast<std::size_t>(device)].m_deviceBytes,
                      (std::array<std::uint8_t, 2>{v, v}));
        }
        // Only three volumes were passed, so the device after them keeps its initial values.
        EXPECT_EQ(module.OutputVolumes(3), TimerModule::DeviceVolumes{});
        EXPECT_EQ(module.Transposition(0xFFF), -3);  // every channel moves by it
        EXPECT_EQ(linked.Doc().m_nGeneralTransposition, -3);
    }
    // Comes after the inner block, so the document is torn down while the module is still
    // installed.
    InstallTimerModule(nullptr);
}

TEST(LinkServicesTest, DrumSetKeysReadTheBlockOrItsDefault) {
    // Static, because the hook's lambda captures nothing and can reach only a variable of static
    // storage. It makes a new span at each call, so a resize in the loop leaves no stale view
    // behind.
    static std::vector<std::uint8_t> block;
    ScopedHook<DrumSetBytesFunction> install(DrumSetBytesSlot(), [] { return std::span<const std::uint8_t>(block); });
    struct Case {
        std::size_t size;
        int key;
        int note;
    };
    // A block of 25 bytes i + 1; 24 or 26 bytes read as the default notes.
    const Case cases[] = {{25, 120, 1},  {25, 144, 25}, {25, 119, 0}, {25, 145, 0},
                          {24, 120, 36}, {26, 121, 61}, {0, 144, 81}};
    for (const Case& c : cases) {
        block.resize(c.size);
        for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i + 1);
        EXPECT_EQ(MapDrumSetKey(c.key), c.note) << c.size << " bytes, key " << c.key;
    }
}

TEST(LinkServicesTest, PortsNumberTheEnabledDevices) {
    // Ports count only the enabled devices, without gaps: with bits 0 and 2 set, port 1 is device
    // 2.
    constexpr std::uint8_t kDevices0And2 = 0b101;
    EXPECT_EQ(MidiPortToDevice(kDevices0And2, 0), 0);
    EXPECT_EQ(MidiPortToDevice(kDevices0And2, 1), 2);
    EXPECT_EQ(MidiDeviceToPort(kDevices0And2, 0), 0);
    EXPECT_EQ(MidiDeviceToPort(kDevices0And2, 2), 1);
    // Two devices are enabled, so port 2 is the first one without a device.
    for (int none : {2, 255, -1}) EXPECT_EQ(MidiPortToDevice(kDevices0And2, none), kNoMidiPort) << none;
    // Device 1 exists as a bit but is switched off, so it has no port either.
    for (int none : {1, 3, 255}) EXPECT_EQ(MidiDeviceToPort(kDevices0And2, none), kNoMidiPort) << none;
    EXPECT_EQ(MidiPortToDevice(0, 0), kNoMidiPort);
}

TEST(LinkServicesTest, ThePlayRangeTakesMeasuresFromOne) {
    LinkedDocFixture linked;
    CMidDoc& doc = linked.Doc();
    AddSongTrack(linked.Linked().Song(), 0).m_wFlags |= CMidiTrack::kTempoTrack;
    linked.Linked().RebuildMeasureTable();
    ASSERT_GT(doc.m_MeasureTable.GetCount(), 0);
    // Taken from the table, so the expected ticks below hold for whatever meter the document
    // starts with.
    const std::int32_t bar = doc.m_MeasureTable.GetMeasureLength(0);
    struct Case {
        int first, last;
        std::int32_t start, end;
    };
    constexpr std::int32_t kOpen = CMidDoc::kNoTime;
    // The range runs from (first - 1) * bar to last * bar, so measures 2 to 3 give bar to 3 * bar.
    // Starting at measure 1 leaves the start open, and a last measure before the first, as in 3 to
    // 2, leaves the end open.
    const Case cases[] = {
        {2, 3, bar, 3 * bar},   {1, 3, kOpen, 3 * bar}, {3, 2, 2 * bar, kOpen},
        {0, 0, kOpen, kOpen},   {2, 400, bar, 400 * bar},  // the table grows to 400 measures
    };
    // The cases share one document, so an open limit must also clear the value set by the case
    // before.
    for (const Case& c : cases) {
        EXPECT_EQ(MidiLink_SetPlayRange(linked.header, linked.data, c.first, c.last), 1);
        EXPECT_EQ(doc.m_nRangeStart, c.start) << c.first << "-" << c.last;
        EXPECT_EQ(doc.m_nRangeEnd, c.end) << c.first << "-" << c.last;
    }
    EXPECT_GE(doc.m_MeasureTable.GetCount(), 400);
}

// The loop is set, not toggled: the same value twice keeps it; without a
// link nothing happens.
TEST(LinkServicesTest, TheLoopIsSetAsAsked) {
    LinkedDocFixture linked;
    for (const int on : {1, 1, 0, 0, 1}) {
        EXPECT_EQ(MidiLink_SetLoop(linked.header, linked.data, on), 1);
        EXPECT_EQ(MidiLink_IsLoopOn(linked.header, linked.data), on);
    }
    EXPECT_EQ(MidiLink_SetLoop(ScoreHeader{}, linked.data, 0), 0);
    // The call without a link answered 0 and left this document's loop as the last round set it,
    // on.
    EXPECT_EQ(MidiLink_IsLoopOn(linked.header, linked.data), 1);
}

// Starting afresh sends the channel states anew (a solo ends); a score
// without a document gets one.
TEST(LinkServicesTest, ReinitialisingResetsTheChannelsAndMakesAMissingDocument) {
    LinkedDocFixture linked;
    linked.Linked().SoloChannel(0x001);
    ASSERT_EQ(linked.Linked().SoloKey(), 0x001);
    EXPECT_EQ(MidiLink_Reinitialise(linked.header, linked.data), 1);
    EXPECT_EQ(linked.Linked().SoloKey(), 4095);
    // The existing link is kept and only reset; no second one takes its place.
    EXPECT_EQ(MidiLink_Find(linked.header, linked.data), &linked.Linked());

    // Supplies the document that the call below has to create for a score without one.
    ScopedMidDocFactory factory;
    ScoreHeader header{MemBlock::Alloc(16)};
    ScoreData data{MemBlock::Alloc(16)};
    EXPECT_EQ(MidiLink_Reinitialise(header, data), 1);
    EXPECT_NE(MidiLink_Find(header, data), nullptr);
    // The link is found through the header, so it is closed before the header's block goes. Both
    // blocks were allocated by this test, which has to free them itself.
    MidiLink_CloseScore(header);
    header.block.Free();
    data.block.Free();
}

TEST(LinkServicesTest, TheRenderingStateFollowsTheLockAndTheFlags) {
    LinkedDocFixture linked;
    EXPECT_EQ(MidiLink_IsInSync(linked.header, linked.data), 1);
    MidiLink_SetInSync(linked.header, linked.data, 0);
    EXPECT_EQ(MidiLink_IsInSync(linked.header, linked.data), 0);
    // The lock takes no score and so holds for the whole program; it is released again below so
    // that later checks and tests do not run under it.
    MidiLink_SetLock(true);
    EXPECT_EQ(MidiLink_IsInSync(linked.header, linked.data), 1);  // locked: nothing to catch up
    MidiLink_SetLock(false);
    EXPECT_EQ(MidiLink_IsInSync(ScoreHeader{}, linked.data), 0);

    // The answer is the value passed in, not the earlier state: 0, 5 and 1 come back as given, the
    // 5 even without a link.
    EXPECT_EQ(MidiLink_EnableMeasureRebuild(linked.header, linked.data, 0), 0);
    EXPECT_TRUE(linked.Linked().MeasureRebuildSuppressed());
    EXPECT_EQ(MidiLink_EnableMeasureRebuild(ScoreHeader{}, {}, 5), 5);
    EXPECT_EQ(MidiLink_EnableMeasureRebuild(linked.header, linked.data, 1), 1);
    EXPECT_FALSE(linked.Linked().MeasureRebuildSuppressed());

    linked.Doc().SetModifiedFlag(true);
    EXPECT_EQ(MidiLink_FinishRender(linked.header, linked.data), 1);
    EXPECT_FALSE(linked.Doc().IsModified());
    EXPECT_EQ(linked.Linked().BusyCount(), 0);
    // This one answers with the setting before the call: 1 when recording is switched off, then 0
    // when it is switched on again, so a caller can restore what it found.
    EXPECT_EQ(MidiLink_SetUndoRecording(linked.header, linked.data, 0), 1);
    EXPECT_FALSE(linked.Doc().m_bUndoOn);
    EXPECT_EQ(MidiLink_SetUndoRecording(linked.header, linked.data, 1), 0);
    EXPECT_EQ(MidiLink_IsBusy(linked.header, linked.data), 0);
    EXPECT_EQ(MidiLink_IsIdle(linked.header, linked.data), 1);
}

}  // namespace
}  // namespace lyr::test
