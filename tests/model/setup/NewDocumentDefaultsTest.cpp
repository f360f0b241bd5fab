// What the New Document dialog opens with: the system type's templates and
// margins, the default paper, and a custom type's own layout.

#include "model/setup/NewDocumentDefaults.h"

#include <gtest/gtest.h>

#include "model/score/BuiltinTables.h"
#include "model/score/DocumentSettings.h"
#include "model/score/StaffTable.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"

namespace lyr {
namespace {

using namespace layout;

// The frame is a plain byte block, so its fields are read as signed 16-bit words at their layout
// offsets.
int FrameWordOf(NewScoreSettings s, std::size_t at) { return fld::I16(s.frame, at); }

TEST(NewDocumentDefaultsTest, TheBuiltInBlockGivesAPianoScoreOnLetterPaper) {
    // The settings are not const because the staff table below is a view over their bytes, and
    // such a view can also write.
    NewScoreSettings s = NewDocumentDefaults(VovDocumentSettings::BuiltIn());
    EXPECT_EQ(s.title, "Untitled");
    EXPECT_EQ(s.composer, "");
    EXPECT_EQ(s.partName, "");
    EXPECT_TRUE(s.showTitle && s.showComposer && s.showThird);
    EXPECT_EQ(s.tempo, 120);
    EXPECT_EQ(s.firstSystemIndent, 0);
    EXPECT_EQ(s.staffTemplate, 1);
    EXPECT_EQ(s.templateSet, 1);
    EXPECT_EQ(s.stavesPerSystem, 2);
    EXPECT_EQ(s.systems, 5) << "the piano template's systems per page";
    const CStaffTable parts(s.parts);
    EXPECT_EQ(parts.Count(), 2);
    EXPECT_EQ(parts.InForce(), 0) << "the template's page count is not carried into the part's table";

    EXPECT_EQ(FrameWordOf(s, frame::kSet), 1);
    EXPECT_EQ(FrameWordOf(s, frame::kKind), 1);
    EXPECT_EQ(FrameWordOf(s, frame::kOrientation), 1);
    EXPECT_EQ(FrameWordOf(s, frame::kResolution), 300);
    // Letter is 8.5 by 11 inches: 8.5 x 300 = 2550 and 11 x 300 = 3300.
    EXPECT_EQ(FrameWordOf(s, frame::kWidth), 2550);
    EXPECT_EQ(FrameWordOf(s, frame::kHeight), 3300);
    EXPECT_EQ(FrameWordOf(s, frame::kMarginLeft), 150);
    EXPECT_EQ(FrameWordOf(s, frame::kMarginTop), 400);
    EXPECT_EQ(FrameWordOf(s, frame::kMarginRight), 150);
    EXPECT_EQ(FrameWordOf(s, frame::kMarginBottom), 0);
}

// Paper type and resolution in the block, and the frame they give.
struct PaperCase {
    int paper, resolution;
    int kind, width, height, set;
};

class NewDocumentPaperTest : public ::testing::TestWithParam<PaperCase> {};

TEST_P(NewDocumentPaperTest, ThePageTakesThePapersSizeAtTheResolution) {
    const PaperCase c = GetParam();
    VovDocumentSettings block = VovDocumentSettings::BuiltIn();
    block.SetByte(newdocument::kPaperType, static_cast<std::uint8_t>(c.paper));
    block.SetWord(newdocument::kResolution, static_cast<std::uint16_t>(c.resolution));
    // The value 7 is only a marker: this byte must reach the frame unchanged whatever the paper.
    block.SetByte(newdocument::kFrameByte6, 7);
    const NewScoreSettings s = NewDocumentDefaults(block);
    EXPECT_EQ(FrameWordOf(s, frame::kKind), c.kind);
    EXPECT_EQ(FrameWordOf(s, frame::kWidth), c.width);
    EXPECT_EQ(FrameWordOf(s, frame::kHeight), c.height);
    EXPECT_EQ(s.templateSet, c.set) << "A4 paper takes the second set of templates";
    EXPECT_EQ(s.frame[6], 7) << "the kept byte";
}

// Sizes are inches times resolution with the fraction dropped: A4 gives 8.284 x 300 = 2485.2, so
// 2485, and 11.716 x 300 = 3514.8, so 3514. Legal at 200 gives 8.5 x 200 = 1700 and 14 x 200 =
// 2800. In the last case paper 0 is taken as Letter and resolution 0 as 300.
INSTANTIATE_TEST_SUITE_P(Papers, NewDocumentPaperTest,
                         ::testing::Values(PaperCase{1, 300, 1, 2550, 3300, 1},   // Letter
                                           PaperCase{2, 300, 2, 2485, 3514, 2},   // A4, truncated
                                           PaperCase{3, 200, 3, 1700, 2800, 1},   // Legal
                                           PaperCase{4, 300, 1, 2550, 3300, 1},   // custom opens as Letter
                                           PaperCase{0, 0, 1, 2550, 3300, 1}));   // nothing stored

TEST(NewDocumentDefaultsTest, AnUnknownSystemTypeIsTakenAsPiano) {
    VovDocumentSettings block = VovDocumentSettings::BuiltIn();
    // 16 falls back to type 1, while 15, just below it, is kept.
    block.SetByte(newdocument::kSystemType, 16);
    EXPECT_EQ(NewDocumentDefaults(block).staffTemplate, 1);
    block.SetByte(newdocument::kSystemType, 15);  // "Piano (Voices)"
    EXPECT_EQ(NewDocumentDefaults(block).staffTemplate, 15);
    EXPECT_EQ(NewDocumentDefaults(block).stavesPerSystem, 2);
    // The same block is reused with only its type changed, so the new staff count and margins come
    // from the type: the top margin is 280 where the piano type has 400, and the bottom one 150
    // where it has 0.
    block.SetByte(newdocument::kSystemType, 12);  // small orchestra
    const NewScoreSettings s = NewDocumentDefaults(block);
    EXPECT_EQ(s.staffTemplate, 12);
    EXPECT_EQ(s.stavesPerSystem, 11);
    EXPECT_EQ(FrameWordOf(s, frame::kMarginTop), 280);
    EXPECT_EQ(FrameWordOf(s, frame::kMarginBottom), 150);
}

TEST(NewDocumentDefaultsTest, TheCustomTypeLaysOutTheRememberedStavesAndSpacings) {
    VovDocumentSettings block = VovDocumentSettings::BuiltIn();
    // With this type the staves, systems and spacings come from the block's own fields instead of
    // a template.
    block.SetByte(newdocument::kSystemType, kCustomSystemType);
    block.SetByte(newdocument::kStaves, 3);
    block.SetByte(newdocument::kSystems, 4);
    block.SetWord(newdocument::kStaffSpacing, 140);
    block.SetWord(newdocument::kSystemSpacing, 9999);  // beyond the dialog's range
    block.SetWord(newdocument::kLineSpacing, 90);
    NewScoreSettings s = NewDocumentDefaults(block);
    EXPECT_EQ(s.staffTemplate, kCustomSystemType);
    EXPECT_EQ(s.stavesPerSystem, 3);
    EXPECT_EQ(s.systems, 4);
    // The block's line spacing is handed on unchanged as the custom staff size.
    EXPECT_EQ(s.customSize, 90);
    const CStaffTable parts(s.parts);
    ASSERT_EQ(parts.Count(), 3);
    // Each staff is numbered in order and gets a part of its own.
    for (int j = 0; j < 3; ++j) {
        EXPECT_EQ(parts.EntryNumber(j), j);
        EXPECT_EQ(parts.PartNumber(j), j);
    }
    // A staff's distance leads to the staff below it. Staves 0 and 1 therefore take the staff
    // spacing of 140, while the last one leads to the next system and takes the system spacing,
    // where 9999 is cut to 500.
    EXPECT_EQ(parts.Distance(0), 140);
    EXPECT_EQ(parts.Distance(1), 140);
    EXPECT_EQ(parts.Distance(2), 500) << "the system spacing, held in its range";

    // Counts outside their range are moved to its nearest end: 0 staves become 1, and 200 systems
    // become 32.
    block.SetByte(newdocument::kStaves, 0);
    block.SetByte(newdocument::kSystems, 200);
    const NewScoreSettings held = NewDocumentDefaults(block);
    EXPECT_EQ(held.stavesPerSystem, 1);
    EXPECT_EQ(held.systems, 32);
}

}  // namespace
}  // namespace lyr
