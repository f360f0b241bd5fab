// The event base: time and score offset through the parent, parents, detaching,
// the defaults that describe an event, copies and storage images.

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "midi/sequencer/MidiEvent.h"
#include "platform/core/ByteFields.h"
#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

using MidiEventTest = SequencerTest;

TEST_F(MidiEventTest, WithoutParentTheOffsetIsTheAbsoluteTime) {
    CMidiEvent event(0x90);
    event.m_nOffset = 480;
    event.m_wScoreOffset = 12;
    // GetTime and GetScoreOffsetBase give just what the parents contribute, which is 0 without
    // one; the absolute values add the event's own offset.
    EXPECT_EQ(event.GetTime(), 0);
    EXPECT_EQ(event.GetAbsTime(), 480);
    EXPECT_EQ(event.GetScoreOffsetBase(), 0);
    EXPECT_EQ(event.GetAbsScoreOffset(), 12);
}

TEST_F(MidiEventTest, TimeAndScoreOffsetFollowTheParentChain) {
    CMidiEvent anchor(1);
    anchor.m_nOffset = 960;
    anchor.m_wScoreOffset = 0xFFF0;
    CMidiEvent middle(4);
    middle.m_pParent = &anchor;
    middle.m_nOffset = 100;
    middle.m_wScoreOffset = 0x20;  // wraps past 2^16
    CMidiEvent event(0x90);
    event.m_pParent = &middle;
    event.m_nOffset = 5;
    event.m_wScoreOffset = 3;

    // The parents' ticks add up to 960 + 100 = 1,060, and the event's own 5 makes 1,065. The score
    // offsets are 16 bits wide: 0xFFF0 + 0x20 = 0x10010 keeps 0x0010, and the event's 3 makes
    // 0x0013.
    EXPECT_EQ(event.GetTime(), 1060);
    EXPECT_EQ(event.GetAbsTime(), 1065);
    EXPECT_EQ(event.GetScoreOffsetBase(), 0x0010);
    EXPECT_EQ(event.GetAbsScoreOffset(), 0x0013);

    anchor.m_nOffset = 2000;  // moving the anchor moves what hangs on it
    EXPECT_EQ(event.GetAbsTime(), 2105);
    // The setter stores the distance from the parents' base: 0x0100 - 0x0010 = 0x00F0.
    event.SetAbsScoreOffset(0x0100);
    EXPECT_EQ(event.m_wScoreOffset, 0x00F0);
}

TEST_F(MidiEventTest, SettingTheAbsoluteTimeClampsAtZeroAndLengthensTheSong) {
    hooks.m_nSongLength = 1000;
    CMidiEvent anchor(1);
    anchor.m_nOffset = 300;
    CMidiEvent event(0x90);
    event.m_pParent = &anchor;

    // The clamp applies to the absolute time, not to the stored offset. An event at tick 0 under
    // an anchor at 300 holds -300, so a negative m_nOffset is a valid value.
    event.SetAbsTime(-5);
    EXPECT_EQ(event.GetAbsTime(), 0);
    EXPECT_EQ(event.m_nOffset, -300);
    EXPECT_TRUE(hooks.m_lengths.empty());

    // The stored offset is 1,500 - 300 = 1,200, but the song is lengthened to the absolute 1,500,
    // which is past its 1,000. The move to 0 before asked for no new length.
    event.SetAbsTime(1500);
    EXPECT_EQ(event.m_nOffset, 1200);
    ASSERT_EQ(hooks.m_lengths.size(), 1u);
    EXPECT_EQ(hooks.m_lengths[0].tick, 1500);
    EXPECT_TRUE(hooks.m_lengths[0].updateMeasures);
    EXPECT_TRUE(hooks.m_lengths[0].notify);
}

TEST_F(MidiEventTest, SetParentWithKeepPreservesTheAbsolutePosition) {
    hooks.m_nSongLength = 100000;
    CMidiEvent anchor(1);
    anchor.m_nOffset = 960;
    anchor.m_wScoreOffset = 40;
    CMidiEvent event(0x90);
    event.m_nOffset = 1000;
    event.m_wScoreOffset = 50;

    // Keeping the position means rewriting both offsets against the new parent: 1,000 - 960 = 40
    // ticks and 50 - 40 = 10 for the score.
    EXPECT_EQ(event.SetParent(&anchor, false, true), 40);
    EXPECT_EQ(event.GetAbsTime(), 1000);
    EXPECT_EQ(event.m_nOffset, 40);
    EXPECT_EQ(event.GetAbsScoreOffset(), 50);
    EXPECT_EQ(event.m_wScoreOffset, 10);
    // The same parent again changes nothing.
    EXPECT_EQ(event.SetParent(&anchor, false, true), 10);

    CMidiEvent other(0x90);
    other.m_nOffset = 1000;
    other.SetParent(&anchor, false, false);  // the offset stays, the time moves
    EXPECT_EQ(other.m_nOffset, 1000);
    EXPECT_EQ(other.GetAbsTime(), 1960);
    // An event that was its own parent would send the walk up the parent chain round without end.
    // The call leaves the old parent in place and returns the event's score offset.
    EXPECT_EQ(other.SetParent(&other, false, true), other.m_wScoreOffset);  // never its own origin
    EXPECT_EQ(other.m_pParent, &anchor);
}

TEST_F(MidiEventTest, SetParentWithUndoRecordsTheChangeFirst) {
    hooks.m_bRecording = true;
    CMidiEvent anchor(1);
    CMidiEvent event(0x90);
    event.SetParent(&anchor, true, false);
    ASSERT_EQ(hooks.m_undoKinds.size(), 1u);
    EXPECT_EQ(hooks.m_undoKinds[0], MidiUndoKind::Change);
    // The undo entry holds a copy taken before the assignment, so its parent is still null.
    // Recorded afterwards, it would hold the new parent and undo would restore nothing.
    EXPECT_EQ(static_cast<CMidiEvent*>(hooks.m_undo[0].m_pObject)->m_pParent, nullptr);
}

TEST_F(MidiEventTest, DetachKeepsTheTimeAndDropsEverythingElse) {
    hooks.m_nSongLength = 100000;
    CMidiEvent anchor(1);
    anchor.m_nOffset = 960;
    anchor.m_wScoreOffset = 7;
    // Declared before the event that links to it, so it is destroyed after that event.
    MidiViewItem item;
    CMidiEvent event(0x90);
    event.m_pParent = &anchor;
    event.m_nOffset = 20;
    event.m_wScoreOffset = 5;
    event.m_nSelectNode = N(4);
    event.AddItem(&item);

    event.Detach();
    EXPECT_EQ(event.m_pParent, nullptr);
    // The parent's time is folded into the event, 960 + 20 = 980. The score offset is not folded
    // in the same way: it becomes 0, not 12.
    EXPECT_EQ(event.GetAbsTime(), 980);
    EXPECT_EQ(event.m_wScoreOffset, 0);
    EXPECT_EQ(event.m_nSelectNode, 0u);
    EXPECT_EQ(event.m_pItems, nullptr);
}

TEST_F(MidiEventTest, TheDefaultsDescribeAnEventOfNoKnownKind) {
    struct Case {
        std::uint8_t kind;
        bool sounding;
        const char* name;
    };
    // The name is the kind in hexadecimal, filled with a space to two characters. The kinds 0, 1
    // and 6 do not sound; 0x90 and 0xF4 do.
    for (const Case& c : {Case{0x00, false, " 0"}, Case{0x01, false, " 1"}, Case{0x06, false, " 6"},
                          Case{0xF4, true, "F4"}, Case{0x90, true, "90"}}) {
        SCOPED_TRACE(c.name);
        CMidiEvent event(c.kind);
        std::string name;
        event.GetName(name);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(event.IsSounding(), c.sounding);
        EXPECT_TRUE(event.MatchesKindMask(1u << 9));
        // 0x1FF covers bits 0 to 8, so of the ten lowest mask bits an event of no known kind
        // answers to bit 9 alone.
        EXPECT_FALSE(event.MatchesKindMask(0x1FF));
        // MIDI channels run from 0 to 15, so 16 cannot be mistaken for one of them.
        EXPECT_EQ(event.GetChannel(), 16);
        EXPECT_EQ(event.GetPortChannel(), 0xFFF);
        EXPECT_EQ(event.GetVoice(), 255);
        EXPECT_EQ(event.GetTrack(), 127);
        EXPECT_EQ(event.GetTrackObject(), nullptr);
        EXPECT_EQ(event.GetMessage(0), c.kind);
    }
    CMidiEvent control(0xB0);
    // The status is the lowest byte, 0xB3. Its high nibble has to match the event's kind, while
    // the channel in the low nibble may differ from the event's 0.
    EXPECT_TRUE(control.SetFromMessage(0x0040B3));  // status nibble B
    EXPECT_FALSE(control.SetFromMessage(0x0040C3));
}

TEST_F(MidiEventTest, TrackIndexIsSignExtended) {
    CMidiEvent event;
    event.m_byTrack = 0xFE;
    // The track byte is read as a signed 8-bit number: 0xFE is 254 - 256 = -2.
    EXPECT_EQ(event.GetTrackIndex(), -2);
    event.m_byTrack = 5;
    EXPECT_EQ(event.GetTrackIndex(), 5);
}

TEST_F(MidiEventTest, AClonedObjectKeepsItsClassButNotTheViewItems) {
    MidiViewItem item;
    TestEvent event = Controller(7, 300, 64, 99);
    event.AddItem(&item);
    event.m_nSelectNode = N(3);

    // Clone hands over a new object that the caller must release, and it is released through
    // FreeStorage, not delete.
    std::unique_ptr<CMidiObject, void (*)(CMidiObject*)> copy(event.Clone(),
                                                               [](CMidiObject* o) { o->FreeStorage(); });
    auto* clone = dynamic_cast<TestEvent*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_nId, 7);
    EXPECT_EQ(clone->m_nValue, 99);
    EXPECT_EQ(clone->GetAbsTime(), 300);
    // Clone keeps the selection node, unlike AddToTrack, which clears it in the copy. The view
    // items are dropped because they belong to the original.
    EXPECT_EQ(clone->m_nSelectNode, 3u);
    EXPECT_EQ(clone->m_pItems, nullptr);
}

TEST_F(MidiEventTest, CopyContentTakesTheSharedFieldsAndDataButKeepsTheItems) {
    MidiViewItem item;
    TestEvent target = Controller(1, 10, 64, 1);
    target.AddItem(&item);
    TestEvent source = Controller(2, 20, 64, 2);
    source.m_data = "abc";

    // Between two objects of the same class the fields of that class are copied along with the
    // event fields.
    target.CopyContent(source);
    EXPECT_EQ(target.m_nId, 2);
    EXPECT_EQ(target.m_nValue, 2);
    EXPECT_EQ(target.GetAbsTime(), 20);
    EXPECT_EQ(target.m_data, "abc");
    EXPECT_EQ(target.m_pItems, &item);

    // A plain event over a test event: only the event fields.
    CMidiEvent plain(0xC0);
    plain.m_nOffset = 77;
    // The source has no m_nValue to give, so the target keeps its 2 while kind and time are
    // replaced. The target also keeps its own class.
    target.CopyContent(plain);
    EXPECT_EQ(target.m_byKind, 0xC0);
    EXPECT_EQ(target.GetAbsTime(), 77);
    EXPECT_EQ(target.m_nValue, 2);
}

TEST_F(MidiEventTest, TheStorageImageHasTheClassTagAndNoPointers) {
    hooks.m_nSongLength = 100000;
    CMidiEvent anchor(1);
    anchor.m_nOffset = 960;
    anchor.m_wScoreOffset = 100;
    MidiViewItem item;
    CMidiEvent event(0xE0);
    event.m_pParent = &anchor;
    event.m_nOffset = 40;
    event.m_wScoreOffset = 6;
    event.m_byTrack = 3;
    // 70,000 does not fit the 16-bit fields at 16 and 18 of the image; cut to 16 bits it would
    // read 4,464, so a node written by mistake would show.
    event.m_nNode = N(70000);
    event.m_nSelectNode = N(12);
    event.AddItem(&item);
    ASSERT_EQ(event.GetObjectSize(), 26u);

    std::array<std::uint8_t, 30> image;
    // The filler makes a byte written past the 26 of the image visible, and keeps an unwritten
    // field from passing as a zero.
    image.fill(0xCC);
    // One byte less than the image needs, and CloneTo reports failure.
    EXPECT_FALSE(event.CloneTo(std::span(image).first(25)));
    ASSERT_TRUE(event.CloneTo(image));
    const std::span<const std::uint8_t> bytes(image);
    EXPECT_EQ(ReadLE<std::uint32_t>(bytes, 0), static_cast<std::uint32_t>(MidiClassTag::Event));
    EXPECT_EQ(ReadLE<std::uint32_t>(bytes, 4), 0u);  // items
    EXPECT_EQ(image[8], 0xE0);
    EXPECT_EQ(image[9], 0);
    EXPECT_EQ(ReadLE<std::int32_t>(bytes, 10), 1000);  // absolute: the image has no parent
    EXPECT_EQ(image[14], 3);
    EXPECT_EQ(ReadLE<std::uint16_t>(bytes, 16), 0u);  // no list membership
    EXPECT_EQ(ReadLE<std::uint16_t>(bytes, 18), 0u);
    EXPECT_EQ(ReadLE<std::uint32_t>(bytes, 20), 0u);  // parent
    // Absolute like the tick: the anchor's 100 plus the event's 6.
    EXPECT_EQ(ReadLE<std::uint16_t>(bytes, 24), 106u);
    EXPECT_EQ(image[26], 0xCC);  // nothing past the image

    // All 30 bytes are passed in, so the bytes after the image do not make the reader refuse it.
    // The object that comes back is in no list and has no parent, hence the zero node below.
    std::unique_ptr<CMidiObject, void (*)(CMidiObject*)> pasted(CreateMidiObjectFromImage(image),
                                                                 [](CMidiObject* o) { o->FreeStorage(); });
    auto* copy = dynamic_cast<CMidiEvent*>(pasted.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->m_byKind, 0xE0);
    EXPECT_EQ(copy->GetAbsTime(), 1000);
    EXPECT_EQ(copy->GetAbsScoreOffset(), 106);
    EXPECT_EQ(copy->m_byTrack, 3);
    EXPECT_EQ(copy->m_pParent, nullptr);
    EXPECT_EQ(copy->m_nNode, 0u);
    EXPECT_EQ(copy->m_pItems, nullptr);
}

TEST_F(MidiEventTest, ImagesOfUnknownClassesOrTooShortAreRefused) {
    std::array<std::uint8_t, 26> image{};
    CMidiEvent(0x90).CloneTo(image);
    // 25 bytes are one short of the image, and 3 cannot even hold the 4-byte class tag.
    EXPECT_EQ(CreateMidiObjectFromImage(std::span(image).first(25)), nullptr);
    EXPECT_EQ(CreateMidiObjectFromImage(std::span(image).first(3)), nullptr);
    WriteLE<std::uint32_t>(image, 0, 0x12345678);
    EXPECT_EQ(CreateMidiObjectFromImage(image), nullptr);
    // A tag the program knows is refused as well: a track is not made from an image.
    WriteLE<std::uint32_t>(image, 0, static_cast<std::uint32_t>(MidiClassTag::Track));
    EXPECT_EQ(CreateMidiObjectFromImage(image), nullptr);
}

TEST_F(MidiEventTest, NotifyViewsMarksTheDocumentModifiedExceptForSelection) {
    CMidiEvent event(0x90);
    event.m_byTrack = 1;
    // Both calls send a hint to the views, so two are recorded; selecting changes nothing worth
    // saving and leaves the modified count at 0.
    event.NotifyViews(kHintSelection, nullptr, 0);
    EXPECT_EQ(hooks.m_nModified, 0);
    event.NotifyViews(kHintEventInserted, nullptr, 5);
    EXPECT_EQ(hooks.m_nModified, 1);
    ASSERT_EQ(hooks.m_hints.size(), 2u);
    // The second hint, taken by index because the selection hint was recorded first. It carries
    // the event itself, its track number and the flags as passed.
    const MidiHint& hint = hooks.m_hints[1].hint;
    EXPECT_EQ(hooks.m_hints[1].code, kHintEventInserted);
    ASSERT_EQ(hint.objects.size(), 1u);
    EXPECT_EQ(hint.objects[0], &event);
    EXPECT_EQ(hint.track, 1);
    EXPECT_EQ(hint.flags, 5u);
}

TEST_F(MidiEventTest, AddToTrackInsertsACopyAtTheGivenPlace) {
    struct Case {
        bool after;
        MidiNode node;  // of the event with id 2
        std::vector<int> ids;
    };
    // Without a real node, after picks the end of the list: false appends and true puts the event
    // in front. With a node, it picks the side of that event.
    for (const Case& c : {Case{false, kNoNode, {1, 2, 3, 9}}, Case{false, kEndNode, {1, 2, 3, 9}},
                          Case{true, kNoNode, {9, 1, 2, 3}}, Case{true, kEndNode, {9, 1, 2, 3}},
                          Case{false, N(2), {1, 9, 2, 3}}, Case{true, N(2), {1, 2, 9, 3}}}) {
        CMidiTrack other;
        other.m_nNumber = 4;
        // The three events take nodes 1 to 3 in order of their ids, so N(2) is the event with id 2
        // and the copy made below gets node 4.
        for (int id = 1; id <= 3; ++id) TestEvent(id).AddToTrack(other, false, kNoNode);
        TestEvent event(9);
        event.m_nSelectNode = N(6);
        const MidiNode node = event.AddToTrack(other, c.after, c.node);
        ASSERT_EQ(node, 4u);
        auto* copy = dynamic_cast<TestEvent*>(other.EventAt(node));
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, &event);
        EXPECT_EQ(copy->m_nNode, 4u);
        EXPECT_EQ(copy->m_byTrack, 4);
        EXPECT_EQ(copy->m_nSelectNode, 0u);  // a copy is in no selection
        std::vector<int> ids;
        MidiNode pos = other.m_objects.Head();
        while (CMidiEvent* e = other.StepEvent(pos, true)) ids.push_back(dynamic_cast<TestEvent*>(e)->m_nId);
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(MidiEventTest, NeighboursAndObjectsAreFoundThroughTheSong) {
    AppendTimes({0, 10, 20});
    const CMidiEvent* middle = track.EventAt(N(2));
    // Neighbours are given as nodes, and 0 means there is none, as after the last event.
    EXPECT_EQ(middle->GetNextNode(), 3u);
    EXPECT_EQ(middle->GetPrevNode(), 1u);
    EXPECT_EQ(track.EventAt(N(3))->GetNextNode(), 0u);
    EXPECT_EQ(middle->GetObjectAt(1, N(3)), track.EventAt(N(3)));
    // An unknown track number throws instead of giving null, so the caller cannot take it for an
    // event that was not found.
    EXPECT_THROW(middle->GetObjectAt(7, N(1)), std::invalid_argument);
}

TEST_F(MidiEventTest, FindSameTimeSettingLooksOnlyAtTheEventsAfterItAtItsTime) {
    Append(Controller(1, 0, 7));
    Append(Controller(2, 100, 7));
    Append(Controller(3, 100, 8));
    Append(Controller(4, 100, 7));
    Append(Controller(5, 100, 9));
    Append(Controller(6, 200, 7));
    const TestEvent* second = WithId(2);
    // With false the search passes id 3, whose third argument is 8, and stops at id 4, which
    // shares the 7. With true it ends at id 5, the last event at tick 100, although that one has
    // 9.
    EXPECT_EQ(second->FindSameTimeSetting(false), WithId(4));
    EXPECT_EQ(second->FindSameTimeSetting(true), WithId(5));
    // Id 2 has the same setting at the same tick but comes before id 4, so it is not found. Id 6
    // has no event after it.
    EXPECT_EQ(WithId(4)->FindSameTimeSetting(false), nullptr);
    EXPECT_EQ(WithId(6)->FindSameTimeSetting(true), nullptr);
}

}  // namespace
}  // namespace lyr::test
