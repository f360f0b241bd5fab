// An edit whose effect runs on past its measure renders the measures of its
// staff line again, up to where the effect ends: the song afterwards is the
// song a full rebuild makes. Measures are 4/4 of quarters (96 ticks each),
// opened by the system begin and barlines at x 300, 500 and 700.

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/playback/link/MidiLinkRendering.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/MeasureAnchors.h"
#include "midi/playback/render/RendererState.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/playback/render/ScoreRender.h"
#include "midi/playback/render/SpanUpdate.h"
#include "midi/playback/render/StaffFromRender.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "tests/midi/playback/render/DriverFixture.h"

namespace lyr::test {
namespace {

// Repeat sign kinds and the jump flag of Da Capo.
constexpr int kDaCapoSign = 11;
constexpr int kDaCapoFlag = 0x80;

class SpanUpdateTest : public ProgramDriverFixture {
protected:
    void TearDown() override {
        ScoreMidi_SetWorkAllocator(nullptr);
        ProgramDriverFixture::TearDown();
    }

    // Four measures of four quarters, rendered as the notes went in.
    void FourMeasures() {
        for (const int x : {300, 500, 700}) Barline(x);
        for (int measure = 0; measure < 4; ++measure) {
            const int from = measure == 0 ? 100 : 120 + 200 * measure;
            for (int beat = 0; beat < 4; ++beat) Note(from + 40 * beat, 128 + beat + measure);
        }
    }

    // The voice setup a measure render puts at its track's start, the
    // track's name and its end are set up by every measure render or by the
    // rebuild for the whole score, not by the span.
    static bool IsMusic(const CMidiEvent& event) {
        if (event.IsEndOfTrackMeta()) return false;
        const auto* meta = dynamic_cast<const CMetaEvent*>(&event);
        if (meta && meta->m_byMetaType == CMetaEvent::kTrackName) return false;
        const bool setup = event.m_byKind == 0xB0 || event.m_byKind == 0xC0;
        return !(setup && event.GetAbsTime() == 0);
    }
    // Every track of the song, each event a line (ticks, kind, pitch,
    // velocity, length, channel, data; for an anchor its place, record
    // offset, signature, marks and repeat), sorted: the order of events at
    // one tick and the anchors' ids are no part of what the song says.
    std::vector<std::vector<std::string>> Song() const {
        CMidiSong& song = link->Linked().Song();
        std::vector<std::vector<std::string>> tracks;
        for (int t = 0; t < song.CountTracks(); ++t) {
            std::vector<std::string> lines;
            ForEachObject(song.GetTrack(t), [&](CMidiEvent& event) {
                if (!IsMusic(event)) return;
                std::ostringstream line;
                line << event.GetAbsTime() << " kind " << int{event.m_byKind} << " key " << int{event.GetPitch()}
                     << " vel " << int{event.GetVelocity()} << " len " << event.GetDuration() << " ch "
                     << int{event.GetChannel()};
                if (const auto* meta = dynamic_cast<const CMetaEvent*>(&event)) line << " meta " << int{meta->m_byMetaType};
                if (const std::uint8_t* bytes = event.GetDataPointer()) {
                    line << " data";
                    for (std::uint32_t i = 0; i < event.GetDataLength(); ++i) line << ' ' << int{bytes[i]};
                    event.UnlockData();
                }
                if (const CScoreAnchor* anchor = AsScoreAnchor(&event)) {
                    line << " anchor " << anchor->GetScoreKey() << " meter "
                         << int{anchor->m_byMeterNum} << '/' << int{anchor->m_byMeterDen} << " keysig "
                         << int{anchor->m_byKeySig} << " marks " << anchor->GetMarkFlags() << " repeat "
                         << int{anchor->GetEndingFlags()} << '/' << anchor->GetEndingMask() << " count "
                         << anchor->m_nMeasureCount;
                    // A copy keeps the record offset its barline had when it was made
                    // (note input before a barline moves the part track's anchor only).
                    if (event.GetClassTag() == MidiClassTag::ScoreAnchor) line << " @" << anchor->GetAbsScoreOffset();
                }
                lines.push_back(line.str());
            });
            std::sort(lines.begin(), lines.end());
            tracks.push_back(std::move(lines));
        }
        return tracks;
    }
    // What the song holds that a rebuild from scratch does not ("-") and
    // what the rebuild holds that it does not ("+"); empty when they agree.
    std::vector<std::string> DifferenceFromRebuild() {
        const auto incremental = Song();
        ScoreMidi_Rebuild(header, data, kEditRow);
        const auto rebuilt = Song();
        std::vector<std::string> differences;
        if (incremental.size() != rebuilt.size()) differences.push_back("track count");
        for (std::size_t t = 0; t < std::min(incremental.size(), rebuilt.size()); ++t) {
            std::vector<std::string> only;
            std::set_difference(incremental[t].begin(), incremental[t].end(), rebuilt[t].begin(), rebuilt[t].end(),
                                std::back_inserter(only));
            for (const std::string& line : only) differences.push_back("track " + std::to_string(t) + " - " + line);
            only.clear();
            std::set_difference(rebuilt[t].begin(), rebuilt[t].end(), incremental[t].begin(), incremental[t].end(),
                                std::back_inserter(only));
            for (const std::string& line : only) differences.push_back("track " + std::to_string(t) + " + " + line);
        }
        return differences;
    }

    // The span of row 0's staff from one record to another of the system.
    int Update(int startOffset, int endOffset) {
        return ScoreMidi_UpdateSpan(header, data, kScratchRow, 0, SpanPlace{startOffset, 0, 0, 0},
                                    SpanPlace{endOffset, 0, 0, 0}, false);
    }
    // The marks the measure table reads: those of the anchor's copy.
    int CopyMarks(int offset) const {
        CMidiTrack* track = Track();
        const CScoreAnchor* anchor = AnchorById(track, AnchorOf(offset));
        const CScoreAnchor* copy = anchor ? CopyOf(*track, *anchor, StaffTrackOf(link->Linked(), 0)) : nullptr;
        return copy ? copy->GetMarkFlags() : -1;
    }
    std::int32_t TickOf(int offset) const { return ScoreMidi_GetAnchorTick(header, data, 0, 0, AnchorOf(offset)); }
};

// The store's own edits reach the span update through the program's calls.
TEST_F(SpanUpdateTest, ATimeSignatureInsertedThroughTheStoreRendersOnToTheLinesEnd) {
    FourMeasures();
    const auto before = Song();
    Time(310, 3, 4);
    EXPECT_NE(Song(), before) << "the measures from the second on were rendered again";
    EXPECT_EQ(DifferenceFromRebuild(), std::vector<std::string>{});
}

TEST_F(SpanUpdateTest, ASlurInsertedThroughTheStoreRendersItsSpan) {
    FourMeasures();
    fld::SetU8(CursorRow(data, kEditRow).LevelBytes(layout::kLevelPart), layout::part::kFlags, 0x08);
    const int y = StaffRect().top - 10;
    const auto x = [](int staffX) { return static_cast<std::int16_t>(kLeft + staffX); };
    const CShortRect drag{x(330), static_cast<std::int16_t>(y), x(560), static_cast<std::int16_t>(y)};
    const auto before = Song();
    ASSERT_NE(EmfInsertMark(data, drag, kTypeSlur, 30, true, false, 0), -1);
    EXPECT_NE(Song(), before) << "the slurred notes last longer";
    EXPECT_EQ(DifferenceFromRebuild(), std::vector<std::string>{});
}

// The staff line goes on in the next system: so does the span of an edit
// that runs on to the line's end.
TEST_F(SpanUpdateTest, TheSpanRunsOnIntoTheNextSystem) {
    FourMeasures();
    EmfReleaseStaff(data, kEditRow);
    ASSERT_EQ(EmfInsertSystem(header, data, kSeekNext, CShortRect{kLeft, 400, kRight, 650}), 1);
    auto table = EmfCurrentStaffTable(data, kEditRow);
    fld::SetU16(table, layout::stafftable::kCount, 1);
    fld::SetU8(table, layout::stafftable::Entry(0) + layout::stafftable::kPartNumber, 0);
    ASSERT_EQ(EmfInsertStaff(data, kSeekNext, CShortRect{kLeft, 400, kRight, 440}), 1);
    Clef(4, rec::clef::kTreble);
    Barline(300);
    for (int beat = 0; beat < 4; ++beat) Note(100 + 40 * beat, 130 - beat);
    ScoreMidi_Rebuild(header, data, kEditRow);
    const std::vector<Sounding> second = Notes();
    ASSERT_EQ(second.size(), 20u);

    ASSERT_TRUE(On(0, 0, 0));
    Time(310, 3, 4);
    EXPECT_NE(Notes().back().start, second.back().start) << "the next system's measures moved";
    EXPECT_EQ(DifferenceFromRebuild(), std::vector<std::string>{});
}

// A barline that came in while synchronisation was off has no anchor: the
// span over it gives it one and renders both measures it makes.
TEST_F(SpanUpdateTest, ABarlineInsertedUnsyncedGetsItsAnchorFromTheSpan) {
    FourMeasures();
    ScoreMidiCalls().EnableSync(0);
    const int added = Barline(380);
    ScoreMidiCalls().EnableSync(1);
    ASSERT_EQ(AnchorOf(added), 0);
    MidiSpanRequest span;
    span.startOffset = -added;  // from the boundary before it, which has an anchor
    span.endOffset = Find(tag::kBarl, 2);  // the barline after it
    span.endSystem = span.endPage = span.endPart = 0;
    ScoreMidiCalls().UpdateSpan(data, span);
    EXPECT_NE(AnchorOf(added), 0);
    EXPECT_EQ(DifferenceFromRebuild(), std::vector<std::string>{});
}

// Started inside a measure, the span starts at the measure's opening
// barline: the chord before the start sounds anew too, the measure before
// is left as it was.
TEST_F(SpanUpdateTest, ASpanStartingInsideAMeasureStartsAtItsOpeningBarline) {
    FourMeasures();
    const std::vector<Sounding> old = Notes();
    for (int n : {0, 4, 5}) Set(NoteRecord(n), rec::note::kStep, 132);  // B4 (71) in the record only
    const int secondChord = Find(tag::kVrte, 5);
    ASSERT_EQ(Update(secondChord, secondChord), 1);
    const std::vector<Sounding> now = Notes();
    ASSERT_EQ(now.size(), old.size());
    EXPECT_EQ(now[0], old[0]) << "the measure before the span";
    EXPECT_EQ(now[4], (Sounding{71, old[4].start, old[4].end})) << "the chord before the start";
    EXPECT_EQ(now[5], (Sounding{71, old[5].start, old[5].end}));
}

// A Da Capo inside a measure flags the measure's opening anchor at once and
// the next barline's anchor, which the span gives a new anchor.
TEST_F(SpanUpdateTest, AMidMeasureDaCapoFlagsBothAnchors) {
    FourMeasures();
    const int sign = RepeatSign(200, kDaCapoSign);
    const int opening = 0;  // the system begin opens the first measure
    ASSERT_EQ(CopyMarks(opening) & kDaCapoFlag, 0) << "a measure render flags its closing anchor only";
    ASSERT_EQ(Update(sign, Find(tag::kBarl, 1)), 1);
    EXPECT_EQ(CopyMarks(opening) & kDaCapoFlag, kDaCapoFlag);
    EXPECT_EQ(CopyMarks(Find(tag::kBarl, 0)) & kDaCapoFlag, kDaCapoFlag);
    EXPECT_EQ(CopyMarks(Find(tag::kBarl, 1)) & kDaCapoFlag, 0);
}

// A measure that cannot be rendered still lasts its time signature, so
// the measures after it keep their places.
TEST_F(SpanUpdateTest, MeasuresThatFailToRenderKeepTheirLength) {
    FourMeasures();
    const std::int32_t ends[] = {TickOf(Find(tag::kBarl, 0)), TickOf(Find(tag::kBarl, 1)), TickOf(Find(tag::kBarl, 2))};
    ScoreMidi_SetWorkAllocator([] { return std::unique_ptr<ScoreMidiWork>{}; });
    ASSERT_EQ(Update(Find(tag::kBarl, 0), Send()), 1);
    EXPECT_EQ(TickOf(Find(tag::kBarl, 0)), ends[0]);
    EXPECT_EQ(TickOf(Find(tag::kBarl, 1)), ends[1]);
    EXPECT_EQ(TickOf(Find(tag::kBarl, 2)), ends[2]);
}

// Nothing changes and undo recording is as it was when a place does not
// exist; with synchronisation off or across score parts nothing is done.
TEST_F(SpanUpdateTest, PlacesThatDoNotExistAnswerNothing) {
    FourMeasures();
    const int barline = Find(tag::kBarl, 0);
    struct Case {
        const char* what;
        SpanPlace start;
        SpanPlace end;
        bool syncOff;
    };
    const Case cases[] = {
        {"no such system", {barline, 3, 0, 0}, {kSpanToLineEnd, -1, -1, 0}, false},
        {"no record at the start", {barline + 1, 0, 0, 0}, {kSpanToLineEnd, -1, -1, 0}, false},
        {"no such end page", {barline, 0, 0, 0}, {barline, 0, 2, 0}, false},
        {"no record at the end", {barline, 0, 0, 0}, {Send() + 40, 0, 0, 0}, false},
        {"different score parts", {barline, 0, 0, 0}, {barline, 0, 0, 1}, false},
        {"synchronisation off", {barline, 0, 0, 0}, {kSpanToLineEnd, -1, -1, 0}, true},
    };
    const auto song = Song();
    for (const Case& c : cases) {
        if (c.syncOff) ScoreMidi_EnableSync(0);
        MidiLink_SetUndoRecording(header, data, 1);
        EXPECT_EQ(ScoreMidi_UpdateSpan(header, data, kScratchRow, 0, c.start, c.end, false), 0) << c.what;
        ScoreMidi_EnableSync(1);
        EXPECT_EQ(MidiLink_SetUndoRecording(header, data, 1), 1) << c.what;
        EXPECT_EQ(Song(), song) << c.what;
    }
}

}  // namespace
}  // namespace lyr::test
