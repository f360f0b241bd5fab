/*
 * Builds a console track panel from a song's tracks and checks its rows: their order, bands, ids
 * and positions. MakePanel makes the rows from the notes the tracks hold at that moment, and
 * AddRow and RemoveRowsOfTrack change them afterwards. After each change the row at index i must
 * own the ids from kFirstId + 15 * i and lie i pitches below the first row. The fixture's host
 * records the height change and the sideways offset the panel reports.
 */
#include <gtest/gtest.h>

#include <vector>

#include "tests/midi/views/console/PlaybackConsoleFixture.h"

namespace lyr::test {
namespace {

using ConsoleTrackPanelTest = PlaybackConsoleFixture;

TEST_F(ConsoleTrackPanelTest, TracksWithoutChannelsGiveNoRows) {
    // Rows come from the slots of a track's notes, and this track has none.
    AddTrack(1);
    EXPECT_EQ(MakePanel().RowCount(), 0);
}

TEST_F(ConsoleTrackPanelTest, ATracksSlotsAreConsecutiveRowsOnOneBand) {
    CMidiTrack& track = AddTrack(1);
    // The notes go in as 9, 0, 3, so the expected 0, 3, 9 shows that rows follow slot order and
    // not insertion order.
    for (const std::uint8_t slot : {9, 0, 3}) AddNote(track, slot);
    CMidiTrack& other = AddTrack(2);
    AddNote(other, 1);
    CConsoleTrackPanel& rows = MakePanel();
    ASSERT_EQ(rows.RowCount(), 4);
    std::vector<int> slots;
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(rows.Row(i).Track(), 1);
        slots.push_back(rows.Row(i).Slot());
        // A band belongs to a track, not to a row: rows 0 to 2 share band 0 and the next track's
        // row starts band 1.
        EXPECT_EQ(rows.BandOf(i), 0);
        EXPECT_EQ(rows.Row(i).Rect().top, rows.Row(0).Rect().top + i * rows.Pitch());
    }
    EXPECT_EQ(slots, (std::vector<int>{0, 3, 9}));
    EXPECT_EQ(rows.BandOf(3), 1);
}

TEST_F(ConsoleTrackPanelTest, AddingARowPlacesItInOrderOnceAndTheConsoleGrows) {
    CMidiTrack& track = AddTrack(1);
    AddNote(track, 0);
    CMidiTrack& other = AddTrack(3);
    AddNote(other, 0);
    CConsoleTrackPanel& rows = MakePanel();
    // This track arrives after the panel was made, so only AddRow brings in its row, between those
    // of tracks 1 and 3.
    AddNote(*&AddTrack(2), 5);
    EXPECT_TRUE(rows.AddRow(2, 5));
    ASSERT_EQ(rows.RowCount(), 3);
    EXPECT_EQ(rows.Row(1).Track(), 2);
    EXPECT_EQ(rows.Row(1).FirstId(), CConsoleTrackPanel::kFirstId + 15);
    EXPECT_EQ(rows.Row(2).FirstId(), CConsoleTrackPanel::kFirstId + 30);
    EXPECT_EQ(rows.Row(2).Rect().top, rows.Row(0).Rect().top + 2 * rows.Pitch());
    EXPECT_EQ(host.grown, rows.Pitch());

    // A track and slot that already have a row are refused, with no second growth and no ids used
    // up.
    EXPECT_FALSE(rows.AddRow(2, 5));
    EXPECT_EQ(rows.RowCount(), 3);
    EXPECT_EQ(host.grown, rows.Pitch());
    EXPECT_EQ(rows.NextId(), CConsoleTrackPanel::kFirstId + 45);
}

TEST_F(ConsoleTrackPanelTest, RemovingATracksMiddleRowsMovesTheLaterOnesUpWithTheirIds) {
    // Rows 1-3 track 1, rows 4-6 track 2, rows 7-10 track 3.
    for (const auto& [number, slots] : std::vector<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 4}}) {
        CMidiTrack& track = AddTrack(number);
        for (int slot = 0; slot < slots; ++slot) AddNote(track, static_cast<std::uint8_t>(slot));
    }
    CConsoleTrackPanel& rows = MakePanel();
    ASSERT_EQ(rows.RowCount(), 10);
    // Taken before the removal, because Row(3) is a different row afterwards.
    const RECT fourth = rows.Row(3).Rect();
    const int pitch = rows.Pitch();
    EXPECT_TRUE(rows.RemoveRowsOfTrack(2, 255));
    ASSERT_EQ(rows.RowCount(), 7);
    for (int i = 3; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows.Row(i).Track(), 3);
        // Track 3's first row goes from index 6 to 3, so its first id drops from kFirstId + 90 to
        // kFirstId + 45.
        EXPECT_EQ(rows.Row(i).FirstId(), CConsoleTrackPanel::kFirstId + static_cast<UINT>(15 * i));
        EXPECT_EQ(rows.Row(i).Rect().top, fourth.top + (i - 3) * pitch);
        // The controls carry the row's ids: a notification finds its row.
        EXPECT_EQ(dynamic_cast<CWnd*>(rows.Row(i).Control(CConsoleTrackRow::kMute))->GetDlgCtrlID(),
                  rows.Row(i).FirstId() + CConsoleTrackRow::kMute);
    }
    EXPECT_EQ(host.grown, -3 * pitch);
    EXPECT_FALSE(rows.RemoveRowsOfTrack(2, 255));
}

TEST_F(ConsoleTrackPanelTest, TheColumnsMoveAcrossInStepsOfTenWhereverTheThumbIsDragged) {
    CMidiTrack& track = AddTrack(1);
    AddNote(track, 0);
    CConsoleTrackPanel& rows = MakePanel();
    rows.resize(300, 200);
    for (const int position : {7, 23, 35, 3, 150, 41}) {
        SCOPED_TRACE(position);
        rows.ScrollAcross(SB_THUMBTRACK, position);
        // The division drops the units: 7 gives 0, 23 gives -20 and 150 gives -150, whatever the
        // position before.
        EXPECT_EQ(rows.Content().left, -(position / 10 * 10));
        // The headings moved with the columns.
        EXPECT_EQ(host.across, rows.Content().left);
    }
    rows.ScrollAcross(SB_TOP, 0);
    EXPECT_EQ(rows.Content().left, 0);
    rows.ScrollAcross(SB_PAGEUP, 0);
    EXPECT_EQ(rows.Content().left, 0);
}

TEST_F(ConsoleTrackPanelTest, LiveRecordingLocksTheTranspositionOfTheRowsItRecordsIntoOnly) {
    RecordWithRoutes();  // into track 1, slot 0
    CMidiTrack& track = AddTrack(1);
    AddNote(track, 0);
    AddNote(track, 1);
    CConsoleTrackPanel& rows = MakePanel();
    ASSERT_EQ(rows.RowCount(), 2);
    const auto enabled = [&] {
        std::vector<bool> states;
        for (int i = 0; i < rows.RowCount(); ++i) states.push_back(rows.Row(i).TranspositionList()->isEnabled());
        return states;
    };
    rows.SetRecording(true);
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true}));
    // Rows made while recording runs: locked when recorded into.
    CMidiTrack& other = AddTrack(2);
    AddNote(other, 0);
    EXPECT_TRUE(rows.AddRow(2, 0));
    EXPECT_EQ(enabled(), (std::vector<bool>{false, true, true}));
    rows.SetRecording(false);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, true}));
    rows.SetRecording(true);
    rows.RemoveRowsOfTrack(1, 255);
    AddNote(track, 0);
    // The new row takes index 0, ahead of track 2's remaining row, and is locked at once because
    // recording is still on.
    EXPECT_TRUE(rows.AddRow(1, 0));
    EXPECT_FALSE(rows.Row(0).TranspositionList()->isEnabled());
}

}  // namespace
}  // namespace lyr::test
