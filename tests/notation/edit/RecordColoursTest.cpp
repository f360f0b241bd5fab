// The colour precedence of records and stems on the editing fixture: voice
// and instrument colours, hidden colours in hide mode, the filter colour,
// grey staves, the selection, the controller mode, row 3 and the
// single-colour switch.

#include <gtest/gtest.h>

#include <functional>

#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "model/score/ViewSettings.h"
#include "model/vov/TagSets.h"
#include "notation/edit/records/RecordColours.h"
#include "notation/layout/DrawColours.h"
#include "notation/layout/StaffGeometry.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

using namespace vovviewblock;

// The values differ from one another and from the voice and instrument colours below, so a
// returned colour tells which setting it came from.
constexpr COLORREF kNormal = 0x000001, kController = 0x0000A0, kHidden = 0x0000E0, kNoVoice = 0x000016;
constexpr COLORREF kInstrumentColour = 0x123456;
// Voice colours occupy the second byte and hidden ones the third: voice 2 gives 0x000300 and
// 0x030000. The added 1 keeps voice 0 from yielding 0, which is also what an instrument without a
// colour answers.
constexpr COLORREF Voice(int v) { return 0x000100 * static_cast<COLORREF>(v + 1); }
constexpr COLORREF HiddenVoice(int v) { return 0x010000 * static_cast<COLORREF>(v + 1); }

class RecordColoursTest : public EditingFixture {
protected:
    void SetUp() override {
        EditingFixture::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so it has to be
        // tested here before the score data is used.
        if (HasFatalFailure()) return;
        // Both copies must be taken before ResetView overwrites the shared settings; TearDown
        // writes them back for the tests that follow.
        m_savedView = ViewSettings();
        m_savedDisplay = ScoreViewDisplayFlags();
        ResetView();
        // Instrument 5, coloured, plays every voice of system 0's first staff.
        CStaffTable(EmfCurrentStaffTable(data, 0)).SetInstruments(0, 5);
        SetField(CInstrumentTable(EmfInstrumentTable(data)).EntryBytes(5), rec::U32(layout::instruments::kColour),
                 static_cast<std::int32_t>(kInstrumentColour));
        geometry.m_bFirstRow = 1;
    }
    void TearDown() override {
        ViewSettings() = m_savedView;
        ScoreViewDisplayFlags() = m_savedDisplay;
        EditingFixture::TearDown();
    }
    // Runs in SetUp and again before each case of the table, because the setups write into shared
    // settings and do not undo their changes.
    void ResetView() {
        // Zeroing comes first: the colours share this block with the flags and the controller
        // byte, so a later fill would wipe them. It also leaves the colour mode at 0 and the
        // grey-staves flag off.
        ViewSettings().bytes.fill(0);
        ViewSettings().SetDWord(ColourAt(kInkColour), kNormal);
        ViewSettings().SetDWord(ColourAt(kAlternateColour), kController);
        ViewSettings().SetDWord(ColourAt(kHiddenColour), kHidden);
        ViewSettings().SetDWord(ColourAt(kNoVoiceColour), kNoVoice);
        for (int v = 0; v < 4; ++v) {
            ViewSettings().SetDWord(ColourAt(kVoiceColours + v), Voice(v));
            ViewSettings().SetDWord(ColourAt(kHiddenVoiceColours + v), HiddenVoice(v));
        }
        ScoreViewDisplayFlags() = 0;
        tools.state = 0;
        score->m_nSingleColour = 0;
        geometry.m_bFirstRow = 1;
    }
    // Replaces the low two bits of the flags word and keeps the others, so a mode can be changed
    // without dropping other flags. The argument must stay within 0..3, or it would set bits
    // beyond the mode; 1 picks voice colours and 2 instrument colours.
    static void Mode(int mode) {
        ViewSettings().SetWord(kFlags, static_cast<std::uint16_t>((ViewSettings().Word(kFlags) & ~3) | mode));
    }
    // Bit 1 marks a record selected and bit 2 hidden. Bits are only added here, so they pile up
    // until ClearBits removes both.
    void SetBits(int offset, std::uint8_t bits) { RecordAt(offset)[5] |= bits; }
    void ClearBits(int offset) { RecordAt(offset)[5] &= 0xFC; }
    void SetVoiceWord(int offset, int voice) { SetField(RecordSpanOf(RecordAt(offset)), rec::S16(20), voice); }
    // Both settings are needed: with the flag on but m_bFirstRow still 1, the staff counts as the
    // active one and keeps its normal colour. The whole flags word is overwritten, so a mode set
    // earlier is lost.
    void GreyOther() {
        ViewSettings().SetWord(kFlags, kGreyOtherStaves);
        geometry.m_bFirstRow = 0;
    }
    // Sets the top bit of the system's own level byte and leaves the records' bits alone; the case
    // loop clears it again with the 0x3F mask.
    void SelectSystem() const { *CursorRow(data, 0).LevelBytes(layout::kLevelSystem).data() |= 0x80; }

    FakeToolState tools;
    // Declared after the tools object it points to, so it is destroyed first and the slot is not
    // left pointing at a dead object.
    ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};
    CStaffGeometry geometry;

private:
    ViewSettingsBlock m_savedView;
    std::uint32_t m_savedDisplay = 0;
};

// Later cases switch on what earlier ones tested and add one thing more, so the expected colour
// shows which setting wins. The setups change bytes in place and insert nothing, which keeps the
// two offsets valid throughout.
TEST_F(RecordColoursTest, EachStepOverridesTheOnesBefore) {
    const int tie = At(0, 0, tag::kTieb);  // voice word 0
    const int barline = At(0, 0, tag::kBarl);  // no voice
    struct Case {
        const char* name;
        int offset;
        std::function<void()> setup;
        COLORREF colour;
        int row = 0;
    } const cases[] = {
        {"the normal colour", tie, [] {}, kNormal},
        {"voice colours", tie, [] { Mode(1); }, Voice(0)},
        {"voice colours, a record without voice", barline, [] { Mode(1); }, kNormal},
        {"voice colours, voice -1", tie, [&] { Mode(1); SetVoiceWord(tie, -1); }, kNoVoice},
        {"instrument colours", tie, [] { Mode(2); }, kInstrumentColour},
        {"hidden without hide mode", tie, [&] { Mode(1); SetBits(tie, 2); }, Voice(0)},
        {"hidden in hide mode", tie, [&] { SetBits(tie, 2); tools.state = editmode::kHiddenSymbols; }, kHidden},
        {"hidden in hide mode, voice colours", tie, [&] { Mode(1); SetBits(tie, 2); tools.state = editmode::kHiddenSymbols; },
         HiddenVoice(0)},
        {"hidden in hide mode, no voice", barline, [&] { Mode(1); SetBits(barline, 2); tools.state = editmode::kHiddenSymbols; },
         kHidden},
        {"filtered", tie,
         [&] {
             // Voice colours, the hidden bit and hide mode would together give HiddenVoice(0); the
             // display flag added last has to beat them.
             Mode(1);
             SetBits(tie, 2);
             tools.state = editmode::kHiddenSymbols;
             ScoreViewDisplayFlags() = kDisplayFilterRecords;
         },
         kFilteredColour},
        {"grey staves: the active one", tie, [] { ViewSettings().SetWord(kFlags, kGreyOtherStaves); }, kNormal},
        {"grey staves: another", tie, [&] { GreyOther(); }, kGreyedColour},
        {"selected", tie,
         [&] {
             GreyOther();
             SetBits(tie, 1);
         },
         kSelectedColour},
        {"in a system selected whole", barline, [&] { SelectSystem(); }, kSelectedColour},
        {"controller mode", tie, [&] { SetBits(tie, 1); ViewSettings().SetByte(kControllers, 0x12); }, kController},
        {"controller lanes of another kind", tie, [&] { SetBits(tie, 1); ViewSettings().SetByte(kControllers, 0x11); },
         kSelectedColour},
        {"row 3", tie, [&] { SetBits(tie, 1); ViewSettings().SetByte(kControllers, 3); OnStaff(0, 0, 3); }, kNormal, 3},
        {"the single-colour switch", tie, [&] { SetBits(tie, 1); score->m_nSingleColour = 1; }, kController},
    };
    for (const Case& c : cases) {
        ResetView();
        ClearBits(tie);
        ClearBits(barline);
        // Undoes the case that stored voice -1, which would otherwise turn later voice colours
        // into kNoVoice.
        SetVoiceWord(tie, 0);
        *CursorRow(data, 0).LevelBytes(layout::kLevelSystem).data() &= 0x3F;
        c.setup();
        EXPECT_EQ(GetRecordColor(*score, c.row, c.offset, &geometry), c.colour) << c.name;
    }
}

// Here the state builds up from one expectation to the next instead of being reset, so the order
// of the lines matters.
TEST_F(RecordColoursTest, AStemTakesTheColourOfItsVoice) {
    OnStaff(0, 1);
    const int upperF = At(0, 1, tag::kStem, 0);  // voice 1
    EXPECT_EQ(GetStemColor(*score, 0, upperF, &geometry), kNormal);
    Mode(1);
    EXPECT_EQ(GetStemColor(*score, 0, upperF, &geometry), Voice(1));
    SetBits(upperF, 2);
    EXPECT_EQ(GetStemColor(*score, 0, upperF, &geometry), Voice(1)) << "hidden, hide mode off";
    tools.state = editmode::kHiddenSymbols;
    EXPECT_EQ(GetStemColor(*score, 0, upperF, &geometry), HiddenVoice(1));
    // Takes away voice colours while the hidden bit and hide mode stay on, so the answer falls
    // from the voice's hidden colour to the general one.
    Mode(0);
    EXPECT_EQ(GetStemColor(*score, 0, upperF, &geometry), kHidden);
    ScoreViewDisplayFlags() = kDisplayFilterRecords;
    EXPECT_EQ(GetStemColor(*score, 0, upperF, &geometry), kFilteredColour) << "stems can be filtered";
    // The filter flag is still set, so this shows that selection outranks the filter for stems
    // too.
    SetBits(upperF, 1);
    EXPECT_EQ(GetStemColor(*score, 0, upperF, &geometry), kSelectedColour);
}

// The fourth argument is the colour returned when no mode is on. The last one names an instrument,
// and -1 leaves the choice to the staff.
TEST_F(RecordColoursTest, VoiceColoursByMode) {
    EXPECT_EQ(GetVoiceColor(*score, 0, 2, 0x777, -1), 0x777u) << "no colour mode: the fallback";
    Mode(1);
    EXPECT_EQ(GetVoiceColor(*score, 0, 6, 0x777, -1), Voice(2)) << "voice 6 & 3";
    EXPECT_EQ(GetVoiceColor(*score, 0, -1, 0x777, -1), kNoVoice);
    Mode(2);
    EXPECT_EQ(GetVoiceColor(*score, 0, 1, 0x777, -1), kInstrumentColour) << "the staff's instrument of the voice";
    // In instrument mode a missing colour comes back as 0 and does not fall back to 0x777.
    EXPECT_EQ(GetVoiceColor(*score, 0, 1, 0x777, 4), 0u) << "instrument 4 has no colour";
    EXPECT_EQ(GetVoiceColor(*score, 0, -1, 0x777, 5), kNoVoice);
}

}  // namespace
}  // namespace lyr::test
