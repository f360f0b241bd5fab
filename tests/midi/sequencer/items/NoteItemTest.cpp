// The piano roll's note items: a drag moves a note on the snap grid and
// between key rows, Ctrl copies, Ctrl-click deselects, the right button
// draws a note in the view's track (none in a view of all tracks), a
// double-click edits the note in the Note Event dialog; each edit is one
// undo group and one hint.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/NoteEventDialog.h"
#include "midi/sequencer/items/NoteItem.h"
#include "midi/sequencer/items/TrackDrawing.h"
#include "tests/midi/sequencer/SongDocumentHooks.h"
#include "tests/midi/sequencer/SongTracks.h"
#include "tests/midi/sequencer/items/FakeMidiView.h"

namespace lyr {
namespace {

using test::FakeMidiView;

// The document snaps to its grid and hands released items to their view.
class NoteItemHooks : public test::SongDocumentHooks {
public:
    using SongDocumentHooks::SongDocumentHooks;
    // Read from the field at call time, so a test can change the grid between cases without making
    // new hooks.
    std::int32_t SnapGrid() override { return m_nGrid; }
    void ReleaseViewItem(MidiViewItem* item) override { ReleaseItemFromView(item); }
};

// A note as the track holds it.
struct Note {
    // Start and end in ticks; the end is exclusive, so [0,480) and [480,720) touch without
    // overlapping.
    std::int32_t on;
    std::int32_t off;
    int key;
    int velocity;
    bool operator==(const Note&) const = default;
};

// GoogleTest finds this by argument-dependent lookup and uses it to print notes when a comparison
// fails.
void PrintTo(const Note& note, std::ostream* out) {
    *out << "[" << note.on << "," << note.off << ") key " << note.key << " vel " << note.velocity;
}

// Device x is the tick; 16 logical units a pixel upward, so a key row is 8
// pixels and key k's row centre lies at y 100 - (k - 60) * 8.
constexpr int KeyY(int key) { return 100 - (key - 60) * 8; }

class NoteItemTest : public ::testing::Test {
protected:
    // The y mapping has 1664 at device y 0 and falls 16 units a pixel: y 100 is 1664 - 1600 = 64,
    // the centre of key 60, and each key above adds 128.
    NoteItemTest() {
        track = &test::AddSongTrack(song, 1);
        hooks.m_nGrid = 96;
        hooks.m_nSnap = 96;
        view.WindXExt = 1;
        view.ViewXExt = 1;
        view.WindYOrg = 1664;
        view.WindYExt = 16;
        view.ViewYExt = -1;
        view.m_track = 1;
        view.m_rightButtonNotes = true;
    }
    // Items go first, while the objects they point to still exist. Both steps run in the
    // destructor's body, when the hooks are still installed.
    ~NoteItemTest() override {
        view.m_items.RemoveAll();
        song.Clear();
    }

    // Inserts a note of off - on ticks at the end of the track. The result is the event the track
    // holds at the new node, not the local note, so tests can select it or follow its partner.
    CNoteEvent* AddNote(std::int32_t on, std::int32_t off, int key = 60, int velocity = 64) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_byPitch = static_cast<std::uint8_t>(key);
        note.m_byVelocity = static_cast<std::uint8_t>(velocity);
        note.m_nOffset = on;
        return dynamic_cast<CNoteEvent*>(
            track->EventAt(note.InsertNote(*track, true, false, kEndNode, off - on, false, false)));
    }
    // A half at the tail, as a score rendering adds the halves of a tie chain.
    void AddHalf(bool on, std::int32_t time, bool tied) {
        // The pitch is left as the constructor sets it, and the tie test expects that to be key
        // 60. Halves are appended as they come, so callers must add them in time order.
        CNoteEvent note(on ? CNoteEvent::kOn : 0, CNoteEvent::kNoVoice);
        note.m_byVelocity = 64;
        note.m_nOffset = time;
        note.SetTied(tied);
        note.AddToTrack(*track, false, kEndNode);
    }
    // Lists the notes in track order. Note-offs and note-ons without a partner are skipped, so a
    // complete pair counts once; tests that care about single halves count m_objects instead.
    std::vector<Note> Notes() const {
        std::vector<Note> notes;
        MidiNode pos = track->m_objects.Head();
        while (CMidiEvent* event = track->StepEvent(pos, true)) {
            if (!event->IsNote() || !event->IsNoteOn() || !event->GetPartner()) continue;
            notes.push_back(Note{event->CMidiEvent::GetAbsTime(), event->GetPartner()->CMidiEvent::GetAbsTime(),
                                 event->GetPitch(), event->GetVelocity()});
        }
        return notes;
    }
    // Takes every note and item away before the next case.
    void ClearTrack() {
        view.m_items.RemoveAll();
        // Recording stops before the removals, so clearing up is not taken for an edit. Ready
        // turns it on again.
        hooks.m_bRecording = false;
        while (!Notes().empty()) track->EventAt(track->m_objects.Head())->RemoveFromTrack(track, false, nullptr);
    }
    // Draws the track with its items and starts recording undo and hints.
    void Ready() {
        // Call this after the notes and the view's settings are in place, because the items are
        // made from what is drawn here.
        std::unique_ptr<CCoordMap> map = view.GetViewDC();
        TrackDrawing drawing;
        // Logical units with y upward, so top is greater than bottom: 1664 to -1536 is 3200 units,
        // the view's 200 pixels at 16 each.
        drawing.area = RECT{0, 1664, 1000, -1536};
        track->DrawObjects(view, *map, &view.m_items, drawing);
        // Whatever the setup left behind is dropped, so later checks of the undo list and hints
        // see only the gesture under test.
        song.m_undoList.Clear();
        hooks.m_bRecording = true;
        hooks.m_hints.clear();
    }
    // One press, one move and one release. The release carries the modifiers but no button, and
    // equal points make a plain click.
    void Drag(POINT from, POINT to, unsigned modifiers) {
        view.m_items.OnLButtonDown(view, kKeyLButton | modifiers, from.x, from.y);
        view.m_items.OnMouseMove(view, kKeyLButton | modifiers, to.x, to.y);
        view.m_items.OnLButtonUp(view, modifiers, to.x, to.y);
    }
    void DrawWithRightButton(POINT from, POINT to, unsigned modifiers) {
        view.m_items.OnRButtonDown(view, kKeyRButton | modifiers, from.x, from.y);
        view.m_items.OnMouseMove(view, kKeyRButton | modifiers, to.x, to.y);
        view.m_items.OnRButtonUp(view, modifiers, to.x, to.y);
    }
    // The hints that name edited notes (selection hints left out).
    std::vector<int> EditHints() const {
        std::vector<int> codes;
        for (const int code : hooks.HintCodes())
            if (code != kHintSelection && code != kHintSelectionRange) codes.push_back(code);
        return codes;
    }
    // True only if there was a group to undo and nothing is left after it, which means the gesture
    // made exactly one group.
    bool UndoOnce() { return song.m_undoList.UndoLastGroup(&song.m_redoList) && song.m_undoList.IsEmpty(); }

    // The order of these members matters: the hooks take the song's address, and destruction runs
    // backwards, so the view goes first and the song last.
    CMidiSong song;
    NoteItemHooks hooks{&song};
    ScopedMidiSequencerHooks installed{&hooks};
    CMidiTrack* track = nullptr;
    FakeMidiView view{1000, 200};
};

TEST_F(NoteItemTest, DragsMoveTheNoteOnTheGridAndBetweenRows) {
    // In the first case the move of 47 rounds to 0 and the start 100 then goes to 96; rounding 147
    // directly would give 192. In the second, 50 rounds to 96 and 196 goes to 192. The length of
    // 384 stays in both. A change of row ignores the 100 pixels sideways unless Shift is held,
    // which adds one step: 192 becomes 288.
    const struct {
        const char* name;
        int grid;
        Note note;
        POINT from, to;
        unsigned modifiers;
        std::vector<Note> expected;
        int hint;
    } cases[] = {
        {"less than half a step: the start goes to its grid point", 96, {100, 484, 60, 64}, {192, KeyY(60)},
         {239, KeyY(60)}, 0, {{96, 480, 60, 64}}, kHintEventMoved},
        {"more than half a step: one step on", 96, {100, 484, 60, 64}, {192, KeyY(60)}, {242, KeyY(60)}, 0,
         {{192, 576, 60, 64}}, kHintEventMoved},
        {"two rows up keeps the tick", 96, {192, 576, 60, 64}, {300, KeyY(60)}, {400, KeyY(62)}, 0,
         {{192, 576, 62, 64}}, kHintTrackSelected},
        {"two rows up with Shift moves in both", 96, {192, 576, 60, 64}, {300, KeyY(60)}, {400, KeyY(62)}, kKeyShift,
         {{288, 672, 62, 64}}, kHintEventMoved},
        {"Ctrl on the right edge copies into the stretched part", 24, {0, 480, 60, 64}, {479, KeyY(60)},
         {719, KeyY(60)}, kKeyCtrl, {{0, 480, 60, 64}, {480, 720, 60, 64}}, kHintEventInserted},
        {"Ctrl on the left edge copies into the stretched part", 24, {240, 480, 60, 64}, {241, KeyY(60)},
         {121, KeyY(60)}, kKeyCtrl, {{120, 240, 60, 64}, {240, 480, 60, 64}}, kHintEventInserted},
        {"the right edge alone lengthens the note", 24, {0, 480, 60, 64}, {479, KeyY(60)}, {719, KeyY(60)}, 0,
         {{0, 720, 60, 64}}, kHintEventMoved},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both values change together, since the edge cases need a finer step than the moves do.
        hooks.m_nGrid = hooks.m_nSnap = c.grid;
        ClearTrack();
        AddNote(c.note.on, c.note.off, c.note.key, c.note.velocity);
        Ready();

        // The edge cases press one pixel inside the note. From 479 to 719 is 240, so the right
        // edge goes from 480 to 720: with Ctrl the added part becomes a second note, without it
        // the note itself grows.
        Drag(c.from, c.to, c.modifiers);
        EXPECT_EQ(Notes(), c.expected);
        EXPECT_EQ(EditHints(), std::vector<int>{c.hint});
        EXPECT_TRUE(UndoOnce()) << "one undo group";
        // Undo must bring back the exact note, including an off-grid start such as 100.
        EXPECT_EQ(Notes(), std::vector<Note>{c.note});
    }
}

TEST_F(NoteItemTest, TheSelectedNotesMoveTogetherInOneUndoGroup) {
    // Selected before Ready, so these calls leave nothing in the undo list or the hints.
    AddNote(0, 192)->SetSelected(true, false, nullptr);
    AddNote(384, 576, 62)->SetSelected(true, false, nullptr);
    AddNote(768, 960, 64);
    Ready();

    // Only the first note is pressed, yet both selected ones move by 96 and keep their rows. The
    // third is not selected and stays.
    Drag({96, KeyY(60)}, {192, KeyY(60)}, kKeyShift);
    EXPECT_EQ(Notes(), (std::vector<Note>{{96, 288, 60, 64}, {480, 672, 62, 64}, {768, 960, 64, 64}}));
    EXPECT_EQ(EditHints(), (std::vector<int>{kHintEventMoved, kHintEventMoved}));
    EXPECT_TRUE(UndoOnce());
    EXPECT_EQ(Notes(), (std::vector<Note>{{0, 192, 60, 64}, {384, 576, 62, 64}, {768, 960, 64, 64}}));
}

TEST_F(NoteItemTest, ARepaintDuringTheDragKeepsItGoing) {
    AddNote(100, 484);
    Ready();

    view.m_items.OnLButtonDown(view, kKeyLButton, 192, KeyY(60));
    // 28 pixels are enough to start the drag but less than half a step, so the note has not moved
    // yet when its item is removed.
    view.m_items.OnMouseMove(view, kKeyLButton, 220, KeyY(60));
    // The window repaints (its outline's feedback does): items go and are drawn again.
    std::unique_ptr<CCoordMap> map = view.GetViewDC();
    // The removal takes device pixels, while the drawing area below is in logical units; both
    // cover the whole view.
    const RECT client{0, 0, 1000, 200};
    view.m_items.RemoveInRect(*map->DC(), client, client);
    TrackDrawing drawing;
    drawing.area = RECT{0, 1664, 1000, -1536};
    track->DrawObjects(view, *map, &view.m_items, drawing);
    // The distance must still count from the press at 192: 50 rounds to one step. Counted from 220
    // it would be 22, and the note would end at 96.
    view.m_items.OnMouseMove(view, kKeyLButton, 242, KeyY(60));
    view.m_items.OnLButtonUp(view, 0, 242, KeyY(60));
    EXPECT_EQ(Notes(), (std::vector<Note>{{192, 576, 60, 64}}));
}

TEST_F(NoteItemTest, CtrlClickOnASelectedNoteDeselectsItAndStartsNoDrag) {
    CNoteEvent* on = AddNote(0, 480);
    on->SetSelected(true, false, nullptr);
    Ready();

    // The pointer travels far enough to change both tick and row, so an unchanged note shows that
    // the press began no drag.
    Drag({192, KeyY(60)}, {400, KeyY(62)}, kKeyCtrl);
    EXPECT_FALSE(on->IsSelected());
    // Selection covers both halves of a note, so the note-off is checked too.
    EXPECT_FALSE(on->GetPartner()->IsSelected());
    EXPECT_EQ(Notes(), (std::vector<Note>{{0, 480, 60, 64}}));
    EXPECT_TRUE(song.m_undoList.IsEmpty());
    EXPECT_TRUE(EditHints().empty());
}

TEST_F(NoteItemTest, AClickSelectsTheNoteAloneAndChangesNothing) {
    for (const bool wasSelected : {false, true}) {
        SCOPED_TRACE(wasSelected ? "a selected note among others" : "a note not selected");
        ClearTrack();
        CNoteEvent* other = AddNote(0, 96, 64);
        other->SetSelected(true, false, nullptr);
        CNoteEvent* clicked = AddNote(192, 576);
        clicked->SetSelected(wasSelected, false, nullptr);
        Ready();

        // Press and release at the same point inside the second note. Whether or not it was
        // selected before, it ends as the only selected one.
        Drag({300, KeyY(60)}, {300, KeyY(60)}, 0);
        EXPECT_TRUE(clicked->IsSelected());
        EXPECT_FALSE(other->IsSelected());
        EXPECT_EQ(Notes(), (std::vector<Note>{{0, 96, 64, 64}, {192, 576, 60, 64}}));
        EXPECT_TRUE(song.m_undoList.IsEmpty());
    }
}

TEST_F(NoteItemTest, TheRightButtonDrawsANoteInTheViewsTrack) {
    const struct {
        const char* name;
        POINT from, to;
        unsigned modifiers;
        int velocity;
    } cases[] = {
        {"the default velocity", {0, KeyY(64)}, {384, KeyY(64) + 5}, 0, 100},
        // Shift: the bar is drawn 6 pixels (96 units) high about the row's centre.
        {"with Shift the drawn height", {0, KeyY(64) - 2}, {384, KeyY(64) - 3}, kKeyShift, 96},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClearTrack();
        Ready();

        // The first release, at y 73, is already in the row below (72 to 80), yet the key stays
        // 64: the press decides it. With Shift the release at y 65 is 3 pixels from the centre 68,
        // so the bar is 6 high and the velocity 6 * 16 = 96.
        DrawWithRightButton(c.from, c.to, c.modifiers);
        EXPECT_EQ(Notes(), (std::vector<Note>{{0, 384, 64, c.velocity}}));
        EXPECT_EQ(EditHints(), std::vector<int>{kHintEventInserted});
        EXPECT_TRUE(UndoOnce());
        EXPECT_TRUE(Notes().empty());
        // The drawing item is idle again.
        EXPECT_EQ(view.m_items.Head()->m_owner, kNoteDrawOwner);
        EXPECT_EQ(view.m_items.Head()->GetObject(), nullptr);
    }
}

TEST_F(NoteItemTest, ANoteDrawnWhereNoTrackTakesItMakesNothing) {
    const struct {
        const char* name;
        bool allTracks;
        int track;
        bool offered;
    } cases[] = {
        {"a view of all tracks", true, 1, true},
        {"a view without a track", false, MidiView::kNoTrack, true},
        {"a view that offers no drawing", false, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the items is enough here, as no case leaves a note. The settings below must
        // precede Ready, which draws with them.
        view.m_items.RemoveAll();
        view.m_allTracks = c.allTracks;
        view.m_track = c.track;
        view.m_rightButtonNotes = c.offered;
        Ready();

        DrawWithRightButton({0, KeyY(64)}, {384, KeyY(64)}, 0);
        EXPECT_TRUE(Notes().empty());
        EXPECT_TRUE(song.m_undoList.IsEmpty());
        EXPECT_TRUE(EditHints().empty());
        // Even when no note results, a captured mouse has to be released. The counters run on
        // through all the cases.
        EXPECT_EQ(view.m_captures, view.m_releases);
    }
}

// The Note Event dialog answering with a new velocity.
class VelocityDialog : public NoteEventDialog {
public:
    bool Run(NoteEventFields& fields) override {
        // Stored before the change, so tests see the values the dialog was offered.
        shown.push_back(fields);
        fields.velocity = 90;
        return true;
    }
    std::vector<NoteEventFields> shown;
};

TEST_F(NoteItemTest, ANewVelocityInTheDialogMergesATieChainIntoOneNote) {
    // Three tied notes of 160 ticks each, six halves in all.
    AddHalf(true, 0, false);
    AddHalf(false, 160, true);
    AddHalf(true, 160, true);
    AddHalf(false, 320, true);
    AddHalf(true, 320, true);
    AddHalf(false, 480, false);
    Ready();
    // Declared before the object that installs it, so it outlives its use.
    VelocityDialog dialog;
    ScopedNoteEventDialog scripted(&dialog);

    // Tick 240 lies in the middle note (160 to 320), but the dialog must show the whole chain,
    // from 0 for 480 ticks.
    view.m_items.OnLButtonDblClk(view, kKeyLButton, 240, KeyY(60));
    ASSERT_EQ(dialog.shown.size(), 1u);
    EXPECT_EQ(dialog.shown[0].start, 0);
    EXPECT_EQ(dialog.shown[0].duration, 480);
    EXPECT_EQ(dialog.shown[0].velocity, 64);
    EXPECT_EQ(Notes(), (std::vector<Note>{{0, 480, 60, 90}}));
    // One note-on and one note-off remain of the six halves; the undo below brings all six back.
    EXPECT_EQ(track->m_objects.Count(), 2u);
    // The halves the chain loses are told as removed; the edit once.
    std::vector<int> hints = EditHints();
    std::erase(hints, kHintEventRemoved);
    EXPECT_EQ(hints, std::vector<int>{kHintTrackSelected});
    EXPECT_TRUE(UndoOnce());
    EXPECT_EQ(track->m_objects.Count(), 6u);
}

TEST_F(NoteItemTest, ACancelledDialogChangesNothing) {
    AddNote(0, 480);
    Ready();

    // No scripted dialog is installed here, so the one in place by default has to answer as a
    // cancel.
    view.m_items.OnLButtonDblClk(view, kKeyLButton, 240, KeyY(60));
    EXPECT_EQ(Notes(), (std::vector<Note>{{0, 480, 60, 64}}));
    EXPECT_TRUE(song.m_undoList.IsEmpty());
    EXPECT_TRUE(EditHints().empty());
}

TEST_F(NoteItemTest, ABusyViewLeavesTheNotesAlone) {
    AddNote(0, 480);
    Ready();
    // Set only after drawing, so the items exist and it is the busy state that stops the gestures.
    // Otherwise the Shift drag of 208 would move the note two steps and two rows.
    view.m_busy = true;

    Drag({192, KeyY(60)}, {400, KeyY(62)}, kKeyShift);
    DrawWithRightButton({600, KeyY(64)}, {900, KeyY(64)}, 0);
    EXPECT_EQ(Notes(), (std::vector<Note>{{0, 480, 60, 64}}));
    EXPECT_TRUE(song.m_undoList.IsEmpty());
}

}  // namespace
}  // namespace lyr
