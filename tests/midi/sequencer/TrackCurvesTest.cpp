// The curves of a track the controller panes edit: points read from the
// track, tempo and controller curves replaced, velocities fitted to a curve,
// and the notes handed back to a linked score.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "midi/sequencer/CurvePoints.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiScoreRef.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidUndoList.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "tests/midi/sequencer/SongDocumentHooks.h"
#include "tests/midi/sequencer/SongTracks.h"

namespace lyr::test {
namespace {

// A pane's curve as a vector of (tick, value).
class VectorPoints : public CGrCtPointBuffer {
public:
    explicit VectorPoints(std::vector<std::pair<std::int32_t, std::int32_t>> values, CGrCtPane* owner = nullptr)
        : points(std::move(values)), pane(owner) {}
    int GetCount() const override { return static_cast<int>(points.size()); }
    // The position is the index of the next point and moves on by one per call. With two points,
    // positions 0 and 1 succeed and 2 returns false, leaving tick and value as they were.
    bool Next(int& position, std::int32_t& tick, std::int32_t& value) const override {
        if (position < 0 || position >= GetCount()) return false;
        tick = points[static_cast<std::size_t>(position)].first;
        value = points[static_cast<std::size_t>(position)].second;
        ++position;
        return true;
    }
    // Only an exact tick matches; nothing is interpolated. The search starts at the given position
    // and leaves it on the point found, not past it, so a second lookup of the same tick succeeds
    // again. Points before the position are not seen, so callers that keep it must ask in the
    // order of the points. A miss leaves the position and the value alone.
    bool ValueAt(std::int32_t tick, std::int32_t& value, int& position) const override {
        for (int i = std::max(position, 0); i < GetCount(); ++i) {
            if (points[static_cast<std::size_t>(i)].first == tick) {
                value = points[static_cast<std::size_t>(i)].second;
                position = i;
                return true;
            }
        }
        return false;
    }
    CGrCtPane* GetPane() const override { return pane; }
    std::vector<std::pair<std::int32_t, std::int32_t>> points;
    CGrCtPane* pane;
};

// Collects what GetCurvePoints delivers, in order of delivery. Ticks stay doubles, so a fractional
// tick would show up in a comparison instead of being rounded away.
class VectorSink : public CGrCtPointSink {
public:
    void Add(double tick, std::int32_t value) override { points.emplace_back(tick, value); }
    std::vector<std::pair<double, std::int32_t>> points;
};

// The document with its undo groups written into the song's undo list.
class GroupingHooks : public SongDocumentHooks {
public:
    using SongDocumentHooks::SongDocumentHooks;
    // Opening a real group is what lets the tests take a whole curve edit back with one
    // UndoLastGroup call.
    void BeginUndoGroup(std::uint16_t flags) override { BeginMidiUndoGroup(nullptr, flags); }
    void EndUndoGroup(std::uint16_t flags) override { EndMidiUndoGroup(nullptr, flags); }
    // Curve edits come as a CCurveEditHint.
    void UpdateViews(int code, MidiView* source, const MidiHint& update) override {
        // The cast is unchecked and relies on the code alone: a sender of kHintCurveEdited must
        // pass a CCurveEditHint. The hint is copied so that it can be examined after the call has
        // returned.
        if (code == kHintCurveEdited) curveHints.push_back(static_cast<const CCurveEditHint&>(update));
        // Forwarded as well, so the base class still lists the hint in m_hints and the tests can
        // count every hint sent.
        SongDocumentHooks::UpdateViews(code, source, update);
    }
    std::vector<CCurveEditHint> curveHints;
};

// Made-up addresses that serve only as identities. They are compared and never dereferenced, and
// they differ so that a test can tell which pane ended up in a hint.
CGrCtPane* const kPane = reinterpret_cast<CGrCtPane*>(0x1000);
CGrCtPane* const kOtherPane = reinterpret_cast<CGrCtPane*>(0x2000);

// The members are built before the constructor body runs, so track 1 is added first, with the
// hooks installed but recording not yet switched on here; track 0 follows. Tests edit notes and
// controllers in track 1 and tempos in track 0.
class TrackCurvesTest : public ::testing::Test {
protected:
    TrackCurvesTest() {
        hooks.m_bRecording = true;
        hooks.m_nSongLength = 4 * 384;
        AddSongTrack(song, 0);
    }
    ~TrackCurvesTest() override { song.Clear(); }

    // Inserts a note of 48 ticks and returns the note-on the track holds, so tests can follow its
    // velocity through later edits. Notes of one chord need the same tick and different keys.
    CNoteEvent* AddNote(std::int32_t tick, std::uint8_t velocity, std::uint8_t key = 60) {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_nOffset = tick;
        note.m_byPitch = key;
        note.m_byVelocity = velocity;
        return track.EventAt(note.InsertNote(track, true, false, kEndNode, 48, false, false))->AsNoteEvent();
    }
    void AddControl(std::int32_t tick, std::uint8_t channel, std::uint8_t controller, std::uint8_t value) {
        CControlChangeEvent event(channel, controller, value);
        event.m_nOffset = tick;
        event.InsertIntoTrack(track, true, false, kEndNode, false, false);
    }
    // The Control Changes of the track as (tick, channel, controller, value).
    std::vector<std::array<int, 4>> Controls() const {
        std::vector<std::array<int, 4>> found;
        MidiNode pos = track.m_objects.Head();
        while (const CMidiEvent* event = track.StepEvent(pos, true)) {
            if (const auto* cc = dynamic_cast<const CControlChangeEvent*>(event)) {
                found.push_back({cc->GetAbsTime(), cc->GetChannel(), cc->Controller(), cc->Value()});
            }
        }
        return found;
    }
    // Reads track 0 whatever track a test edits. Values are microseconds per quarter note, so 120
    // quarters a minute reads as 500000.
    std::vector<std::uint32_t> Tempos() const {
        std::vector<std::uint32_t> tempos;
        const CMidiTrack& zero = *song.GetTrack(0);
        MidiNode pos = zero.m_objects.Head();
        while (const CMidiEvent* event = zero.StepEvent(pos, true)) {
            if (const auto* meta = dynamic_cast<const CMetaEvent*>(event); meta && meta->m_byMetaType == CMetaEvent::kTempo) {
                tempos.push_back(meta->TempoValue());
            }
        }
        return tempos;
    }
    // How many undo steps the list holds (each takes a whole group back).
    int UndoSteps() {
        int steps = 0;
        CMidUndoList scratch;
        while (song.m_undoList.UndoLastGroup(&scratch)) ++steps;
        return steps;
    }

    // The order of declaration matters: the hooks point at the song, the installer at the hooks,
    // and the track is a reference into the song, added once the hooks are in place.
    CMidiSong song;
    GroupingHooks hooks{&song};
    ScopedMidiSequencerHooks install{&hooks};
    CMidiTrack& track = AddSongTrack(song, 1);
};

TEST_F(TrackCurvesTest, AChordsVelocitiesMoveTogetherUntilOneReachesALimit) {
    struct Case {
        std::vector<std::uint8_t> velocities;
        std::int32_t target;
        std::vector<std::uint8_t> fitted;
    };
    // The target is meant for the mean of the chord. In the first case the mean is 20 and the
    // target 50, so each note gains 30 and the distances between them stay. In the last the mean
    // is already 64, so nothing moves even though both notes sit at the limits.
    const Case cases[] = {
        {{10, 20, 30}, 50, {40, 50, 60}},
        // The higher note is pinned at 127; the other keeps the mean.
        {{100, 120}, 125, {123, 127}},
        // Nothing goes below 1: a note-on of velocity 0 would end the note.
        {{5, 90}, 0, {1, 1}},
        {{64}, 0, {1}},
        {{64}, 300, {127}},
        // 120 + 50 leaves the range: 127, and the others aim at (440 + 1 - 127) / 3.
        {{20, 40, 60, 120}, 110, {84, 104, 124, 127}},
        {{1, 127}, 64, {1, 127}},
    };
    for (const Case& c : cases) {
        std::vector<CNoteEvent*> notes;
        for (std::size_t i = 0; i < c.velocities.size(); ++i) {
            // Rising keys at one tick make a chord of separate notes.
            notes.push_back(AddNote(96, c.velocities[i], static_cast<std::uint8_t>(60 + i)));
        }
        track.ApplyVelocityCurve(VectorPoints({{96, c.target}}), nullptr);
        for (std::size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i]->GetVelocity(), c.fitted[i]) << "target " << c.target << ", note " << i;
            // The note-off carries the same velocity as its note-on, so the two must change
            // together.
            EXPECT_EQ(notes[i]->GetNoteOff()->GetVelocity(), c.fitted[i]) << "target " << c.target << ", note " << i;
        }
        // The next case uses the same tick, and notes left there would count in its mean.
        for (CNoteEvent* note : notes) note->RemoveFromTrack(&track, false, nullptr);
    }
}

TEST_F(TrackCurvesTest, AVelocityCurveIsOneUndoStepAndOneHint) {
    CNoteEvent* first = AddNote(0, 40);
    CNoteEvent* second = AddNote(0, 60, 64);
    CNoteEvent* alone = AddNote(192, 90);  // no point at its tick
    // Inserting the notes may have sent hints of its own; only those of the curve are to be
    // counted.
    hooks.m_hints.clear();
    const int modified = hooks.m_nModified;
    // The chord's mean is 50, so a target of 70 adds 20 to both notes. The point at 100 meets no
    // note, and the note at 192 meets no point. With no pane passed, the hint names the pane of
    // the points.
    track.ApplyVelocityCurve(VectorPoints({{0, 70}, {100, 20}}, kPane), nullptr);
    EXPECT_EQ(first->GetVelocity(), 60);
    EXPECT_EQ(second->GetVelocity(), 80);
    EXPECT_EQ(alone->GetVelocity(), 90);
    ASSERT_EQ(hooks.m_hints.size(), 1u);
    EXPECT_EQ(hooks.m_hints[0].code, kHintCurveEdited);
    ASSERT_EQ(hooks.curveHints.size(), 1u);
    const CCurveEditHint& hint = hooks.curveHints[0];
    // Only the note-ons that changed are listed, with one extent for each; the note at 192 is left
    // out.
    EXPECT_EQ(hint.objects, (std::vector<CMidiObject*>{first, second}));
    EXPECT_EQ(hint.extents.size(), 2u);
    EXPECT_EQ(hint.kind, kCurveVelocity);
    EXPECT_EQ(hint.track, 1);
    EXPECT_EQ(hint.pane, kPane);
    EXPECT_GT(hooks.m_nModified, modified);

    ASSERT_TRUE(song.m_undoList.UndoLastGroup(&song.m_redoList));
    // Read from what the track holds at the nodes after the undo.
    EXPECT_EQ(track.EventAt(first->m_nNode)->GetVelocity(), 40);
    EXPECT_EQ(track.EventAt(second->m_nNode)->GetVelocity(), 60);

    // A curve that changes nothing tells nobody and leaves no undo step.
    hooks.m_hints.clear();
    const std::uint32_t records = song.m_undoList.Count();
    // The undo brought back 40 and 60, whose mean is already 50, so the shift is 0.
    track.ApplyVelocityCurve(VectorPoints({{0, 50}}), kOtherPane);
    EXPECT_TRUE(hooks.m_hints.empty());
    EXPECT_EQ(song.m_undoList.Count(), records);
}

TEST_F(TrackCurvesTest, PointsAreReadPerKind) {
    AddNote(0, 10);
    AddNote(0, 21, 64);
    AddNote(96, 100);
    AddControl(0, 2, 7, 90);
    AddControl(48, 1, 7, 30);
    AddControl(96, 2, 7, 45);
    AddControl(96, 2, 10, 64);
    // Tempos go into track 0 through the song, which is why the tempo case below reads from that
    // track.
    song.SetTempoAt(500000, 0, true, true, kEndNode, false, 0);
    song.SetTempoAt(400000, 192, true, true, kEndNode, false, 0);
    struct Case {
        const CMidiTrack* from;
        std::uint8_t channel;
        int kind;
        std::vector<std::pair<double, std::int32_t>> points;
    };
    // A controller curve takes only events matching both channel and controller: the value 64 of
    // controller 10 at tick 96 appears in none. Tempos come out in beats a minute, 60,000,000 /
    // 400,000 = 150.
    const Case cases[] = {
        {&track, 0, kCurveVelocity, {{0, 16}, {96, 100}}},  // (10 + 21 + 1) / 2
        {&track, 2, 7, {{0, 90}, {96, 45}}},
        {&track, 1, 7, {{48, 30}}},
        {&track, 3, 7, {}},
        {song.GetTrack(0), 0, kCurveTempo, {{0, 120}, {192, 150}}},
    };
    for (const Case& c : cases) {
        VectorSink sink;
        c.from->GetCurvePoints(sink, c.channel, c.kind);
        EXPECT_EQ(sink.points, c.points) << "kind " << c.kind << ", channel " << int{c.channel};
        // Velocities belong to notes and are not events of a curve, so their count is 0 although
        // there are points. For the other kinds each point stands for one event.
        EXPECT_EQ(c.from->CountCurveEvents(c.channel, c.kind), c.kind == kCurveVelocity ? 0 : static_cast<int>(c.points.size()));
    }
}

TEST_F(TrackCurvesTest, TempoPointsCountBeatsOfTheMeter) {
    struct Case {
        std::uint8_t power;
        std::int32_t beats;
        std::vector<std::uint32_t> tempos;
    };
    // A beat is a quarter divided by 2^(power - 2). At power 3, 120 beats are 60 quarters, and
    // 60,000,000 / 60 gives 1000000.
    const Case cases[] = {
        {3, 120, {1000000}},  // eighth-note beats: 60 quarters a minute
        {2, 120, {500000}},
        {1, 60, {500000}},  // half-note beats: 120 quarters a minute
        {2, 0, {}},         // no tempo: skipped, nothing divided by 0
        {3, 1, {}},         // half a quarter a minute rounds to none
    };
    for (const Case& c : cases) {
        hooks.m_timeBase.denominatorPower = c.power;
        CMidiTrack& zero = *song.GetTrack(0);
        std::vector<CMidiEvent*> inserted;
        // The result is 1 even where no tempo is inserted, so it counts the points read; the
        // inserted list shows what really went into the track.
        EXPECT_EQ(zero.InsertCurvePoints(VectorPoints({{96, c.beats}}), 0, kCurveTempo, &inserted, song), 1);
        EXPECT_EQ(Tempos(), c.tempos) << c.beats << " beats, power " << int{c.power};
        EXPECT_EQ(inserted.size(), c.tempos.size());
        // Takes the tempo out again, so that the next case finds track 0 without one.
        zero.TakeCurveEvents(0, kCurveTempo, nullptr);
    }
}

TEST_F(TrackCurvesTest, ReplacingAControllerCurveKeepsOtherChannelsAndControllers) {
    AddControl(0, 1, 7, 11);
    AddControl(0, 2, 7, 22);
    AddControl(96, 2, 7, 33);
    AddControl(96, 2, 10, 44);
    hooks.m_hints.clear();
    // Both the points and the call name a pane here, and the hint must carry the one from the
    // call.
    track.ReplaceCurve(VectorPoints({{48, 100}, {144, 110}}, kPane), 2, 7, song, kOtherPane);
    EXPECT_EQ(Controls(), (std::vector<std::array<int, 4>>{{0, 1, 7, 11}, {48, 2, 7, 100}, {96, 2, 10, 44}, {144, 2, 7, 110}}));
    ASSERT_EQ(hooks.m_hints.size(), 1u);
    EXPECT_EQ(hooks.m_hints[0].code, kHintCurveEdited);
    ASSERT_EQ(hooks.curveHints.size(), 1u);
    const CCurveEditHint& hint = hooks.curveHints[0];
    // Two events leave (values 22 and 33) and two arrive (100 and 110), which makes four objects
    // in two groups told apart by their flag.
    EXPECT_EQ(hint.objectFlags, (std::vector<std::uint8_t>{0, 0, 1, 1}));
    EXPECT_EQ(hint.objects.size(), 4u);
    EXPECT_EQ(hint.channel, 2);
    EXPECT_EQ(hint.kind, 7);
    EXPECT_EQ(hint.track, 1);
    EXPECT_EQ(hint.pane, kOtherPane);

    // One step takes the whole replacement back (events of one tick in any order).
    ASSERT_TRUE(song.m_undoList.UndoLastGroup(&song.m_redoList));
    std::vector<std::array<int, 4>> restored = Controls();
    std::sort(restored.begin(), restored.end());
    EXPECT_EQ(restored, (std::vector<std::array<int, 4>>{{0, 1, 7, 11}, {0, 2, 7, 22}, {96, 2, 7, 33}, {96, 2, 10, 44}}));
}

TEST_F(TrackCurvesTest, ATempoCurveReplacesTheTemposInOneStep) {
    song.SetTempoAt(500000, 0, true, true, kEndNode, false, 0);
    // This count also takes the tempo back and empties the list, so the count at the end covers
    // the replacement alone.
    const int before = UndoSteps();
    ASSERT_EQ(before, 1);
    CMidiTrack& zero = *song.GetTrack(0);
    hooks.m_timeBase.denominatorPower = 2;
    // At power 2 a beat is a quarter: 100 becomes 600000 and 150 becomes 400000. The point of 0
    // beats inserts nothing, yet the points around it still go in.
    zero.ReplaceCurve(VectorPoints({{0, 100}, {192, 0}, {384, 150}}, kPane), 0, kCurveTempo, song, nullptr);
    EXPECT_EQ(Tempos(), (std::vector<std::uint32_t>{600000, 400000}));
    ASSERT_EQ(hooks.curveHints.size(), 1u);
    const CCurveEditHint& hint = hooks.curveHints[0];
    // The call passes no pane, so the pane of the points is used.
    EXPECT_EQ(hint.pane, kPane);
    EXPECT_EQ(UndoSteps(), 1);
}

TEST_F(TrackCurvesTest, NothingToReplaceLeavesNoStep) {
    // No event of this controller exists and no point is given, so there is nothing to take out or
    // put in.
    track.ReplaceCurve(VectorPoints({}), 2, 7, song, nullptr);
    // Velocities cannot be replaced as events, so this kind is ignored even with a point;
    // ApplyVelocityCurve changes them instead.
    track.ReplaceCurve(VectorPoints({{0, 1}}), 2, kCurveVelocity, song, nullptr);
    EXPECT_TRUE(hooks.m_hints.empty());
    EXPECT_TRUE(song.m_undoList.IsEmpty());
    EXPECT_TRUE(Controls().empty());
}

// The score's writer, recording which staff each note went to.
class RecordingScoreWriter : public ScoreNoteWriter {
public:
    void WriteNote(const MidiScoreRef& reference, const CMidiEvent& note) override {
        written.push_back(std::to_string(note.GetPitch()) + "@" + std::to_string(reference.committed[1]) + "." +
                          std::to_string(reference.committed[2]) + ":" + std::to_string(note.GetVelocity()));
    }
    // Counted separately, to show that a sync of several notes refreshes the views once and not
    // once per note.
    void RefreshScoreViews() override { ++refreshes; }
    std::vector<std::string> written;
    int refreshes = 0;
};

TEST_F(TrackCurvesTest, NotesGoBackToTheStaffOfTheirPlace) {
    RecordingScoreWriter writer;
    // Declared after the writer, so it is destroyed first and the writer outlives its
    // installation.
    ScopedScoreNoteWriter installWriter(&writer);
    // Each anchor spans 96 ticks, and its system number is the one that comes back as the last
    // number of the place in the written text.
    auto place = [&](std::int32_t tick, std::uint8_t system) {
        CScoreAnchor anchor;
        anchor.m_nOffset = tick;
        anchor.m_nLength = 96;
        anchor.SetKey(0, 0, system, 0);
        anchor.InsertNearAnchor(track);
    };
    place(0, 1);
    place(96, 2);
    AddNote(0, 50, 60);
    // Tick 100 lies within the anchor from 96 to 192, so this note belongs to system 2 without
    // starting exactly on the anchor.
    AddNote(100, 70, 62);
    // Not linked: nothing goes back.
    song.SyncNotesToScore(1);
    EXPECT_TRUE(writer.written.empty());
    EXPECT_EQ(writer.refreshes, 0);

    hooks.m_bLinked = true;
    song.SyncNotesToScore(1);
    EXPECT_EQ(writer.written, (std::vector<std::string>{"60@0.1:50", "62@0.2:70"}));
    EXPECT_EQ(writer.refreshes, 1);

    // The velocities a curve changes go back too.
    writer.written.clear();
    // Only the note at 100 has a point, so the note at 0 is not written again.
    track.ApplyVelocityCurve(VectorPoints({{100, 90}}), nullptr);
    EXPECT_EQ(writer.written, (std::vector<std::string>{"62@0.2:90"}));
}

TEST(MidiScoreRefTest, TheStaffIsCommittedOnceTheLimitIsReached) {
    MidiScoreRef reference;
    reference.current = {1, 2, 3, 4};
    reference.SetLimit(100);  // at or past the limit of 0: committed
    EXPECT_EQ(reference.committed, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    reference.current = {5, 6, 7, 8};
    // Nothing is committed, since 50 lies before 100, but the limit still becomes 50. That is why
    // the next call, with 60, commits the staff that was waiting in current.
    reference.SetLimit(50);  // before the limit: the earlier staff stays
    EXPECT_EQ(reference.committed, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
    reference.SetLimit(60);
    EXPECT_EQ(reference.committed, (std::array<std::uint8_t, 4>{5, 6, 7, 8}));
    // Clearing resets the limit along with the committed staff, so the reference again commits at
    // the first limit of 0 or more.
    reference.Clear();
    EXPECT_EQ(reference.committed, (std::array<std::uint8_t, 4>{}));
    EXPECT_EQ(reference.limit, 0);
}

}  // namespace
}  // namespace lyr::test
