// The notes of a score's rendering: a repeated key ends the note before it,
// a tie continues at its key, legato reaches over one barline only, the
// octave marks, accents, fixed velocity and whole-measure lengths, where a
// note goes and hangs, the velocity written back to the score, the preview,
// and what is refused.

#include <gtest/gtest.h>

#include <string>

#include "midi/playback/render/ScoreNotes.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "tests/midi/playback/render/ChannelEventsFixture.h"

namespace lyr::test {
namespace {

// Adds notes with ScoreMidi_AddNote and checks key, start, end, velocity and parent anchor in the
// track, mostly through tables of cases. The barlines at 0, 384 and 768 set the ticks that the
// expected values are worked out from. Adding a note can change the one before it and can leave a
// mark on a barline it runs over, so ClearNotes wipes both between cases. Later tests cover
// refusals, the velocity byte in the score's record and the messages a preview sends.
class ScoreNotesTest : public ChannelEventsTest {
protected:
    static ScoreNote NoteOf(int key, std::int32_t offset, std::uint32_t duration) {
        // Fields not set here keep ScoreNote's defaults; the preview test shows a default velocity
        // of 100.
        ScoreNote note;
        note.pitch = static_cast<std::uint32_t>(key);
        note.offset = offset;
        note.duration = duration;
        return note;
    }
    int Add(const ScoreNote& note, std::uint16_t anchor = 0) {
        // Anchor 0 stands for the first barline here, so a test that wants no anchor at all has to
        // call ScoreMidi_AddNote itself.
        return ScoreMidi_AddNote(header, data, 0, 0, anchor ? anchor : bars[0], 0, note);
    }
    void ClearNotes() {
        MidiNode pos = Track().m_objects.Head();
        while (CMidiEvent* event = Track().StepEvent(pos, true)) {
            if (event->IsNoteOn()) {
                event->RemoveFromTrack(&Track(), false, nullptr);
                // The walk starts again from the head, because the position already stepped to may
                // belong to an event that goes with the removed note.
                pos = Track().m_objects.Head();
            }
        }
        // Otherwise a barline marked by a legato note in one case would still read as marked in
        // the next.
        for (std::uint16_t bar : bars) Anchor(bar)->m_byState = 0;
    }
    bool LegatoMark(std::uint16_t bar) const { return (Anchor(bar)->m_byState & kAnchorContinuation) != 0; }
};

TEST_F(ScoreNotesTest, ARepeatedKeyEndsTheNoteBeforeAndATieContinuesAtItsKey) {
    struct Case {
        const char* name;
        int firstKey;
        bool firstTiedOut;
        std::int32_t firstLength;
        int key;
        std::int32_t offset;
        bool tieIn;
        std::vector<Sounding> expected;
    };
    // In the first case the note from 0 to 192 is cut to 96, where the same key starts again and
    // runs to 96 + 192 = 288. In the tie cases the second note asks for 60 but sounds at 61 or 59,
    // the key of the note tied into it. A neighbour that isn't tied over doesn't draw it away from
    // 60.
    const Case cases[] = {
        {"a repeated key", 60, false, 192, 60, 96, false, {{60, 0, 96}, {60, 96, 288}}},
        {"another key", 62, false, 192, 60, 96, false, {{62, 0, 192}, {60, 96, 288}}},
        {"a note starting where the other ends", 60, false, 96, 60, 96, false, {{60, 0, 96}, {60, 96, 288}}},
        {"a tie from a semitone up", 61, true, 96, 60, 96, true, {{61, 0, 96, false, true}, {61, 96, 288, true}}},
        {"a tie from a semitone down", 59, true, 96, 60, 96, true, {{59, 0, 96, false, true}, {59, 96, 288, true}}},
        {"a tie from the same key", 60, true, 96, 60, 96, true, {{60, 0, 96, false, true}, {60, 96, 288, true}}},
        {"a neighbour not tied over", 61, false, 96, 60, 96, true, {{61, 0, 96}, {60, 96, 288, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearNotes();
        ScoreNote first = NoteOf(c.firstKey, 0, static_cast<std::uint32_t>(c.firstLength));
        first.tieOut = c.firstTiedOut;
        ASSERT_EQ(Add(first), 1);
        ScoreNote note = NoteOf(c.key, c.offset, 192);
        note.tieIn = c.tieIn;
        ASSERT_EQ(Add(note), 1);
        EXPECT_EQ(Notes(), c.expected);
    }
}

TEST_F(ScoreNotesTest, LegatoReachesOverTheNextBarlineButNotTheOneAfter) {
    struct Case {
        const char* name;
        std::int32_t offset;
        std::uint32_t length;
        int legato;
        bool tieOut;
        std::int32_t end;
        bool marked;  // the barline at 384 says that a note runs on over it
    };
    // Legato is a percentage of the length added to the end. From 288 with length 96 the end is
    // 384, so 100 gives 480 and 50 gives 432. With length 384 it would be 672 + 384 = 1056, which
    // is cut to the second barline at 768. From 192 the note comes to 288 + 96 = 384, which
    // touches the barline without crossing it, so no mark is set.
    const Case cases[] = {
        {"doubled over the barline", 288, 96, 100, false, 480, true},
        {"half again", 288, 96, 50, false, 432, true},
        {"cut at the second barline", 288, 384, 100, false, 768, true},
        {"up to the barline only", 192, 96, 100, false, 384, false},
        {"tied onward: not lengthened", 288, 96, 100, true, 384, false},
        {"no legato", 288, 96, 0, false, 384, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearNotes();
        ScoreNote note = NoteOf(60, c.offset, c.length);
        note.legato = c.legato;
        note.tieOut = c.tieOut;
        ASSERT_EQ(Add(note), 1);
        ASSERT_EQ(Notes().size(), 1u);
        EXPECT_EQ(Notes()[0].end, c.end);
        EXPECT_EQ(LegatoMark(bars[1]), c.marked);
        // Ending exactly on 768 doesn't count as running over that barline either.
        EXPECT_FALSE(LegatoMark(bars[2]));
    }
}

TEST_F(ScoreNotesTest, OctaveMarksVelocitiesAndWholeMeasures) {
    // The last argument is the exponent of the lower number: 2 gives quarters, 3 gives eighths.
    // The 3/4 measure lasts 3 x 96 = 288 ticks, so the 6/8 barline stands at 1152 + 288 = 1440.
    const std::uint16_t threeFour = Barline(384 * 3, 3, 2);
    const std::uint16_t sixEight = Barline(384 * 3 + 288, 6, 3);
    struct Case {
        const char* name;
        std::uint8_t voice;
        std::uint8_t octaveBits;
        int key;
        std::uint8_t accent;
        bool fixed;
        std::uint16_t bar;  // 0: the first 4/4 barline
        int expectedKey;
        int expectedVelocity;
        std::int32_t expectedLength;
    };
    // Each voice has two octave bits, voice 0 the lowest pair and voice 1 the next. The lower bit
    // switches the shift on and the upper one picks up over down, so 0b10 alone does nothing. Keys
    // and velocities stop at 127: 120 + 12 and 100 + 50 both end there. A fixed velocity gives 110
    // whatever the accent.
    const Case cases[] = {
        {"an octave up", 0, 0b11, 60, 0, false, 0, 72, 100, 384},
        {"an octave down", 0, 0b01, 60, 0, false, 0, 48, 100, 384},
        {"voice 1's bits", 1, 0b1100, 60, 0, false, 0, 72, 100, 384},
        {"another voice's bits", 1, 0b0011, 60, 0, false, 0, 60, 100, 384},
        {"bits 2 leave the key", 0, 0b10, 60, 0, false, 0, 60, 100, 384},
        {"no key above 127", 0, 0b11, 120, 0, false, 0, 127, 100, 384},
        {"accent 20", 0, 0, 60, 20, false, 0, 60, 120, 384},
        {"accent 50 held at 127", 0, 0, 60, 50, false, 0, 60, 127, 384},
        {"fixed velocity", 0, 0, 60, 0, true, 0, 60, 110, 384},
        {"fixed over an accent", 0, 0, 60, 20, true, 0, 60, 110, 384},
        {"a measure of 3/4", 0, 0, 60, 0, false, threeFour, 60, 100, 288},
        {"a measure of 6/8", 0, 0, 60, 0, false, sixEight, 60, 100, 288},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearNotes();
        // The flag makes the anchor's measure decide the length, so the 96 beside it has no
        // effect: 384 in 4/4, 288 in 3/4 and 6/8.
        ScoreNote note = NoteOf(c.key, 0, ScoreNote::kWholeMeasure | 96);
        note.voice = c.voice;
        note.octaveBits = c.octaveBits;
        note.accent = c.accent;
        note.fixedVelocity = c.fixed;
        note.velocity = 100;
        ASSERT_EQ(Add(note, c.bar), 1);
        ASSERT_EQ(Notes().size(), 1u);
        EXPECT_EQ(Notes()[0].key, c.expectedKey);
        EXPECT_EQ(Notes()[0].end - Notes()[0].start, c.expectedLength);
        const CNoteEvent* on = NoteAt(Notes()[0].start);
        EXPECT_EQ(on->m_byVelocity, c.expectedVelocity);
        EXPECT_EQ(on->m_byReleaseVelocity, c.expectedVelocity);  // what hairpins grade from
        // The note keeps its accent flag even where the fixed velocity overrides the accent's
        // amount.
        EXPECT_EQ(on->HasAccent(), c.accent != 0);
    }
}

TEST_F(ScoreNotesTest, ANoteHangsOnItsAnchorAndGrowsTheSong) {
    ScoreNote early = NoteOf(60, -50, 96);
    early.recordOffset = 40;
    ASSERT_EQ(Add(early, bars[1]), 1);
    const CNoteEvent* on = NoteAt(384 - 50);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->m_pParent, Anchor(bars[1]));
    // Both ends hang on the anchor, not on the barline before it, although the note starts 50
    // ticks ahead at 334.
    EXPECT_EQ(on->GetNoteOff()->m_pParent, Anchor(bars[1]));
    EXPECT_EQ(on->GetAbsScoreOffset(), 40);

    ScoreNote before = NoteOf(61, -500, 96);
    ASSERT_EQ(Add(before), 1);
    EXPECT_NE(NoteAt(0), nullptr);  // floored at 0

    ScoreNote late = NoteOf(62, 5000, 96);
    ASSERT_EQ(Add(late, bars[2]), 1);
    EXPECT_GE(Doc().m_nSongLength, 768 + 5000 + 96);

    // Moving the anchor moves the note.
    Anchor(bars[1])->MoveTo(400);
    // The offset of -50 is kept, so the note goes from 334 to 350 with its anchor.
    EXPECT_NE(NoteAt(400 - 50), nullptr);
}

TEST_F(ScoreNotesTest, TheSecondAnchorFormHangsOnTheMarkedAnchorWithoutLegato) {
    ASSERT_EQ(ScoreMidi_SetMark(header, data, 0, 0, bars[1], true, false), 1);
    ScoreNote grace = NoteOf(60, 360, 24);
    grace.secondAnchorForm = true;
    grace.legato = 100;
    // The time still counts from bars[0], 0 + 360; the mark on bars[1] decides just the parent.
    ASSERT_EQ(ScoreMidi_AddNote(header, data, 0, 0, bars[0], bars[0], grace), 1);
    const CNoteEvent* on = NoteAt(360);
    ASSERT_NE(on, nullptr);
    EXPECT_EQ(on->m_pParent, Anchor(bars[1]));
    // 360 + 24 = 384. Legato of 100 would have made it 408.
    EXPECT_EQ(Notes()[0].end, 384);
    // Without a marked anchor it stays with the time's anchor.
    ClearNotes();
    ASSERT_EQ(ScoreMidi_SetMark(header, data, 0, 0, bars[1], false, false), 1);
    ASSERT_EQ(ScoreMidi_AddNote(header, data, 0, 0, bars[0], bars[0], grace), 1);
    EXPECT_EQ(NoteAt(360)->m_pParent, Anchor(bars[0]));
}

TEST_F(ScoreNotesTest, NothingIsAddedWithoutLinkTrackAnchorOrLength) {
    const ScoreNote note = NoteOf(60, 0, 96);
    EXPECT_EQ(ScoreMidi_AddNote(header, data, 0, 0, 999, 0, note), 0);  // no such anchor
    EXPECT_EQ(ScoreMidi_AddNote(header, data, 0, 1, 0, 0, note), 0);    // part 1 has no track
    ScoreNote second = note;
    second.secondAnchorForm = true;
    // The second anchor is looked up for this form, so an unknown one refuses the note although
    // the first exists.
    EXPECT_EQ(ScoreMidi_AddNote(header, data, 0, 0, bars[0], 999, second), 0);
    EXPECT_EQ(Add(NoteOf(60, 0, 0)), 0);
    MidiLink_SetLock(true);
    // An EXPECT again, so that the lock is released even when this fails.
    EXPECT_EQ(Add(note), 0);
    MidiLink_SetLock(false);
    EXPECT_TRUE(Notes().empty());
    EXPECT_EQ(Linked().BusyCount(), 0);  // held and given back on every way out

    // Without an anchor the ticks count from 0.
    EXPECT_EQ(ScoreMidi_AddNote(header, data, 0, 0, 0, 0, NoteOf(60, 30, 96)), 1);
    EXPECT_EQ(Notes(), (std::vector<Sounding>{{60, 30, 126}}));
}

TEST_F(ScoreNotesTest, AnAccentedNotesVelocityGoesBackIntoItsRecord) {
    constexpr int kRecord = 18;
    ASSERT_NE(SeekTo(kEditRow, 0, 0, 0, 0), 0);
    CursorRow(data, kEditRow).SetCurrentRecord(kRecord);
    ASSERT_NE(EmfInsertRecord(data, kEditRow, kRecord, TypeOfTag(tag::kNote)), nullptr);
    // Seeks anew before each reading, since the stream view follows the row's cursor. Byte 13 of
    // the record is where the velocity is written.
    auto recordVelocity = [this] {
        EXPECT_NE(SeekTo(kEditRow, 0, 0, 0, 0), 0);
        return EmfStaffStreamView(data, kEditRow).Stream()[kRecord + 13];
    };
    ScoreNote plain = NoteOf(60, 0, 96);
    plain.recordOffset = kRecord;
    ASSERT_EQ(Add(plain), 1);
    // Without an accent the record is left as it was inserted.
    EXPECT_EQ(recordVelocity(), 0);
    ScoreNote accented = plain;
    accented.accent = 20;
    ASSERT_EQ(Add(accented), 1);
    // The accented sum is stored: 100 + 20.
    EXPECT_EQ(recordVelocity(), 120);
}

TEST_F(ScoreNotesTest, APreviewSoundsTheNoteAtOnce) {
    ScoreNote note = NoteOf(64, 0, 96);
    ASSERT_EQ(Add(note), 1);
    EXPECT_TRUE(Played().empty());
    // A preview sends two packed messages with the status in the low byte, then the key, then the
    // velocity: note-on 0x90 with key 64 and velocity 100, and note-off 0x80 with velocity 0. The
    // first Add, without the flag, sends nothing.
    note.preview = true;
    ASSERT_EQ(Add(note), 1);
    // Without an application's timer the note ends at once.
    EXPECT_EQ(Played(), (std::vector<std::uint32_t>{0x90u | 64u << 8 | 100u << 16, 0x80u | 64u << 8}));
}

}  // namespace
}  // namespace lyr::test
