// The event list's rows: which events are rows, the search for an event's
// row, the selection both ways, the hints that move, remove and insert
// rows, the play position and Synchronize, Delete, and New's events with
// their places.

#include <QCheckBox>
#include <QLineEdit>
#include <QScrollBar>

#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/views/dialogs/NewEventKinds.h"
#include "midi/views/eventlist/EventListRules.h"
#include "midi/views/roll/MidiViewHints.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/midi/TimerEntries.h"
#include "tests/midi/document/VirtualTimerModule.h"
#include "tests/midi/views/eventlist/EventListFixture.h"

namespace lyr::test {
namespace {

class EventListTest : public EventListFixture {};

// Two notes, the program change and the controller make four rows. Checking Notes Off adds one row
// for each note, six in all, and the note-off at 48 comes directly after the controller on the
// same tick.
TEST_F(EventListTest, ANewListHidesNoteOffRowsUntilNotesOffIsChecked) {
    ASSERT_NE(OpenList(2), nullptr);
    EXPECT_EQ(Rows().Filter(), CMidListBox::kDefaultFilter);
    const std::vector<std::string> shown = {"Program Change@0", "Note On@0", "@ Volume@48", "Note On@96"};
    EXPECT_EQ(RowTexts(), shown);
    EXPECT_TRUE(list->CheckBox(CElstView::NotesOn)->isChecked());
    EXPECT_FALSE(list->CheckBox(CElstView::NotesOff)->isChecked());

    list->CheckBox(CElstView::NotesOff)->click();
    EXPECT_EQ(Rows().Filter(), CMidListBox::kDefaultFilter | CMidListBox::kNotesOff);
    EXPECT_EQ(RowOf("Note Off@48"), RowOf("@ Volume@48") + 1);
    EXPECT_EQ(Rows().RowCount(), 6);
}

// Each box is clicked twice, so a case leaves the filter as it found it for the next one. One box
// can stand for several bits: Control covers five (0x1E4).
TEST_F(EventListTest, EachFilterBoxSetsAndClearsItsKindBits) {
    ASSERT_NE(OpenList(), nullptr);
    const struct {
        CElstView::Box box;
        std::uint32_t bits;
    } cases[] = {{CElstView::NotesOn, 0x1},
                 {CElstView::NotesOff, 0x2},
                 {CElstView::Control, 0x1E4},
                 {CElstView::Meta, 0x8},
                 {CElstView::SysEx, 0x10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        QCheckBox* box = list->CheckBox(c.box);
        const bool was = box->isChecked();
        box->click();
        EXPECT_EQ((Rows().Filter() & c.bits) != 0, !was);
        box->click();
        // Compares the whole group, so a box that brought back only some of its bits would fail
        // here.
        EXPECT_EQ(Rows().Filter() & c.bits, was ? c.bits : 0u);
    }
    // Without the controllers only the notes stay.
    list->CheckBox(CElstView::Control)->click();
    // The program change goes along with the volume, as the Control box governs both.
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Note On@0", "Note On@96", "Note On@192"}));
}

// The start row only says where the search begins: below zero (-3) or past the end (11 for six
// rows), it must still find the event.
TEST_F(EventListTest, FindRowFindsAnEventFromAnyStartAndNothingForAStranger) {
    ASSERT_NE(OpenList(4), nullptr);
    const int count = Rows().RowCount();
    ASSERT_EQ(count, 6);
    for (int row = 0; row < count; ++row) {
        for (int start : {0, row, count - 1, -3, count + 5}) {
            EXPECT_EQ(Rows().FindRow(Rows().EventAt(row), start), row) << row << " from " << start;
        }
    }
    // The list does have a program change row, but this is a different object: events are matched
    // by identity, not by kind or content.
    CProgramChangeEvent stranger(0, 1);
    EXPECT_EQ(Rows().FindRow(&stranger, 2), -1);
    EXPECT_EQ(Rows().FindRow(nullptr, 0), -1);
}

// Selection is checked in two places, the list's rows and the events of the song. The click on the
// note-on at 96 must also select its note-off at 144, while the caret stays on the clicked row.
TEST_F(EventListTest, WithBothNoteSidesShownSelectingANoteOnSelectsItsNoteOffAndTheSong) {
    ASSERT_NE(OpenList(2), nullptr);
    list->CheckBox(CElstView::NotesOff)->click();
    const int on = RowOf("Note On@96");
    const int off = RowOf("Note Off@144");
    ASSERT_GE(on, 0);
    ASSERT_GE(off, 0);
    ClickRow(on);
    EXPECT_TRUE(Rows().IsRowSelected(on));
    EXPECT_TRUE(Rows().IsRowSelected(off));
    EXPECT_EQ(Rows().CaretRow(), on);
    EXPECT_TRUE(Rows().EventAt(on)->IsSelected());
    EXPECT_TRUE(Rows().EventAt(off)->IsSelected());
    EXPECT_FALSE(Rows().EventAt(RowOf("Note On@0"))->IsSelected());

    // Only note-on rows shown: the note-off is selected in the song, not listed.
    list->CheckBox(CElstView::NotesOff)->click();
    ClickRow(RowOf("Note On@0"));
    EXPECT_EQ(Rows().SelectedRows(), std::vector<int>{RowOf("Note On@0")});
    // A plain click replaces the selection, so the note selected earlier must be cleared in the
    // song too.
    EXPECT_FALSE(Rows().EventAt(RowOf("Note On@96"))->IsSelected());
}

// The notes at 0 and 96 move to 400 and 496, past the one at 192. The song is changed first, and
// the rows follow only when the hint arrives.
TEST_F(EventListTest, MovedRemovedAndInsertedEventsKeepTheRowsInTimeOrderAndOtherTracksAreIgnored) {
    ASSERT_NE(OpenList(3), nullptr);
    CMidiEvent* first = Rows().EventAt(RowOf("Note On@0"));
    CMidiEvent* second = Rows().EventAt(RowOf("Note On@96"));
    CMidiTrack& track = *doc->m_Song.GetTrack(1);
    // Two notes move past the last one at once: one hint, several passes.
    for (CMidiEvent* event : {first, second}) {
        // Each event is put back in order in the track right after its time changes, so the track
        // is sorted before the list is told.
        event->SetAbsTime(event->GetAbsTime() + 400);
        track.ResortObject(event->m_nNode);
    }
    MidiHint moved;
    moved.track = 1;
    moved.objects = {first, second};
    doc->UpdateViews(nullptr, kHintEventMoved, moved);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Program Change@0", "@ Volume@48", "Note On@192", "Note On@400",
                                                    "Note On@496"}));

    // A hint about another track leaves the rows alone.
    MidiHint elsewhere = moved;
    // The copied hint still names two events that are listed, so if the track number were ignored
    // the rows would drop from five to three.
    elsewhere.track = 2;
    doc->UpdateViews(nullptr, kHintEventRemoved, elsewhere);
    EXPECT_EQ(Rows().RowCount(), 5);

    // A removal and an insertion through the song's own hints.
    Rows().EventAt(RowOf("@ Volume@48"))->RemoveFromTrack(&track, true, nullptr);
    EXPECT_EQ(RowOf("@ Volume@48"), -1);
    CControlChangeEvent pan(0, 10, 64);
    pan.m_nOffset = 300;
    // Nothing is refilled by hand from here on: the pan at 300 must appear between 192 and 400 by
    // itself.
    pan.InsertIntoTrack(track, true, false, MidiNode(), false, true);
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Program Change@0", "Note On@192", "@ Pan@300", "Note On@400",
                                                    "Note On@496"}));
}

// The same position hint is sent twice, at tick 40 * 96 = 3840, and only the scroll box differs
// between the two.
TEST_F(EventListTest, ThePlayPositionScrollsOnlyWithScrollWhenPlaying) {
    ASSERT_NE(OpenList(80), nullptr);
    ASSERT_EQ(Rows().TopRow(), 0);
    MidiHint position;
    position.tickFrom = position.tickTo = 40 * 96;
    doc->UpdateViews(nullptr, 6, position);
    Settle();
    EXPECT_EQ(Rows().TopRow(), 0);

    list->ScrollBox()->click();
    ASSERT_TRUE(Rows().ScrollWhilePlaying());
    doc->UpdateViews(nullptr, 6, position);
    Settle();
    // The first row whose note ends at or after the position: the note at 40 beats.
    ASSERT_GT(Rows().TopRow(), 0);
    // The note before it runs from 3744 to 3792 and is over by then, so the one starting at 3840
    // is the first to qualify.
    EXPECT_EQ(Rows().EventAt(Rows().TopRow())->GetAbsTime(), 40 * 96);
}

// Follows the roll's left edge, WindXOrg, through three scrolls of the list: sent, held back
// during playback, and sent again.
TEST_F(EventListTest, SynchronizeShowsTheTopRowsEndInTheOtherViewsButNotWhilePlaying) {
    ASSERT_NE(OpenList(80), nullptr);
    Rows().SetTopRow(RowOf("Note On@960"));
    Settle();
    ASSERT_EQ(Rows().TopRow(), RowOf("Note On@960"));
    Run(*list, kSynchronizeCommand);
    // The command given to the list must switch on synchronizing in the roll as well.
    EXPECT_TRUE(list->m_synchronize);
    EXPECT_TRUE(view->m_synchronize);
    // The top row's end: the note at 960 lasts 48 ticks.
    EXPECT_EQ(view->WindXOrg, 1008);

    // Scrolled while playing: nothing is sent.
    VirtualTimerModule timer;
    // The virtual timer must be in place before playback starts. It is a local object, so playback
    // is stopped and the timer module removed before the function ends.
    InstallTimerModule(&timer.module);
    doc->Transport().StartPlayback(0);
    ASSERT_TRUE(doc->Transport().IsRunning());
    Rows().SetTopRow(RowOf("Note On@1920"));
    Settle();
    // Had the scroll been passed on, this would read 1920 + 48 = 1968.
    EXPECT_EQ(view->WindXOrg, 1008);
    doc->Transport().Player().Stop(false);
    InstallTimerModule(nullptr);

    // Stopped, the next scroll is reported.
    Rows().SetTopRow(RowOf("Note On@2880"));
    Settle();
    EXPECT_EQ(view->WindXOrg, 2928);
}

TEST_F(EventListTest, DeletingSelectedRowsIsOneUndoStep) {
    ASSERT_NE(OpenList(3), nullptr);
    const std::vector<std::string> before = RowTexts();
    ClickRow(RowOf("Program Change@0"));
    // Ctrl keeps the rows already chosen. The three rows are of different kinds and not adjacent,
    // so the deletion cannot rely on one continuous range.
    ClickRow(RowOf("@ Volume@48"), Qt::ControlModifier);
    ClickRow(RowOf("Note On@96"), Qt::ControlModifier);
    ASSERT_EQ(Rows().SelectedRows().size(), 3u);
    list->Form()->findChild<QPushButton*>("20905")->click();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Note On@0", "Note On@192"}));
    EXPECT_TRUE(Rows().SelectedRows().empty());

    doc->OnEditUndo();
    // The rows are rebuilt here, so the comparison shows what the undo did to the song, not
    // whether the list follows it unaided.
    Rows().Refill();
    EXPECT_EQ(RowTexts(), before);
    // And one redo takes all three away again.
    doc->OnEditRedo();
    Rows().Refill();
    EXPECT_EQ(RowTexts(), (std::vector<std::string>{"Note On@0", "Note On@192"}));
}

// Covers three sources of a new event's time: its own when no row is edited, the end of the edited
// note for notes and controllers, and a fixed place for the meta events tried.
TEST_F(EventListTest, ANewEventIsPlacedByItsKindAndTheEditedRow) {
    ASSERT_NE(OpenList(2), nullptr);
    // Set to a value no other event uses, so that an End of Track at 1536 can only have come from
    // the song length.
    doc->m_nSongLength = 1536;
    // No row edited: the event keeps the time it was built with.
    ASSERT_EQ(Rows().EditedEvent(), nullptr);
    ASSERT_TRUE(Rows().InsertNewEvent(newevent::kProgramChange, 0));
    EXPECT_EQ(RowOf("Program Change@0"), 0);
    // The song already had a program change at 0, so it is the count, up from four to five, that
    // proves the insertion.
    EXPECT_EQ(Rows().RowCount(), 5);

    // A note on channel slot 3 in place: a new note starts where it ends, on its channel.
    AddNote(1, 384, 432, 64, 3);
    Rows().Refill();
    CMidiEvent* edited = Rows().EventAt(RowOf("Note On@384"));
    ASSERT_NE(edited, nullptr);
    ClickRow(RowOf("Note On@384"));
    // Editing may begin some time after the click, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return Rows().EditedEvent() == edited; }));
    struct Case {
        const char* name;
        int kind;
        int subtype;
        std::string row;
    };
    // The edited note runs from 384 to 432 on channel slot 3, so the first two cases land at 432.
    // The meta events go to 0, apart from End of Track, which goes to the song length.
    const Case cases[] = {
        {"note after note", newevent::kNoteOn, 0, "Note On@432"},
        {"controller after note", newevent::kControlChange, newevent::kFirstController + 1, "@ Modulation@432"},
        {"copyright", newevent::kMetaEvent, newevent::kFirstMeta + 2, "# Copyright@0"},
        {"number", newevent::kMetaEvent, newevent::kFirstMeta, "# Number@0"},
        {"name", newevent::kMetaEvent, newevent::kFirstMeta + 3, "# Name@0"},
        {"smpte", newevent::kMetaEvent, newevent::kFirstMeta + 11, "# SMPTE Offset@0"},
        {"end of track", newevent::kMetaEvent, newevent::kFirstMeta + 9, "# End of Track@1536"},
    };
    // Meta rows have to be shown, or RowOf could not find the new ones.
    list->CheckBox(CElstView::Meta)->setChecked(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The edit stays on the second note for each insertion.
        if (Rows().EditedEvent() != edited) {
            // The row is searched for anew each time, because events inserted at tick 0 push the
            // edited note further down.
            ClickRow(Rows().FindRow(edited, 0));
            ASSERT_TRUE(WaitUntil([&] { return Rows().EditedEvent() == edited; }));
        }
        ASSERT_TRUE(Rows().InsertNewEvent(c.kind, c.subtype));
        const int row = RowOf(c.row);
        ASSERT_GE(row, 0) << ::testing::PrintToString(RowTexts());
        // Meta events belong to no channel, so only the others are checked for the edited note's
        // channel.
        if (c.kind != newevent::kMetaEvent) {
            EXPECT_EQ(Rows().EventAt(row)->GetChannel(), 3);
        }
    }
    // A kind outside the choice makes nothing.
    const int rows = Rows().RowCount();
    // The first call has an unknown kind, the second a known kind with no valid subtype. Both must
    // fail without adding a row.
    EXPECT_FALSE(Rows().InsertNewEvent(20493, 0));
    EXPECT_FALSE(Rows().InsertNewEvent(newevent::kMetaEvent, 0));
    EXPECT_EQ(Rows().RowCount(), rows);
}

// Checks the event factory without a document or list. The meta subtypes are written as plain
// numbers, so a shift in the command ids shows up here.
TEST(NewEventDataTest, EachKindAndMetaKindStartsWithItsData) {
    struct Case {
        int kind;
        int subtype;
        std::uint8_t status;
        int metaType;  // -1: no meta event
        std::vector<std::uint8_t> data;
    };
    const Case cases[] = {
        {newevent::kNoteOn, 0, 0x90, -1, {}},
        {newevent::kNoteOff, 0, 0x80, -1, {}},
        {newevent::kPolyPressure, 0, 0xA0, -1, {}},
        {newevent::kControlChange, newevent::kFirstController + 7, 0xB0, -1, {}},
        {newevent::kProgramChange, 0, 0xC0, -1, {}},
        {newevent::kChannelPressure, 0, 0xD0, -1, {}},
        {newevent::kPitchBend, 0, 0xE0, -1, {}},
        {newevent::kSystemExclusive, 0, 0xF0, -1, {}},
        {newevent::kMetaEvent, 20506, 0xFF, 0, {'?', 0}},
        {newevent::kMetaEvent, 20507, 0xFF, 1, {'?', 0}},
        {newevent::kMetaEvent, 20508, 0xFF, 2, {'?', 0}},
        {newevent::kMetaEvent, 20509, 0xFF, 3, {'?', 0}},
        {newevent::kMetaEvent, 20510, 0xFF, 4, {'?', 0}},
        {newevent::kMetaEvent, 20511, 0xFF, 5, {'?'}},
        {newevent::kMetaEvent, 20512, 0xFF, 6, {'?', 0}},
        {newevent::kMetaEvent, 20513, 0xFF, 7, {'?', 0}},
        {newevent::kMetaEvent, 20514, 0xFF, 0x20, {0}},
        {newevent::kMetaEvent, 20515, 0xFF, 0x2F, {}},
        {newevent::kMetaEvent, 20516, 0xFF, 0x51, {0x10, 0x10, 0x10}},
        {newevent::kMetaEvent, 20517, 0xFF, 0x54, {0, 0, 0, 0, 0}},
        {newevent::kMetaEvent, 20518, 0xFF, 0x58, {4, 2, 24, 8}},
        {newevent::kMetaEvent, 20519, 0xFF, 0x59, {0, 0}},
        {newevent::kMetaEvent, 20520, 0xFF, 0x7F, {'?', 0}},
        {newevent::kMetaEvent, 20521, 0xFF, 0, {'?', 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.subtype));
        std::unique_ptr<CMidiEvent> event = MakeNewEvent(c.kind, c.subtype);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->m_byKind, c.status);
        // A new event starts at tick 0, the time it keeps when no row is being edited.
        EXPECT_EQ(event->GetAbsTime(), 0);
        if (c.metaType < 0) continue;
        auto* meta = dynamic_cast<CMetaEvent*>(event.get());
        ASSERT_NE(meta, nullptr);
        EXPECT_EQ(meta->m_byMetaType, c.metaType);
        const std::uint8_t* bytes = meta->m_data.Data();
        // Copied by length and not as a C string, so the zero bytes in the data count in the
        // comparison.
        const std::vector<std::uint8_t> data(bytes, bytes + meta->m_data.Length());
        EXPECT_EQ(data, c.data);
    }
    // The subtype's distance from kFirstController is the controller number: 7 past it makes
    // controller 7. A subtype of 0 lies outside that range and gives no event.
    auto controller = MakeNewEvent(newevent::kControlChange, newevent::kFirstController + 7);
    EXPECT_TRUE(controller->IsController(7));
    EXPECT_EQ(MakeNewEvent(newevent::kControlChange, 0), nullptr);
    EXPECT_EQ(MakeNewEvent(20483, 0), nullptr);
}

}  // namespace
}  // namespace lyr::test
