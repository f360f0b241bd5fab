// The event list's cells: typed texts checked and stored, and the in-place
// editors the events open, fill and read back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/sequencer/ColumnEditor.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

// Editors that keep what they were given; the factory records what it made.
class FakeEditor : public ColumnEditor {
public:
    void SetText(const std::string& value) override { text = value; }
    std::string GetText() const override { return text; }
    void SelectRow(int value) override { row = value; }
    int GetSelectedRow() const override { return row; }
    std::string text;
    // Starts at -1, and text starts empty, so a test can tell which setter ran: an edit keeps row
    // -1 and a combo box keeps the empty text.
    int row = -1;
};

// Installed by the fixture in place of the real editor source. Each Create adds one entry to both
// lists, so kinds[i] and places[i] describe the same call, and the new editor belongs to the
// caller.
class FakeEditorFactory : public ColumnEditorFactory {
public:
    std::unique_ptr<ColumnEditor> Create(ColumnEditorKind kind, const ColumnEditorPlace& place) override {
        kinds.push_back(kind);
        places.push_back(place);
        return std::make_unique<FakeEditor>();
    }
    std::vector<ColumnEditorKind> kinds;
    std::vector<ColumnEditorPlace> places;
};

// Gives the tests eight bars of 384 ticks with four beats of 96 ticks, so typed times can be
// worked out by hand: "1:2:048" is 0 + 96 + 48 = 144. Recording is on, which lets a test compare
// the size of the undo list before and after an edit.
class EventColumnsTest : public SequencerTest {
protected:
    EventColumnsTest() {
        hooks.m_bRecording = true;
        measures.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
        measures.ExtendToCount(8);
        hooks.m_pMeasures = &measures;
        hooks.m_nSongLength = 8 * 384;
    }
    template <class Event>
    Event* Add(Event&& event, std::int32_t tick) {
        // The tick must be set before the insertion, which uses it to find the place. The pointer
        // returned is to the track's own copy and not to the argument, and it is null if the
        // object there is of another type; the tests assert on it before use.
        event.m_nOffset = tick;
        return dynamic_cast<Event*>(track.EventAt(event.InsertIntoTrack(track, true, false, kEndNode, false, false)));
    }
    // Inserts both halves of a note at pitch 60 and returns the note-on. The note-off is reached
    // through m_pPartner and sits at tick + duration, so AddNote(200, 50) puts events at 200 and
    // 250.
    CNoteEvent* AddNote(std::int32_t tick, std::int32_t duration, std::uint8_t channel = 0) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_nOffset = tick;
        note.m_byPitch = 60;
        note.m_byChannel = channel;
        return dynamic_cast<CNoteEvent*>(
            track.EventAt(note.InsertNote(track, true, false, kEndNode, duration, false, false)));
    }
    // Needs a non-null editor. The cast to a reference throws std::bad_cast if the editor did not
    // come from the fake factory, which fails the test instead of reading a wrong object.
    static FakeEditor& Fake(const std::unique_ptr<ColumnEditor>& editor) { return dynamic_cast<FakeEditor&>(*editor); }

    CMeasureTable measures;
    FakeEditorFactory factory;
    // Holds the address of factory, so it is declared after it: members are destroyed in reverse
    // order, and this one goes while the factory still exists.
    ScopedColumnEditorFactory installFactory{&factory};
    // Only an identity for the tests, which compare it as an address with the editor's view and
    // the source of a hint. It points into the fixture's views and not at a real MidiView object.
    MidiView* const eventList = reinterpret_cast<MidiView*>(&views[0]);
};

TEST_F(EventColumnsTest, TypedTextsAreCheckedByColumn) {
    CControlChangeEvent* control = Add(CControlChangeEvent(3, 7, 100), 0);
    ASSERT_NE(control, nullptr);
    struct Case {
        int column;
        const char* text;
        bool valid;
        std::int32_t value;
    };
    // The value is what would be stored, not what was typed: channel "10" gives 9, and "2:1:000"
    // gives one full bar, 384. Refused rows carry 0 only as a filler. "128" is one past the 7-bit
    // range, and "99999999999" does not fit 32 bits, so the check must cope with overflow as well
    // as with range.
    const Case cases[] = {
        // The channel counts from 1 and must start with a digit.
        {1, "10", true, 9},
        {1, "1", true, 0},
        {1, "16", true, 15},
        {1, "0", false, 0},
        {1, "17", false, 0},
        {1, " 5", false, 0},
        {1, "5x", false, 0},
        {1, "", false, 0},
        // Numbers: leading spaces and a sign, nothing after them, in range.
        {5, " 5", true, 5},
        {5, "+7", true, 7},
        {5, "127", true, 127},
        {5, "5 ", false, 0},
        {5, "\t5", false, 0},
        {5, "128", false, 0},
        {5, "-1", false, 0},
        {5, "loud", false, 0},
        {5, "99999999999", false, 0},
        // The time in the current format (measure:beat:tick from 1).
        {2, "2:1:000", true, 384},
        {2, "1:2:048", true, 144},
        {2, "soon", false, 0},
        // The status needs bit 7.
        {0, "176", true, 176},
        {0, "112", false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t value = -1;
        EXPECT_EQ(control->CheckColumnText(c.column, c.text, &value), c.valid) << c.column << " \"" << c.text << "\"";
        // The output is compared only for accepted texts; nothing is promised here about what a
        // refused text leaves in it.
        if (c.valid) {
            EXPECT_EQ(value, c.value) << c.column << " \"" << c.text << "\"";
        }
    }
    // A refused text changes nothing.
    const std::size_t undo = hooks.m_undo.size();
    // A return of 0 means that no change hint is due. Both fields and the undo list are then
    // checked, so a refusal has to come before anything is recorded.
    EXPECT_EQ(control->SetColumnText(1, "17"), 0);
    EXPECT_EQ(control->SetColumnText(5, "128"), 0);
    EXPECT_EQ(control->GetChannel(), 3);
    EXPECT_EQ(control->Value(), 100);
    EXPECT_EQ(hooks.m_undo.size(), undo);
    EXPECT_EQ(control->SetColumnText(1, "10"), kHintEventChanged);
    EXPECT_EQ(control->GetChannel(), 9);
}

TEST_F(EventColumnsTest, ATypedTimeMovesTheEventAndTheSameTimeChangesNothing) {
    CControlChangeEvent* control = Add(CControlChangeEvent(0, 7, 100), 96);
    ASSERT_NE(control, nullptr);
    const std::size_t undo = hooks.m_undo.size();
    // Beat 1 plus 96 ticks is the same moment as "1:2:000", the tick where the event already is.
    // The result must be 0 with no undo entry, so the comparison has to be made on the tick.
    EXPECT_EQ(control->SetColumnText(2, "1:1:096"), 0);
    EXPECT_EQ(hooks.m_undo.size(), undo);
    EXPECT_EQ(control->SetColumnText(2, "2:1:000"), kHintEventMoved);
    EXPECT_EQ(control->GetAbsTime(), 384);
    EXPECT_EQ(hooks.m_undo.size(), undo + 1);
    // With no time selection and nothing selected, the selection follows the cell.
    ASSERT_FALSE(hooks.m_songRanges.empty());
    EXPECT_EQ(hooks.m_songRanges.back(), std::make_pair(384, 384));
    // The status column stores a new status byte.
    EXPECT_EQ(control->SetColumnValue(0, 0xB0), 0);
    // 0x70 is 112, which lacks bit 7 and is refused just as it is when typed. The call before it
    // passes 0xB0, the status the event already has, so that one returns 0 for want of a change.
    EXPECT_EQ(control->SetColumnValue(0, 0x70), 0);
}

TEST_F(EventColumnsTest, ColumnsWithoutAValueShowNothingAndOpenNoEditor) {
    CControlChangeEvent* control = Add(CControlChangeEvent(0, 7, 100), 0);
    ASSERT_NE(control, nullptr);
    // Filled beforehand to prove that a column without a value clears the string and does not
    // leave the old text in it.
    std::string text = "old";
    control->GetColumnText(text, 7);
    EXPECT_EQ(text, "");
    const RECT cell{0, 0, 80, 16};
    EXPECT_EQ(control->CreateColumnEditor(7, eventList, cell, nullptr, nullptr), nullptr);
    // The status is never edited in place.
    EXPECT_EQ(control->CreateColumnEditor(0, eventList, cell, nullptr, nullptr), nullptr);
    EXPECT_TRUE(factory.kinds.empty());
    // Passed straight to the fill and apply calls, since no editor can be created for column 0.
    // Its text names another status, so the unchanged 0xB0 afterwards shows that the text was not
    // taken.
    FakeEditor editor;
    editor.text = "0xC0";
    EXPECT_FALSE(control->FillColumnEditor(0, editor));
    EXPECT_EQ(control->ApplyColumnEditor(0, editor), 0);
    EXPECT_EQ(control->m_byKind, 0xB0);
    // An event that its track no longer holds gets none either.
    CControlChangeEvent loose(0, 7, 1);
    // Column 5 does get an editor when a control change is in a track, so the null here comes from
    // the event being in none.
    EXPECT_EQ(loose.CreateColumnEditor(5, eventList, cell, nullptr, nullptr), nullptr);
}

TEST_F(EventColumnsTest, EditorsAreMadeFilledAndReadBack) {
    CControlChangeEvent* control = Add(CControlChangeEvent(2, 7, 100), 96);
    CProgramChangeEvent* program = Add(CProgramChangeEvent(0, 41), 0);
    CNoteEvent* note = AddNote(200, 50);
    // In a MIDI key signature the first byte is signed, so 0xFD is -3, three flats, and the second
    // byte 1 means minor. With seven flats at row 0, the expected row for the first is -3 + 7 = 4.
    const std::uint8_t keyBytes[2] = {0xFD, 1};
    CMetaEvent* key = Add(CMetaEvent(CMetaEvent::kKeySignature, 2, keyBytes), 0);
    ASSERT_TRUE(control && program && note && key);
    const RECT cell{10, 20, 90, 36};
    struct Case {
        CMidiEvent* event;
        int column;
        ColumnEditorKind kind;
        int row;           // the row shown; -1: an edit
        const char* text;  // the text shown by an edit
    };
    // Key rows run downward from pitch 107 at row 0, so pitch 60 is row 47. The number is shown as
    // " 100" with a leading space, which the text check accepts, so an unedited text can be read
    // back.
    const Case cases[] = {
        {control, 1, ColumnEditorKind::Channel, 2, ""},
        {control, 5, ColumnEditorKind::Edit, -1, " 100"},
        {control, 2, ColumnEditorKind::Edit, -1, "1:2:000"},
        {program, 5, ColumnEditorKind::Program, 41, ""},
        {note, 4, ColumnEditorKind::Key, 107 - 60, ""},
        {key, 5, ColumnEditorKind::Sharps, 4, ""},
        {key, 6, ColumnEditorKind::Choice, 1, ""},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that index 0 below is this case's own call and the size check
        // proves that exactly one editor was made.
        factory.kinds.clear();
        factory.places.clear();
        const auto editor = c.event->CreateColumnEditor(c.column, eventList, cell, nullptr, nullptr);
        ASSERT_NE(editor, nullptr) << c.column;
        ASSERT_EQ(factory.kinds.size(), 1u);
        EXPECT_EQ(factory.kinds[0], c.kind) << c.column;
        EXPECT_EQ(factory.places[0].object, c.event);
        EXPECT_EQ(factory.places[0].track, 1);
        EXPECT_EQ(factory.places[0].column, c.column);
        EXPECT_EQ(factory.places[0].rect.right, 90);
        // Neither the fake editor nor its factory sets view, so CreateColumnEditor has to do it
        // after the factory returns.
        EXPECT_EQ(editor->view, eventList);
        EXPECT_EQ(Fake(editor).row, c.row) << c.column;
        EXPECT_EQ(Fake(editor).text, c.text) << c.column;
    }

    // A combo box gives its row back through the column's mapping; the
    // views but the editor's own hear of it.
    auto keyEditor = note->CreateColumnEditor(4, eventList, cell, nullptr, nullptr);
    // Row 107 - 64 = 43 must map back to pitch 64. The note-off is checked too, because both
    // halves of a note have to keep the same pitch.
    Fake(keyEditor).row = 107 - 64;
    hooks.m_hints.clear();
    EXPECT_EQ(note->ApplyColumnEditor(4, *keyEditor), kHintEventChanged);
    EXPECT_EQ(note->GetPitch(), 64);
    EXPECT_EQ(note->m_pPartner->GetPitch(), 64);
    ASSERT_EQ(hooks.m_hints.size(), 1u);
    EXPECT_EQ(hooks.m_hints[0].source, eventList);

    // A typed time moves the event to its place and every view hears of it.
    auto timeEditor = control->CreateColumnEditor(2, eventList, cell, nullptr, nullptr);
    // Beat 4 starts at 3 * 96 = 288, which is past the note at 200 to 250. The order checked below
    // therefore shows that applying the editor also moved the event within the track, without a
    // separate ResortObject call.
    Fake(timeEditor).text = "1:4:000";
    hooks.m_hints.clear();
    EXPECT_EQ(control->ApplyColumnEditor(2, *timeEditor), kHintEventMoved);
    EXPECT_EQ(control->GetAbsTime(), 288);
    EXPECT_EQ(Times(), (std::vector<std::int32_t>{0, 0, 200, 250, 288}));
    ASSERT_EQ(hooks.m_hints.size(), 1u);
    EXPECT_EQ(hooks.m_hints[0].source, nullptr);

    // A refused text tells nobody.
    Fake(timeEditor).text = "later";
    hooks.m_hints.clear();
    EXPECT_EQ(control->ApplyColumnEditor(2, *timeEditor), 0);
    EXPECT_TRUE(hooks.m_hints.empty());
}

TEST_F(EventColumnsTest, WithoutAnEditorFactoryNoEditorIsMade) {
    // Replaces the fixture's factory with none for this test and is destroyed before the fixture's
    // own installer. Column 1 would otherwise open a channel box, so the null result is due to the
    // missing factory.
    ScopedColumnEditorFactory none(nullptr);
    CControlChangeEvent* control = Add(CControlChangeEvent(2, 7, 100), 96);
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->CreateColumnEditor(1, eventList, RECT{}, nullptr, nullptr), nullptr);
}

TEST_F(EventColumnsTest, ANotesChannelTypedInItsCellMovesItsUseInTrackAndSong) {
    CNoteEvent* note = AddNote(0, 100, 2);
    ASSERT_NE(note, nullptr);
    // The count is 1 although the note has two events, so a note is counted once and not once per
    // half. The track and the song keep separate counts, and both have to follow the change.
    ASSERT_EQ(track.m_channelUse.m_anCounts[2], 1u);
    ASSERT_EQ(hooks.m_songChannels.m_anCounts[2], 1u);
    EXPECT_EQ(note->SetColumnText(1, "6"), kHintEventChanged);
    EXPECT_EQ(note->GetChannel(), 5);
    EXPECT_EQ(note->m_pPartner->GetChannel(), 5);
    for (const MidiChannelUse* use : {&track.m_channelUse, &hooks.m_songChannels}) {
        EXPECT_EQ(use->m_anCounts[2], 0u);
        EXPECT_EQ(use->m_anCounts[5], 1u);
        // Channel 2 dropped to a count of 0, so its bit must be gone from the mask as well,
        // leaving only bit 5.
        EXPECT_EQ(use->m_nMask, 1u << 5);
    }
}

TEST_F(EventColumnsTest, ATypedTimeMovesTheWholeNote) {
    CNoteEvent* note = AddNote(0, 100);
    AddNote(150, 20);
    ASSERT_NE(note, nullptr);
    CNoteEvent* off = note->m_pPartner;
    // Past its own end: the end follows, and both halves find their places.
    EXPECT_EQ(note->SetColumnText(2, "1:3:000"), kHintEventMoved);
    // SetColumnText is called directly here, so the test itself asks for the re-sort of the typed
    // half. The length of 100 is kept: 192 + 100 = 292.
    track.ResortObject(note->m_nNode);
    EXPECT_EQ(note->OwnTime(), 192);
    EXPECT_EQ(off->OwnTime(), 292);
    EXPECT_EQ(Times(), (std::vector<std::int32_t>{150, 170, 192, 292}));
    // Typing a note-off's time moves the note to end there.
    EXPECT_EQ(off->SetColumnText(2, "1:2:000"), kHintEventMoved);
    track.ResortObject(off->m_nNode);
    EXPECT_EQ(note->OwnTime(), 0);
    EXPECT_EQ(Times(), (std::vector<std::int32_t>{0, 96, 150, 170}));
    ASSERT_TRUE(track.EventAt(track.m_objects.Head()) == note);
}

TEST_F(EventColumnsTest, ANotesDurationAndVelocityAreTypedInTheirFormats) {
    CNoteEvent* note = AddNote(0, 100);
    ASSERT_NE(note, nullptr);
    // A duration counts bars and beats from 0, unlike a position, which counts them from 1:
    // "0:1:000" is no bars and one beat, 96 ticks.
    EXPECT_EQ(note->SetColumnText(3, "0:1:000"), kHintEventChanged);
    EXPECT_EQ(note->GetColumnValue(3), 96);
    EXPECT_EQ(note->SetColumnText(5, "64"), kHintEventChanged);
    EXPECT_EQ(note->GetVelocity(), 64);
    // Unlike pitch and channel, velocity is not carried over to the partner.
    EXPECT_EQ(note->m_pPartner->GetVelocity(), 120) << "the note-off keeps its release velocity";
    EXPECT_EQ(note->SetColumnText(5, "very"), 0);
    std::string title;
    note->GetColumnTitle(title, 4);
    EXPECT_EQ(title, "Pitch");
    note->GetColumnTitle(title, 1);
    EXPECT_EQ(title, "Channel");
    // The string still holds "Channel" from the call before, so the empty result shows that an
    // unknown column clears it.
    note->GetColumnTitle(title, 12);
    EXPECT_EQ(title, "");
}

}  // namespace
}  // namespace lyr::test
