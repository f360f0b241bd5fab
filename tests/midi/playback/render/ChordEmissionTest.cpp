// The marks of a stem as they sound: staccato and tenuto lengths, the
// accent, the fermata's tempo marks, an arpeggio's delays, and what plain
// rendering leaves out.

#include <gtest/gtest.h>

#include <map>

#include "midi/playback/render/ChordEmission.h"
#include "store/edits/MarksAtPoint.h"
#include "tests/midi/playback/render/EmissionFixture.h"

namespace lyr::test {
namespace {

class ChordEmissionTest : public EmissionFixture {
protected:
    struct Mark {
        RecordField bits;  // the stem byte holding the mark
        int bit;
        RecordField value;  // its playback byte
    };
    static constexpr Mark kStaccato{rec::stem::kArticulations, rec::stem::kStaccato, rec::stem::kStaccatoPlayback};
    static constexpr Mark kTenuto{rec::stem::kArticulations, rec::stem::kTenutoBelow, rec::stem::kTenutoPlayback};
    static constexpr Mark kAccent{rec::stem::kArticulations, rec::stem::kAccent, rec::stem::kAccentPlayback};
    static constexpr Mark kFermata{rec::stem::kFermataBow, rec::stem::kFermata, rec::stem::kFermataPlayback};

    // Quarter notes at x 100, 200, ... on their own steps (so that no two
    // share a key), each with the mark and that playback byte (-1: none).
    // The marks are put into the stems as the chord-mark tool does, which
    // finds its chord by the boxes layout gives.
    void MarkedQuarters(const Mark& mark, std::initializer_list<int> values) {
        int x = 100;
        for (int v : values) {
            Note(x, 126 + x / 50);
            if (v >= 0) {
                const std::span<std::uint8_t> stem = Record(StemRecord(x / 100 - 1));
                SetField(stem, mark.bits, GetField(stem, mark.bits) | mark.bit);
                SetField(stem, mark.value, v);
            }
            x += 100;
        }
    }
    std::vector<std::int32_t> Lengths() const {
        std::vector<std::int32_t> lengths;
        for (const Sounding& note : Notes()) lengths.push_back(note.end - note.start);
        return lengths;
    }
    // The notes so far in one measure, collected and timed.
    std::unique_ptr<ScoreMidiWork> Measure() {
        Barline(100 * static_cast<int>(All(tag::kVrte).size()) + 150);
        return Timed(Find(tag::kSbeg));
    }
    static ScoreMidiContext Plain(ScoreMidiContext ctx) {
        ctx.plain = true;
        return ctx;
    }
};

TEST_F(ChordEmissionTest, StaccatoShortensByItsValueUnlessTiedOrWithout) {
    // Half, no value, no value at all, tied onward, and an unmarked note.
    MarkedQuarters(kStaccato, {50, 0x80 | 50, 0x80, 50, -1});
    SetField(Record(NoteRecord(3)), rec::note::kTies, 0x80);
    auto work = Measure();
    ASSERT_EQ(Emit(*work), 1);
    EXPECT_EQ(Lengths(), (std::vector<std::int32_t>{48, 96, 96, 96, 96}));

    ASSERT_EQ(Emit(*work, Plain(Context())), 1);
    EXPECT_EQ(Lengths(), (std::vector<std::int32_t>{96, 96, 96, 96, 96})) << "plain rendering";
}

TEST_F(ChordEmissionTest, TenutoReplacesTheSlursLegatoForItsPosition) {
    MarkedQuarters(kTenuto, {-1, 40, -1, 0x80 | 40, -1});
    // A slur over the chords, bound to them as the slur tool does, that
    // lengthens its notes by 25 %.
    for (int chord : All(tag::kVrte)) Record(chord)[5] |= rec::hdr::kRecordSelected;
    const CShortRect over{kLeft + 90, static_cast<std::int16_t>(StaffRect().top - 30), kLeft + 510,
                          static_cast<std::int16_t>(StaffRect().top - 30)};
    ASSERT_NE(EmfInsertMark(data, over, kTypeSlur, 0, false, false, 0), -1);
    for (int chord : All(tag::kVrte)) Record(chord)[5] &= static_cast<std::uint8_t>(~rec::hdr::kRecordSelected);
    SetField(Record(Find(tag::kSlur)), rec::curve::kLegato, 25);
    auto work = Measure();
    ASSERT_EQ(Emit(*work), 1);
    // 96 lengthened by 25 % and by 40 %; the last chord lies past the slur's end.
    EXPECT_EQ(Lengths(), (std::vector<std::int32_t>{120, 134, 120, 120, 96}));

    ASSERT_EQ(Emit(*work, Plain(Context())), 1);
    EXPECT_EQ(Lengths(), (std::vector<std::int32_t>{120, 120, 120, 120, 96})) << "plain rendering keeps the slur's";
}

TEST_F(ChordEmissionTest, AccentsStayInPlainRendering) {
    MarkedQuarters(kAccent, {30, 0x80 | 30, -1});
    auto work = Measure();
    for (const bool plain : {false, true}) {
        ASSERT_EQ(Emit(*work, plain ? Plain(Context()) : Context()), 1);
        EXPECT_TRUE(NoteOn(0)->HasAccent()) << "plain " << plain;
        EXPECT_EQ(NoteOn(0)->m_byAccent, 30);
        EXPECT_FALSE(NoteOn(1)->HasAccent()) << "an accent without value";
        EXPECT_FALSE(NoteOn(2)->HasAccent());
    }
}

TEST_F(ChordEmissionTest, AFermataSlowsItsChordByTempoMarks) {
    // A value with its top bit set is none.
    MarkedQuarters(kFermata, {-1, 75, 0x80 | 75});
    auto work = Measure();
    for (const bool plain : {false, true}) {
        ASSERT_EQ(Emit(*work, plain ? Plain(Context()) : Context()), 1);
        // The fermata's start plays the tempo scaled by 100 / 75, its end the tempo again.
        const std::vector<Tempo> expected = {{96, 2, 75}, {192, 1, 0}};
        std::vector<Tempo> marks;
        for (const Tempo& tempo : Tempi())
            if (tempo.value < 256) marks.push_back(tempo);
        EXPECT_EQ(marks, expected) << "plain " << plain;
    }
}

TEST_F(ChordEmissionTest, AnArpeggioSpreadsItsNotesOverTheChord) {
    Note(100, 128);
    EmfAddNoteAtPoint(data, Pt(100, 130), 0);
    EmfAddNoteAtPoint(data, Pt(100, 132), 0);
    EmfAddNoteAtPoint(data, Pt(100, 134), 0);
    auto work = Measure();
    // The arpeggio's order, as the collection takes it from an arpeggio record.
    WorkSlot& slot = work->positions[0].slots[0];
    slot.arpeggioCount = 3;
    slot.arpeggioSpread = 64;
    slot.arpeggioOrder = {128, 130, 132};
    ASSERT_EQ(Emit(*work), 1);

    // Three notes over half the length in quarters of it (the count's next
    // power of two); a note the order does not hold starts with the chord.
    std::map<int, Sounding> byKey;
    for (const Sounding& note : Notes()) byKey[note.key] = note;
    EXPECT_EQ(byKey[64], (Sounding{64, 0, 96}));
    EXPECT_EQ(byKey[67], (Sounding{67, 12, 96}));
    EXPECT_EQ(byKey[71], (Sounding{71, 24, 96}));
    EXPECT_EQ(byKey[74], (Sounding{74, 0, 96}));
}

}  // namespace
}  // namespace lyr::test
