// The measures of a song: one record from a tempo and meter (with the play
// range it keeps attached), the table rebuilt from track 0's tempo, time and
// key signatures, and the repeat, ending and jump marks of score anchors.

#include <gtest/gtest.h>

#include <vector>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "tests/midi/sequencer/SongDocumentHooks.h"
#include "tests/midi/sequencer/SongTracks.h"

namespace lyr::test {
namespace {

// Checks how a song's measures come about in three stages: one record filled from a tempo and
// meter, a whole table rebuilt from the events of track 0, and the marks of score anchors written
// onto a table that already has its bars. The song, the table and the hooks are shared by each
// test's steps. Time base, song length and play range live in the hooks, so a test sets them
// before the call that depends on them. The play range is also a result, since filling a record
// can move it.
constexpr std::int32_t kNotSet = 2147483647;

class MeasuresFromSongTest : public ::testing::Test {
protected:
    MeasuresFromSongTest() { hooks.m_pMeasures = &table; }
    // The song is the first member and so the last destroyed; emptying it here lets its tracks go
    // while the hooks are still installed.
    ~MeasuresFromSongTest() override { song.Clear(); }

    CMidiTrack& AddTrack(int n) { return AddSongTrack(song, n); }
    static void AddMeta(CMidiTrack& track, std::uint8_t type, std::vector<std::uint8_t> bytes, std::int32_t time) {
        CMetaEvent meta(type, static_cast<std::uint32_t>(bytes.size()), bytes.data());
        meta.m_nOffset = time;
        meta.AddToTrack(track, false, kEndNode);
    }
    // The power is the exponent of the denominator, as in a MIDI file: 3 and 2 make 3/4, 1 and 7
    // make 1/128.
    static void AddMeter(CMidiTrack& track, std::uint8_t beats, std::uint8_t power, std::int32_t time) {
        AddMeta(track, CMetaEvent::kTimeSignature, {beats, power, 24, 8}, time);
    }
    // The starts, lengths and beats of the table's records.
    std::vector<std::int32_t> Starts() const {
        std::vector<std::int32_t> starts;
        for (int i = 0; i < table.GetCount(); ++i) starts.push_back(table.GetMeasureStart(i));
        return starts;
    }
    std::vector<std::int32_t> Beats() const {
        std::vector<std::int32_t> beats;
        for (int i = 0; i < table.GetCount(); ++i) beats.push_back(table.GetMeasureBeats(i));
        return beats;
    }

    // The order matters: the hooks take the song's address and are installed last, so they are
    // uninstalled first.
    CMidiSong song;
    CMeasureTable table;
    SongDocumentHooks hooks{&song};
    ScopedMidiSequencerHooks install{&hooks};
};

// Without time code the length is the whole note's ticks times beats / 2^power, and the rate is
// those ticks over the whole note's seconds: 6/8 at 60 gives 384 * 6 / 8 = 288 and 384 / 4 = 96.
// With time code the rate is fixed and the length follows from it: 1000 ticks a second for 2
// seconds is 2000.
TEST_F(MeasuresFromSongTest, SetMeterFillsLengthRateAndMeter) {
    const struct {
        const char* what;
        bool fixedRate;
        std::uint16_t wholeTicks, ticksPerSecond;
        // Microseconds of a whole note, not of a quarter as in a Set Tempo event: 2,000,000 is 120
        // quarters a minute.
        std::uint32_t micros;
        std::uint8_t beats, power;
        // Wider than the rate because 18/1 gives 3840 * 18 = 69,120, which does not fit 16 bits.
        std::uint32_t length;
        std::uint16_t rate;
    } cases[] = {
        {"4/4 at 120", false, 384, 192, 2000000, 4, 2, 384, 192},
        {"6/8 at 60", false, 384, 192, 4000000, 6, 3, 288, 96},
        // A Set Tempo of 0 plays at 500,000 a quarter instead of dividing by 0.
        {"tempo 0", false, 384, 192, 0, 4, 2, 384, 192},
        // 18/1 at 960 ticks a quarter: 69,120 ticks, past 16 bits.
        {"18/1", false, 3840, 192, 2000000, 18, 0, 69120, 1920},
        // A fine division times a million passes 32 bits.
        {"fine division", false, 8000, 192, 2000000, 4, 2, 8000, 4000},
        {"no division", false, 0, 0, 2000000, 4, 2, 384, 192},
        {"time code", true, 384, 1000, 2000000, 4, 2, 2000, 1000},
        {"time code, no rate", true, 384, 0, 2000000, 4, 2, 384, 192},
        // Denominators past the meter byte's three bits count as 2^7.
        {"dd 9", false, 384, 192, 2000000, 128, 9, 384, 192},
    };
    for (const auto& c : cases) {
        // SetMeter depends on the time base in the hooks at the moment of the call, so each case
        // sets all three fields first.
        hooks.m_timeBase.fixedRate = c.fixedRate;
        hooks.m_timeBase.wholeNoteTicks = c.wholeTicks;
        hooks.m_timeBase.ticksPerSecond = c.ticksPerSecond;
        CMeasureEvent bar;
        EXPECT_EQ(bar.SetMeter(960, c.micros, c.beats, c.power, -3, false), static_cast<std::int32_t>(c.length))
            << c.what;
        EXPECT_EQ(bar.m_nStart, 960) << c.what;
        EXPECT_EQ(bar.m_wLength, c.length) << c.what;
        EXPECT_EQ(bar.m_wTimerRate, c.rate) << c.what;
        EXPECT_EQ(bar.m_byBeats, c.beats) << c.what;
        EXPECT_EQ(bar.m_nKeySignature, -3) << c.what;
    }
}

TEST_F(MeasuresFromSongTest, SetMeterKeepsTheMeterBytesOtherBitsAndSetsMinor) {
    CMeasureEvent bar;
    bar.m_byMeter = 0xFF;
    bar.SetMeter(0, 2000000, 3, 2, 0, false);
    // Of 0xFF, 0xD8 is kept: the low three bits take the denominator's power and bit 0x20 is
    // cleared, the key being major.
    EXPECT_EQ(bar.m_byMeter, 0xD8 | 2);
    bar.SetMeter(0, 2000000, 3, 3, 2, true);
    EXPECT_EQ(bar.m_byMeter, 0xD8 | CMeasureEvent::kMinorKey | 3);
    // An extreme tempo keeps a 16-bit rate of at least 1.
    bar.SetMeter(0, 4, 4, 2, 0, false);
    // 384 ticks in 4 microseconds would be 96,000,000 a second, so the rate is held at the 16-bit
    // limit.
    EXPECT_EQ(bar.m_wTimerRate, 0xFFFF);
    bar.SetMeter(0, 0xFFFFFFFF, 4, 2, 0, false);
    // Here the quotient is about 0.09, which would round down to a rate of 0.
    EXPECT_EQ(bar.m_wTimerRate, 1);
}

TEST_F(MeasuresFromSongTest, ThePlayRangeFollowsTheRecordThatStartsOrEndsIt) {
    const struct {
        const char* what;
        std::int32_t rangeStart, rangeEnd;
        std::int32_t newStart, newEnd;
    } cases[] = {
        {"starts it", 384, 2000, 500, 2000},
        {"ends it", 0, 768, 0, 500 + 288},
        {"both", 384, 768, 500, 500 + 288},
        {"neither", 0, 2000, 0, 2000},
    };
    for (const auto& c : cases) {
        hooks.m_nPlayStart = c.rangeStart;
        hooks.m_nPlayEnd = c.rangeEnd;
        // The record covers 384 to 768 before the call. A range edge equal to one of these goes
        // along to the new start 500 or the new end 788; an edge that matches neither stays.
        CMeasureEvent bar(384, 384, 192, 4, 2);
        bar.SetMeter(500, 2000000, 3, 2, 0, false);
        EXPECT_EQ(hooks.m_nPlayStart, c.newStart) << c.what;
        EXPECT_EQ(hooks.m_nPlayEnd, c.newEnd) << c.what;
    }
    // A record not placed yet starts nothing, even with an unset range.
    hooks.m_nPlayStart = hooks.m_nPlayEnd = kNotSet;
    // Its start and the range's edges are all 2147483647, so comparing the values alone would
    // match and drag the range to 0.
    CMeasureEvent fresh;
    fresh.SetMeter(0, 2000000, 4, 2, 0, false);
    EXPECT_EQ(hooks.m_nPlayStart, kNotSet);
    EXPECT_EQ(hooks.m_nPlayEnd, kNotSet);
}

// The table has to cover the song's length plus one more bar, and a meter change takes effect in
// the bar that starts at its tick.
TEST_F(MeasuresFromSongTest, RebuildTakesMeterChangesAtTheirBarAndEndsOneBarPastTheSong) {
    CMidiTrack& first = AddTrack(0);
    AddMeter(first, 3, 2, 5 * 384);  // 3/4 from measure 5
    hooks.m_nSongLength = 3000;
    EXPECT_EQ(song.RebuildMeasureTable(table), 1);
    // 4/4 to 1920, then 3/4 bars of 288 until one starts past 3000 + 288.
    std::vector<std::int32_t> starts = {0, 384, 768, 1152, 1536};
    for (std::int32_t tick = 1920; tick < 3288; tick += 288) starts.push_back(tick);
    EXPECT_EQ(Starts(), starts);
    EXPECT_EQ(Beats(), (std::vector<std::int32_t>{4, 4, 4, 4, 4, 3, 3, 3, 3, 3}));
    // The last bar starts at 3072 and ends at 3360, the first bar end past 3000 + 288 = 3288.
    EXPECT_EQ(table.SongEnd(), 3360);
}

// A meter made by another program (the clipboard, an edit) finer than a
// 128th note is taken as one: its bars are those of 3/128.
TEST_F(MeasuresFromSongTest, ADenominatorFinerThanA128thIsTakenAsA128th) {
    // The low three bits of 8 and 64 are 0 and those of 188 are 4, so cutting the power to three
    // bits would give 3/1 or 3/16. Limiting it to 7 gives bars of 3 * 384 / 128 = 9 ticks.
    for (const int power : {8, 64, 188}) {
        SCOPED_TRACE(power);
        song.Clear();
        AddMeter(AddTrack(0), 3, static_cast<std::uint8_t>(power), 0);
        hooks.m_nSongLength = 40;
        EXPECT_EQ(song.RebuildMeasureTable(table), 1);
        // One bar past the song is 40 + 9 = 49, which lies in the bar from 45 to 54.
        EXPECT_EQ(Starts(), (std::vector<std::int32_t>{0, 9, 18, 27, 36, 45}));
        EXPECT_EQ(table.GetMeasure(0).m_byMeter & 7, 7);
    }
}

// Bars of 3 ticks over a song of 100,000,000 ticks would be 33 million
// records: the table stops at the most it holds, its end where they end.
TEST_F(MeasuresFromSongTest, AFineMeterOverALongSongStopsAtTheMostMeasuresATableHolds) {
    AddMeter(AddTrack(0), 1, 7, 0);
    hooks.m_nSongLength = 100000000;
    EXPECT_EQ(song.RebuildMeasureTable(table), 1);
    ASSERT_EQ(static_cast<std::size_t>(table.GetCount()), CMeasureTable::kMaxCount);
    EXPECT_EQ(table.SongEnd(), static_cast<std::int32_t>(3 * CMeasureTable::kMaxCount));
    // A full table cannot reach the tick, and -1 tells that apart from a count.
    EXPECT_EQ(table.ExtendToTick(hooks.m_nSongLength), -1);
}

TEST_F(MeasuresFromSongTest, ATempoInsideABarAppliesFromTheNextBar) {
    CMidiTrack& first = AddTrack(0);
    AddMeta(first, CMetaEvent::kTempo, {0x03, 0xD0, 0x90}, 500);  // 250,000 a quarter
    AddMeter(first, 3, 2, 5 * 384);
    hooks.m_nSongLength = 3000;
    EXPECT_EQ(song.RebuildMeasureTable(table), 1);
    // Tick 500 lies in measure 1, from 384 to 768, which keeps the old rate. Measure 2 plays its
    // 384 ticks in one second, hence the rate of 384.
    EXPECT_EQ(table.GetMeasure(1).m_wTimerRate, 192);
    EXPECT_EQ(table.GetMeasure(2).m_wTimerRate, 384);
    // A tempo changes the rate and not the length in ticks, so the 3/4 meter still finds a bar
    // start at 1920.
    EXPECT_EQ(table.GetMeasureStart(5), 1920);
}

TEST_F(MeasuresFromSongTest, RebuildReusesRecordsAndDropsTheSurplus) {
    CMidiTrack& first = AddTrack(0);
    // The first byte is signed, so 0xFE is -2; the second, 1, means minor.
    AddMeta(first, CMetaEvent::kKeySignature, {0xFE, 1}, 0);
    hooks.m_nSongLength = 5000;
    song.RebuildMeasureTable(table);
    // Guards the next line, where MeasureAt would give null for a table without a measure 2.
    ASSERT_GT(table.GetCount(), 3);
    table.MeasureAt(2)->m_byFlags = CMeasureEvent::kSegno;
    EXPECT_EQ(table.GetMeasure(0).m_nKeySignature, -2);
    EXPECT_EQ(table.GetMeasure(0).m_byMeter & CMeasureEvent::kMinorKey, CMeasureEvent::kMinorKey);

    hooks.m_nSongLength = 800;
    song.RebuildMeasureTable(table);
    EXPECT_EQ(Starts(), (std::vector<std::int32_t>{0, 384, 768, 1152}));
    // The flag put on by hand is still there, so the rebuild refilled this record and did not
    // replace it. Work done on a measure outlives a rebuild as long as the measure is not cut off.
    EXPECT_EQ(table.GetMeasure(2).m_byFlags, CMeasureEvent::kSegno);
}

TEST_F(MeasuresFromSongTest, RebuildKeepsThePlayRangeOnItsMeasures) {
    CMidiTrack& first = AddTrack(0);
    hooks.m_nSongLength = 3000;
    song.RebuildMeasureTable(table);
    hooks.m_nPlayStart = 768;  // measure 2
    hooks.m_nPlayEnd = 1536;   // the end of measure 3
    AddMeter(first, 3, 2, 0);
    song.RebuildMeasureTable(table);
    // The bars shrink from 384 to 288 ticks: measure 2 now starts at 2 * 288 = 576 and measure 3
    // ends at 4 * 288 = 1152.
    EXPECT_EQ(hooks.m_nPlayStart, 576);
    EXPECT_EQ(hooks.m_nPlayEnd, 1152);
}

// A result of 0 means nothing was done, and the one bar set by hand is still there after both
// calls.
TEST_F(MeasuresFromSongTest, RebuildWithoutAFirstTrackOrWhileSuspendedChangesNothing) {
    table.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
    EXPECT_EQ(song.RebuildMeasureTable(table), 0);
    AddTrack(0);
    hooks.m_bSuspended = true;
    EXPECT_EQ(song.RebuildMeasureTable(table), 0);
    EXPECT_EQ(table.GetCount(), 1);
}

TEST_F(MeasuresFromSongTest, RebuildEndsOnBarsWithoutLength) {
    CMidiTrack& first = AddTrack(0);
    AddMeter(first, 0, 2, 0);  // no beats: the default 4
    hooks.m_nSongLength = 1000;
    song.RebuildMeasureTable(table);
    EXPECT_EQ(Starts(), (std::vector<std::int32_t>{0, 384, 768, 1152}));
    // A bar too short for a tick ends the rebuild instead of looping.
    song.Clear();
    CMidiTrack& second = AddTrack(0);
    AddMeter(second, 1, 7, 0);
    hooks.m_timeBase.fixedRate = true;
    hooks.m_timeBase.ticksPerSecond = 1;
    // One tick a second makes a 1/128 bar of 2 / 128 second shorter than a tick, so its length is
    // 0 and the next bar would start at the same place. The rebuild still counts as done, with one
    // record.
    EXPECT_EQ(song.RebuildMeasureTable(table), 1);
    EXPECT_EQ(table.GetCount(), 1);
}

// Score marks: anchors of track 0 (CScoreAnchorEx carries endings and marks).
class ScoreMarksTest : public MeasuresFromSongTest {
protected:
    // Marks are written onto measures that exist already, so eight 4/4 bars stand ready, starting
    // at 0, 384 and so on up to 2688.
    ScoreMarksTest() {
        table.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
        table.ExtendToCount(8);
    }
    // Puts one anchor into track 0, which is created on first use and again after the song was
    // cleared. Bit n of the mask stands for pass n + 1 of an ending, and the measure count says
    // how many bars the anchor spans.
    CScoreAnchorEx* Anchor(std::int32_t tick, std::uint8_t staff, std::uint8_t endings = 0, std::uint32_t mask = 0,
                           std::uint16_t marks = 0, std::int32_t measures = 1) {
        CMidiTrack* track = song.GetTrack(0) ? song.GetTrack(0) : &AddTrack(0);
        CScoreAnchorEx prototype;
        prototype.m_nOffset = tick;
        prototype.SetKey(0, 0, 0, staff);
        prototype.SetEndingFlags(endings);
        prototype.SetEndingMask(mask);
        prototype.SetMarkFlags(marks);
        prototype.SetMeasureCount(measures);
        return dynamic_cast<CScoreAnchorEx*>(track->EventAt(prototype.InsertNearAnchor(*track)));
    }
    // One anchor a bar from tick 0, then the closing anchor.
    void Bars(int count) {
        for (int i = 0; i < count; ++i) Anchor(i * 384, 0);
    }
    CMeasureEvent Bar(int index) const { return table.GetMeasure(index); }
};

TEST_F(ScoreMarksTest, NothingWithoutTrackZeroOrMeasures) {
    EXPECT_FALSE(song.ApplyScoreMarks(table));
    Anchor(0, 0, CMeasureEvent::kRepeatStart);
    CMeasureTable empty;
    EXPECT_FALSE(song.ApplyScoreMarks(empty));
    EXPECT_EQ(empty.GetCount(), 0);
    EXPECT_TRUE(song.ApplyScoreMarks(table));
}

// Anchors at the same tick count as one place: they do not move on to the next bar, and bar 1 gets
// the repeat from one staff and the segno from the other.
TEST_F(ScoreMarksTest, AnchorsOfTwoStavesAtOnePlaceMergeTheirMarks) {
    Anchor(0, 0);
    Anchor(0, 1);
    Anchor(384, 0, CMeasureEvent::kRepeatStart);
    Anchor(384, 1, 0, 0, CScoreAnchor::kMarkSegno);
    Anchor(768, 0);
    Anchor(768, 1);
    Anchor(1152, 0);
    ASSERT_TRUE(song.ApplyScoreMarks(table));
    EXPECT_EQ(Bar(1).m_byFlags, CMeasureEvent::kRepeatStart | CMeasureEvent::kSegno);
    // A repeat without endings is played twice.
    EXPECT_EQ(Bar(1).m_byRepeatCount, 2);
    EXPECT_EQ(Bar(0).m_byFlags, 0);
    EXPECT_EQ(Bar(2).m_byFlags, 0);
}

TEST_F(ScoreMarksTest, ALoneRepeatEndRepeatsFromTheFirstMeasure) {
    Anchor(0, 0);
    Anchor(384, 0);
    Anchor(768, 0, CMeasureEvent::kRepeatEnd);
    Anchor(1152, 0);
    Anchor(1536, 0);
    ASSERT_TRUE(song.ApplyScoreMarks(table));
    EXPECT_EQ(Bar(0).m_byFlags & CMeasureEvent::kRepeatStart, CMeasureEvent::kRepeatStart);
    EXPECT_EQ(Bar(0).m_byRepeatCount, 2);
    // The repeat end sits on the anchor at 768, where bar 2 begins, but closes the bar before it,
    // so bar 1 gets the flag.
    EXPECT_EQ(Bar(1).m_byFlags, CMeasureEvent::kRepeatEnd);
}

// The highest pass an ending names sets the repeat count: 0b101 is passes 1 and 3, so 3. The
// anchor at 1152 closes the bar before it, which is why bar 2 holds the start and both ends.
TEST_F(ScoreMarksTest, AnEndingForPassesOneAndThreeRaisesTheRepeatToThree) {
    Anchor(0, 0);
    Anchor(384, 0, CMeasureEvent::kRepeatStart);
    Anchor(768, 0, CMeasureEvent::kEndingStart, 0b101);
    Anchor(1152, 0, CMeasureEvent::kEndingEnd | CMeasureEvent::kRepeatEnd);
    Anchor(1536, 0);
    Anchor(1920, 0);
    ASSERT_TRUE(song.ApplyScoreMarks(table));
    EXPECT_EQ(Bar(1).m_byFlags, CMeasureEvent::kRepeatStart);
    EXPECT_EQ(Bar(1).m_byRepeatCount, 3);
    EXPECT_EQ(Bar(2).m_byFlags, CMeasureEvent::kEndingStart | CMeasureEvent::kEndingEnd | CMeasureEvent::kRepeatEnd);
    EXPECT_EQ(Bar(2).m_dwEndingPasses, 0b101u);
    EXPECT_EQ(Bar(0).m_byFlags, 0);
}

TEST_F(ScoreMarksTest, JumpsStopsAndMarkers) {
    const struct {
        std::uint16_t marks;
        std::uint8_t flags;
        std::uint16_t jump, jumpPass, stopMask;
    } cases[] = {
        {CScoreAnchor::kJumpDaCapo | CScoreAnchor::kStopAtFine, 0, CMeasureEvent::kJumpDaCapo, 0, 0x10},
        {CScoreAnchor::kJumpSegno | CScoreAnchor::kStopAtCoda, 0, CMeasureEvent::kJumpSegno, 0, 0x40},
        {CScoreAnchor::kJumpCoda, 0, CMeasureEvent::kJumpCoda, 1, 0},
        {CScoreAnchor::kMarkFine, CMeasureEvent::kFine, CMeasureEvent::kNoJump, 0, 0},
        {CScoreAnchor::kMarkCoda, CMeasureEvent::kCoda, CMeasureEvent::kNoJump, 0, 0},
    };
    for (const auto& c : cases) {
        // Only the song is emptied; the table stays from case to case. The expected zeros and
        // kNoJump thus also show that marks of an earlier call are cleared, such as the coda jump
        // before the fine case.
        song.Clear();
        Anchor(0, 0);
        Anchor(384, 0, 0, 0, c.marks);
        Anchor(768, 0);
        Anchor(1152, 0);
        ASSERT_TRUE(song.ApplyScoreMarks(table));
        EXPECT_EQ(Bar(1).m_byFlags, c.flags) << c.marks;
        EXPECT_EQ(Bar(1).m_wJump, c.jump) << c.marks;
        EXPECT_EQ(Bar(1).m_wJumpPass, c.jumpPass) << c.marks;
        EXPECT_EQ(Bar(1).m_wStopMask, c.stopMask) << c.marks;
    }
}

TEST_F(ScoreMarksTest, MeasureCountsMoveTheCursorAndTheLastAnchorIsNotWritten) {
    Anchor(0, 0);
    Anchor(384, 0, 0, 0, 0, 3);  // a rest of three bars
    Anchor(1536, 0, 0, 0, CScoreAnchor::kMarkSegno);
    Anchor(1920, 0, 0, 0, CScoreAnchor::kMarkCoda);
    ASSERT_TRUE(song.ApplyScoreMarks(table));
    // The anchors stand for bars 0, 1 and 1 + 3 = 4, so the segno lands on bar 4.
    EXPECT_EQ(Bar(4).m_byFlags, CMeasureEvent::kSegno);
    // The last anchor only closes the score, so its own mark goes onto no measure.
    EXPECT_EQ(table.FindFlagged(CMeasureEvent::kCoda), -1);
    // A damaged count does not run past the table.
    song.Clear();
    Anchor(0, 0);
    // With the cursor at 1, adding this count would overflow a signed 32-bit index; the call still
    // has to finish and answer true.
    Anchor(384, 0, 0, 0, 0, 2147483647);
    Anchor(768, 0, CMeasureEvent::kRepeatStart);
    Anchor(1152, 0);
    EXPECT_TRUE(song.ApplyScoreMarks(table));
}

}  // namespace
}  // namespace lyr::test
