// A recognised score part laid onto the paper of the job and its staves
// assigned to parts, which are then named.

#include "recognition/analysis/RecognizedPartLayout.h"

#include <gtest/gtest.h>

#include <array>

#include "model/score/DocumentSettings.h"
#include "model/score/InstrumentTable.h"
#include "model/setup/InstrumentTemplates.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/analysis/RecognitionOptions.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/parts/VoiceLayout.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

// Builds small scores with AddPart, runs AssignStavesToParts or FitPageToPaper on them and checks
// the outcome in the raw level bytes of the store rather than through a result object. The code
// under test works at cursor 0, so a test seeks that cursor to the part or page first, and the
// helpers that read names and instruments depend on the same position. Staves are read back with
// cursors 1 and 3, which leaves cursor 0 where it was. The document settings are shared between
// tests, so the fixture keeps a copy and puts it back afterwards.
class RecognizedPartLayoutTest : public ScoreFixture {
protected:
    // The base set-up has to come first, as the instrument table is read out of the score it
    // prepares.
    void SetUp() override {
        ScoreFixture::SetUp();
        LoadInstrumentTable(CInstrumentTable(EmfInstrumentTable(data)));
    }
    void TearDown() override {
        DocumentSettings() = m_saved;
        ScoreFixture::TearDown();
    }
    // Part numbers of the staves of every system of part 0.
    std::vector<std::vector<int>> PartsOfStaves() {
        std::vector<std::vector<int>> systems;
        // Only page 0 is walked, and the first system that can't be found ends the loop. The staff
        // table is fetched anew after each seek because it belongs to the system under cursor 3.
        for (int system = 0; SeekTo(3, 0, 0, system) != 0; ++system) {
            auto table = CursorRow(data, 3).LevelBytes(kLevelSystem).subspan(system::kStaffTable);
            std::vector<int> parts;
            for (int staff = 0; staff < EmfStaffCount(data, 3); ++staff)
                parts.push_back(fld::U8(table, stafftable::Entry(staff) + stafftable::kPartNumber));
            systems.push_back(parts);
        }
        return systems;
    }
    std::span<std::uint8_t> Part() { return CursorRow(data, 0).LevelBytes(kLevelPart); }
    int Instrument(int part) {
        // Name entries lie partentry::kSize bytes apart, and each starts with its instrument as a
        // signed 16-bit number.
        return fld::I16(Part(), part::kNameEntries + static_cast<std::size_t>(part) * partentry::kSize);
    }
    std::string Name(int part) {
        auto entry = Part().subspan(part::kNameEntries + static_cast<std::size_t>(part) * partentry::kSize);
        // The text is read up to its first zero byte, so the entry must hold a terminated string.
        return reinterpret_cast<const char*>(entry.data() + partentry::kName);
    }
    std::string Abbreviation(int part) {
        auto entry = Part().subspan(part::kNameEntries + static_cast<std::size_t>(part) * partentry::kSize);
        return reinterpret_cast<const char*>(entry.data() + partentry::kAbbreviation);
    }

    // Copied while the fixture is constructed, before a test body can change a setting.
    VovDocumentSettings m_saved = DocumentSettings();
};

TEST_F(RecognizedPartLayoutTest, ShorterSystemsGoToTheLowestOrTheFirstPartsByPartLinking) {
    AddPart("P", 1, {4, 3});
    const struct {
        int linking;
        // Against systems of four and three staves, the short one leaves out part 0 when new parts
        // go to the top and part 3 when they go to the bottom.
        std::vector<int> shortSystem;
    } cases[] = {{kNewPartsToTop, {1, 2, 3}}, {kNewPartsToBottom, {0, 1, 2}}};
    // Both rounds use the same score, so the second also shows that a new assignment replaces the
    // part numbers of the one before.
    for (const auto& c : cases) {
        DocumentSettings().SetByte(recognitionsettings::kPartLinking, static_cast<std::uint8_t>(c.linking));
        SeekTo(0, 0);
        AssignStavesToParts(data, 0, 8);
        EXPECT_EQ(PartsOfStaves(), (std::vector<std::vector<int>>{{0, 1, 2, 3}, c.shortSystem})) << c.linking;
    }
    SeekTo(0, 0);
    auto table = Part().subspan(part::kStaffTable);
    // The count follows the larger system, 4, and not the sum of both, 7.
    EXPECT_EQ(fld::U16(table, stafftable::kCount), 4);
    EXPECT_EQ(fld::U16(table, stafftable::kInForce), 1);
    EXPECT_EQ(fld::U8(table, stafftable::Entry(3) + stafftable::kEntryNumber), 3);
    EXPECT_EQ(fld::U16(table, stafftable::Entry(3) + stafftable::kGroupFlags), 7);
    EXPECT_EQ(fld::U8(Part(), part::kFlags) & 0x0F, 8);
    EXPECT_EQ(fld::I16(CursorRow(data, 0).DataBytes(), data::kTempo), kRecognizedTempoMark);
    // Four parts are named by number.
    EXPECT_EQ(Name(0), "Part 1");
    EXPECT_EQ(Abbreviation(3), "Prt4");
}

TEST_F(RecognizedPartLayoutTest, PartsAreNamedByTheirNumber) {
    const struct {
        int staves;
        std::vector<int> instruments;
    } cases[] = {{1, {9}}, {2, {0, 1}}, {3, {21, 0, 1}}};
    for (const auto& c : cases) {
        // Clears the previous round's score so that part 0 is the one just added.
        FreeVersion(header, data);
        AddPart("P", 1, {c.staves});
        SeekTo(0, 0);
        AssignStavesToParts(data, 0, 8);
        std::vector<int> instruments;
        for (int part = 0; part < c.staves; ++part) instruments.push_back(Instrument(part));
        EXPECT_EQ(instruments, c.instruments) << c.staves;
        // Each voice of a part's staff plays the part's instrument.
        auto table = Part().subspan(part::kStaffTable);
        // Samples the fourth instrument byte of the last staff: with three staves, entry 2 must
        // hold 1.
        EXPECT_EQ(fld::U8(table, stafftable::Entry(c.staves - 1) + stafftable::kInstruments + 3),
                  c.instruments.back());
    }
    FreeVersion(header, data);
    AddPart("P", 1, {5});
    SeekTo(0, 0);
    AssignStavesToParts(data, 0, 8);
    for (int part = 0; part < 5; ++part) {
        EXPECT_EQ(Name(part), "Part " + std::to_string(part + 1));
        EXPECT_EQ(Abbreviation(part), "Prt" + std::to_string(part + 1));
    }
}

TEST_F(RecognizedPartLayoutTest, APageIsFittedToThePaperAndItsContentCentred) {
    AddPart("P", 1, {2});
    RecognitionJob job;
    job.paperClass = 1;
    job.orientation = 1;
    // Run before each fit, since fitting rewrites the frame and the second case must start from
    // 3300 rows again.
    auto setFrame = [&] {
        SeekTo(0, 0, 0);
        std::array<std::uint8_t, frame::kSize> f{};
        fld::SetU16(f, frame::kSet, 1);
        fld::SetU16(f, 6, 3);
        fld::SetU16(f, frame::kResolution, 300);
        fld::SetU16(f, frame::kWidth, 2550);
        fld::SetU16(f, frame::kHeight, 3300);
        // The margins are adjacent 16-bit fields, hence the step of 2 from the top one to the
        // right one.
        for (std::size_t margin = frame::kMarginTop; margin <= frame::kMarginRight; margin += 2) fld::SetU16(f, margin, 100);
        EmfSetFrameInfo(data, 0, f);
    };
    auto pageFrame = [&] { return CursorRow(data, 0).LevelBytes(kLevelPage).subspan(page::kFrame, frame::kSize); };

    // Letter at 300 dpi on Letter paper: nothing moves.
    setFrame();
    // 8.5 × 300 = 2550 and 11 × 300 = 3300, exactly the frame's size.
    job.paperWidth = 8.5;
    job.paperHeight = 11.0;
    EXPECT_EQ(FitPageToPaper(data, job), 1);
    EXPECT_EQ(fld::U16(pageFrame(), frame::kWidth), 2550);
    EXPECT_EQ(fld::U16(pageFrame(), frame::kHeight), 3300);
    EXPECT_EQ(fld::U16(pageFrame(), frame::kMarginTop), 100);
    EXPECT_EQ(fld::U16(pageFrame(), frame::kMarginLeft), 100);
    auto partFrame = CursorRow(data, 0).LevelBytes(kLevelPart).subspan(part::kFrame, frame::kSize);
    EXPECT_EQ(fld::U16(partFrame, frame::kWidth), 2550);
    EXPECT_EQ(fld::U16(partFrame, frame::kResolution), 300);
    EXPECT_EQ(fld::U16(partFrame, frame::kKind), 1);

    // On Legal paper the page grows by 900 rows and its content moves down by half.
    setFrame();
    SeekTo(1, 0, 0, 0, 1);
    const CShortRect staffBefore = ReadRect16(EmfStaffRect(data, 1), 0);
    // 14 × 300 = 4200 rows, 900 more than 3300; half of that, 450, is added to the top and bottom
    // margins: 100 + 450 = 550.
    job.paperHeight = 14.0;
    FitPageToPaper(data, job);
    EXPECT_EQ(fld::U16(pageFrame(), frame::kHeight), 4200);
    EXPECT_EQ(fld::U16(pageFrame(), frame::kMarginTop), 550);
    EXPECT_EQ(fld::U16(pageFrame(), frame::kMarginBottom), 550);
    EXPECT_EQ(fld::U16(pageFrame(), frame::kMarginLeft), 100);
    SeekTo(1, 0, 0, 0, 1);
    const CShortRect staffAfter = ReadRect16(EmfStaffRect(data, 1), 0);
    // The staves must move by the same 450 rows as the top margin, or they would no longer match
    // the page's frame.
    EXPECT_EQ(staffAfter.top - staffBefore.top, 450);
    EXPECT_EQ(staffAfter.left, staffBefore.left);
}

}  // namespace
}  // namespace lyr::test
