/*
 * Drives the playback console by calling its handlers directly, then checks the window's text,
 * size and place, the words the document collected, the player or recorder, and the device or
 * score data behind the window. A test prepares the song, device tables or hooks, opens the
 * console and acts on it. The document is shared by the test and the console, so a test that looks
 * at sent words calls Take just before the step it measures, and one that starts the player stops
 * it again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "midi/sequencer/MidiPlayer.h"
#include "platform/core/KeyState.h"
#include "platform/ui/widgets/WorkArea.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/VoiceQueries.h"
#include "store/parts/VoiceSetters.h"
#include "tests/midi/views/console/PlaybackConsoleFixture.h"

namespace lyr::test {
namespace {

// Any key other than these two reads as up, so the real keyboard has no say while this function is
// hooked in.
int ShiftAndCtrlHeld(int key) { return key == kVkShiftKey || key == kVkControlKey ? kKeyDownBit : 0; }

class PlaybackConsoleTest : public PlaybackConsoleFixture {
protected:
    // Track 1 plays four measures of quarter notes on channel 1.
    void FourMeasures() {
        // Sixteen notes 96 ticks apart start at 0 to 1440 and fill 1536 ticks, four measures of
        // 384. The tests below use 2 * 384 = 768, the start of the third measure. The measures are
        // rebuilt last, over the finished song.
        doc->m_Song.CreateSpecialTrack(true, 0);
        CMidiTrack& track = AddTrack(1);
        for (int beat = 0; beat < 16; ++beat) AddNote(track, 0, beat * 96);
        doc->RebuildMeasures();
    }
};

TEST_F(PlaybackConsoleTest, AllDevicesShowTheLoudestAndTakeTheVolumeEverywhere) {
    MidiDeviceTables& tables = MutableMidiDeviceTables();
    tables.outputs = {"Synthesizer", "Port B", "Port C"};
    // Mask 7 has its three low bits set, one for each of the three outputs.
    tables.outputMask = 7;
    tables.outputSettings.resize(3);
    tables.outputSettings[0].m_deviceBytes = {80, 60};
    tables.outputSettings[1].m_deviceBytes = {100, 100};
    tables.outputSettings[2].m_deviceBytes = {50, 90};
    CPlaybackConsoleDlg& console = OpenConsole();
    EXPECT_EQ(console.SelectedDevice(), 255);
    // The highest of the six bytes is shown, the second device's 100, and not a mean or the first
    // device's 80.
    EXPECT_EQ(console.ShownVolume(), 100);
    doc->Take();
    console.OnVolumeScroll(SB_THUMBPOSITION, 70);
    EXPECT_EQ(console.ShownVolume(), 70);
    // The low byte 0x46 is the new volume 70. The last three words differ in their second byte,
    // 0x00, 0x10 and 0x20, counting up with the three outputs.
    EXPECT_EQ(doc->words, (std::vector<std::uint32_t>{0x83000046u, 0x84000046u, 0x85000046u, 0x85001046u, 0x85002046u}));
    for (const auto& settings : tables.outputSettings) EXPECT_EQ(settings.m_deviceBytes, (std::array<std::uint8_t, 2>{70, 70}));
}

TEST_F(PlaybackConsoleTest, APositionDragMovesPlaybackOnReleaseAndSkipsTwoUpdates) {
    FourMeasures();
    CPlaybackConsoleDlg& console = OpenConsole();
    const QString start = console.PositionText();
    console.OnPositionScroll(SB_THUMBTRACK, 2 * 384);
    EXPECT_NE(console.PositionText(), start);
    EXPECT_FALSE(doc->Transport().Player().IsPlaying());
    // An update during the drag uses up none of the skips: both are still there for the time after
    // the release.
    console.UpdatePosition();
    EXPECT_EQ(ConsolePositionSkips(), 2);

    console.OnPositionScroll(SB_THUMBPOSITION, 2 * 384);
    EXPECT_TRUE(doc->Transport().Player().IsPlaying());
    EXPECT_FALSE(console.IsDraggingPosition());
    const QString released = console.PositionText();
    // Time 100 is far from the released 768, so an update that is not skipped has to change the
    // text. The first two use up the count of 2 and the third shows the new time.
    doc->m_nCurTime = 100;
    console.UpdatePosition();
    console.UpdatePosition();
    EXPECT_EQ(console.PositionText(), released);
    console.UpdatePosition();
    EXPECT_NE(console.PositionText(), released);
    doc->Transport().StopPlayer();
}

TEST_F(PlaybackConsoleTest, ShiftAndCtrlOpenItAtTheTopLeftOfTheScreen) {
    RECT area{};
    GetWorkArea(area);
    // The place is packed into one integer, x in the low 16 bits and y above them. The shift binds
    // tighter than the or, so this is x 60 and y 40.
    RememberedConsolePosition() = 60 | 40 << 16;
    CPlaybackConsoleDlg& console = OpenConsole();
    EXPECT_EQ(console.pos(), QPoint(area.left + 60, area.top + 40));
    ClosePlaybackConsole(false);
    EXPECT_EQ(RememberedConsolePosition(), (area.left + 60) | (area.top + 40) << 16);

    // Hooked in only after the first opening, which had to follow the remembered place. With both
    // keys down that place is ignored, although closing has just stored one.
    ScopedHook<KeyStateFunction> keys{KeyStateSlot(), &ShiftAndCtrlHeld};
    CPlaybackConsoleDlg& again = OpenConsole();
    EXPECT_EQ(again.pos(), QPoint(area.left, area.top));
}

TEST_F(PlaybackConsoleTest, ClosingConvertsAFilesSongButNotAScoresRendering) {
    // Static, because a lambda used as a plain function pointer can't capture a local. It outlives
    // a case, hence the reset to 0 in the loop.
    static int conversions = 0;
    ScopedHook<ConsoleConversion> convert{ConsoleConversionSlot(), [](CMidDoc&) { ++conversions; }};
    struct Case {
        const char* name;
        bool linked;
        bool escapeInPanel;
        int conversions;
    };
    const Case cases[] = {{"file", false, false, 1}, {"score", true, false, 0}, {"Escape in the rows", false, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conversions = 0;
        doc->m_bLinked = c.linked;
        CPlaybackConsoleDlg& console = OpenConsole();
        if (c.escapeInPanel) {
            console.PanelEscape();
        } else {
            console.OnCloseButton();
        }
        EXPECT_EQ(PlaybackConsole(), nullptr);
        EXPECT_EQ(conversions, c.conversions);
    }
}

TEST_F(PlaybackConsoleTest, PlayResendsTheRowsWithoutModifyingAFile) {
    FourMeasures();
    CPlaybackConsoleDlg& console = OpenConsole();
    ASSERT_EQ(console.Panel()->RowCount(), 1);
    // Building the song may have set the flag, so it is cleared here and the check below speaks
    // for OnPlay alone.
    doc->SetModifiedFlag(false);
    doc->Take();
    doc->Transport().OnPlay();
    ASSERT_TRUE(doc->Transport().Player().IsPlaying());
    // 0xB0 is a control change on the first channel: controller 7 is the volume, at 100, and
    // controller 10 the pan, at its centre 64.
    EXPECT_TRUE(doc->Sent(ShortWord(0, 0xB0, 7, 100)));
    EXPECT_TRUE(doc->Sent(ShortWord(0, 0xB0, 10, 64)));
    EXPECT_TRUE(doc->Sent(0x82000000u));
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(Entry(0).heldFlags & 7, 0);
    doc->Transport().StopPlayer();
}

TEST_F(PlaybackConsoleTest, WithoutChannelsTheConsoleIsItsHeaderAndRowsComeAndGo) {
    AddTrack(1);
    CPlaybackConsoleDlg& console = OpenConsole();
    EXPECT_EQ(console.Panel()->RowCount(), 0);
    EXPECT_EQ(console.height(), console.MinimumHeight() + console.Panel()->FullHeight());
    const int empty = console.height();
    // The test calls nothing on the console after this note: the row and the added height must
    // follow from the song's change.
    AddNote(*doc->m_Song.m_tracks[1], 2);
    EXPECT_EQ(console.Panel()->RowCount(), 1);
    EXPECT_EQ(console.height(), empty + console.Panel()->Pitch());
}

TEST_F(PlaybackConsoleTest, DefaultGivesAScoresVoicesTheirDefaultSettingsBack) {
    const ScoreHeader header = EmfAllocScoreHeader();
    const ScoreData data = EmfInitScoreHeader(header);
    ASSERT_TRUE(data);
    EmfResetCursor(data, kEditRow);
    ASSERT_EQ(EmfInsertPart(header, data, kSeekNext, "P", "p"), 1);
    ASSERT_EQ(EmfSeekPart(data, kScratchRow, 0), layout::kDepthPart);
    ASSERT_EQ(EmfSetVoiceMidiByte6(data, kScratchRow, 0, 0, 50), 1);
    ASSERT_EQ(EmfSetVoiceMidiByte9(data, kScratchRow, 0, 0, -5), 1);
    // Seeks the part again before each read, so the result does not depend on where the calls in
    // between left the scratch row.
    const auto shown = [&] {
        VoicePlayback playback;
        EmfSeekPart(data, kScratchRow, 0);
        EmfGetVoicePlayback(data, kScratchRow, 0, 0, &playback);
        return playback;
    };
    ASSERT_EQ(shown().volume, 50);

    // A file's song has no score: its Default leaves the score alone.
    CPlaybackConsoleDlg& console = OpenConsole();
    console.OnDefault();
    EXPECT_EQ(shown().volume, 50);

    // The open console picks up the score from these three fields at the next OnDefault, with no
    // need to open it again.
    doc->m_bLinked = true;
    doc->m_pScoreHeader = header;
    doc->m_pScoreData = data;
    console.OnDefault();
    EXPECT_EQ(shown().volume, 100);
    EXPECT_EQ(shown().transposition, 0);

    // The document lets go of the score and the console is closed before the blocks are freed, so
    // neither is left holding freed memory.
    doc->m_bLinked = false;
    doc->m_pScoreHeader = {};
    doc->m_pScoreData = {};
    ClosePlaybackConsole(false);
    EmfResetCursor(data, kEditRow);
    while (EmfPartCount(data, kEditRow) > 0 && EmfSeekPart(data, kEditRow, 0)) EmfFreePart(header, data);
    // The cursor rows are reset while the data block is still locked; unlocking and freeing come
    // after.
    for (int row = 0; row < 4; ++row) EmfResetCursor(data, row);
    data.block.Unlock();
    data.block.Free();
    header.block.Unlock();
    header.block.Free();
}

TEST_F(PlaybackConsoleTest, APositionMovedWhileRecordingMovesTheRecording) {
    RouteRecorder& recorder = RecordWithRoutes();
    FourMeasures();
    recorder.recording = true;
    CPlaybackConsoleDlg& console = OpenConsole();
    // The same release starts the player in the drag test above; here the recorder receives the
    // position in its place.
    console.OnPositionScroll(SB_THUMBPOSITION, 2 * 384);
    EXPECT_EQ(recorder.located, (std::vector<std::int32_t>{2 * 384}));
    EXPECT_FALSE(doc->Transport().Player().IsPlaying()) << "the player is not started besides";
}

}  // namespace
}  // namespace lyr::test
