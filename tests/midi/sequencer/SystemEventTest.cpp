// System exclusive and meta events: message data, copies, tempo, meter and
// key, packed messages, names and event-list columns; making an event for a
// status byte.

#include <gtest/gtest.h>

#include <memory>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "tests/midi/sequencer/SequencerFixture.h"

namespace lyr::test {
namespace {

using SystemEventTest = SequencerTest;

// Tests sysex, meta and other system events as objects: how they hold their bytes, what they
// report as columns, names and packed messages, and which class a status byte gives. Events are
// questioned directly and enter a track only where the answer depends on their neighbours, as with
// the score tempo and repeated time signatures. Tempo and meter changes are counted by the
// fixture's hooks. Objects from Clone, CreateMidiObjectFromImage and CreateEventForStatus belong
// to the caller, and ObjectPtr releases them through FreeStorage instead of delete, even when a
// failed assertion leaves the test early.
struct FreeObject {
    void operator()(CMidiObject* object) const { object->FreeStorage(); }
};
using ObjectPtr = std::unique_ptr<CMidiObject, FreeObject>;

// The vector is gone once this returns, so tests that read the data afterwards depend on the event
// holding its own copy. An empty list gives an event of length 0.
CMetaEvent MetaOf(std::uint8_t type, std::vector<std::uint8_t> bytes) {
    return CMetaEvent(type, static_cast<std::uint32_t>(bytes.size()), bytes.data());
}

// The text starts empty, so an expected "" means the column wrote nothing or wrote an empty text.
std::string ColumnText(const CMidiEvent& event, int column) {
    std::string text;
    event.GetColumnText(text, column);
    return text;
}

TEST_F(SystemEventTest, ShortDataIsInlineAndTravelsWithCopiesAndImages) {
    CSysExEvent sysex;
    const std::uint8_t bytes[] = {0xF0, 0x7E, 0xF7};
    ASSERT_TRUE(sysex.m_data.Assign(bytes, 3));
    // GetDataLength reports only data held in a separate block. Inline data gives 0 here although
    // m_data.Length() is 3, so the two must not be used for one another.
    EXPECT_EQ(sysex.GetDataLength(), 0u);
    ASSERT_NE(sysex.GetData(), nullptr);
    EXPECT_EQ(sysex.GetData()[1], 0x7E);

    ObjectPtr copy(sysex.Clone());
    auto* clone = dynamic_cast<CSysExEvent*>(copy.get());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->m_data.Length(), 3u);
    EXPECT_NE(clone->GetData(), sysex.GetData());
    EXPECT_EQ(clone->GetData()[2], 0xF7);

    // The image is sized by GetObjectSize before CloneTo fills it. Inline bytes lie within the
    // object's image and so survive the round trip, unlike the block in the next test.
    std::vector<std::uint8_t> image(sysex.GetObjectSize());
    ASSERT_TRUE(sysex.CloneTo(image));
    ObjectPtr back(CreateMidiObjectFromImage(image));
    auto* pasted = dynamic_cast<CSysExEvent*>(back.get());
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(pasted->m_data.Length(), 3u);
    EXPECT_EQ(pasted->GetData()[0], 0xF0);
}

TEST_F(SystemEventTest, LongDataHasItsOwnBlockAndAFailedAllocationGivesNoCopy) {
    const std::string text = "a longer text";
    CMetaEvent meta(1, static_cast<std::uint32_t>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data()));
    EXPECT_EQ(meta.GetDataLength(), text.size());
    EXPECT_EQ(meta.Text(), text);

    ObjectPtr copy(meta.Clone());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dynamic_cast<CMetaEvent*>(copy.get())->Text(), text);

    MemFailNextAllocations(2);  // the data of the copy and of its one retry
    EXPECT_EQ(meta.Clone(), nullptr);
    // The event is on the stack, so the one failure falls on its data. The constructor does not
    // try again, and what remains is an event whose GetData is null.
    MemFailNextAllocations(1);
    CMetaEvent left(1, static_cast<std::uint32_t>(text.size()), reinterpret_cast<const std::uint8_t*>(text.data()));
    EXPECT_EQ(left.GetData(), nullptr);

    // A block's image carries no bytes: the object made from it has none yet.
    std::vector<std::uint8_t> image(meta.GetObjectSize());
    meta.CloneTo(image);
    ObjectPtr back(CreateMidiObjectFromImage(image));
    EXPECT_EQ(dynamic_cast<CMetaEvent*>(back.get())->GetData(), nullptr);

    // AssignFrom gives the target its own copy.
    CMetaEvent target;
    target.AssignFrom(&meta, false);
    // Equal text at a different address shows that the target does not share the source's block,
    // so either event can go first.
    EXPECT_EQ(target.Text(), text);
    EXPECT_NE(target.GetData(), meta.GetData());
}

TEST_F(SystemEventTest, LyricLosesTrailingZerosAndShowsItsSyllables) {
    CMetaEvent lyric = MetaOf(CMetaEvent::kLyric, {'l', 'a', 0, 0});
    lyric.TrimLyric();
    EXPECT_EQ(lyric.Text(), "la");

    CMetaEvent held = MetaOf(CMetaEvent::kLyric, {'s', 'o', 'n', 'g', 0, 0});
    // Six bytes must start out in a block, or the 0 expected after trimming would prove nothing.
    // The four that remain fit inline, so trimming also moves the data.
    ASSERT_NE(held.GetDataLength(), 0u);
    held.TrimLyric();
    EXPECT_EQ(held.GetDataLength(), 0u);  // inline now
    EXPECT_EQ(held.Text(), "song");

    // Byte 25 separates syllables, and two in a row leave an empty one between them. The seven
    // bytes give four parts for columns 5 to 8, and the last column follows from that count: 5 + 4
    // - 1 = 8.
    CMetaEvent parts = MetaOf(CMetaEvent::kLyric, {'a', 25, 'b', 'c', 25, 25, 'd'});
    const char* expected[] = {"a", "bc", "", "d"};
    for (int column = 5; column <= 8; ++column) {
        EXPECT_EQ(ColumnText(parts, column), expected[column - 5]) << column;
        EXPECT_EQ(parts.GetColumnValue(column), CMidiEvent::kTextColumn);
    }
    EXPECT_EQ(parts.GetLastColumn(), 8);
}

TEST_F(SystemEventTest, TempoColumnShowsBeatsPerMinuteAndStoresMicroseconds) {
    // The three bytes are one big-endian number: 0x07A120 is 500,000 microseconds a quarter, and
    // 60,000,000 / 500,000 is 120 a minute. The column shows the second form, GetP2Text the first.
    CMetaEvent tempo = MetaOf(CMetaEvent::kTempo, {0x07, 0xA1, 0x20});
    EXPECT_EQ(tempo.GetColumnValue(5), 120);
    std::string text;
    tempo.GetP2Text(text);
    EXPECT_EQ(text, "500000");

    // 600 a minute is accepted and stored as 60,000,000 / 600 = 100,000 microseconds; 601 is
    // refused with 0 and leaves the bytes alone.
    EXPECT_FALSE(tempo.IsValidColumnValue(5, 601));
    EXPECT_EQ(tempo.SetColumnValue(5, 601), 0);
    EXPECT_EQ(tempo.TempoValue(), 500000u);
    EXPECT_EQ(tempo.SetColumnValue(5, 600), kHintEventChanged);
    EXPECT_EQ(tempo.TempoValue(), 100000u);
    EXPECT_EQ(hooks.m_nTempoChanges, 1);
    // A value that gives the bytes already stored also returns 0 and reports no tempo change, so
    // the count stays at 1.
    EXPECT_EQ(tempo.SetColumnValue(5, 600), 0);  // the same bytes
    EXPECT_EQ(hooks.m_nTempoChanges, 1);
}

TEST_F(SystemEventTest, KeyAndTimeSignatureTexts) {
    // The first byte is signed: 0xFD is -3, three flats. The second chooses minor when it is 1.
    CMetaEvent key = MetaOf(CMetaEvent::kKeySignature, {0xFD, 1});
    EXPECT_EQ(ColumnText(key, 5), "3 b");
    EXPECT_EQ(ColumnText(key, 6), "minor");
    EXPECT_EQ(ColumnText(key, 4), "");
    std::string text;
    key.GetP2Text(text);
    EXPECT_EQ(text, "3 b  Minor");
    EXPECT_EQ(key.GetColumnValue(5), -3);
    EXPECT_TRUE(key.IsValidColumnValue(5, -7));
    EXPECT_FALSE(key.IsValidColumnValue(5, 8));

    // `text` still holds the previous result, so these checks also show that GetP2Text replaces
    // the string and does not append to it.
    MetaOf(CMetaEvent::kKeySignature, {0, 0}).GetP2Text(text);
    EXPECT_EQ(text, "C    Major");
    MetaOf(CMetaEvent::kKeySignature, {2, 0}).GetP2Text(text);
    EXPECT_EQ(text, "2 #  Major");

    // The second byte is a power of two, so 3 is shown as 2^3 = 8 and the meter reads 6/8.
    CMetaEvent meter = MetaOf(CMetaEvent::kTimeSignature, {6, 3, 48, 8});
    meter.GetP2Text(text);
    EXPECT_EQ(text, "6/8   48   8");
    EXPECT_EQ(ColumnText(meter, 6), "8");
    EXPECT_EQ(ColumnText(meter, 7), "48");
    EXPECT_EQ(meter.GetLastColumn(), 8);
    // Editing the numerator is reported through the same counter as a tempo edit; it reads 1
    // because nothing was changed earlier in this test.
    EXPECT_EQ(meter.SetColumnValue(5, 3), kHintEventChanged);
    EXPECT_EQ(hooks.m_nTempoChanges, 1);
}

TEST_F(SystemEventTest, PackedMessagesOfMetaEvents) {
    struct Case {
        std::uint8_t type;
        std::vector<std::uint8_t> bytes;
        std::uint32_t message;
    };
    // The top byte marks the kind and the lower 24 bits carry the value. A tempo fits whole; a
    // meter packs its first, second and fourth bytes, leaving out the 48. A lyric sends only its
    // mark, without the text, and names and keys give 0.
    const Case cases[] = {
        {CMetaEvent::kTempo, {0x07, 0xA1, 0x20}, 0x89000000u | 500000u},
        {CMetaEvent::kTimeSignature, {3, 3, 48, 8}, 0x93030308u},
        {CMetaEvent::kLyric, {'l', 'a'}, 0x9F000000u},
        {CMetaEvent::kTrackName, {'x'}, 0},
        {CMetaEvent::kKeySignature, {1, 0}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MetaOf(c.type, c.bytes).GetMessage(0), c.message) << int{c.type};
    EXPECT_EQ(CSysExEvent().GetMessage(0), 0u);
    EXPECT_EQ(CSongPositionEvent().GetMessage(0), 0u);
}

TEST_F(SystemEventTest, TempoAndMeterOfMetaEvents) {
    CMetaEvent tempo = MetaOf(CMetaEvent::kTempo, {0x07, 0xA1, 0x20});
    tempo.m_nOffset = 960;
    std::int32_t time = 0;
    std::uint32_t micros = 0;
    // Out pointers may be null, so a caller asks just for the values it needs. The tempo comes
    // back for a whole note: 4 x 500,000 = 2,000,000.
    EXPECT_TRUE(tempo.GetTempoAndMeter(&time, &micros, nullptr, nullptr, nullptr, nullptr));
    EXPECT_EQ(time, 960);
    EXPECT_EQ(micros, 2000000u);  // per whole note

    std::uint8_t numerator = 0;
    std::uint8_t power = 0;
    EXPECT_TRUE(MetaOf(CMetaEvent::kTimeSignature, {3, 3, 48, 8})
                    .GetTempoAndMeter(nullptr, nullptr, &numerator, &power, nullptr, nullptr));
    EXPECT_EQ(numerator, 3);
    EXPECT_EQ(power, 3);
    std::int8_t sharps = 0;
    bool minor = false;
    EXPECT_TRUE(MetaOf(CMetaEvent::kKeySignature, {0xFE, 1}).GetTempoAndMeter(nullptr, nullptr, nullptr, nullptr,
                                                                                &sharps, &minor));
    EXPECT_EQ(sharps, -2);
    EXPECT_TRUE(minor);
    // Events with no tempo, meter or key answer false, so the caller must test the result before
    // using the values.
    EXPECT_FALSE(MetaOf(CMetaEvent::kTrackName, {'x'}).GetTempoAndMeter(&time, &micros, nullptr, nullptr, nullptr,
                                                                         nullptr));
    EXPECT_FALSE(CControlChangeEvent().GetTempoAndMeter(&time, &micros, nullptr, nullptr, nullptr, nullptr));
}

TEST_F(SystemEventTest, ScoreTempoEventPlaysTheTempoInForceScaledByItsPercentage) {
    CMidiTrack first;
    first.m_nNumber = 0;
    // The score tempo holds no tempo of its own and finds the one in force through the hooks'
    // track 0, so `first` must be registered before it is resolved.
    hooks.m_tracks[0] = &first;
    CMetaEvent real = MetaOf(CMetaEvent::kTempo, {0x06, 0x1A, 0x80});  // 400,000
    real.AddToTrack(first, false, kEndNode);
    CMetaEvent mark = MetaOf(CMetaEvent::kTempo, {0, 0, 2});
    // The offset, percentage and score mark are set before AddToTrack, because the checks below
    // read the event in the track, not this one.
    mark.m_nOffset = 480;
    mark.m_byPercent = 50;
    mark.SetAbsScoreOffset(CMetaEvent::kScoreTempo);
    auto* live = dynamic_cast<CMetaEvent*>(first.EventAt(mark.AddToTrack(first, false, kEndNode)));
    ASSERT_NE(live, nullptr);
    EXPECT_TRUE(live->IsScoreTempo());
    // Half speed doubles the time of a quarter: 400,000 x 100 / 50 = 800,000.
    EXPECT_EQ(live->ResolvedTempo(), 800000u);
    EXPECT_EQ(live->GetMessage(0), 0x89000000u | 800000u);
    std::uint32_t tempo = 0;
    TrackTempoAt(first, tempo, 1000);  // the mark is skipped
    EXPECT_EQ(tempo, 400000u);
    // `first` is a local and the hooks outlive it, so the entry is taken out before the pointer
    // goes stale.
    hooks.m_tracks.erase(0);
}

TEST_F(SystemEventTest, TempoEventsReplaceEachOtherByTheirScoreOffsets) {
    struct Case {
        std::uint16_t a;
        std::uint8_t codeA;
        std::uint16_t b;
        std::uint8_t codeB;
        bool same;
    };
    constexpr std::uint16_t kScore = CMetaEvent::kScoreTempo;
    // Two ordinary tempos match whatever their offsets, here 12 and 40. Offset 12 does not match a
    // score tempo in either order, but offset 0 does. Between two score tempos the last data byte
    // decides: 1 matches 3 and not 2.
    const Case cases[] = {
        {12, 0x20, 40, 0x20, true},  {12, 0x20, kScore, 1, false}, {kScore, 1, 12, 0x20, false},
        {0, 0x20, kScore, 1, true},  {kScore, 1, kScore, 3, true}, {kScore, 1, kScore, 2, false},
    };
    for (const Case& c : cases) {
        CMetaEvent a = MetaOf(CMetaEvent::kTempo, {0, 0, c.codeA});
        CMetaEvent b = MetaOf(CMetaEvent::kTempo, {0, 0, c.codeB});
        a.SetAbsScoreOffset(c.a);
        b.SetAbsScoreOffset(c.b);
        EXPECT_EQ(a.SetsSameAs(b), c.same) << c.a << " " << c.b;
    }
    // Other meta events are compared by type alone, so different text still matches and equal text
    // under another type does not.
    EXPECT_TRUE(MetaOf(3, {'a'}).SetsSameAs(MetaOf(3, {'b'})));
    EXPECT_FALSE(MetaOf(3, {'a'}).SetsSameAs(MetaOf(1, {'a'})));
}

TEST_F(SystemEventTest, NamesRanksAndKinds) {
    struct Case {
        int type;
        const char* name;
        int rank;
    };
    const Case cases[] = {{0, "# Number", 1},         {2, "# Copyright", 2},          {3, "# Name", 3},
                          {5, "# Lyric", 5},          {0x2F, "# End of Track", 4},    {0x54, "# SMPTE Offset", 0},
                          {0x7F, "# Sequencer Specyfic", 5}, {0x30, "# Undefined", 5}, {0x90, "# Undefined", 5}};
    for (const Case& c : cases) {
        CMetaEvent meta = MetaOf(static_cast<std::uint8_t>(c.type), {});
        std::string text;
        meta.GetName(text);
        EXPECT_EQ(text, c.name);
        EXPECT_EQ(meta.GetMetaRank(), c.rank) << c.type;
    }
    EXPECT_TRUE(MetaOf(0x54, {}).IsTrackHeaderMeta());
    EXPECT_FALSE(MetaOf(5, {}).IsTrackHeaderMeta());
    // The time signature, 0x58, counts as tempo or meter. The key signature, 0x59, does not,
    // although GetTempoAndMeter answers for it too.
    EXPECT_TRUE(MetaOf(0x58, {}).IsTempoOrMeter());
    EXPECT_FALSE(MetaOf(0x59, {}).IsTempoOrMeter());
    std::string text;
    CSimpleEvent().GetName(text);
    EXPECT_EQ(text, "Simple");
    CSongSelectEvent().GetName(text);
    EXPECT_EQ(text, "Song Selection");
    EXPECT_EQ(AsMetaEvent(nullptr), nullptr);
}

TEST_F(SystemEventTest, CreateEventForStatusMakesTheClassOfEachStatus) {
    struct Case {
        int status;
        MidiClassTag tag;
        std::uint8_t kind;
    };
    // Channel messages lose their channel in the kind: 0x9F becomes 0x90 and 0xC5 becomes 0xC0. F0
    // to F3 and FF keep the whole byte, while F4 and FE give a Simple event of kind 0.
    const Case cases[] = {
        {0x80, MidiClassTag::Note, 0x80},          {0x9F, MidiClassTag::Note, 0x90},
        {0xA3, MidiClassTag::PolyPressure, 0xA0},  {0xB0, MidiClassTag::ControlChange, 0xB0},
        {0xC5, MidiClassTag::ProgramChange, 0xC0}, {0xD0, MidiClassTag::ChannelPressure, 0xD0},
        {0xEF, MidiClassTag::PitchBend, 0xE0},     {0xF0, MidiClassTag::SysEx, 0xF0},
        {0xF1, MidiClassTag::TimeCode, 0xF1},      {0xF2, MidiClassTag::SongPosition, 0xF2},
        {0xF3, MidiClassTag::SongSelect, 0xF3},    {0xF4, MidiClassTag::Simple, 0},
        {0xFE, MidiClassTag::Simple, 0},           {0xFF, MidiClassTag::Meta, 0xFF},
    };
    for (const Case& c : cases) {
        ObjectPtr object(CreateEventForStatus(static_cast<std::uint8_t>(c.status)));
        ASSERT_NE(object, nullptr) << c.status;
        EXPECT_EQ(object->GetClassTag(), c.tag) << c.status;
        EXPECT_EQ(dynamic_cast<CMidiEvent*>(object.get())->m_byKind, c.kind) << c.status;
    }
    // Bytes below 0x80 are data, not status, and give no object, so callers must expect null.
    for (int status : {0x00, 0x3C, 0x7F}) EXPECT_EQ(CreateEventForStatus(static_cast<std::uint8_t>(status)), nullptr);
    ObjectPtr on(CreateEventForStatus(0x90));
    EXPECT_TRUE(dynamic_cast<CNoteEvent*>(on.get())->IsNoteOn());
    // A note made from a status byte alone has voice 255, not a voice number, until one is set.
    EXPECT_EQ(dynamic_cast<CNoteEvent*>(on.get())->GetVoice(), 255);
    ObjectPtr off(CreateEventForStatus(0x80));
    EXPECT_TRUE(dynamic_cast<CNoteEvent*>(off.get())->IsNoteOff());
    MemFailNextAllocations(0);
}

// An anchor that keeps the key bytes it is given.
class KeyAnchor : public TestEvent {
public:
    // The flag makes this test event count as an anchor, so that events with it as parent pass
    // their score key on to it.
    KeyAnchor() : TestEvent(1, 0, 1) { m_bAnchor = true; }
    std::uint8_t bytes[4] = {9, 9, 9, 9};
    void SetScoreKey(std::uint8_t part, std::uint8_t page, std::uint8_t system, std::uint8_t staff) override {
        const std::uint8_t given[4] = {part, page, system, staff};
        for (int i = 0; i < 4; ++i) {
            // 0xFF means "leave as it is". The starting 9s let a test tell a byte that was skipped
            // from one that was written.
            if (given[i] != 0xFF) bytes[i] = given[i];
        }
    }
};

TEST_F(SystemEventTest, EventsPassTheScoreKeyToTheirAnchorAndHaveNoUndoAction) {
    // Declared before `control` and so destroyed after it, which keeps the parent pointer valid
    // for as long as `control` exists.
    KeyAnchor anchor;
    CControlChangeEvent control;
    control.SetScoreKey(1, 2, 3, 4);  // no parent: nothing to pass it to
    EXPECT_EQ(anchor.bytes[0], 9);
    control.SetParent(&anchor, false, false);
    // The page is given as 0xFF, so its byte keeps the 9 while the other three change: 1, 9, 3, 4.
    control.SetScoreKey(1, 0xFF, 3, 4);
    EXPECT_EQ((std::vector<int>{anchor.bytes[0], anchor.bytes[1], anchor.bytes[2], anchor.bytes[3]}),
              (std::vector<int>{1, 9, 3, 4}));
    EXPECT_FALSE(control.ApplyUndo(0));
    EXPECT_FALSE(CMetaEvent().ApplyUndo(1));
}

TEST_F(SystemEventTest, OnlyTheLastTimeSignatureOfATickSoundsInAScoreRendering) {
    // Neither event is given a tick, so both stand on the same one and only their order in the
    // list tells them apart.
    const MidiNode first = MetaOf(CMetaEvent::kTimeSignature, {3, 2, 96, 8}).AddToTrack(track, false, kEndNode);
    const MidiNode second = MetaOf(CMetaEvent::kTimeSignature, {4, 2, 96, 8}).AddToTrack(track, false, kEndNode);
    EXPECT_TRUE(track.EventAt(first)->IsSounding());
    // The same event answers differently once the hooks report a link: the earlier time signature
    // falls silent and the later one still sounds. IsSounding thus depends on the document's state
    // as well as on the event.
    hooks.m_bLinked = true;
    EXPECT_FALSE(track.EventAt(first)->IsSounding());
    EXPECT_TRUE(track.EventAt(second)->IsSounding());
}

}  // namespace
}  // namespace lyr::test
