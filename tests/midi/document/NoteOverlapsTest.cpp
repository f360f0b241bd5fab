// Overlapping notes of one key in a track: each way one note is resolved
// against another (split, cut short, started later, removed), what the
// option of keeping linked notes changes, detection, and whole tracks.

#include <gtest/gtest.h>

#include <algorithm>

#include "midi/sequencer/MidiHint.h"
#include "tests/midi/document/SongEditFixture.h"

namespace lyr::test {
namespace {

class NoteOverlapsTest : public SongEditFixture {};

TEST_F(NoteOverlapsTest, OneNoteAgainstTheOthersOfItsKey) {
    struct Case {
        const char* name;
        std::int32_t otherOn, otherOff;  // already in the track
        std::int32_t noteOn, noteOff;    // inserted next and resolved
        bool keepLinked;
        std::int32_t result;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"a note inside the other splits it around the note", 0, 960, 480, 720, false, kHintEventChanged,
         {"60:0-480", "60:480-720", "60:720-960"}},
        {"the other ending inside the note is cut where the note starts", 0, 960, 480, 1200, false, kHintEventChanged,
         {"60:0-480", "60:480-1200"}},
        {"the other starting inside the note starts where the note ends", 480, 1200, 0, 960, false, kHintEventChanged,
         {"60:0-960", "60:960-1200"}},
        {"the other lying inside the note is removed", 480, 600, 0, 960, false, kHintEventChanged, {"60:0-960"}},
        {"notes that only touch stay", 0, 480, 480, 960, false, 0, {"60:0-480", "60:480-960"}},
        {"kept linked, nothing is resolved", 0, 960, 480, 720, true, 0, {"60:0-960", "60:480-720"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        CMidiTrack& track = Track();
        AddNote(track, 60, c.otherOn, c.otherOff);
        AddNote(track, 61, c.noteOn, c.noteOff);  // another key is never touched
        CNoteEvent* note = AddNote(track, 60, c.noteOn, c.noteOff);
        ASSERT_TRUE(note);
        doc->m_timeBase.keepLinkedNotes = c.keepLinked;

        BeginMidiUndoGroup(nullptr, 0);
        EXPECT_EQ(track.ResolveNoteOverlaps(note->m_nNode, nullptr), c.result);
        EndMidiUndoGroup(nullptr, 0);
        std::vector<std::string> expected = c.notes;
        expected.push_back("61:" + std::to_string(c.noteOn) + "-" + std::to_string(c.noteOff));
        std::vector<std::string> notes = Notes(track);
        std::sort(notes.begin(), notes.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(notes, expected);
        EXPECT_TRUE(InTimeOrder(track));
        doc->m_timeBase.keepLinkedNotes = true;
        EXPECT_EQ(track.HasOverlappingNotes(), c.keepLinked) << "a resolved track holds no overlap";

        // One undo gives back both notes as they were.
        if (c.result != 0) {
            EXPECT_TRUE(Undo());
            notes = Notes(track);
            std::sort(notes.begin(), notes.end());
            std::vector<std::string> before = {
                "60:" + std::to_string(c.otherOn) + "-" + std::to_string(c.otherOff),
                "60:" + std::to_string(c.noteOn) + "-" + std::to_string(c.noteOff),
                "61:" + std::to_string(c.noteOn) + "-" + std::to_string(c.noteOff)};
            std::sort(before.begin(), before.end());
            EXPECT_EQ(notes, before);
            EXPECT_TRUE(InTimeOrder(track));
        }
        TearDown();
    }
}

// A resolution's walk may stop at its note's start plus the track's longest
// note: with that bound a track comes out as with the whole walk, long notes
// sounding across later ones (split around them) included.
TEST_F(NoteOverlapsTest, AWalkBoundByTheLongestNoteResolvesAsTheWholeWalk) {
    doc->m_timeBase.keepLinkedNotes = false;
    CMidiTrack& bounded = Track(1);
    CMidiTrack& whole = *Song().GetTrack(Song().AddTrack(true, 127, false, false));
    std::uint32_t seed = 7;
    const auto next = [&seed](std::uint32_t range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<std::int32_t>((seed >> 8) % range);
    };
    int resolved = 0;
    for (int n = 0; n < 400; ++n) {
        const auto key = static_cast<std::uint8_t>(60 + next(3));
        const auto channel = static_cast<std::uint8_t>(next(2));
        const std::int32_t on = next(20000);
        // Mostly short notes, now and then one that holds many.
        const std::int32_t length = 1 + (next(8) == 0 ? next(6000) : next(300));
        CNoteEvent* a = AddNote(bounded, key, on, on + length, channel);
        CNoteEvent* b = AddNote(whole, key, on, on + length, channel);
        ASSERT_TRUE(a && b);
        const std::int32_t result = whole.ResolveNoteOverlaps(b->m_nNode, nullptr);
        EXPECT_EQ(bounded.ResolveNoteOverlaps(a->m_nNode, nullptr, bounded.LongestNote()), result) << n;
        resolved += result != 0 ? 1 : 0;
    }
    EXPECT_GT(resolved, 100) << "the fixture overlaps";
    EXPECT_EQ(Notes(bounded), Notes(whole));
    EXPECT_TRUE(InTimeOrder(bounded));
}

TEST_F(NoteOverlapsTest, NotesThatCannotSoundAreRemoved) {
    CMidiTrack& track = *Song().GetTrack(Song().AddTrack(false, 127, false, false));
    AppendNote(track, 38, 480, 480);
    CNoteEvent lone(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    lone.SetAbsTime(600);
    const MidiNode loneNode = lone.CMidiEvent::AddToTrack(track, false, kNoNode);
    ASSERT_TRUE(loneNode);

    EXPECT_EQ(track.ResolveNoteOverlaps(track.m_objects.Head(), nullptr), kHintEventRemoved) << "no length";
    EXPECT_EQ(track.ResolveNoteOverlaps(loneNode, nullptr), kHintEventRemoved) << "no note-off";
    EXPECT_TRUE(track.m_objects.IsEmpty());
}

TEST_F(NoteOverlapsTest, DetectionWhileNotesAreKeptLinked) {
    doc->m_timeBase.keepLinkedNotes = true;
    CMidiTrack& track = Track();
    AddNote(track, 60, 0, 480);
    AddNote(track, 60, 480, 960);
    AddNote(track, 60, 0, 960, 1);  // the same key on another channel
    EXPECT_FALSE(track.HasOverlappingNotes());
    EXPECT_FALSE(Song().HasOverlappingNotes());

    // A note-off that comes without its key sounding.
    CNoteEvent* note = AddNote(track, 64, 1000, 1100);
    track.m_objects.MoveBefore(note->m_nNode, note->m_pPartner->m_nNode);
    EXPECT_TRUE(track.HasOverlappingNotes());
    EXPECT_TRUE(Song().HasOverlappingNotes());
    doc->m_timeBase.keepLinkedNotes = false;
    EXPECT_FALSE(track.HasOverlappingNotes()) << "without the option there is nothing to detect";
}

TEST_F(NoteOverlapsTest, AWholeDrumTrackOfNotesWithoutLength) {
    // Without undo the removed notes are freed at once: the walk must not
    // step on from them.
    doc->m_bUndoOn = false;
    CMidiTrack& track = *Song().GetTrack(Song().AddTrack(false, 127, false, false));
    for (int n = 0; n < 10000; ++n) AppendNote(track, static_cast<std::uint8_t>(35 + n % 12), n * 24, n * 24);
    EXPECT_TRUE(track.ResolveAllOverlaps(nullptr));
    EXPECT_TRUE(track.m_objects.IsEmpty());
    EXPECT_EQ(track.CountChannelObjects(9, true), 0);
}

TEST_F(NoteOverlapsTest, EveryTrackResolvedAsOneUndoStep) {
    AddNote(Track(), 60, 0, 960);
    AddNote(Track(), 60, 480, 720);
    CMidiTrack& drums = *Song().GetTrack(Song().AddTrack(true, 127, false, false));
    AddNote(drums, 36, 0, 480);
    AddNote(drums, 36, 240, 720);
    AppendNote(drums, 38, 960, 960);

    // Head to tail: each note is resolved against the later ones, so the earlier stays whole.
    Song().MergeOverlapsInAllTracks();
    EXPECT_EQ(Notes(Track()), (std::vector<std::string>{"60:0-960"}));
    EXPECT_EQ(Notes(drums), (std::vector<std::string>{"36:0-480", "36:480-720"}));
    doc->m_timeBase.keepLinkedNotes = true;
    EXPECT_FALSE(Song().HasOverlappingNotes());

    EXPECT_TRUE(Undo());
    EXPECT_EQ(Notes(Track()), (std::vector<std::string>{"60:0-960", "60:480-720"}));
    EXPECT_EQ(Notes(drums), (std::vector<std::string>{"36:0-480", "36:240-720", "38:960-960"}));
}

}  // namespace
}  // namespace lyr::test
