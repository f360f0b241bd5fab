// The "MIDI_EDIT" block: what Copy writes of a selection, what Paste makes of
// it on which tracks and at which ticks, and the blocks the reader refuses.

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "midi/sequencer/MidiClipboard.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "platform/core/ByteFields.h"
#include "tests/midi/sequencer/RecordingMidiHooks.h"
#include "tests/midi/sequencer/SongTracks.h"

namespace lyr::test {
namespace {

using Scratch = MidiObjectCopy;

// An empty Scratch, as left by an image that CreateMidiObjectFromImage refused, gives null here,
// so one ASSERT covers both the refusal and the conversion to an event.
const CMidiEvent* EventOf(const Scratch& object) { return object ? object->AsEvent() : nullptr; }

// Joins the recording hooks to a real song: tracks, selection, channel use and both undo lists are
// the song's own. What copy, paste and undo reach through the hooks is therefore the same data the
// tests read back from the song.
class ClipSongHooks : public RecordingMidiHooks {
public:
    // Stores addresses of the song's members, so the song has to outlive the hooks. Recording is
    // on because the undo test needs the paste on the undo list, and the grid of 96 is what a copy
    // without a given anchor snaps to.
    explicit ClipSongHooks(CMidiSong& owner) : song(owner) {
        m_bRecording = true;
        m_pUndoList = &song.m_undoList;
        m_pRedoList = &song.m_redoList;
        m_nGrid = 96;
    }
    CMidiSong& song;
    CMidiTrack* GetTrack(int index) override { return song.GetTrack(index); }
    CHandleList* SelectionList() override { return &song.m_selection; }
    MidiChannelUse* SongChannelUse() override { return &song.m_channelUse; }
    void UnselectAll() override { song.UnselectAll(nullptr); }
};

// Track 0 with a tempo at 0; a note of key 60 on track 2 from 1,010 to
// 1,100 and one of key 64 on track 3 from 1,200 to 1,300; track 1 empty.
class MidiClipboardTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the hooks are already installed when the
    // tracks and events below are added.
    MidiClipboardTest() {
        for (int n = 0; n < 4; ++n) AddSongTrack(song, n);
        // The three bytes of a MIDI tempo event, high byte first: 0x07A120 is 500,000 microseconds
        // to the quarter note.
        const std::uint8_t tempo[] = {0x07, 0xA1, 0x20};
        CMetaEvent meta(CMetaEvent::kTempo, 3, tempo);
        // AddToTrack puts a copy into the track and returns its node, so the event to keep is
        // looked up there; meta itself dies with this constructor.
        tempoEvent = song.GetTrack(0)->EventAt(meta.AddToTrack(*song.GetTrack(0), false, kEndNode));
        first = AddNote(2, 1010, 1100, 60);
        second = AddNote(3, 1200, 1300, 64);
        // Bears on the hint a paste sends: a clip ending at 244 stays inside 1,920 ticks, one
        // ending at 2,244 goes past it and is announced as a change of song length.
        hooks.m_nSongLength = 1920;
    }
    // Empties the song while the hooks are still installed, since this body runs before any member
    // is destroyed.
    ~MidiClipboardTest() override { song.Clear(); }

    // Inserts both halves of a note and returns the note-on held by the track. InsertNote takes a
    // length, not an end: 1,010 to 1,100 is passed as 90. The off half is reached through
    // GetPartner.
    CNoteEvent* AddNote(int track, std::int32_t on, std::int32_t off, std::uint8_t pitch) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_nOffset = on;
        note.m_byPitch = pitch;
        CMidiTrack& owner = *song.GetTrack(track);
        return owner.EventAt(note.InsertNote(owner, true, false, kEndNode, off - on, false, false))->AsNoteEvent();
    }
    // The notes of a track as (on tick, off tick, pitch).
    std::vector<std::array<std::int32_t, 3>> Notes(int track) const {
        std::vector<std::array<std::int32_t, 3>> notes;
        const CMidiTrack* owner = song.GetTrack(track);
        // A track that does not exist counts as one without notes, so a test can ask for tracks 4
        // and 5 before a paste has made them.
        if (!owner) return notes;
        MidiNode pos = owner->m_objects.Head();
        while (const CMidiEvent* event = owner->StepEvent(pos, true)) {
            // A pair is listed once, at its note-on. A note-on without a partner is passed over,
            // since it has no off tick to report.
            if (event->IsNote() && event->IsNoteOn() && event->GetPartner()) {
                notes.push_back({event->GetAbsTime(), event->GetPartner()->GetAbsTime(), event->GetPitch()});
            }
        }
        return notes;
    }
    // Selects the two notes with their own SetSelected, which takes both halves, and copies
    // without a given anchor, so the copy works the anchor out itself. The notes stay selected
    // afterwards.
    std::vector<std::uint8_t> CopyNotes() {
        first->SetSelected(true, false, nullptr);
        second->SetSelected(true, false, nullptr);
        return song.CopySelection(CMidiEvent::kNoTime);
    }
    // Reads the block and pastes it, giving 1 when something was pasted and 0 when nothing was. A
    // target of 127 names no track and leaves the objects on their own tracks, moved by offset.
    int Paste(const std::vector<std::uint8_t>& bytes, int target, std::int32_t tick, int offset = 0) {
        const std::optional<MidiClip> clip = ReadMidiClip(bytes);
        EXPECT_TRUE(clip.has_value());
        // A failed EXPECT does not end the function, so an unreadable block has to return here
        // before the optional is dereferenced.
        return clip ? song.PasteClip(*clip, target, tick, offset) : 0;
    }

    // The order of these members matters: the hooks point into the song and install points at the
    // hooks. They are built in this order and destroyed in reverse, so nothing outlives what it
    // points to.
    CMidiSong song;
    ClipSongHooks hooks{song};
    ScopedMidiSequencerHooks install{&hooks};
    CMidiEvent* tempoEvent = nullptr;
    CNoteEvent* first = nullptr;
    CNoteEvent* second = nullptr;
};

TEST_F(MidiClipboardTest, ANoteIsCopiedAsItsOnAndThenItsOffWhicheverHalfWasSelected) {
    struct Case {
        const char* name;
        bool on;
        bool offFirst;
        std::size_t records;
    };
    // In the first case both halves are selected and the off comes first, so writing the selection
    // in its own order, or the off once for itself and once for its note-on, would show. The last
    // case shows that an off brings nothing along.
    for (const Case& c : {Case{"off selected before on", true, true, 2}, Case{"on alone", true, false, 2},
                          Case{"off alone", false, true, 0}}) {
        SCOPED_TRACE(c.name);
        song.UnselectAll(nullptr);
        // Each half on its own (a note's own selection takes both).
        CMidiEvent* off = first->GetPartner();
        if (c.offFirst) off->CMidiEvent::SetSelected(true, false, nullptr);
        if (c.on) first->CMidiEvent::SetSelected(true, false, nullptr);
        const std::vector<std::uint8_t> bytes = song.CopySelection(CMidiEvent::kNoTime);
        // With nothing to write the copy gives no bytes at all, not a block with a header and zero
        // records, so there is nothing for the reader to parse.
        if (c.records == 0) {
            EXPECT_TRUE(bytes.empty());
            continue;
        }
        const std::optional<MidiClip> clip = ReadMidiClip(bytes);
        ASSERT_TRUE(clip);
        ASSERT_EQ(clip->records.size(), c.records);
        // The images keep the ticks the note had in the song, 1,010 and 1,100. The anchor is held
        // apart from them and is applied when the clip is pasted.
        const Scratch on(CreateMidiObjectFromImage(clip->records[0].image));
        const Scratch offImage(CreateMidiObjectFromImage(clip->records[1].image));
        ASSERT_TRUE(EventOf(on) && EventOf(offImage));
        EXPECT_TRUE(EventOf(on)->IsNoteOn());
        EXPECT_EQ(EventOf(on)->m_nOffset, 1010);
        EXPECT_TRUE(EventOf(offImage)->IsNoteOff());
        EXPECT_EQ(EventOf(offImage)->m_nOffset, 1100);
    }
}

// Where the notes of tracks 2 and 3, copied with the default anchor (1,010
// snaps to 1,056 on the grid of 96), land.
TEST_F(MidiClipboardTest, PasteMovesTheClipByTheAnchorAndPicksTheTracks) {
    using Notes3 = std::vector<std::array<std::int32_t, 3>>;
    struct Case {
        const char* name;
        int target;
        std::int32_t tick;
        int selectedTrack;  // -1: none
        std::map<int, Notes3> added;
        int hint;
    };
    // Each object moves by the paste tick minus the anchor. At 2,000 that is 2,000 - 1,056 = 944,
    // so 1,010 becomes 1,954. At 0 it is -1,056: the note-on would fall at -46 and is held at 0,
    // while its off lands at 44, so the note gets shorter. At 3,000 it is 1,944, which takes 1,200
    // to 3,144.
    const Case cases[] = {
        {"at 2,000: 944 later, each on its own track", 127, 2000, -1,
         {{2, {{1954, 2044, 60}}}, {3, {{2144, 2244, 64}}}}, kHintSongLength},
        {"at 0: what falls before the start lands at 0", 127, 0, -1, {{2, {{0, 44, 60}}}, {3, {{144, 244, 64}}}},
         kHintEventInserted},
        {"at 1,056 onto track 1", 1, 1056, -1, {{1, {{1010, 1100, 60}, {1200, 1300, 64}}}}, kHintEventInserted},
        {"onto track 5: the missing tracks are made", 5, 1056, -1, {{5, {{1010, 1100, 60}, {1200, 1300, 64}}}},
         kHintSongLength},
        {"track 1 selected: the clip's lowest track is above 0, the offset 0 is used", 127, 3000, 1,
         {{2, {{2954, 3044, 60}}}, {3, {{3144, 3244, 64}}}}, kHintSongLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh song, so first and second have to be taken anew; the old
        // pointers belonged to the tracks just cleared.
        song.Clear();
        for (int n = 0; n < 4; ++n) AddSongTrack(song, n);
        first = AddNote(2, 1010, 1100, 60);
        second = AddNote(3, 1200, 1300, 64);
        hooks.m_nSongLength = 1920;
        // The case before left the grid at 0 for its paste. The copy needs 96 again, or the anchor
        // would not come out as 1,056.
        hooks.m_nGrid = 96;
        const std::vector<std::uint8_t> bytes = CopyNotes();
        const std::optional<MidiClip> clip = ReadMidiClip(bytes);
        ASSERT_TRUE(clip);
        // The header holds snapped ticks: 1,010 goes to 11 * 96 = 1,056 and 1,300 to 14 * 96 =
        // 1,344.
        EXPECT_EQ(clip->header.anchor, 1056);
        EXPECT_EQ(clip->header.first, 1056);
        EXPECT_EQ(clip->header.last, 1344);
        EXPECT_EQ(clip->header.lowestTrack, 2);
        EXPECT_EQ(clip->header.highestTrack, 3);
        // Done after the copy, so the selected track can affect the paste but not what the block
        // holds.
        if (c.selectedTrack >= 0) song.GetTrack(c.selectedTrack)->SetSelected(true);
        hooks.m_nGrid = 0;  // the paste ticks as they stand
        std::map<int, Notes3> before;
        for (int n = 0; n < 6; ++n) before[n] = Notes(n);
        // Adding and selecting the notes may have sent hints too; clearing them leaves those of
        // the paste to be checked.
        hooks.m_hints.clear();

        ASSERT_EQ(song.PasteClip(*clip, c.target, c.tick, 0), 1);
        for (int n = 0; n < 6; ++n) {
            // Tracks without an entry in added must come out unchanged. The expected list is
            // sorted because pasted notes can land before those already there, as at tick 0.
            Notes3 expected = before[n];
            if (const auto found = c.added.find(n); found != c.added.end()) {
                expected.insert(expected.end(), found->second.begin(), found->second.end());
                std::sort(expected.begin(), expected.end());
            }
            EXPECT_EQ(Notes(n), expected) << "track " << n;
        }
        ASSERT_FALSE(hooks.m_hints.empty());
        EXPECT_EQ(hooks.m_hints.back().code, c.hint);
        // The pasted notes are the selection: two notes, both halves.
        EXPECT_EQ(song.m_selection.Count(), 4u);
        // The originals were selected for the copy, so the paste has to drop the old selection
        // before it makes its own; keeping it would give a count of 8.
        EXPECT_FALSE(first->IsSelected());
    }
}

// The anchor is any 32-bit number the block holds: the tick it moves an
// object to is kept within the song, at its first tick or its last.
TEST_F(MidiClipboardTest, AFarAnchorPastesAtTheSongsFirstOrLastTick) {
    const std::vector<std::uint8_t> message = {'c', 'u', 'e'};
    // A text event stands alone, with no partner whose tick could influence the result.
    CMetaEvent text(0x01, static_cast<std::uint32_t>(message.size()), message.data());
    text.m_nOffset = 1010;
    CMidiTrack& source = *song.GetTrack(2);
    source.EventAt(text.AddToTrack(source, false, kEndNode))->SetSelected(true, false, nullptr);
    const std::vector<std::uint8_t> good = song.CopySelection(CMidiEvent::kNoTime);
    // With the grid off, the ticks checked below are the limits themselves and not grid lines near
    // them.
    hooks.m_nGrid = 0;
    struct Case {
        const char* name;
        std::uint32_t anchor;
        std::int32_t tick;
        int track;
        std::int32_t expected;
    };
    // The lowest anchor is -2,147,483,648, so the move is 2,000 + 2,147,483,648, more than a
    // signed 32-bit number holds; 1,010 moved by it must end at kMaxTime. The highest anchor moves
    // it by -2,147,483,647, to far below 0, and it must end at 0.
    const Case cases[] = {
        {"the lowest anchor, pasted at 2,000", 0x80000000, 2000, 1, CMidiEvent::kMaxTime},
        {"the highest anchor, pasted at 0", 0x7FFFFFFF, 0, 3, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> bytes = good;
        // The body starts with the 32-bit record count; the anchor follows it, four bytes in.
        WriteLE<std::uint32_t>(bytes, kMidiClipHeaderSize + 4, c.anchor);
        const std::optional<MidiClip> clip = ReadMidiClip(bytes);
        ASSERT_TRUE(clip);
        EXPECT_EQ(song.PasteClip(*clip, c.track, c.tick, 0), 1);
        std::vector<std::int32_t> ticks;
        const CMidiTrack& target = *song.GetTrack(c.track);
        MidiNode pos = target.m_objects.Head();
        while (const CMidiEvent* event = target.StepEvent(pos, true)) {
            // Track 3 holds the fixture's note as well, so the list is limited to text events.
            // Each case pastes onto its own track and finds just its own event.
            if (event->IsMetaType(0x01)) ticks.push_back(event->GetAbsTime());
        }
        EXPECT_EQ(ticks, std::vector<std::int32_t>{c.expected});
    }
}

TEST_F(MidiClipboardTest, ATempoEventIsPastedOnlyOntoTrackZero) {
    tempoEvent->SetSelected(true, false, nullptr);
    first->SetSelected(true, false, nullptr);
    // Anchor 0 is given instead of worked out, so a paste at 0 moves nothing and one at 960 moves
    // everything by 960.
    const std::vector<std::uint8_t> bytes = song.CopySelection(0);
    const auto tempos = [&](int track) {
        int count = 0;
        MidiNode pos = song.GetTrack(track)->m_objects.Head();
        while (const CMidiEvent* event = song.GetTrack(track)->StepEvent(pos, true)) count += event->IsTempoOrMeter();
        return count;
    };
    // Dropping the tempo does not fail the paste: the note of the same clip still arrives on track
    // 1 and the result is 1.
    ASSERT_EQ(Paste(bytes, 1, 0), 1);
    EXPECT_EQ(tempos(1), 0);
    EXPECT_EQ(Notes(1).size(), 1u);
    ASSERT_EQ(Paste(bytes, 0, 960), 1);
    // The fixture's tempo at 0 and the pasted one at 960.
    EXPECT_EQ(tempos(0), 2);
}

TEST_F(MidiClipboardTest, AHundredPastedObjectsRepaintEveryView) {
    // Each note is two objects, so 49 notes make 98. The first starts at 0 and the paste is at 0,
    // so nothing moves and the notes land on their own ticks.
    for (int n = 0; n < 49; ++n) AddNote(1, 96 * n, 96 * n + 48, 70)->SetSelected(true, false, nullptr);
    std::vector<std::uint8_t> bytes = song.CopySelection(CMidiEvent::kNoTime);
    ASSERT_EQ(Paste(bytes, 1, 0), 1);
    EXPECT_EQ(hooks.m_hints.back().code, kHintEventInserted);  // 98 objects
    // The 49 pasted notes are still the selection, so this one makes 50, and the next copy holds
    // 100 objects: the count from which the hint is the wider one.
    AddNote(1, 96 * 49, 96 * 49 + 48, 70)->SetSelected(true, false, nullptr);
    bytes = song.CopySelection(CMidiEvent::kNoTime);
    ASSERT_EQ(Paste(bytes, 1, 0), 1);
    EXPECT_EQ(hooks.m_hints.back().code, kHintSongLength);
}

// A pasted note laid over one of its key resolves the overlap: the note
// that was there gives way.
TEST_F(MidiClipboardTest, APasteOverANoteOfTheSameKeyResolvesTheOverlap) {
    first->SetSelected(true, false, nullptr);
    const std::vector<std::uint8_t> bytes = song.CopySelection(CMidiEvent::kNoTime);
    // The paste tick 1,106 is not a multiple of 96, so the grid is turned off to keep the move at
    // 1,106 - 1,056 = 50.
    hooks.m_nGrid = 0;
    ASSERT_EQ(Paste(bytes, 2, 1106), 1);  // 1,060 to 1,150 over 1,010 to 1,100
    // The older note is cut where the new one begins, from an end of 1,100 to 1,060, and is not
    // removed. The new note keeps its full 90 ticks.
    EXPECT_EQ(Notes(2), (std::vector<std::array<std::int32_t, 3>>{{1010, 1060, 60}, {1060, 1150, 60}}));
    EXPECT_EQ(song.m_selection.Count(), 2u);
}

// A damaged block whose note-off lies before its note-on: the note would end
// where it starts, so it is left out, and the paste says nothing was pasted.
TEST_F(MidiClipboardTest, ANoteWhoseOffLiesBeforeItsOnIsLeftOut) {
    first->SetSelected(true, false, nullptr);
    std::vector<std::uint8_t> bytes = song.CopySelection(CMidiEvent::kNoTime);
    // The note-off's tick (the second record's image, at 10), 1,100, becomes
    // 1,000: before the note-on's 1,010.
    const std::size_t firstRecord = kMidiClipHeaderSize + 18;
    // A record is a 32-bit image size followed by the image, so the second begins 4 bytes plus
    // that size after the first; a note carries no further data in between.
    const std::size_t offRecord = firstRecord + 4 + ReadLE<std::uint32_t>(bytes, firstRecord).value_or(0);
    // Checks the position worked out above before it is overwritten. If the layout changes, the
    // test stops here instead of damaging some other field.
    ASSERT_EQ(ReadLE<std::int32_t>(bytes, offRecord + 4 + 10).value_or(0), 1100);
    WriteLE<std::int32_t>(bytes, offRecord + 4 + 10, 1000);
    hooks.m_nGrid = 0;
    // The reader accepts the block, as each tick is valid alone; it is the paste that compares
    // them. Moved by 944, the note would run from 1,954 back to 1,944.
    EXPECT_EQ(Paste(bytes, 1, 2000), 0);
    EXPECT_EQ(song.GetTrack(1)->m_objects.Count(), 0u) << "no note that ends before it starts";
}

TEST_F(MidiClipboardTest, OneUndoTakesThePasteBack) {
    const std::vector<std::uint8_t> bytes = CopyNotes();
    const auto notes2 = Notes(2);
    const auto notes3 = Notes(3);
    // Counted after the notes were added and copied, so the comparison at the end covers what the
    // paste itself recorded.
    const std::uint32_t records = song.m_undoList.Count();
    ASSERT_EQ(Paste(bytes, 127, 0), 1);
    ASSERT_EQ(Notes(2).size(), 2u);
    // One call has to undo the changes on both tracks, so the paste must record them as a single
    // group.
    ASSERT_TRUE(song.m_undoList.UndoLastGroup(&song.m_redoList));
    EXPECT_EQ(Notes(2), notes2);
    EXPECT_EQ(Notes(3), notes3);
    EXPECT_EQ(song.m_undoList.Count(), records);
}

TEST_F(MidiClipboardTest, ADestinationPastTheTrackTableIsLeftOut) {
    const std::vector<std::uint8_t> bytes = CopyNotes();
    // Tracks 2 and 3 moved by 124: track 126 takes the first, 127 is no track.
    EXPECT_EQ(Paste(bytes, 127, 1056, 124), 1);
    EXPECT_EQ(Notes(126).size(), 1u);
    // A table of 127 entries ends at track 126, so the note meant for 127 must not have made it
    // grow.
    EXPECT_LE(song.m_tracks.size(), 127u);
    // The offset is added to a named target too: 126 + 1 is 127, so both notes are left out and
    // the result is 0.
    EXPECT_EQ(Paste(bytes, 126, 1056, 1), 0);
}

TEST_F(MidiClipboardTest, SystemExclusiveDataTravelsAfterItsImage) {
    const std::vector<std::uint8_t> message = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    CSysExEvent sysex;
    // The buffer has to exist before the message is copied in, as GetDataPointer gives the place
    // to write to.
    ASSERT_TRUE(sysex.AllocData(static_cast<std::uint32_t>(message.size())));
    std::copy(message.begin(), message.end(), sysex.GetDataPointer());
    sysex.m_nOffset = 500;
    CMidiTrack& track = *song.GetTrack(1);
    track.EventAt(sysex.AddToTrack(track, false, kEndNode))->SetSelected(true, false, nullptr);
    // With anchor 0 and a paste at 0 the event stays at 500, off the grid of 96, and the tick can
    // be checked exactly.
    const std::vector<std::uint8_t> bytes = song.CopySelection(0);
    ASSERT_EQ(Paste(bytes, 2, 0), 1);
    const CMidiEvent* pasted = nullptr;
    MidiNode pos = song.GetTrack(2)->m_objects.Head();
    while (const CMidiEvent* event = song.GetTrack(2)->StepEvent(pos, true)) {
        // Track 2 also holds the fixture's note; the event with data is the system exclusive one.
        if (event->GetDataLength() != 0) pasted = event;
    }
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->GetAbsTime(), 500);
    EXPECT_EQ(std::vector<std::uint8_t>(pasted->GetDataPointer(), pasted->GetDataPointer() + pasted->GetDataLength()),
              message);
}

TEST_F(MidiClipboardTest, ScoreAnchorsAndSpansStayBehind) {
    CScoreAnchor anchor;
    anchor.m_nOffset = 1000;
    CMidiTrack& track = *song.GetTrack(2);
    CMidiEvent* added = track.EventAt(anchor.AddToTrack(track, false, kEndNode));
    ASSERT_NE(added, nullptr);
    // The base class call selects this one event by itself and bypasses whatever its own class
    // does on selection.
    added->CMidiEvent::SetSelected(true, false, nullptr);
    first->SetSelected(true, false, nullptr);
    const std::optional<MidiClip> clip = ReadMidiClip(song.CopySelection(CMidiEvent::kNoTime));
    ASSERT_TRUE(clip);
    // The two records are the halves of the note. The anchor was selected as well and would have
    // been a third.
    EXPECT_EQ(clip->records.size(), 2u);
}

// A block is refused whole: another build's, one cut anywhere, or one with a
// record of an unknown class, a wrong size or data past its end.
TEST_F(MidiClipboardTest, TheReaderRefusesBlocksItCannotTrust) {
    const std::vector<std::uint8_t> message = {1, 2, 3, 4, 5, 6};
    CMetaEvent text(0x01, static_cast<std::uint32_t>(message.size()), message.data());
    text.m_nOffset = 10;
    CMidiTrack& track = *song.GetTrack(1);
    track.EventAt(text.AddToTrack(track, false, kEndNode))->SetSelected(true, false, nullptr);
    first->SetSelected(true, false, nullptr);
    const std::vector<std::uint8_t> good = song.CopySelection(CMidiEvent::kNoTime);
    ASSERT_TRUE(ReadMidiClip(good));

    // Every shorter prefix is tried, from no bytes to one byte missing, so each length the reader
    // checks is met with too little data behind it.
    for (std::size_t size = 0; size < good.size(); ++size) {
        EXPECT_FALSE(ReadMidiClip(std::span(good).first(size))) << "cut at " << size;
    }
    // Patches a fresh copy of the good block, so a case has one damaged field and no traces of
    // another.
    const auto changed = [&](std::size_t at, std::uint32_t value) {
        std::vector<std::uint8_t> bytes = good;
        WriteLE<std::uint32_t>(bytes, at, value);
        return bytes;
    };
    // Start of the first record, which is the text event at tick 10. Its image begins 4 bytes
    // later, after the size: class tag at image offset 0, tick at 10, data length at 28.
    const std::size_t records = kMidiClipHeaderSize + kMidiClipBodyHead;
    const std::uint32_t metaSize = CMetaEvent::kImageSize;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> longer = good;
    longer.push_back(0);
    // The body length at 16 is corrected to include the extra byte. Otherwise the block would be
    // refused for its length, and the leftover byte would go untested.
    WriteLE<std::uint32_t>(longer, 16, static_cast<std::uint32_t>(longer.size() - kMidiClipHeaderSize));
    // The block holds three records, the text and the two halves of the note, so a count of 4 asks
    // for one too many. 0x80000400 is negative as a signed tick, and a data length of 4,000 stands
    // against six bytes of text. Flipping a bit of the build value or adding 1 to the length gives
    // a wrong value whatever the right one is.
    const Case cases[] = {
        {"another magic", changed(0, 0x44464D45)},
        {"another version", changed(4, 2)},
        {"another build", changed(8, ReadLE<std::uint32_t>(good, 8).value_or(0) ^ 1)},
        {"another body length", changed(16, ReadLE<std::uint32_t>(good, 16).value_or(0) + 1)},
        {"more records than follow", changed(kMidiClipHeaderSize, 4)},
        {"a huge count", changed(kMidiClipHeaderSize, 0xFFFFFFFF)},
        {"bytes after the last record", longer},
        {"an unknown class", changed(records + 4, 99)},
        {"a score anchor's class", changed(records + 4, static_cast<std::uint32_t>(MidiClassTag::ScoreAnchor))},
        {"a wrong image size", changed(records, metaSize - 2)},
        {"an image past the end", changed(records, 0x7FFFFFF0)},
        {"data past the end", changed(records + 4 + 28, 4000)},
        {"a tick before the song's start", changed(records + 4 + 10, 0x80000400)},
        {"a tick past the last a song holds", changed(records + 4 + 10, CMidiEvent::kMaxTime + 1)},
    };
    for (const Case& c : cases) EXPECT_FALSE(ReadMidiClip(c.bytes)) << c.name;
}

}  // namespace
}  // namespace lyr::test
