// Score following on the timer module's taken-event notification: which
// message a taken event posts to the following score window, how its
// score position is packed, and when nothing is posted.

#include <gtest/gtest.h>

#include <memory>

#include "midi/document/MidDoc.h"
#include "midi/document/ScoreFollowing.h"
#include "midi/sequencer/MidiChannelEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/ScoreAnchor.h"
#include "tests/midi/document/RecordingFollowWindow.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {
namespace {

using Received = RecordingFollowWindow::Received;

// Track 1 holds an anchor of page 0x12, system 0x34, staff 0x56 whose part
// byte is track 4 (score part 1, part 1 with two parts in score part 0) and
// score offset 0x100, and the events hanging on it.
class ScoreFollowingTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_doc = std::make_unique<CMidDoc>();
        CMidDoc& doc = *m_doc;
        doc.m_bLinked = true;
        doc.m_VoiceCount[0] = 2;
        doc.m_VoiceCount[1] = 3;
        doc.m_Song.m_tracks.resize(2);
        for (int n = 0; n < 2; ++n) {
            doc.m_Song.m_tracks[static_cast<std::size_t>(n)] = new CMidiTrack();
            doc.m_Song.m_tracks[static_cast<std::size_t>(n)]->m_nNumber = static_cast<std::int8_t>(n);
        }
        CMidiTrack& track = Track();
        CScoreAnchor prototype;
        prototype.SetKey(4, 0x12, 0x34, 0x56);
        prototype.m_wScoreOffset = 0x100;
        m_anchor = track.EventAt(prototype.AddToTrack(track, false, kNoNode));
        m_noteOn = AddNote(0x20, false);
        m_tiedOn = AddNote(0x30, true);
        m_last = Hang(AddPlain(CMidiEvent(kFollowLastKind)), 0x40);
        m_controller = Hang(AddPlain(CChannelEvent(0xB0)), 0x50);
        // 0x100 + 0xFF00 wraps to record offset 0.
        m_noOffset = AddNote(0xFF00, false);
        doc.SetFollowWindow(m_window.get());
    }
    void TearDown() override { m_doc.reset(); }

    CMidiTrack& Track() const { return *m_doc->m_Song.GetTrack(1); }
    CMidiEvent* AddPlain(CMidiEvent&& prototype) const {
        return Track().EventAt(prototype.AddToTrack(Track(), false, kNoNode));
    }
    CMidiEvent* Hang(CMidiEvent* event, std::uint16_t offset) const {
        event->m_pParent = m_anchor;
        event->m_wScoreOffset = offset;
        return event;
    }
    // A note hung on the anchor; both its ends get the offset.
    CMidiEvent* AddNote(std::uint16_t offset, bool tied) const {
        CNoteEvent note(CNoteEvent::kOn, CNoteEvent::kNoVoice);
        note.m_byPitch = 60;
        note.m_byVelocity = 100;
        CMidiEvent* on = Track().EventAt(note.InsertNote(Track(), true, false, kEndNode, 96, false, false));
        for (CMidiEvent* end : {on, on->GetNoteOff()}) {
            Hang(end, offset);
            if (tied) end->AsNoteEvent()->SetTied(true);
        }
        return on;
    }
    static std::int32_t Ref(const CMidiEvent* event) {
        return static_cast<std::int32_t>(std::uint32_t{event->m_byTrack} << 24 | event->m_nNode.Index());
    }

    UiTestApp m_qt;
    TestApp m_app;
    std::unique_ptr<RecordingFollowWindow> m_window = std::make_unique<RecordingFollowWindow>();
    std::unique_ptr<CMidDoc> m_doc;
    CMidiEvent* m_anchor = nullptr;
    CMidiEvent* m_noteOn = nullptr;
    CMidiEvent* m_tiedOn = nullptr;
    CMidiEvent* m_last = nullptr;
    CMidiEvent* m_controller = nullptr;
    CMidiEvent* m_noOffset = nullptr;
};

TEST_F(ScoreFollowingTest, ATakenEventPostsItsMessageWithRecordOffsetAndPackedPosition) {
    constexpr std::uint32_t kPosition = 0x01123456;  // score part 1, page, system, staff
    struct Case {
        const char* what;
        CMidiEvent* event;
        bool noteOff;
        std::uint32_t verse;
        std::vector<Received> posted;
    };
    const Case cases[] = {
        {"note start", m_noteOn, false, 5, {{kFollowShow, 0x120, kPosition}}},
        {"note end", m_noteOn, true, 0, {{kFollowRelease, 0x120, kPosition}}},
        {"tied note start", m_tiedOn, false, 0, {{kFollowShowNext, 0x130, kPosition}}},
        {"tied note end", m_tiedOn, true, 0, {{kFollowReleaseNext, 0x130, kPosition}}},
        // The verse goes to the top three bits of kind-5 objects only.
        {"last, verse 3", m_last, false, 3, {{kFollowShowLast, 0x140, kPosition + (3u << 29)}}},
        {"last, verse 7", m_last, false, 7, {{kFollowShowLast, 0x140, kPosition + (7u << 29)}}},
        {"last, verse 0", m_last, false, 0, {{kFollowShowLast, 0x140, kPosition}}},
        {"a controller", m_controller, false, 0, {}},
        {"an anchor", m_anchor, false, 0, {}},
        {"record offset 0", m_noOffset, false, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMidiEvent* event = c.event;
        if (c.noteOff) event = event->GetNoteOff();
        m_doc->Transport().m_nLastFollow = 0;
        FollowTakenEvent(*m_doc, c.verse, Ref(event));
        EXPECT_EQ(m_window->Take(), c.posted);
        // The last position is kept without the verse.
        EXPECT_EQ(m_doc->Transport().m_nLastFollow, c.posted.empty() ? 0 : static_cast<std::int32_t>(kPosition));
    }
}

TEST_F(ScoreFollowingTest, AnEventWithoutParentIsPlacedByItsOwnPositionAndOffset) {
    CMidiEvent* event = AddPlain(CMidiEvent(kFollowLastKind));
    event->m_wScoreOffset = 0x44;
    FollowTakenEvent(*m_doc, 1, Ref(event));
    EXPECT_EQ(m_window->Take(), (std::vector<Received>{{kFollowShowLast, 0x44, 1u << 29}}));
}

TEST_F(ScoreFollowingTest, ReferencesThatNameNoEventPostNothing) {
    const std::int32_t note = Ref(m_noteOn);
    const std::int32_t cases[] = {
        (note & 0x00FFFFFF) | (2 << 24),     // track 2 of a song of two
        (note & 0x00FFFFFF) | (0x7F << 24),  // far past the tracks
        (1 << 24) | 0x00FFFFF0,            // a node the track does not have
        note & 0x00FFFFFF,               // track 0 holds nothing there
    };
    for (const std::int32_t reference : cases) {
        FollowTakenEvent(*m_doc, 0, reference);
        EXPECT_TRUE(m_window->Take().empty()) << std::hex << reference;
    }
}

// The node takes all 24 bits below the track: a track of more than 65535
// objects is followed at the right event.
TEST_F(ScoreFollowingTest, AnEventAtANodeAbove16BitsIsFound) {
    auto* event = new CMidiEvent(kFollowLastKind);
    event->m_byTrack = 1;
    event->m_nNode = Track().m_objects.SetAt(MidiNode(0x10001), event);
    ASSERT_EQ(event->m_nNode, MidiNode(0x10001));
    Hang(event, 0x10);
    FollowTakenEvent(*m_doc, 0, Ref(event));
    EXPECT_EQ(m_window->Take(), (std::vector<Received>{{kFollowShowLast, 0x110, 0x01123456}}));
}

TEST_F(ScoreFollowingTest, NoMoreEventsPostsTheEndWithTheLastPosition) {
    FollowTakenEvent(*m_doc, 2, Ref(m_last));
    FollowTakenEvent(*m_doc, 0, kFollowNoEvent);
    EXPECT_EQ(m_window->Take(), (std::vector<Received>{{kFollowShowLast, 0x140, 0x41123456},
                                                       {kFollowEnd, 0, 0x01123456}}));
}

// The 40th unanswered message switches following off (the window is told
// to end its marks); nothing more is posted until the answers catch up.
TEST_F(ScoreFollowingTest, FollowingHeldBackPostsNothingUntilAnswered) {
    for (int n = 0; n < 40; ++n) FollowTakenEvent(*m_doc, 0, Ref(m_noteOn));
    const std::vector<Received> posted = m_window->Take();
    ASSERT_EQ(posted.size(), 41u);
    EXPECT_EQ(posted.back(), (Received{kFollowEnd, 0, 0x01123456}));
    FollowTakenEvent(*m_doc, 0, Ref(m_noteOn));
    EXPECT_TRUE(m_window->Take().empty());
    for (int n = 0; n < 20; ++n) m_doc->Transport().FollowAnswered();
    FollowTakenEvent(*m_doc, 0, Ref(m_noteOn));
    EXPECT_EQ(m_window->Take().size(), 1u);
}

TEST_F(ScoreFollowingTest, NothingIsPostedWithoutALiveFollowWindow) {
    const std::int32_t note = Ref(m_noteOn);
    // Not linked to a score.
    m_doc->m_bLinked = false;
    FollowTakenEvent(*m_doc, 0, note);
    FollowTakenEvent(*m_doc, 0, kFollowNoEvent);
    EXPECT_TRUE(m_window->Take().empty());
    m_doc->m_bLinked = true;
    // No follow window.
    m_doc->SetFollowWindow(nullptr);
    FollowTakenEvent(*m_doc, 0, note);
    EXPECT_FALSE(m_doc->FollowsScoreWindow());
    m_doc->SetFollowWindow(m_window.get());
    // The window destroyed, then gone.
    m_window->DestroyWindow();
    FollowTakenEvent(*m_doc, 0, note);
    EXPECT_FALSE(m_doc->FollowsScoreWindow());
    EXPECT_TRUE(m_window->Take().empty());
    m_window.reset();
    FollowTakenEvent(*m_doc, 0, note);
    FollowTakenEvent(*m_doc, 0, kFollowNoEvent);
    EXPECT_FALSE(m_doc->FollowsScoreWindow());
    EXPECT_EQ(m_doc->Transport().m_nLastFollow, 0);
}

TEST_F(ScoreFollowingTest, TracksSplitIntoScorePartAndPart) {
    struct Case {
        int track;
        int scorePart;
        int part;
    };
    // Counts {2, 3, 0, ...}: the search stops where a count is 0 or not
    // smaller than what is left.
    const Case cases[] = {{0, 0, 0}, {-3, 3, 0}, {1, 0, 0}, {2, 0, 1}, {3, 1, 0}, {5, 1, 2}, {6, 2, 0}, {9, 2, 3}};
    for (const Case& c : cases) {
        int scorePart = -1;
        int part = -1;
        EXPECT_EQ(m_doc->StaffVoiceFromTrack(c.track, &scorePart, &part), c.part) << c.track;
        EXPECT_EQ(scorePart, c.scorePart) << c.track;
        EXPECT_EQ(part, c.part) << c.track;
    }
    // Every score part with one part: the last one takes the rest.
    m_doc->m_VoiceCount.fill(1);
    int scorePart = -1;
    EXPECT_EQ(m_doc->StaffVoiceFromTrack(40, &scorePart, nullptr), 8);
    EXPECT_EQ(scorePart, 31);
}

}  // namespace
}  // namespace lyr::test
