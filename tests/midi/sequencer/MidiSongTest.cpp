// The song: track tables and walking, special tracks, clearing, tempo and
// meter in track 0, the division and the document's time base, and the
// selection operations.

#include <gtest/gtest.h>

#include <stdexcept>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "platform/core/MemBlock.h"
#include "tests/midi/sequencer/RecordingMidiHooks.h"
#include "tests/midi/sequencer/TestNodes.h"
#include "tests/midi/sequencer/SongTracks.h"

namespace lyr::test {
namespace {

// The recording document with a real song behind its track lookups and selection.
class SongHooks : public RecordingMidiHooks {
public:
    // Must be set before a lookup goes through the hooks, since GetTrack does not check it. A test
    // that works on a second song has to repoint this and put it back.
    CMidiSong* song = nullptr;
    // The view pointers serve as map keys here and are not followed, so a test may use the address
    // of some other object as a view.
    std::map<MidiView*, int> viewTracks;

    CMidiTrack* GetTrack(int index) override { return song->GetTrack(index); }
    CHandleList* SelectionList() override { return &song->m_selection; }
    MidiChannelUse* SongChannelUse() override { return &song->m_channelUse; }
    void UnselectAll() override { song->UnselectAll(nullptr); }
    // 127 is the "no track" answer, as in the song's own walking methods.
    int ViewTrack(MidiView* view) override {
        const auto found = viewTracks.find(view);
        return found == viewTracks.end() ? 127 : found->second;
    }
};

class MidiSongTest : public ::testing::Test {
protected:
    MidiSongTest() { hooks.song = &song; }
    // Runs before the members are destroyed, so the song is cleared while the hooks are still
    // installed and still point to it.
    ~MidiSongTest() override { song.Clear(); }

    // A track at entry n of the main table.
    CMidiTrack& AddTrack(int n) { return AddSongTrack(song, n); }
    // A scoreOffset of CMetaEvent::kScoreTempo makes a tempo event one of the score rendering's
    // marks; the default of 0 makes it an ordinary event.
    MidiNode AddMeta(CMidiTrack& track, std::uint8_t type, std::vector<std::uint8_t> bytes, std::int32_t time,
                     std::uint16_t scoreOffset = 0) {
        CMetaEvent meta(type, static_cast<std::uint32_t>(bytes.size()), bytes.data());
        meta.m_nOffset = time;
        meta.SetAbsScoreOffset(scoreOffset);
        return meta.AddToTrack(track, false, kEndNode);
    }
    // A note of key 60 from `on` to `off`, unselected.
    CNoteEvent* AddNote(CMidiTrack& track, std::int32_t on, std::int32_t off) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_nOffset = on;
        // InsertNote takes a length, hence off - on. The node it returns is that of the note's
        // start; the other end is reached through m_pPartner.
        const MidiNode node = note.InsertNote(track, true, false, kEndNode, off - on, false, false);
        return dynamic_cast<CNoteEvent*>(track.EventAt(node));
    }
    // A null event, or one without data, gives an empty vector, so a missing event shows up as a
    // failed comparison.
    static std::vector<std::uint8_t> Bytes(const CMidiEvent* event) {
        const std::uint8_t* data = event ? event->GetData() : nullptr;
        const auto* meta = dynamic_cast<const CMetaEvent*>(event);
        return data ? std::vector<std::uint8_t>(data, data + meta->m_data.Length()) : std::vector<std::uint8_t>{};
    }

    SongHooks hooks;
    ScopedMidiSequencerHooks install{&hooks};
    CMidiSong song;
};

TEST_F(MidiSongTest, ANewSongAndItsTimeBase) {
    EXPECT_EQ(song.m_header.m_wDivision, 96);
    // A value other than the expected 384 shows that ApplyDivision really writes the field: 96
    // ticks per quarter * 4 = 384.
    hooks.m_timeBase.wholeNoteTicks = 1000;
    ASSERT_TRUE(song.ApplyDivision());
    EXPECT_EQ(hooks.m_timeBase.wholeNoteTicks, 384);
    EXPECT_EQ(hooks.m_timeBase.curWholeNoteTicks, 384);
    EXPECT_EQ(hooks.m_timeBase.ticksPerSecond, 192);
    EXPECT_FALSE(hooks.m_timeBase.fixedRate);

    song.CreateSpecialTrack(false, 0);
    // Starts at 0 so that the 500,000 microseconds per quarter must come from the call. It agrees
    // with the rate above: 96 ticks in half a second are 192 per second.
    std::uint32_t tempo = 0;
    song.GetTempoAt(tempo, 0);
    EXPECT_EQ(tempo, 500000u);
}

TEST_F(MidiSongTest, DivisionConvertsBothWays) {
    struct Case {
        std::uint16_t division;
        bool fixedRate;
        std::uint16_t wholeNoteTicks;
        std::uint16_t ticksPerSecond;
        std::uint8_t fps;
        std::uint16_t stored;
    };
    // With the top bit set, the high byte is a negative frame rate and the low byte the ticks per
    // frame: 0xE7 is -25 and 0x28 is 40, so 25 * 40 = 1000 ticks per second. For 0xE200 the rate
    // stays 192, and storing it gives 192 / 30 = 6 whole ticks per frame, hence 0xE206. Without
    // the top bit the word is ticks per quarter, and the whole note is four times that; 0 counts
    // as 96.
    const Case cases[] = {
        {0xE728, true, 384, 1000, 25, 0xE728},  // -25 frames of 40 ticks
        {0xE200, true, 384, 192, 30, 0xE206},   // no ticks per frame: the default rate
        {0x8028, true, 384, 5120, 128, 0x8028},
        {480, false, 1920, 192, 0, 480},
        {0, false, 384, 192, 0, 96},
        {16383, false, 65532, 192, 0, 16383},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.division);
        // Each case starts from the default time base; otherwise the 5120 ticks per second of
        // 0x8028 could remain for the case of 480, which expects 192.
        hooks.m_timeBase = {};
        song.m_header.m_wDivision = c.division;
        ASSERT_TRUE(song.ApplyDivision());
        EXPECT_EQ(hooks.m_timeBase.fixedRate, c.fixedRate);
        EXPECT_EQ(hooks.m_timeBase.wholeNoteTicks, c.wholeNoteTicks);
        EXPECT_EQ(hooks.m_timeBase.ticksPerSecond, c.ticksPerSecond);
        EXPECT_EQ(hooks.m_timeBase.framesPerSecond, c.fps);
        // StoreDivision returns the word and also writes it to the header. The word need not be
        // the one applied: 0 comes back as 96.
        EXPECT_EQ(song.StoreDivision(), c.stored);
        EXPECT_EQ(song.m_header.m_wDivision, c.stored);
    }
}

TEST_F(MidiSongTest, ADivisionWhoseWholeNoteDoesNotFitIsRefused) {
    // A valid division first gives the time base a known state, 480 * 4 = 1920, against which the
    // refusals below can be seen to change nothing.
    song.m_header.m_wDivision = 480;
    ASSERT_TRUE(song.ApplyDivision());
    // 16384 is the first value refused: 16384 * 4 = 65536 is one more than 16 bits hold, while
    // 16383 still gives 65532.
    for (std::uint16_t division : {16384, 20000, 0x7FFF}) {
        song.m_header.m_wDivision = division;
        EXPECT_FALSE(song.ApplyDivision()) << division;
        EXPECT_EQ(hooks.m_timeBase.wholeNoteTicks, 1920);
        EXPECT_EQ(hooks.m_timeBase.curWholeNoteTicks, 1920);
    }
}

TEST_F(MidiSongTest, WalkingTheMainTable) {
    // Entries 1, 3 and 4 stay empty, so that the walk has gaps to step over.
    AddTrack(0);
    AddTrack(2);
    AddTrack(5);
    EXPECT_EQ(song.CountTracks(), 3);
    EXPECT_EQ(song.GetFirstTrack(), 0);
    EXPECT_EQ(song.GetNextTrack(0), 2);
    // Past the last track, and also from a start beyond the table, the walk ends with 127. Only
    // negative arguments throw.
    EXPECT_EQ(song.GetNextTrack(5), 127);
    EXPECT_EQ(song.GetNextTrack(100), 127);
    EXPECT_EQ(song.GetLastTrack(), 5);
    EXPECT_EQ(song.GetPrevTrack(5), 2);
    EXPECT_EQ(song.GetPrevTrack(0), 127);
    // The position counts existing tracks from 0, not table entries: 0, 2, 5 puts track 5 at
    // position 2. GetTrackOrdinal is the reverse.
    EXPECT_EQ(song.GetNthTrack(2), 5);
    EXPECT_EQ(song.GetNthTrack(3), 127);
    EXPECT_EQ(song.GetTrackOrdinal(5), 2);
    EXPECT_EQ(song.GetTrackOrdinal(3), 127);
    EXPECT_EQ(song.GetTrackOrdinal(9), 127);
    EXPECT_THROW(song.GetNextTrack(-1), std::invalid_argument);
    EXPECT_THROW(song.GetTrackOrdinal(-3), std::invalid_argument);
    EXPECT_THROW(song.GetNthTrack(-1), std::invalid_argument);
    EXPECT_EQ(song.GetTrack(127), nullptr);
    EXPECT_EQ(song.GetTrack(4), nullptr);
    EXPECT_EQ(song.GetTrack(2)->m_nNumber, 2);
}

TEST_F(MidiSongTest, SpecialTracksLiveInTheSecondTable) {
    ASSERT_EQ(song.CreateSpecialTrack(true, 1), 1);
    // Special track n is looked up as -n and carries that negative number itself, which keeps it
    // apart from main track n.
    CMidiTrack* special = song.GetTrack(-1);
    ASSERT_NE(special, nullptr);
    EXPECT_EQ(special->m_nNumber, -1);
    EXPECT_EQ(song.CountTracks(), 0);
    // The two objects are a key signature at tick 0 and the end-of-track event at the tail.
    ASSERT_EQ(special->m_objects.Count(), 2u);
    // The start values differ from the expected C major, so both outputs must have been written.
    std::int8_t sharps = 5;
    bool minor = true;
    special->GetKeySignatureAt(&sharps, &minor, 0);
    EXPECT_EQ(sharps, 0);
    EXPECT_FALSE(minor);
    EXPECT_TRUE(special->EventAt(special->m_objects.Tail())->IsEndOfTrackMeta());
    EXPECT_EQ(song.CreateSpecialTrack(true, 1), 1);  // exists: nothing made
    EXPECT_EQ(special->m_objects.Count(), 2u);

    // Number 3 sits at index 2, so the table grows to three entries and number 2 stays empty
    // between them.
    song.CreateSpecialTrack(false, 3);
    EXPECT_EQ(song.m_specialTracks.size(), 3u);
    EXPECT_EQ(song.DeleteSpecialTrack(2, 0, 0), 127);  // an empty entry
    song.m_specialTracks.resize(3);
    EXPECT_EQ(song.DeleteSpecialTrack(3, 0, 0), 3);
    EXPECT_EQ(song.m_specialTracks.size(), 1u);  // trimmed past the empty entry 1
    // Removing the last used entry leaves a table of size 0, not one of empty entries.
    EXPECT_EQ(song.DeleteSpecialTrack(1, 0, 0), 1);
    EXPECT_TRUE(song.m_specialTracks.empty());

    ASSERT_EQ(song.CreateSpecialTrack(false, 0), 0);
    EXPECT_NE(song.GetTrack(0)->m_wFlags & CMidiTrack::kTempoTrack, 0);
    MemFailNextAllocations(0);
}

TEST_F(MidiSongTest, ClearEmptiesTheSongAndResetsTheTimeBase) {
    AddTrack(0);
    AddTrack(3);
    song.CreateSpecialTrack(false, 2);
    // These fields, the range end and the format get values other than their defaults, so that
    // each reset done by Clear can be seen.
    hooks.m_timeBase.fixedRate = true;
    hooks.m_timeBase.framesPerSecond = 25;
    hooks.m_timeBase.wholeNoteTicks = 960;
    hooks.m_nRangeEnd = 500;
    song.m_header.m_wFormat = 1;
    song.Clear();
    EXPECT_TRUE(song.m_tracks.empty());
    EXPECT_TRUE(song.m_specialTracks.empty());
    EXPECT_EQ(song.m_header.m_wFormat, 0);
    EXPECT_FALSE(hooks.m_timeBase.fixedRate);
    EXPECT_EQ(hooks.m_timeBase.wholeNoteTicks, 384);
    EXPECT_EQ(song.m_header.m_wDivision, 96);
    EXPECT_EQ(hooks.m_nRangeEnd, 0);
    ASSERT_EQ(hooks.m_transport.size(), 2u);
    EXPECT_EQ(hooks.m_transport[1].kind, 24);
    EXPECT_EQ(hooks.m_transport[1].value, 3);
}

TEST_F(MidiSongTest, TempoLookupSkipsTheScoreRenderingsTempoMarks) {
    CMidiTrack& first = AddTrack(0);
    AddMeta(first, CMetaEvent::kTempo, {0x06, 0x1A, 0x80}, 0);  // 400,000
    // This mark of 1 microsecond lies nearer to tick 1000 than the tempo at tick 0, so a lookup
    // that did not skip it would return 1.
    AddMeta(first, CMetaEvent::kTempo, {0, 0, 1}, 480, CMetaEvent::kScoreTempo);
    std::uint32_t tempo = 0;
    song.GetTempoAt(tempo, 1000);
    EXPECT_EQ(tempo, 400000u);
    // An ordinary tempo at a later tick does take over: the latest one at or before the asked tick
    // counts.
    AddMeta(first, CMetaEvent::kTempo, {0x03, 0x0D, 0x40}, 800);  // 200,000
    song.GetTempoAt(tempo, 1000);
    EXPECT_EQ(tempo, 200000u);

    CMidiSong empty;
    // Track lookups made through the hooks must reach the empty song too, not the fixture's song.
    // The pointer is put back at the end, before the local song is destroyed.
    hooks.song = &empty;
    tempo = 7;
    empty.GetTempoAt(tempo, 0);  // no track 0: left as it was
    EXPECT_EQ(tempo, 7u);
    hooks.song = &song;
}

TEST_F(MidiSongTest, SettingTempoStoresBigEndianBytesAndRefusesTooLongATempo) {
    CMidiTrack& first = AddTrack(0);
    hooks.m_nSongLength = 2000;
    // A tempo of 0 is stored here as 500,000, which is 0x07A120, highest byte first.
    const MidiNode node = song.SetTempoAt(0, 0, true, true, kEndNode, true, 0);
    EXPECT_EQ(Bytes(first.EventAt(node)), (std::vector<std::uint8_t>{0x07, 0xA1, 0x20}));
    EXPECT_EQ(hooks.m_transport.back().kind, 17);

    // The same tick: replaced.
    EXPECT_EQ(song.SetTempoAt(400000, 0, true, true, kEndNode, false, 0), node);
    EXPECT_EQ(first.m_objects.Count(), 1u);

    // A tempo event has three data bytes, so 1 << 24 does not fit: the answer is kEndNode and
    // nothing is added. 0xFFFFFF is the largest value accepted, as the next call shows.
    EXPECT_EQ(song.SetTempoAt(1u << 24, 960, true, true, kEndNode, false, 0), kEndNode);
    EXPECT_EQ(song.SetTempoAt(0xFFFFFF, 960, true, true, kEndNode, false, 0) != kEndNode, true);
    EXPECT_EQ(first.m_objects.Count(), 2u);

    // The last argument, 50, is kept as the event's percent, and the event is marked kScoreTempo,
    // the mark that GetTempoAt skips.
    const MidiNode mark = song.SetTempoAt(2, 1500, true, true, kEndNode, false, 50);
    const auto* event = dynamic_cast<const CMetaEvent*>(first.EventAt(mark));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->GetAbsScoreOffset(), CMetaEvent::kScoreTempo);
    EXPECT_EQ(event->m_byPercent, 50);
}

TEST_F(MidiSongTest, TimeSignatureDefaultsAndSetter) {
    struct Case {
        std::uint8_t nn, dd, cc, bb;
        std::vector<std::uint8_t> stored;
    };
    // All zeros give 4/4. A cc of 0 becomes the ticks of one beat out of 384 per whole note: 384 /
    // 8 = 48 for dd 3, 384 / 4 = 96 for dd 2. A bb of 0 becomes 8, and the 0x83 is replaced by 2.
    // Values that are given, as in the last case, stay as they are.
    const Case cases[] = {
        {3, 3, 0, 0, {3, 3, 48, 8}},
        {0, 0, 0, 0, {4, 2, 96, 8}},
        {6, 0x83, 0, 0, {6, 2, 96, 8}},
        {5, 4, 10, 24, {5, 4, 10, 24}},
    };
    for (const Case& c : cases) {
        CMidiTrack& first = AddTrack(0);
        song.SetTimeSignatureAt(c.nn, c.dd, c.cc, c.bb, 0);
        EXPECT_EQ(Bytes(first.EventAt(first.m_objects.Head())), c.stored) << int{c.nn};
        std::uint8_t out[4] = {};
        // Asked at tick 100, the signature set at tick 0 is still in effect.
        song.GetTimeSignatureAt(&out[0], &out[1], &out[2], &out[3], 100);
        EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), c.stored);
        // Empties track 0, so that the next case finds its own signature at the head of the list.
        song.Clear();
    }
    std::uint8_t out[4] = {};
    song.GetTimeSignatureAt(&out[0], &out[1], &out[2], &out[3], 0);  // no track 0
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 4), (std::vector<std::uint8_t>{4, 2, 96, 8}));
}

TEST_F(MidiSongTest, KeyAndSmpteOffsetLiveInTrackZero) {
    song.SetKeySignatureAt(-2, true, 0);  // no track 0: nothing
    AddTrack(0);
    song.SetKeySignatureAt(-2, true, 0);
    song.SetKeySignatureAt(3, false, 0);
    // One object after three calls: the first had no track 0 to write to, and the last replaced
    // the signature at the same tick.
    EXPECT_EQ(song.GetTrack(0)->m_objects.Count(), 1u);
    std::int8_t sharps = 0;
    bool minor = true;
    song.GetKeySignatureAt(&sharps, &minor, 10);
    EXPECT_EQ(sharps, 3);
    EXPECT_FALSE(minor);

    // Filled with 9 so that the zeros prove the outputs are written even when the track has no
    // SMPTE offset.
    std::uint8_t out[5] = {9, 9, 9, 9, 9};
    song.GetSmpteOffset(&out[0], &out[1], &out[2], &out[3], &out[4]);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 5), (std::vector<std::uint8_t>{0, 0, 0, 0, 0}));
    song.SetSmpteOffset(1, 2, 3, 4, 5);
    song.GetSmpteOffset(&out[0], &out[1], &out[2], &out[3], &out[4]);
    EXPECT_EQ(std::vector<std::uint8_t>(out, out + 5), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
}

TEST_F(MidiSongTest, SyncTempoAndMeterComputesTheRateOrTheDivisionInEffect) {
    AddTrack(0);
    song.SetTimeSignatureAt(3, 2, 0, 0, 0);
    // A meter of 0/0 is looked up in the song, giving the 3 beats set above. The rate is 96 ticks
    // per quarter / 0.25 s = 384 per second. Away from tick 0 only the current values change, not
    // the song's base values.
    song.SyncTempoAndMeter(480, 250000, 0, 0);
    EXPECT_EQ(hooks.m_timeBase.curTicksPerSecond, 384);
    EXPECT_EQ(hooks.m_timeBase.ticksPerSecond, 192);  // not at tick 0
    EXPECT_EQ(hooks.m_timeBase.curNumerator, 3);
    // With tempo 0 and no tempo event in track 0 the rate is that of 500,000: 96 / 0.5 s = 192.
    // The meter passed in wins over the stored 3/4, and at tick 0 it also reaches the base values.
    song.SyncTempoAndMeter(0, 0, 6, 3);
    EXPECT_EQ(hooks.m_timeBase.curTicksPerSecond, 192);
    EXPECT_EQ(hooks.m_timeBase.denominatorPower, 3);
    EXPECT_EQ(hooks.m_timeBase.numerator, 6);

    // At a fixed rate the calculation turns round: the ticks per second stay and the tempo decides
    // the whole note, 1000 * 0.5 s * 4 = 2000 ticks.
    hooks.m_timeBase.fixedRate = true;
    hooks.m_timeBase.curTicksPerSecond = 1000;
    song.SyncTempoAndMeter(10, 500000, 4, 2);
    EXPECT_EQ(hooks.m_timeBase.curWholeNoteTicks, 2000);
    // A long tempo at a high rate: no 32-bit wrap.
    hooks.m_timeBase.curTicksPerSecond = 30000;
    // The true result, about two million ticks, does not fit the 16-bit field, so it is held at
    // 0xFFFF.
    song.SyncTempoAndMeter(10, 0xFFFFFF, 4, 2);
    EXPECT_EQ(hooks.m_timeBase.curWholeNoteTicks, 0xFFFF);
}

TEST_F(MidiSongTest, EndTimeIsTheLatestTrackEnd) {
    EXPECT_EQ(song.GetEndTime(), 0);
    AddMeta(AddTrack(1), 1, {'a'}, 700);
    AddMeta(AddTrack(4), 1, {'b'}, 300);
    // A track without events does not lower the result, and the latest end here is in track 1, not
    // in the highest-numbered track.
    AddTrack(6);
    EXPECT_EQ(song.GetEndTime(), 700);
}

TEST_F(MidiSongTest, SelectingARange) {
    CMidiTrack& one = AddTrack(1);
    CMidiTrack& three = AddTrack(3);
    // Sounds into the range from 960 but starts before it, so it is not selected: a note goes by
    // its start, even though its end at 1000 lies inside.
    CNoteEvent* early = AddNote(three, 900, 1000);
    CNoteEvent* inside = AddNote(three, 1000, 1200);
    AddNote(one, 1000, 1100);
    // Serves only as a distinct address to look up in viewTracks.
    auto* view = reinterpret_cast<MidiView*>(&hooks);
    hooks.viewTracks[view] = 3;

    // The view limits the selection to its track 3; the note in track 1 lies in the range as well
    // but stays unselected.
    song.SelectRange(960, 1920, view, 0xFFFF);
    EXPECT_EQ(hooks.m_nRangeStart, 960);
    EXPECT_EQ(hooks.m_nRangeEnd, 1920);
    std::int8_t first = 0;
    std::int8_t last = 0;
    EXPECT_EQ(song.CountSelectedTracks(&first, &last), 1);
    EXPECT_EQ(first, 3);
    EXPECT_FALSE(early->IsSelected());
    EXPECT_TRUE(inside->IsSelected());
    EXPECT_TRUE(inside->m_pPartner->IsSelected());
    // One selected note counts as two objects, its start and its end, and the extent therefore
    // reaches to the note's end at 1200.
    EXPECT_EQ(song.m_selection.Count(), 2u);
    const RECT extent = song.GetSelectionExtent();
    EXPECT_EQ(extent.left, 1000);
    EXPECT_EQ(extent.right, 1200);
    ASSERT_EQ(hooks.m_hints.back().code, kHintSelectionRange);
    EXPECT_EQ(hooks.m_hints.back().hint.track, 3);

    // An empty range clears every track; the views of track 3 hear of the old range.
    hooks.m_hints.clear();
    song.SelectRange(500, 500, nullptr, 0xFFFF);
    EXPECT_EQ(song.CountSelectedTracks(nullptr, nullptr), 0);
    std::vector<RecordingMidiHooks::HintCall> ranges;
    for (const auto& call : hooks.m_hints) {
        if (call.code == kHintSelectionRange) ranges.push_back(call);
    }
    // Only track 3 had a selection, so only its views are told. The extent is the old range, 960
    // to 1920, the part they have to redraw.
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].hint.track, 3);
    ASSERT_EQ(ranges[0].hint.extents.size(), 1u);
    EXPECT_EQ(ranges[0].hint.extents[0].left, 960);
    EXPECT_EQ(ranges[0].hint.extents[0].right, 1920);

    // Without a view, every track.
    song.UnselectAll(nullptr);
    song.SelectRange(960, 1920, nullptr, 0xFFFF);
    EXPECT_EQ(song.CountSelectedTracks(&first, &last), 2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(last, 3);
}

TEST_F(MidiSongTest, UnselectAllTellsTheViewsOnceAndNothingWhenEmpty) {
    // With nothing selected no hint goes out at all.
    song.UnselectAll(nullptr);
    EXPECT_TRUE(hooks.m_hints.empty());
    CMidiTrack& track = AddTrack(2);
    CNoteEvent* note = AddNote(track, 100, 200);
    // Selecting the start takes its partner along, which is why the extent ends at 200 and the
    // hint below lists two objects.
    note->SetSelected(true, false, nullptr);
    const RECT extent = song.GetSelectionExtent();
    EXPECT_EQ(extent.left, 100);
    EXPECT_EQ(extent.right, 200);
    EXPECT_TRUE(song.Unselect(nullptr) == false);
    // Drops the hints sent by the selecting, so that the single one counted below belongs to
    // UnselectAll.
    hooks.m_hints.clear();
    song.UnselectAll(nullptr);
    EXPECT_EQ(song.m_selection.Count(), 0u);
    EXPECT_FALSE(note->IsSelected());
    ASSERT_EQ(hooks.m_hints.size(), 1u);
    EXPECT_EQ(hooks.m_hints[0].code, kHintSelection);
    EXPECT_EQ(hooks.m_hints[0].hint.objects.size(), 2u);
    EXPECT_EQ(hooks.m_hints[0].hint.track, 2);
    // An empty selection has kNoTime on the left and 0 on the right, so the left side has to be
    // tested before the extent is used.
    const RECT none = song.GetSelectionExtent();
    EXPECT_EQ(none.left, CMidiEvent::kNoTime);
    EXPECT_EQ(none.right, 0);
}

}  // namespace
}  // namespace lyr::test
