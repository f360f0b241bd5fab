// The snap grid's rounding and the moves of the selected notes: snapped to
// the grid of their measure, shifted, transposed, past the song's end, and
// taken back with one undo.

#include <gtest/gtest.h>

#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/SnapGrid.h"
#include "midi/sequencer/items/CoordMap.h"
#include "tests/midi/document/SongEditFixture.h"

namespace lyr::test {
namespace {

// Checks how times are rounded to the snap grid and how the move of selected notes uses that
// rounding. The first two tests call the rounding functions directly, with the document's m_bSnap
// and m_nSnap deciding whether and how far a time moves. The last one selects notes, calls
// MoveSelectedNotes with a shift in ticks, a transposition and a snap switch, and reads the track
// back as text. The expected numbers rest on the new document's step of 24 ticks and measures of
// 384, except where a test builds its own measures.
class SnapMoveTest : public SongEditFixture {};

TEST_F(SnapMoveTest, Rounding) {
    ASSERT_EQ(doc->m_nSnap, 24);
    // The arguments of SnapNearest are the time, the origin of the grid and the step, where 0
    // takes the document's step. With snap on, 35 gives (35 + 12) / 24 = 1 step, 24, and 36 gives
    // 48. For 700 with origin 768, (-68 + 12) / 24 truncates to -2, giving 720. From its measure's
    // start at 384 the same 700 goes to 384 + 312 = 696.
    const auto rounded = [&](bool snap) {
        doc->m_bSnap = snap;
        return std::vector<std::int32_t>{SnapNearest(35, 0, 0), SnapNearest(36, 0, 0), SnapNearest(700, 768, 0),
                                         SnapToMeasureGrid(*doc, 700), doc->SnapToMeasureGrid(1000)};
    };
    // Before the origin the division truncates toward it; through the
    // document's hook the grid counts from the measure's start.
    EXPECT_EQ(rounded(true), (std::vector<std::int32_t>{24, 48, 720, 696, 1008}));
    EXPECT_EQ(rounded(false), (std::vector<std::int32_t>{35, 36, 700, 700, 1000}));
    // The lambda left snapping off in its last run, so it is turned on again for the hook.
    doc->m_bSnap = true;
    EXPECT_EQ(MidiCalls().SnapToMeasureGrid(35), 24) << "the sequencer's hook is the document's grid";

    // A grid given is used whatever the document's.
    doc->m_bSnap = false;
    EXPECT_EQ(SnapUp(25, 0, 24), 48);
    EXPECT_EQ(SnapUp(24, 0, 24), 24);
    // Without a step of its own the call falls back on the document's grid, which is off, and the
    // time comes back unchanged.
    EXPECT_EQ(SnapUp(25, 0, 0), 25);
    doc->m_bSnap = true;
    // The measure starts at 768, so 770 is 2 ticks into it and goes up to 768 + 24.
    EXPECT_EQ(SnapUpToMeasureGrid(*doc, 770), 792);

    // A device x rounds as its tick: 2 pixels a tick.
    CCoordMap map;
    map.SetMapWindowExt(1, 1);
    map.SetMapViewportExt(2, 2);
    // 70 pixels are tick 35, which rounds to 24, and that is 48 pixels.
    EXPECT_EQ(SnapDeviceX(map, 70, 0, 0), 48);
    doc->m_bSnap = false;
    EXPECT_EQ(SnapDeviceX(map, 70, 0, 0), 70);
}

// The document's own snapping of entered and dragged times: a grid of 120
// restarting at a measure that starts at 1000, not a multiple of the step.
TEST_F(SnapMoveTest, DocumentGridRestartsAtEachMeasure) {
    doc->m_MeasureTable.Truncate(0);
    doc->m_MeasureTable.SetAt(CMeasureEvent(0, 1000, 192, 4, 2));
    doc->m_MeasureTable.SetAt(CMeasureEvent(1000, 1000, 192, 4, 2));
    doc->m_nSnap = 120;
    doc->m_bSnap = true;
    struct Case {
        std::int32_t tick, nearest, up;
    };
    // The step's midpoint rounds up: 1059 is 59 past the measure's start and goes back to 1000,
    // while 1060 goes on to 1120. Rounding 999 up gives 1080, past the next measure's start at
    // 1000, because the result stays on the grid of the measure the tick came from.
    const Case cases[] = {
        {1059, 1000, 1120}, {1060, 1120, 1120}, {1000, 1000, 1000},
        {999, 960, 1080},   // the first measure's grid: 0, 120, ... 960, 1080
        {2500, 2500, 2500}, // past the table: the tick is its own origin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tick);
        EXPECT_EQ(doc->SnapToGrid(c.tick), c.nearest);
        EXPECT_EQ(doc->SnapToGridUp(c.tick), c.up);
    }
    const auto unchanged = [&](const char* why) {
        SCOPED_TRACE(why);
        for (const Case& c : cases) {
            EXPECT_EQ(doc->SnapToGrid(c.tick), c.tick);
            EXPECT_EQ(doc->SnapToGridUp(c.tick), c.tick);
        }
    };
    doc->m_bSnap = false;
    unchanged("snapping off");
    doc->m_bSnap = true;
    // Snapping is on here, so it is the step alone that has to mean no grid; it cannot be divided
    // by.
    doc->m_nSnap = 0;
    unchanged("a step of 0");
}

TEST_F(SnapMoveTest, MovingTheSelectedNotes) {
    RunEach<SnapMoveTest>(*this, {
        {"snapping puts a note on the grid of its measure, at least one step long",
         [](SnapMoveTest& t) {
             t.AddNote(t.Track(), 60, 100, 130)->SetSelected(true, false, nullptr);
             t.AddNote(t.Track(), 62, 100, 105)->SetSelected(true, false, nullptr);
             t.AddNote(t.Track(), 64, 790, 800)->SetSelected(true, false, nullptr);
             // No shift and no transposition, so only the snap acts. 100-130 becomes 96-120. Both
             // ends of 100-105 round to 96, and the end is put one step later, at 120. 790 and 800
             // both round to 792 in the measure starting at 768, which gives 792-816.
             EXPECT_EQ(t.Song().MoveSelectedNotes(true, nullptr, 0, 0, true), 1);
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"60:96-120", "62:96-120", "64:792-816"}));
             std::int32_t start = 0;
             std::int32_t end = 0;
             t.doc->GetTimeRange(start, end);
             EXPECT_EQ(start, 96) << "the time selection collapses to the earliest time";
             EXPECT_EQ(end, 96);
         }},
        {"a selection of a lone note-off is not moved",
         [](SnapMoveTest& t) {
             CNoteEvent* note = t.AddNote(t.Track(), 60, 100, 130);
             // Selects the note-off alone by calling the base class's SetSelected instead of the
             // note's own.
             note->m_pPartner->CChannelEvent::SetSelected(true, false, nullptr);
             t.Song().MoveSelectedNotes(true, nullptr, 48, 2, true);
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"60:100-130"}));
         }},
        {"a move transposes both halves; selected controllers stay",
         [](SnapMoveTest& t) {
             CNoteEvent* note = t.AddNote(t.Track(), 60, 0, 96);
             note->SetSelected(true, false, nullptr);
             CControlChangeEvent volume(0, 7, 100);
             volume.SetAbsTime(48);
             // The event is looked up by the node it was inserted at, since the checks below
             // concern the event in the track and not the local variable.
             CMidiEvent* controller = t.Track().EventAt(volume.InsertIntoTrack(t.Track(), true, false, kEndNode, false, false));
             controller->SetSelected(true, false, nullptr);
             t.Song().MoveSelectedNotes(true, nullptr, 96, 3, false);
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"63:96-192"}));
             EXPECT_EQ(note->m_pPartner->GetPitch(), 63);
             EXPECT_EQ(controller->GetAbsTime(), 48);
             EXPECT_TRUE(InTimeOrder(t.Track()));
         }},
        {"pitches stay within 0 to 127",
         [](SnapMoveTest& t) {
             t.AddNote(t.Track(), 126, 0, 96)->SetSelected(true, false, nullptr);
             t.AddNote(t.Track(), 1, 0, 96)->SetSelected(true, false, nullptr);
             t.Song().MoveSelectedNotes(true, nullptr, 0, 3, false);
             t.Song().MoveSelectedNotes(true, nullptr, 0, -5, false);
             // Each move is limited by itself and the excess is not remembered: 126 goes to 127
             // and then 122, and 1 goes to 4 and then 0.
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"122:0-96", "0:0-96"}));
         }},
        {"a move past the song's end lengthens the song and its measures",
         [](SnapMoveTest& t) {
             t.AddNote(t.Track(), 60, 9900, 9990)->SetSelected(true, false, nullptr);
             // Counted before the move. The new song is 10000 ticks long, and the note will end at
             // 9990 + 960 = 10950.
             const int measures = t.doc->m_MeasureTable.GetCount();
             t.Song().MoveSelectedNotes(true, nullptr, 960, 0, false);
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"60:10860-10950"}));
             EXPECT_GE(t.doc->m_nSongLength, 10950);
             EXPECT_GT(t.doc->m_MeasureTable.GetCount(), measures);
             EXPECT_GE(t.doc->m_MeasureTable.SongEnd(), 10950);
         }},
        {"one undo takes back every moved note",
         [](SnapMoveTest& t) {
             t.AddNote(t.Track(), 60, 100, 130)->SetSelected(true, false, nullptr);
             t.AddNote(t.Track(), 64, 500, 700)->SetSelected(true, false, nullptr);
             t.Song().MoveSelectedNotes(true, nullptr, 50, 2, true);
             // The shift comes first and then each end is snapped by itself. 100-130 becomes
             // 150-180 and then 144-192, so a length of 30 turns into 48.
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"62:144-192", "66:552-744"}));
             EXPECT_TRUE(t.Undo());
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"60:100-130", "64:500-700"}));
             EXPECT_TRUE(InTimeOrder(t.Track()));
         }},
        {"a moved note resolves the notes of its key it now overlaps",
         [](SnapMoveTest& t) {
             t.AddNote(t.Track(), 60, 0, 96);
             t.AddNote(t.Track(), 60, 192, 288)->SetSelected(true, false, nullptr);
             t.Song().MoveSelectedNotes(true, nullptr, -144, 0, false);
             // The moved note lands on 48-144 while the one that stayed runs to 96, so the earlier
             // note is cut to end where the later one starts.
             EXPECT_EQ(Notes(t.Track()), (std::vector<std::string>{"60:0-48", "60:48-144"}));
         }},
        {"nothing selected, nothing done",
         [](SnapMoveTest& t) {
             t.AddNote(t.Track(), 60, 100, 130);
             // The list must not grow, or a later undo would take back a move that changed
             // nothing.
             const std::uint32_t records = t.Song().m_undoList.Count();
             EXPECT_EQ(t.Song().MoveSelectedNotes(true, nullptr, 48, 0, true), 0);
             EXPECT_EQ(t.Song().m_undoList.Count(), records);
         }},
    });
}

}  // namespace
}  // namespace lyr::test
