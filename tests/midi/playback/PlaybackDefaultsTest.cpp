// New marks put in through the store with the program's score-playback
// calls installed take their playback values from the document settings:
// dynamics their velocity, tempo words their tempo, slurs and hairpins
// their legato, a stem's articulations their lengths and strengths.

#include <gtest/gtest.h>

#include <optional>

#include "midi/playback/PlaybackScoreMidi.h"
#include "model/score/DocumentSettings.h"
#include "store/edits/ChordMarks.h"
#include "store/edits/MarksAtPoint.h"
#include "store/edits/RecordsAtPoint.h"
#include "tests/store/edits/NoteInputFixture.h"

namespace lyr::test {
namespace {

// Each test inserts marks through the store and reads back the playback value written into their
// records. SetUp starts from the built-in settings and installs the program's calls in the
// score-playback slot; a test then changes a setting and inserts again, which shows that the value
// is copied at insertion. The settings are shared by the whole process, so TearDown puts back the
// copy taken when the fixture was constructed.
constexpr int kAbove = 10;  // a point above the middle of the stem's box (0..40)

class PlaybackDefaultsTest : public NoteInputFixture {
protected:
    void SetUp() override {
        NoteInputFixture::SetUp();
        // After a fatal failure the base has no usable score, so nothing is installed; TearDown
        // still works, since resetting an empty optional does nothing.
        if (HasFatalFailure()) return;
        DocumentSettings() = VovDocumentSettings::BuiltIn();
        install.emplace(ScoreMidiSlot(), &ProgramScoreMidi());
    }
    void TearDown() override {
        install.reset();
        DocumentSettings() = saved;
        NoteInputFixture::TearDown();
    }
    // A chord of one quarter-note stem over `left`..`left + 24`; its stem.
    int Chord(int left) {
        // The box starts 4 before `left`, so a point at `left` falls inside it: Chord(300) spans
        // 296 to 320.
        PutChordRecord(left - 4, left + 20);
        return PutStem(left - 4, 0, left + 20, 40, kUp, {132});
    }
    CShortRect Drag(int from, int to) const {
        const int y = StaffRect().top + 10;
        return {static_cast<std::int16_t>(kLeft + from), static_cast<std::int16_t>(y),
                static_cast<std::int16_t>(kLeft + to), static_cast<std::int16_t>(y)};
    }

    // Copied during construction, before SetUp overwrites the settings; a copy taken any later
    // would hold the built-in values instead.
    VovDocumentSettings saved = DocumentSettings();
    std::optional<ScopedHook<ScoreMidiHooks>> install;
};

TEST_F(PlaybackDefaultsTest, DynamicsAndTempoWordsTakeTheTablesValues) {
    int dynamic = EmfInsertDynamic(data, At(300), 7);
    ASSERT_GE(dynamic, 0);
    EXPECT_EQ(Field(dynamic, rec::dyns::kVelocity), 85) << "mf of a fresh block";
    int tempo = EmfInsertTempo(data, At(500), 4);
    ASSERT_GE(tempo, 0);
    EXPECT_EQ(Field(tempo, rec::temp::kValue), 120);

    DocumentSettings().SetDynamicVelocity(7, 90);
    DocumentSettings().SetTempoValue(4, 100);
    EXPECT_EQ(Field(dynamic, rec::dyns::kVelocity), 85) << "an existing mark keeps its value";
    dynamic = EmfInsertDynamic(data, At(700), 7);
    ASSERT_GE(dynamic, 0);
    EXPECT_EQ(Field(dynamic, rec::dyns::kVelocity), 90);
    tempo = EmfInsertTempo(data, At(900), 4);
    ASSERT_GE(tempo, 0);
    EXPECT_EQ(Field(tempo, rec::temp::kValue), 100);
    const int sforzando = EmfInsertDynamic(data, At(1100), 12);
    ASSERT_GE(sforzando, 0);
    EXPECT_EQ(Field(sforzando, rec::dyns::kVelocity), 110);
}

TEST_F(PlaybackDefaultsTest, ANewStemMarkCarriesItsDefault) {
    const int stem = Chord(300);
    const struct {
        int kind;
        RecordField field;
        int value;
    } cases[] = {
        {kMarkStaccato, rec::stem::kStaccatoPlayback, 72},
        {kMarkTenuto, rec::stem::kTenutoPlayback, 25},
        {kMarkFermata, rec::stem::kFermataPlayback, 50},
        {kMarkAccent, rec::stem::kAccentPlayback, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ASSERT_EQ(EmfAddChordMarkAtPoint(data, Pt(300, kAbove), c.kind, 0), 1);
        EXPECT_EQ(Field(stem, c.field), c.value);
    }
    DocumentSettings().SetByte(markdefaults::kStaccato, 40);
    // The stem already has a staccato with 72 from the loop. Adding the mark again succeeds and
    // rewrites the value from the current setting.
    ASSERT_EQ(EmfAddChordMarkAtPoint(data, Pt(300, kAbove), kMarkStaccato, 0), 1);
    EXPECT_EQ(Field(stem, rec::stem::kStaccatoPlayback), 40) << "a changed default";
}

TEST_F(PlaybackDefaultsTest, ANewSlurAndHairpinCarryTheLegatoDefault) {
    Chord(100);
    Chord(300);
    // Slurs and hairpins bind to the selected chords.
    for (int chord : OffsetsOf(kTypeVrte)) Set(chord, rec::hdr::kFlags, rec::hdr::kRecordSelected);
    // The result packs two record offsets, the slur's start in the low 16 bits and its end in the
    // high 16, and -1 means failure. The cast to unsigned before the shift below keeps the sign
    // bit from spreading into the offset.
    const std::int32_t slur = EmfInsertMark(data, Drag(90, 330), kTypeSlur, 0, false, false, 0);
    ASSERT_NE(slur, -1);
    EXPECT_EQ(Field(slur & 0xFFFF, rec::curve::kLegato), 25);
    EXPECT_EQ(Field(static_cast<std::uint32_t>(slur) >> 16, rec::curve::kLegato), 25);

    // The high bit says that no value applies while the low bits keep the 30. The byte is copied
    // whole, so the hairpin holds 158.
    DocumentSettings().SetByte(markdefaults::kSlur, 0x80 | 30);  // no value
    const std::int32_t hairpin = EmfInsertMark(data, Drag(90, 330), kTypeDyna, 0, false, false, 0);
    ASSERT_NE(hairpin, -1);
    EXPECT_EQ(Field(hairpin & 0xFFFF, rec::curve::kLegato), 0x80 | 30);
}

}  // namespace
}  // namespace lyr::test
