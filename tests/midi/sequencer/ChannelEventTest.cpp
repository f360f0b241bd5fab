// Channel messages: packed messages through the track's routes, names,
// kind masks, images, replacement and event-list values.

#include <gtest/gtest.h>

#include <memory>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

using ChannelEventTest = SequencerTest;

// The events built in the tests serve as prototypes, and AddToTrack or InsertIntoTrack returns
// only a node. This fetches the object the track holds there, so that checks and edits reach that
// one and not the prototype. The cast gives null when the node holds an event of another class.
template <typename Event>
Event* InTrackAt(CMidiTrack& track, MidiNode node) {
    return dynamic_cast<Event*>(track.EventAt(node));
}

TEST_F(ChannelEventTest, PackedMessageTakesChannelAndPortFromTheTrackRoute) {
    // Slot 2 is routed to port 1, channel 9: the port sits above the low four bits, so the route
    // value is 25.
    track.m_awRoutes[2] = (1 << 4) | 9;
    CControlChangeEvent control(2, 7, 100);
    auto* cc = InTrackAt<CControlChangeEvent>(track, control.AddToTrack(track, false, kEndNode));
    ASSERT_NE(cc, nullptr);
    // The status byte carries the routed channel 9 and not slot 2. Above it come controller 7,
    // value 100 and port 1, which makes 0x016407B9.
    EXPECT_EQ(cc->GetMessage(0), 0xB9u | 7u << 8 | 100u << 16 | 1u << 24);
    EXPECT_EQ(cc->GetPortChannel(), (1 << 4) | 9);

    // One data byte: the second stays 0.
    CProgramChangeEvent program(2, 33);
    auto* pc = InTrackAt<CProgramChangeEvent>(track, program.AddToTrack(track, false, kEndNode));
    EXPECT_EQ(pc->GetMessage(0), 0xC9u | 33u << 8 | 1u << 24);

    // Outside a track there is no route, so no message; the slot is the channel.
    EXPECT_EQ(control.GetMessage(0), 0u);
    EXPECT_EQ(control.GetPortChannel(), 2);
}

TEST_F(ChannelEventTest, SetFromMessageStoresChannelAndDataAndChecksTheStatus) {
    CPitchBendEvent bend;
    // The status is in the lowest byte: 0xE3 is a pitch bend on channel 3, followed by the low
    // seven bits 0x10 and the high seven bits 0x40.
    EXPECT_TRUE(bend.SetFromMessage(0xE3u | 0x10u << 8 | 0x40u << 16));
    EXPECT_EQ(bend.GetChannel(), 3);
    // Both data bytes join to one 14-bit value: 64 * 128 + 16 = 8208.
    EXPECT_EQ(bend.Value(), 0x40 * 128 + 0x10);
    CChannelPressureEvent pressure;
    // 0xB5 is a control change status, so a channel pressure event answers false. The result
    // therefore tells whether the kind fits, not whether the fields changed.
    EXPECT_FALSE(pressure.SetFromMessage(0xB5u | 0x22u << 8));
    EXPECT_EQ(pressure.GetChannel(), 5);  // stored all the same
    EXPECT_EQ(pressure.Pressure(), 0x22);
}

TEST_F(ChannelEventTest, NamesAndControllerNames) {
    struct Case {
        int controller;
        const char* name;
    };
    // In these rows controllers up to 101 start with "@", while the channel mode messages 121 and
    // 127 start with "~".
    const Case cases[] = {{0, "@ Bank"},         {3, "@ Undefined"},         {7, "@ Volume"},
                          {49, "@ General 2 LSB"}, {75, "@ Sound Ctrl 6"},     {95, "@ Effects 5 Depth"},
                          {101, "@ Pegistered MSB"}, {121, "~ Reset All Contr."}, {127, "~ Poly Mode On"}};
    for (const Case& c : cases) {
        std::string text;
        CControlChangeEvent(0, static_cast<std::uint8_t>(c.controller), 0).GetName(text);
        EXPECT_EQ(text, c.name) << c.controller;
    }
    // One string serves all the calls below. The exact comparisons hold only if each call replaces
    // the earlier text instead of appending to it.
    std::string text;
    CPolyPressureEvent().GetName(text);
    EXPECT_EQ(text, "Poly. key press.");
    CProgramChangeEvent().GetName(text);
    EXPECT_EQ(text, "Program Change");
    CChannelPressureEvent().GetName(text);
    EXPECT_EQ(text, "Channel Presure");
    CPitchBendEvent().GetName(text);
    EXPECT_EQ(text, "Pitch Bend Change");
    // The channel text counts from 1 and is padded to two characters, so slot 4 reads " 5".
    CControlChangeEvent(4, 7, 9).GetChannelText(text);
    EXPECT_EQ(text, " 5");
    // The controller's value is padded on the left to four characters.
    CControlChangeEvent(4, 7, 9).GetP2Text(text);
    EXPECT_EQ(text, "   9");
}

TEST_F(ChannelEventTest, KindMasksAndImageSizesPerClass) {
    // Here bit is the position of the single kind bit an event answers to, and size is the length
    // of its image in bytes.
    struct Case {
        std::unique_ptr<CMidiEvent> event;
        int bit;
        std::uint32_t size;
    };
    // Bit 9 is shared by the simple, time code, song position and song select events. Notes use
    // two bits: the one built with 1 and 255 answers to bit 0, the default one to bit 1. A plain
    // array is used because unique_ptr elements cannot be copied out of an initializer list into a
    // vector.
    Case cases[] = {
        {std::make_unique<CPolyPressureEvent>(), 6, 30},    {std::make_unique<CControlChangeEvent>(), 2, 30},
        {std::make_unique<CProgramChangeEvent>(), 5, 30},   {std::make_unique<CChannelPressureEvent>(), 7, 30},
        {std::make_unique<CPitchBendEvent>(), 8, 30},       {std::make_unique<CSimpleEvent>(), 9, 28},
        {std::make_unique<CSysExEvent>(), 4, 38},           {std::make_unique<CMetaEvent>(), 3, 42},
        {std::make_unique<CTimeCodeEvent>(), 9, 28},        {std::make_unique<CSongPositionEvent>(), 9, 28},
        {std::make_unique<CSongSelectEvent>(), 9, 28},      {std::make_unique<CNoteEvent>(std::uint8_t{1}, std::uint8_t{255}), 0, 38},
        {std::make_unique<CNoteEvent>(), 1, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event->GetClassTag()));
        EXPECT_TRUE(c.event->MatchesKindMask(1u << c.bit));
        // The mask holds the other nine of the ten kind bits; for bit 2 it is 0x3FB. An event that
        // answered to a second kind would fail here.
        EXPECT_FALSE(c.event->MatchesKindMask(~(1u << c.bit) & 0x3FF));
        EXPECT_EQ(c.event->GetObjectSize(), c.size);
    }
}

TEST_F(ChannelEventTest, ImageRoundTripKeepsClassAndFields) {
    CPolyPressureEvent poly;
    poly.m_byChannel = 6;
    poly.SetKey(64);
    poly.SetPressure(90);
    poly.m_nOffset = 480;
    // The buffer gets its full size before CloneTo fills it; for this class that is 30 bytes.
    std::vector<std::uint8_t> image(poly.GetObjectSize());
    ASSERT_TRUE(poly.CloneTo(image));
    // These offsets fix the layout: the channel at 26 and the two data bytes at 28 and 29, the
    // last bytes of the image.
    EXPECT_EQ(image[26], 6);
    EXPECT_EQ(image[28], 64);
    EXPECT_EQ(image[29], 90);
    // An object made from an image is given back through FreeStorage, so the smart pointer needs
    // its own deleter in place of delete.
    std::unique_ptr<CMidiObject, void (*)(CMidiObject*)> copy(CreateMidiObjectFromImage(image),
                                                              [](CMidiObject* o) { o->FreeStorage(); });
    auto* back = dynamic_cast<CPolyPressureEvent*>(copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetChannel(), 6);
    EXPECT_EQ(back->Key(), 64);
    EXPECT_EQ(back->Pressure(), 90);
    EXPECT_EQ(back->GetAbsTime(), 480);
    // The image is one byte short of its class: nothing is made of it.
    image.pop_back();
    EXPECT_EQ(CreateMidiObjectFromImage(image), nullptr);
}

TEST_F(ChannelEventTest, ReplaceInsertionReplacesTheSameControllerOnlyAndProgramsPerSlot) {
    hooks.m_nSongLength = 1000;
    Append(EndOfTrack(1000));
    CControlChangeEvent volume(0, 7, 100);
    volume.m_nOffset = 480;
    const MidiNode first = volume.InsertIntoTrack(track, true, true, kEndNode, false, false);

    CControlChangeEvent louder(0, 7, 120);
    louder.m_nOffset = 480;
    // Slot, controller and tick all match the first event, so the insertion replaces it: the node
    // stays the same, the value goes from 100 to 120, and the count stays at 2 with the end of
    // track.
    EXPECT_EQ(louder.InsertIntoTrack(track, true, true, kEndNode, false, false), first);
    EXPECT_EQ(track.m_objects.Count(), 2u);
    EXPECT_EQ(InTrackAt<CControlChangeEvent>(track, first)->Value(), 120);

    // Same slot and tick but controller 10: nothing is replaced, and the count grows to 3.
    CControlChangeEvent pan(0, 10, 64);
    pan.m_nOffset = 480;
    EXPECT_NE(pan.InsertIntoTrack(track, true, true, kEndNode, false, false), first);
    EXPECT_EQ(track.m_objects.Count(), 3u);

    CControlChangeEvent otherSlot(1, 7, 1);
    EXPECT_FALSE(otherSlot.SetsSameAs(louder));
    // Program changes are compared by slot alone, so programs 1 and 90 on slot 3 count as setting
    // the same thing.
    EXPECT_TRUE(CProgramChangeEvent(3, 1).SetsSameAs(CProgramChangeEvent(3, 90)));
    EXPECT_FALSE(CProgramChangeEvent(3, 1).SetsSameAs(CProgramChangeEvent(4, 1)));
}

TEST_F(ChannelEventTest, ColumnValuesAreCheckedAndStored) {
    CPitchBendEvent bend;
    auto* live = InTrackAt<CPitchBendEvent>(track, bend.AddToTrack(track, false, kEndNode));
    ASSERT_NE(live, nullptr);
    // A pitch bend has 14 bits, so 16383 is the highest value column 5 accepts. Setting 16384
    // returns 0, the same result as for an unchanged value, and leaves the event alone.
    EXPECT_FALSE(live->IsValidColumnValue(5, 16384));
    EXPECT_EQ(live->SetColumnValue(5, 16384), 0);
    EXPECT_EQ(live->Value(), 0);
    EXPECT_EQ(live->SetColumnValue(5, 8192), kHintEventChanged);
    // 8192 is 64 * 128 + 0, so the image holds the low part 0 first and then 64.
    const std::vector<std::uint8_t> expected{0, 64};
    std::vector<std::uint8_t> image(live->GetObjectSize());
    live->CloneTo(image);
    EXPECT_EQ((std::vector<std::uint8_t>{image[28], image[29]}), expected);
    EXPECT_EQ(live->GetColumnValue(5), 8192);
    EXPECT_EQ(live->SetColumnValue(5, 8192), 0);  // unchanged

    CControlChangeEvent control(0, 7, 5);
    auto* cc = InTrackAt<CControlChangeEvent>(track, control.AddToTrack(track, false, kEndNode));
    EXPECT_EQ(cc->GetColumnValue(4), CMidiEvent::kNoColumn);
    // A controller value has seven bits: 127 is accepted below, 128 is not.
    EXPECT_FALSE(cc->IsValidColumnValue(5, 128));
    EXPECT_EQ(cc->SetColumnValue(5, 127), kHintEventChanged);
    EXPECT_EQ(cc->Value(), 127);

    // The channel column moves a flagged use from the old slot to the new one.
    cc->SetColumnValue(1, 3);
    EXPECT_EQ(cc->GetChannel(), 3);
    EXPECT_EQ(track.m_channelUse.m_anFlagged[3], 1u);
    // Slots run from 0 to 15.
    EXPECT_FALSE(cc->IsValidColumnValue(1, 16));
}

TEST_F(ChannelEventTest, ProgramNameComesFromTheTracksNamingSystem) {
    CProgramChangeEvent program(0, 5);
    auto* pc = InTrackAt<CProgramChangeEvent>(track, program.AddToTrack(track, false, kEndNode));
    // The first number of the set registered under {0, 0} is the system the text must name.
    hooks.m_sets[{0, 0}] = MidiInstrumentSet{7, 8, 0};
    std::string text;
    pc->GetP2Text(text);
    EXPECT_EQ(text, "system 7 program 5");
    program.GetP2Text(text);  // no track: the default system
    EXPECT_EQ(text, "system 0 program 5");
}

TEST_F(ChannelEventTest, AsClassFunctionsGoByKind) {
    CControlChangeEvent control;
    CProgramChangeEvent program;
    // A match returns the very pointer passed in; another kind or a null pointer gives null.
    EXPECT_EQ(AsControlChangeEvent(&control), &control);
    EXPECT_EQ(AsControlChangeEvent(&program), nullptr);
    EXPECT_EQ(AsProgramChangeEvent(&program), &program);
    EXPECT_EQ(AsProgramChangeEvent(nullptr), nullptr);
}

}  // namespace
}  // namespace lyr::test
