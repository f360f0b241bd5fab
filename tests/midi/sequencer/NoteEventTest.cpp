// Notes: pairing the halves in a track, inserting a note with its partner,
// velocities, ties and merging a tie chain, removing and selecting a pair.

#include <gtest/gtest.h>

#include <string>

#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

// Builds notes out of halves, a note-on and a note-off, and checks how the track links them as
// partners. AddHalf goes through AddToTrack, which looks for a partner among the halves already
// there, so the order of calls matters; InsertHalf goes through InsertNote, which makes the
// partner itself. Both work on a local note that ends with the helper, so tests reach the track's
// own object through the returned node and NoteAt. Removing or merging notes ends some of those
// objects, and tests then read the track afresh.
class NoteEventTest : public SequencerTest {
protected:
    // A half of key `pitch` on slot 0 at `time`, added to the track's tail.
    MidiNode AddHalf(bool on, std::int32_t time, std::uint8_t pitch = 60, bool tied = false) {
        CNoteEvent note(on ? CNoteEvent::kOn : 0, CNoteEvent::kNoVoice);
        note.m_byPitch = pitch;
        note.m_nOffset = time;
        note.SetTied(tied);
        // The node is kNoNode when strict pairing finds no note-on for a note-off.
        return note.AddToTrack(track, false, kEndNode);
    }
    // Such a half inserted as a note with the partner it lacks.
    static MidiNode InsertHalf(CMidiTrack& into, bool on, std::int32_t time, std::int32_t duration, bool select,
                               std::uint8_t pitch = 60) {
        CNoteEvent note(on ? CNoteEvent::kOn : 0, CNoteEvent::kNoVoice);
        note.m_byPitch = pitch;
        note.m_nOffset = time;
        return note.InsertNote(into, true, false, kEndNode, duration, select, select);
    }
    // Gives null for an event that is not a note, which is why tests assert the pointer before
    // using it.
    CNoteEvent* NoteAt(MidiNode node) const { return dynamic_cast<CNoteEvent*>(track.EventAt(node)); }
    std::vector<std::int32_t> NoteTimes() const {
        std::vector<std::int32_t> times;
        MidiNode pos = track.m_objects.Head();
        while (CMidiEvent* event = track.StepEvent(pos, true)) {
            // OwnTime is the half's own tick; GetAbsTime would answer with the end of the chain
            // for a tied half. The cast is used unchecked, so the track may hold nothing but notes
            // here.
            times.push_back(dynamic_cast<CNoteEvent*>(event)->OwnTime());
        }
        return times;
    }
    // A tied chain of three notes of key 60: [0, 160), [160, 320), [320, 480).
    std::vector<CNoteEvent*> AddTieChain() {
        std::vector<CNoteEvent*> events;
        const std::int32_t bounds[] = {0, 160, 320, 480};
        for (int i = 0; i < 3; ++i) {
            // The tie flag goes on every half that touches a neighbour: all note-ons but the
            // first, all note-offs but the last. In the result even indices are note-ons and odd
            // ones note-offs, so [1] and [2] meet at 160, [3] and [4] at 320.
            events.push_back(NoteAt(AddHalf(true, bounds[i], 60, i > 0)));
            events.push_back(NoteAt(AddHalf(false, bounds[i + 1], 60, i < 2)));
        }
        return events;
    }
};

TEST_F(NoteEventTest, ANoteOnWithVelocityZeroPairsAsTheNoteOff) {
    CNoteEvent on(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    // The message packs status, key and velocity from the lowest byte up: note-on for channel 0,
    // key 60, velocity 64.
    ASSERT_TRUE(on.SetFromMessage(0x90u | 0x3Cu << 8 | 0x40u << 16));
    // As a file record gives it: kind 0x90 kept, on flag clear.
    CNoteEvent off(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    off.m_byPitch = 0x3C;
    off.m_byVelocity = 0;
    off.m_byFlags = 0;
    off.m_nOffset = 96;
    CNoteEvent* first = NoteAt(on.AddToTrack(track, false, kEndNode));
    CNoteEvent* second = NoteAt(off.AddToTrack(track, false, kEndNode));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->GetPartner(), second);
    EXPECT_EQ(second->GetPartner(), first);
    EXPECT_EQ(first->GetNoteOff(), second);
    EXPECT_EQ(second->GetNoteOn(), first);
    // The on flag, not the kind byte, decides which half this is: the kind still reads as a
    // note-on while pairing, name and IsNoteOn treat it as the note-off.
    EXPECT_EQ(second->m_byKind, 0x90);
    EXPECT_FALSE(second->IsNoteOn());
    std::string name;
    second->GetName(name);
    EXPECT_EQ(name, "Note Off");
    EXPECT_EQ(first->GetDuration(), 96);
    EXPECT_EQ(first->GetNode(-1), second->m_nNode);
    // The note-on counts its slot, the note-off does not.
    EXPECT_EQ(track.m_channelUse.m_anCounts[0], 1u);

    // A message with velocity 0 turns a note into a note-off of kind 0x80.
    CNoteEvent message(CNoteEvent::kOn, CNoteEvent::kNoVoice);
    ASSERT_TRUE(message.SetFromMessage(0x92u | 0x3Cu << 8));
    EXPECT_EQ(message.m_byKind, 0x80);
    EXPECT_TRUE(message.IsNoteOff());
    EXPECT_EQ(message.GetChannel(), 2);
    // The note has become a note-off of kind 0x80, so even velocity 1 does not turn it back into a
    // note-on.
    EXPECT_FALSE(message.SetFromMessage(0x90u | 0x3Cu << 8 | 1u << 16));  // not its kind
}

TEST_F(NoteEventTest, StrictPairingRemovesNestedNotesAndDropsUnpairedNoteOffs) {
    AddHalf(true, 0);
    AddHalf(true, 10);
    // Both note-ons are still open, and the search runs back from the end, so the one at 10 is
    // taken before the one at 0.
    CNoteEvent* firstOff = NoteAt(AddHalf(false, 20));
    ASSERT_NE(firstOff, nullptr);
    EXPECT_EQ(firstOff->m_pPartner->OwnTime(), 10);  // the later note-on

    // This closes the note from 0 to 30, and the note from 10 to 20 inside it is removed. firstOff
    // belonged to that note and must not be used from here on.
    const MidiNode second = AddHalf(false, 30);
    ASSERT_TRUE(second);
    EXPECT_EQ(NoteAt(second)->m_pPartner->OwnTime(), 0);
    EXPECT_EQ(NoteTimes(), (std::vector<std::int32_t>{0, 30}));  // the nested note went

    EXPECT_EQ(AddHalf(false, 40, 61), kNoNode);
    EXPECT_EQ(track.m_objects.Count(), 2u);
}

TEST_F(NoteEventTest, LoosePairingKeepsEverything) {
    // With this setting neither nested notes nor unpaired note-offs are thrown away.
    hooks.m_timeBase.keepLinkedNotes = true;
    AddHalf(true, 0);
    AddHalf(true, 10);
    AddHalf(false, 20);
    const MidiNode second = AddHalf(false, 30);
    EXPECT_EQ(NoteAt(second)->m_pPartner->OwnTime(), 0);  // passing the paired note-on at 10
    const MidiNode unpaired = AddHalf(false, 40, 61);
    ASSERT_TRUE(unpaired);
    EXPECT_EQ(NoteAt(unpaired)->GetDuration(), CMidiEvent::kNoTime);
    // Two note-ons, their two note-offs and the unpaired one on key 61.
    EXPECT_EQ(track.m_objects.Count(), 5u);
}

TEST_F(NoteEventTest, InsertingMakesThePartnerFromTheDuration) {
    struct Case {
        bool on;
        std::int32_t time;
        std::int32_t duration;
        std::vector<std::int32_t> times;  // note-on, note-off; empty: nothing inserted
    };
    // The partner lies a duration after a note-on or before a note-off. For the note-off at 10
    // that would be 10 - 24 = -14, which is held at 0. For the one at 0 both halves would land on
    // tick 0, so nothing stays.
    const Case cases[] = {
        {true, 100, 0, {100, 124}},  // the default length 24
        {true, 100, 50, {100, 150}},
        {false, 10, 24, {0, 10}},  // not before 0
        {false, 0, 24, {}},        // a note of length 0 goes again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.on << " " << c.time << " " << c.duration);
        CMidiTrack work;
        work.m_nNumber = 2;
        // The hooks find a track by its number, so each case registers its own and takes it out
        // again before the local track ends.
        hooks.m_tracks[2] = &work;
        hooks.m_hints.clear();
        // The returned node is the note-on's even where the note-off was given, as the third row
        // checks.
        const MidiNode node = InsertHalf(work, c.on, c.time, c.duration, true);
        std::vector<std::int32_t> times;
        MidiNode pos = work.m_objects.Head();
        while (CMidiEvent* event = work.StepEvent(pos, true)) times.push_back(event->GetAbsTime());
        EXPECT_EQ(times, c.times);
        if (c.times.empty()) {
            EXPECT_EQ(node, kNoNode);
        } else {
            auto* on = dynamic_cast<CNoteEvent*>(work.EventAt(node));
            ASSERT_NE(on, nullptr);
            EXPECT_TRUE(on->IsNoteOn());
            EXPECT_TRUE(on->IsSelected());
            EXPECT_TRUE(on->GetPartner()->IsSelected());
            EXPECT_EQ(hooks.HintCodes().back(), kHintEventInserted);
            EXPECT_EQ(hooks.m_hints.back().hint.objects.size(), 2u);
        }
        // The selection still refers to this case's notes, so it is emptied while they exist.
        hooks.UnselectAll();
        hooks.m_tracks.erase(2);
    }
}

TEST_F(NoteEventTest, VelocityTakesAccentAndFixedVelocity) {
    struct Case {
        int accent;  // -1: none
        bool fixed;
        std::uint8_t given;
        std::uint8_t stored;
    };
    // An accent is added to the given velocity and capped: 100 + 40 becomes 127. A fixed velocity
    // replaces the result, accent included, so 30 and 100 both give 110.
    const Case cases[] = {{-1, false, 100, 100}, {20, false, 100, 120}, {40, false, 100, 127},
                          {0, false, 100, 100},  {-1, true, 30, 110},   {40, true, 100, 110}};
    for (const Case& c : cases) {
        CNoteEvent note;
        // The accent acts when a velocity is stored, so it has to be set before SetVelocity.
        if (c.accent >= 0) note.SetAccent(true, static_cast<std::uint8_t>(c.accent));
        note.SetFixedVelocity(c.fixed);
        note.SetVelocity(c.given);
        EXPECT_EQ(note.GetVelocity(), c.stored) << c.accent << " " << c.fixed;
    }
    CNoteEvent note;
    note.SetAccent(true, 20);
    // Switching the accent off makes its amount meaningless: the 90 is not added below.
    note.SetAccent(false, 90);
    EXPECT_FALSE(note.HasAccent());
    note.SetVelocity(100);
    EXPECT_EQ(note.GetVelocity(), 100);
}

TEST_F(NoteEventTest, ATieChainSoundsAsOneNote) {
    const std::vector<CNoteEvent*> chain = AddTieChain();
    CNoteEvent* firstOn = chain[0];
    // The first note-on and the last note-off both measure the whole chain, 480 - 0.
    EXPECT_EQ(firstOn->GetTiedDuration(), 480);
    EXPECT_EQ(chain[5]->GetTiedDuration(), 480);
    // The halves answer the chain's ends in their direction.
    EXPECT_EQ(chain[1]->GetAbsTime(), 480);
    // The note-on at 160 answers 0, the chain's start, just as the note-off at 160 answers its
    // end.
    EXPECT_EQ(chain[2]->GetAbsTime(), 0);
    // FollowTieChain runs to the end of the chain, forwards from a note-off and backwards from a
    // note-on. FindTie below goes one note on, to the half of the same sort.
    EXPECT_EQ(CNoteEvent::FollowTieChain(chain[3]), chain[5]);
    EXPECT_EQ(CNoteEvent::FollowTieChain(chain[2]), chain[0]);
    EXPECT_EQ(chain[1]->FindTie(0, 0, 127), chain[3]);
    EXPECT_EQ(chain[0]->FindTie(1, 0, 127), chain[2]);
    // The middle events send key 0; the chain's first note-on its key.
    EXPECT_EQ(firstOn->GetMessage(0) >> 8 & 0xFF, 60u);
    EXPECT_EQ(chain[2]->GetMessage(0) >> 8 & 0xFF, 0u);
    EXPECT_EQ(chain[3]->GetMessage(0) >> 8 & 0xFF, 0u);
    EXPECT_FALSE(chain[2]->IsSounding());
    // A tie needs its continuation at exactly the same tick.
    chain[2]->m_nOffset = 161;
    // The second note-on is now one tick past the note-off at 160, so the first note stands alone.
    EXPECT_EQ(firstOn->GetTiedDuration(), 160);
}

TEST_F(NoteEventTest, ChangingThePitchOfATiedNoteMergesTheChainFirst) {
    const std::vector<CNoteEvent*> chain = AddTieChain();
    // Column 4 is the pitch. The four halves in the middle are removed by the merge, so the
    // chain's pointers to them are dead, and the checks below fetch the remaining pair from the
    // track's head and tail.
    EXPECT_EQ(chain[0]->SetColumnValue(4, 62), kHintEventChanged);
    EXPECT_EQ(NoteTimes(), (std::vector<std::int32_t>{0, 480}));
    auto* on = NoteAt(track.m_objects.Head());
    auto* off = NoteAt(track.m_objects.Tail());
    EXPECT_EQ(on->GetPartner(), off);
    EXPECT_EQ(off->GetPartner(), on);
    EXPECT_EQ(on->GetPitch(), 62);
    EXPECT_EQ(off->GetPitch(), 62);
    EXPECT_FALSE(off->IsTied());
    EXPECT_EQ(on->GetDuration(), 480);
    // Note-ons are what counts as channel use, so merging three notes into one takes the count
    // from 3 to 1.
    EXPECT_EQ(track.m_channelUse.m_anCounts[0], 1u);
}

TEST_F(NoteEventTest, ColumnsApplyToBothHalvesButTheVelocity) {
    const MidiNode node = InsertHalf(track, true, 0, 100, false);
    CNoteEvent* on = NoteAt(node);
    ASSERT_NE(on, nullptr);
    CNoteEvent* off = on->m_pPartner;
    EXPECT_EQ(on->GetColumnValue(3), 100);
    // Columns 1 and 3 are channel and duration, and changing them has to reach the partner. Column
    // 5, the velocity, belongs to one half alone.
    const std::uint8_t release = off->GetVelocity();
    EXPECT_EQ(on->SetColumnValue(5, 90), kHintEventChanged);
    EXPECT_EQ(on->GetVelocity(), 90);
    EXPECT_EQ(off->GetVelocity(), release) << "the release velocity stays";
    EXPECT_EQ(on->SetColumnValue(1, 4), kHintEventChanged);
    EXPECT_EQ(off->GetChannel(), 4);
    EXPECT_EQ(on->SetColumnValue(3, 300), kHintEventChanged);
    // A new duration moves the note-off to 0 + 300.
    EXPECT_EQ(off->OwnTime(), 300);
    EXPECT_FALSE(on->IsValidColumnValue(4, 128));
    // The velocity is 90 already, so the answer is 0 for no change instead of a hint code.
    EXPECT_EQ(on->SetColumnValue(5, 90), 0);
}

TEST_F(NoteEventTest, ColumnTextsUseTheTimeAndVelocityFormats) {
    CMeasureTable measures;
    // Measures are 384 ticks long, with four beats of 96.
    measures.SetAt(CMeasureEvent(0, 384, 192, 4, 2));
    measures.ExtendToCount(4);
    hooks.m_pMeasures = &measures;
    const MidiNode node = InsertHalf(track, true, 1000, 500, false);
    CNoteEvent* on = NoteAt(node);
    ASSERT_NE(on, nullptr);
    on->SetVelocity(127);
    const auto text = [&](int column) {
        std::string value;
        on->GetColumnText(value, column);
        return value;
    };
    // 1000 = 2 * 384 + 2 * 96 + 40, and a position counts measures and beats from 1, which makes
    // it 3:3:040. The duration 500 = 384 + 96 + 20 keeps its plain counts.
    EXPECT_EQ(text(2), "3:3:040");
    EXPECT_EQ(text(3), "1:1:020");  // a duration counts measures and beats from 0
    EXPECT_EQ(text(5), "127");
    // The formats are read again on each call, so the same note now shows raw ticks and a share of
    // 127.
    hooks.m_nTimeFormat = 1;
    hooks.m_nVelocityFormat = 1;
    EXPECT_EQ(text(2), "1000");
    EXPECT_EQ(text(3), "500");
    EXPECT_EQ(text(5), "100 %");
}

TEST_F(NoteEventTest, TimesStayWithinWhatAFileCanHold) {
    const MidiNode node = InsertHalf(track, true, 0, 100, false);
    CNoteEvent* on = NoteAt(node);
    ASSERT_NE(on, nullptr);
    EXPECT_TRUE(on->IsValidColumnValue(3, CMidiEvent::kMaxTime));
    EXPECT_FALSE(on->IsValidColumnValue(3, CMidiEvent::kMaxTime + 1));
    EXPECT_TRUE(on->IsValidColumnValue(2, CMidiEvent::kMaxTime));
    // This number still fits in 32 bits, so the limit checked is kMaxTime and not the range of the
    // type.
    EXPECT_FALSE(on->IsValidColumnValue(2, 2147483646));
    // The setters do not refuse a value that is too large; they hold the time at kMaxTime, for the
    // note-off here and for the note-on below.
    on->SetDuration(2147483000);
    EXPECT_EQ(on->m_pPartner->GetAbsTime(), CMidiEvent::kMaxTime);
    on->SetAbsTime(2147483000);
    EXPECT_EQ(on->GetAbsTime(), CMidiEvent::kMaxTime);
}

TEST_F(NoteEventTest, RemovingAndSelectingTakeThePair) {
    const MidiNode node = InsertHalf(track, true, 0, 100, false);
    CNoteEvent* on = NoteAt(node);
    on->SetSelected(true, true, nullptr);
    EXPECT_TRUE(on->m_pPartner->IsSelected());
    EXPECT_EQ(hooks.m_selection.Count(), 2u);
    EXPECT_EQ(hooks.m_hints.back().code, kHintSelection);
    // One hint carries both halves.
    EXPECT_EQ(hooks.m_hints.back().hint.objects.size(), 2u);

    // Both halves leave the track, the selection and the channel count. The pointer is dead
    // afterwards, so the checks look at the track and the hooks.
    EXPECT_FALSE(on->RemoveFromTrack(nullptr, true, nullptr));
    EXPECT_EQ(track.m_objects.Count(), 0u);
    EXPECT_EQ(hooks.m_selection.Count(), 0u);
    EXPECT_EQ(track.m_channelUse.m_anCounts[0], 0u);
}

TEST_F(NoteEventTest, SetParentMovesBothHalvesKeepingTheirTimes) {
    const MidiNode node = InsertHalf(track, true, 500, 100, false);
    CNoteEvent* on = NoteAt(node);
    TestEvent anchor(1, 480, 1);
    // Offsets are relative to the parent. With the anchor at 480, the note-on at 500 gets offset
    // 500 - 480 = 20, and the note-off still answers 600.
    on->SetParent(&anchor, false, false);
    EXPECT_EQ(on->m_pParent, &anchor);
    EXPECT_EQ(on->m_pPartner->m_pParent, &anchor);
    EXPECT_EQ(on->m_nOffset, 20);
    EXPECT_EQ(on->m_pPartner->GetAbsTime(), 600);
    // The parent of a pair is changed through its note-on, which keeps both halves under the same
    // one.
    on->m_pPartner->SetParent(nullptr, false, false);  // a note-off ignores it
    EXPECT_EQ(on->m_pPartner->m_pParent, &anchor);
}

TEST_F(NoteEventTest, ExtentCoversThePairAndTheVelocity) {
    const MidiNode node = InsertHalf(track, true, 100, 50, false, 62);
    const RECT rect = NoteAt(node)->GetExtentRect(nullptr);
    EXPECT_EQ(rect.left, 100);
    EXPECT_EQ(rect.right, 150);
    // Rows are 128 high from note 60 up, so note 62 is centred at 2 * 128 + 64 = 320 and reaches
    // 60 to either side. Values grow upwards, so top is larger than bottom.
    EXPECT_EQ(rect.top, 2 * 128 + 64 + 60);
    EXPECT_EQ(rect.bottom, 2 * 128 + 64 - 60);
    // A note with no partner and no track has no width to show.
    EXPECT_EQ(CNoteEvent().GetExtentRect(nullptr).right, 0);
}

}  // namespace
}  // namespace lyr::test
