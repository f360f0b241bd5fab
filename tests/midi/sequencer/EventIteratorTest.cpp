// The event iterator: merging tracks by time, the channel, track and time
// filters, stepping back, replay marks of score anchors, and repeat mode over
// the measure table; and the song's pitch range, which walks with it.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "tests/midi/sequencer/RecordingMidiHooks.h"
#include "tests/midi/sequencer/TestEvent.h"

namespace lyr::test {
namespace {

class IteratorSongHooks : public RecordingMidiHooks {
public:
    CMidiSong* song = nullptr;
    CMidiTrack* GetTrack(int index) override { return song->GetTrack(index); }
};

// Marks what the walks deliver: the test event's id, or 1000 + pitch for a
// note-on and 2000 + pitch for a note-off, or 3000 + tick for an anchor.
int Tag(const CMidiEvent* event) {
    if (const auto* test = dynamic_cast<const TestEvent*>(event)) return test->m_nId;
    if (event->IsNoteOn()) return 1000 + event->GetPitch();
    if (event->IsNoteOff()) return 2000 + event->GetPitch();
    return 3000 + event->GetAbsTime();
}

class EventIteratorTest : public ::testing::Test {
protected:
    EventIteratorTest() {
        hooks.song = &song;
        hooks.m_pMeasures = &measures;
        Track(0);  // the tempo track
    }
    ~EventIteratorTest() override { song.Clear(); }

    CMidiTrack& Track(int n) {
        if (song.m_tracks.size() <= static_cast<std::size_t>(n)) song.m_tracks.resize(static_cast<std::size_t>(n) + 1);
        CMidiTrack*& track = song.m_tracks[static_cast<std::size_t>(n)];
        if (!track) {
            track = new CMidiTrack();
            track->m_nNumber = static_cast<std::int8_t>(n);
            track->m_nDisplayNumber = n + 1;
        }
        return *track;
    }
    // Appended at the tail: tests add in time order.
    void Add(int track, int id, std::int32_t tick, std::uint8_t channel = CMidiEvent::kNoChannel) {
        TestEvent event(id, tick);
        event.m_byChannel = channel;
        event.AddToTrack(Track(track), false, kEndNode);
    }
    void Note(int track, std::uint8_t pitch, std::int32_t on, std::int32_t off) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_nOffset = on;
        note.m_byPitch = pitch;
        note.InsertNote(Track(track), true, false, kEndNode, off - on, false, false);
    }
    // Bars of 384 ticks; one event in each, 10 ticks in, with the bar's index as id.
    void Bars(int count) {
        measures.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
        measures.ExtendToCount(count);
        for (int m = 0; m < count; ++m) Add(1, m, 384 * m + 10);
    }
    CMeasureEvent& Bar(int index) { return *measures.MeasureAt(index); }

    static std::vector<int> Walk(CEventIterator& walk, int limit = 100) {
        std::vector<int> tags;
        do {
            if (const CMidiEvent* event = walk.Current()) tags.push_back(Tag(event));
        } while (walk.Next() && --limit > 0);
        return tags;
    }
    // A plain walk over tracks first..last from tick 0.
    std::vector<int> WalkTracks(int first, int last, std::uint32_t filter, std::int32_t end = INT_MAX,
                                std::uint16_t mask = 0, std::uint16_t value = 0) {
        CEventIterator walk(&song, static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last), filter, 0, 0,
                            end, mask, value, false);
        return Walk(walk);
    }
    CEventIterator Repeats(std::int32_t start = 0) {
        return CEventIterator(&song, 0, 127, CTrackCursor::kAllObjects, start, start, INT_MAX, 0, 0, true);
    }

    IteratorSongHooks hooks;
    ScopedMidiSequencerHooks install{&hooks};
    CMeasureTable measures;
    CMidiSong song;
};

TEST_F(EventIteratorTest, TracksMergeByTimeWithTheLowerTrackFirst) {
    Add(0, 100, 10);
    Add(1, 10, 10);
    Add(2, 20, 10);
    Add(3, 31, 5);
    Add(3, 30, 10);
    EXPECT_EQ(WalkTracks(0, 127, CTrackCursor::kAllObjects), (std::vector<int>{31, 100, 10, 20, 30}));
    // Bit 17 brings the first track into a later range, ahead of the others.
    EXPECT_EQ(WalkTracks(2, 3, CTrackCursor::kAllObjects | CEventIterator::kWithFirstTrack),
              (std::vector<int>{31, 100, 20, 30}));
    EXPECT_EQ(WalkTracks(2, 3, CTrackCursor::kAllObjects), (std::vector<int>{31, 20, 30}));
    EXPECT_EQ(WalkTracks(3, 2, CTrackCursor::kAllObjects), std::vector<int>{});
}

TEST_F(EventIteratorTest, ChannelAndTrackFilters) {
    Add(1, 1, 10, 0);
    Add(1, 2, 20, 1);
    Add(1, 3, 30);  // no channel, as meta events and anchors
    Add(2, 4, 40, 0);
    EXPECT_EQ(WalkTracks(1, 2, 0x00001), (std::vector<int>{1, 4}));
    EXPECT_EQ(WalkTracks(1, 2, 0x10002), (std::vector<int>{2, 3}));
    Track(2).m_wFlags |= CMidiTrack::kSelected;
    EXPECT_EQ(WalkTracks(1, 2, CTrackCursor::kAllObjects, INT_MAX, CMidiTrack::kSelected, CMidiTrack::kSelected),
              std::vector<int>{4});
}

TEST_F(EventIteratorTest, AtTheEndTimeOnlyEndingPartsAreDelivered) {
    Note(1, 60, 0, 96);
    Note(1, 62, 96, 192);
    EXPECT_EQ(WalkTracks(1, 1, CTrackCursor::kAllObjects, 96), (std::vector<int>{1060, 2060}));
    EXPECT_EQ(WalkTracks(1, 1, CTrackCursor::kAllObjects), (std::vector<int>{1060, 2060, 1062, 2062}));

    // From a later position the walk starts there.
    CEventIterator fromMiddle(&song, 1, 1, CTrackCursor::kAllObjects, 96, 96, INT_MAX, 0, 0, false);
    EXPECT_EQ(Walk(fromMiddle), (std::vector<int>{2060, 1062, 2062}));
}

TEST_F(EventIteratorTest, StepsBackOverTheSameObjects) {
    Add(1, 1, 10);
    Add(2, 2, 20);
    Add(1, 3, 30);
    CEventIterator walk(&song, 1, 2, CTrackCursor::kAllObjects, 0, 0, INT_MAX, 0, 0, false);
    const std::vector<int> forward = Walk(walk);
    EXPECT_EQ(forward, (std::vector<int>{1, 2, 3}));
    std::vector<int> backward;
    while (const CMidiEvent* event = walk.CurrentBack()) {
        backward.push_back(Tag(event));
        walk.Prev();
    }
    EXPECT_EQ(backward, (std::vector<int>{3, 2, 1}));
}

TEST_F(EventIteratorTest, NoSongGivesNothing) {
    CEventIterator walk(nullptr, 0, 127, CTrackCursor::kAllObjects, 0, 0, INT_MAX, 0, 0, true);
    EXPECT_EQ(walk.Current(), nullptr);
    EXPECT_FALSE(walk.Next());
    EXPECT_EQ(walk.CurrentBack(), nullptr);
}

TEST_F(EventIteratorTest, AReplayMarkPlaysTheStretchBeforeItOnceMore) {
    CMidiTrack& track = Track(1);
    auto place = [&](std::int32_t tick, bool mark) {
        CScoreAnchor anchor;
        anchor.m_nOffset = tick;
        if (mark) anchor.SetMarkFlags(CScoreAnchor::kMarkReplay);
        anchor.InsertNearAnchor(track);
    };
    place(0, false);
    Add(1, 1, 10);
    place(384, false);
    Add(1, 2, 394);
    place(768, true);
    Add(1, 3, 778);

    CEventIterator walk(&song, 1, 1, CTrackCursor::kAllObjects, 0, 0, INT_MAX, 0, 0, false);
    std::vector<int> tags;
    std::vector<std::int32_t> shifts;
    do {
        if (const CMidiEvent* event = walk.Current()) {
            tags.push_back(Tag(event));
            shifts.push_back(walk.GetTrackShift());
        }
    } while (walk.Next());
    EXPECT_EQ(tags, (std::vector<int>{3000, 1, 3384, 2, 3384, 2, 3768, 3}));
    EXPECT_EQ(shifts, (std::vector<std::int32_t>{0, 0, 0, 0, 384, 384, 0, 0}));

    // Unnumbered tracks ignore the marks.
    track.m_nDisplayNumber = 0;
    CEventIterator plain(&song, 1, 1, CTrackCursor::kAllObjects, 0, 0, INT_MAX, 0, 0, false);
    EXPECT_EQ(Walk(plain), (std::vector<int>{3000, 1, 3384, 2, 3768, 3}));
}

TEST_F(EventIteratorTest, RepeatModePlaysARepeatTwice) {
    Bars(8);
    Bar(2).m_byFlags = CMeasureEvent::kRepeatStart;
    Bar(2).m_byRepeatCount = 2;
    Bar(3).m_byFlags = CMeasureEvent::kRepeatEnd;
    CEventIterator walk = Repeats();
    std::vector<int> tags;
    std::vector<int> bars;
    std::int32_t offset = 0;
    std::int32_t target = CEventIterator::kNoTime;
    do {
        if (const CMidiEvent* event = walk.Current()) {
            tags.push_back(Tag(event));
            bars.push_back(walk.CurrentMeasure());
        }
        if (walk.m_nJumpTarget != CEventIterator::kNoTime) {
            offset = walk.m_nJumpOffset;
            target = walk.m_nJumpTarget;
            walk.m_nJumpTarget = CEventIterator::kNoTime;  // as the player does
        }
    } while (walk.Next());
    EXPECT_EQ(tags, (std::vector<int>{0, 1, 2, 3, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(bars, (std::vector<int>{0, 1, 2, 3, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(offset, 768 - 1536);
    EXPECT_EQ(target, 768);
    EXPECT_FALSE(walk.Next());  // finished stays finished
}

// A song whose measure table is still empty has no repeats: repeat mode
// walks it like a plain walk instead of ending after the first object.
TEST_F(EventIteratorTest, RepeatModeOverAnEmptyMeasureTableWalksEverything) {
    Add(1, 1, 0);
    Add(1, 2, 100);
    Add(1, 3, 5000);
    CEventIterator walk = Repeats();
    EXPECT_EQ(Walk(walk), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(walk.m_nJumpTarget, CEventIterator::kNoTime);
}

TEST_F(EventIteratorTest, ASecondEndingIsSkippedThenPlayed) {
    Bars(8);
    Bar(2).m_byFlags = CMeasureEvent::kRepeatStart;
    Bar(2).m_byRepeatCount = 2;
    Bar(3).m_byFlags = CMeasureEvent::kEndingStart | CMeasureEvent::kEndingEnd | CMeasureEvent::kRepeatEnd;
    Bar(3).m_dwEndingPasses = 0b01;
    Bar(4).m_byFlags = CMeasureEvent::kEndingStart | CMeasureEvent::kEndingEnd;
    Bar(4).m_dwEndingPasses = 0b10;
    CEventIterator walk = Repeats();
    EXPECT_EQ(Walk(walk), (std::vector<int>{0, 1, 2, 3, 2, 4, 5, 6, 7}));
}

TEST_F(EventIteratorTest, DaCapoGoesBackToTheStartOnce) {
    Bars(8);
    Bar(7).m_wJump = CMeasureEvent::kJumpDaCapo;  // taken when bar 7 is entered
    CEventIterator walk = Repeats(384 * 5);
    EXPECT_EQ(Walk(walk), (std::vector<int>{5, 6, 5, 6, 7}));
    EXPECT_EQ(walk.m_nJumpOffset, 384 * 5 - 384 * 7);
}

TEST_F(EventIteratorTest, RepeatsNestedBeyondTheStackPlayOnce) {
    Bars(17);
    for (int m = 0; m < 16; ++m) {
        Bar(m).m_byFlags = CMeasureEvent::kRepeatStart;
        Bar(m).m_byRepeatCount = 2;
    }
    Bar(16).m_byFlags = CMeasureEvent::kRepeatEnd;
    CEventIterator walk = Repeats();
    while (walk.m_nJumpTarget == CEventIterator::kNoTime && walk.Next()) {
    }
    // Bar 15's repeat found the stack full: the first jump goes back to bar 14's.
    EXPECT_EQ(walk.m_nJumpTarget, 384 * 14);
    EXPECT_EQ(walk.GetPass(384 * 14), 2);
}

TEST_F(EventIteratorTest, PitchRangeOfTheSong) {
    Note(0, 50, 0, 96);
    Add(2, 1, 10);  // pitch 0 does not count
    Note(2, 70, 0, 96);
    Note(2, 40, 200, 300);
    std::int32_t low = 0;
    std::int32_t high = 0;
    song.GetPitchRange(&low, &high, 0, INT_MAX, CMidiSong::kNoTrack);
    EXPECT_EQ(low, 40);
    EXPECT_EQ(high, 70);
    song.GetPitchRange(&low, &high, 0, 200, CMidiSong::kNoTrack);  // a note-on at the end is left out
    EXPECT_EQ(low, 50);
    song.GetPitchRange(&low, nullptr, 250, INT_MAX, 2);  // its note-off still counts
    EXPECT_EQ(low, 40);
    song.GetPitchRange(&low, &high, 0, INT_MAX, 0);
    EXPECT_EQ(low, 50);
    EXPECT_EQ(high, 50);

    // All tracks are walked up to the last, whatever gaps the table has.
    Note(5, 90, 0, 96);
    song.GetPitchRange(nullptr, &high, 0, INT_MAX, CMidiSong::kNoTrack);
    EXPECT_EQ(high, 90);
    song.GetPitchRange(nullptr, &high, 0, INT_MAX, 5);
    EXPECT_EQ(high, 90);

    song.GetPitchRange(&low, &high, 0, INT_MAX, 9);
    EXPECT_EQ(low, 0x7FFF);
    EXPECT_EQ(high, 0);
}

}  // namespace
}  // namespace lyr::test
