// The New Score form without its dialog: presets, the types a new score
// part may have, the page fit check, the settings built and the defaults
// stored.

#include "tools/setup/NewScoreForm.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "model/score/DocumentSettings.h"
#include "model/score/StaffTable.h"
#include "model/setup/NewDocumentDefaults.h"

namespace lyr {
namespace {

using namespace newdocument;

TEST(NewScoreFormTest, ANewScorePartOffersOnlyTheOnePartTypes) {
    std::vector<std::string> names;
    // The offered list holds type numbers, not list positions, so each one is turned into its name
    // before comparing. The order counts as well, because whole vectors are compared.
    for (int type : OfferedSystemTypes(NewScoreMode::kNewPart)) names.emplace_back(SystemTypeName(type));
    EXPECT_EQ(names, (std::vector<std::string>{"Solo / Part", "Piano", "Duet", "Organ"}));
    const std::vector<int> all = OfferedSystemTypes(NewScoreMode::kNewScore);
    // An ASSERT, since back() on an empty vector below would be undefined behaviour.
    ASSERT_EQ(all.size(), 16U);
    EXPECT_STREQ(SystemTypeName(all.back()), "Piano (Voices)") << "for a new score only";

    VovDocumentSettings block = VovDocumentSettings::BuiltIn();
    // Type 6 is a four-voice layout that a new part may not have, so the same block opens on type
    // 0 for a part and on 6 for a score.
    block.SetByte(kSystemType, 6);
    EXPECT_EQ(OpenNewScoreForm(block, NewScoreMode::kNewPart).type, 0) << "a new part opens on the first one";
    EXPECT_EQ(OpenNewScoreForm(block, NewScoreMode::kNewScore).type, 6);
    // Type 15 can be chosen and stored but is not reopened as such: the form starts on type 1
    // instead.
    block.SetByte(kSystemType, 15);
    EXPECT_EQ(OpenNewScoreForm(block, NewScoreMode::kNewScore).type, 1) << "a stored \"Piano (Voices)\" opens as the piano";
}

TEST(NewScoreFormTest, PianoVoicesIsAPianoWithItsOwnTypeStored) {
    VovDocumentSettings block = VovDocumentSettings::BuiltIn();
    NewScoreForm form = OpenNewScoreForm(block, NewScoreMode::kNewScore);
    ChooseSystemType(form, 15);
    EXPECT_EQ(form.type, 15);
    EXPECT_EQ(form.stavesPerSystem, 2);
    EXPECT_EQ(form.frame.top, 400);
    EXPECT_EQ(form.frame.bottom, 0);
    EXPECT_TRUE(FormFitsPage(form));
    NewScoreSettings settings = BuildNewScoreSettings(form, block);
    // The template number stays 15 even though the staves come from the piano, so the template
    // number alone does not tell which staves were used.
    EXPECT_EQ(settings.staffTemplate, 15);
    EXPECT_EQ(CStaffTable(settings.parts).Count(), 2) << "the piano's staves, not another template's";
    StoreNewDocumentDefaults(form, block);
    EXPECT_EQ(block.Byte(kSystemType), 15);
}

TEST(NewScoreFormTest, APresetFillsTheNumbersAndTheMarginsFromTheType) {
    VovDocumentSettings block = VovDocumentSettings::BuiltIn();
    NewScoreForm form = OpenNewScoreForm(block, NewScoreMode::kNewScore);
    // Set to a value other than the preset's, to show that choosing a type overwrites what was
    // typed before.
    form.tempo = 90;
    ChooseSystemType(form, 6);  // "S, A, T, B"
    EXPECT_EQ(form.stavesPerSystem, 4);
    EXPECT_EQ(form.systems, 3);
    EXPECT_EQ(form.staffSpacing, 107);
    EXPECT_EQ(form.systemSpacing, 200);
    EXPECT_EQ(form.tempo, 120) << "a preset starts at 120 again";
    ChooseSystemType(form, 2);  // "Vocal, Piano": other margins
    EXPECT_EQ(form.frame.top, 460);
    EXPECT_EQ(form.frame.bottom, 150);

    // Custom keeps what the numbers are.
    form.stavesPerSystem = 7;
    // Custom has no preset to load, so the 7 typed over the earlier type's staves has to survive
    // the choice.
    ChooseSystemType(form, kCustomSystemType);
    EXPECT_EQ(form.stavesPerSystem, 7);

    // A new part keeps its page's margins.
    NewScoreForm part = OpenNewScoreForm(block, NewScoreMode::kNewPart);
    // A margin unlike the presets' shows whether the choice touches it. For a new part only the
    // layout numbers follow the type: the top stays 999 while the staves become 3.
    part.frame.top = 999;
    ChooseSystemType(part, 9);
    EXPECT_EQ(part.frame.top, 999);
    EXPECT_EQ(part.stavesPerSystem, 3) << "the organ preset: two manuals and the pedals";
}

TEST(NewScoreFormTest, APresetOnA4ComesFromTheA4Templates) {
    NewScoreForm form = OpenNewScoreForm(VovDocumentSettings::BuiltIn(), NewScoreMode::kNewScore);
    ChooseSystemType(form, 6);  // "S, A, T, B": its A4 staves are sized apart
    EXPECT_EQ(form.lineSpacing, 85);
    // This changes the frame alone. The line spacing remains that of the Letter template until the
    // preset is applied again, which is why both calls are needed, in this order.
    ApplyPaperType(form.frame, 2);
    ApplySystemTypePreset(form);
    EXPECT_EQ(form.lineSpacing, 87);
    EXPECT_EQ(BuildNewScoreSettings(form, VovDocumentSettings::BuiltIn()).templateSet, 2);
}

TEST(NewScoreFormTest, APresetOnLandscapePaperKeepsTheSystemsThePageHolds) {
    NewScoreForm form = OpenNewScoreForm(VovDocumentSettings::BuiltIn(), NewScoreMode::kNewScore);
    ChooseSystemType(form, 6);  // "S, A, T, B": three systems on portrait paper
    // The orientation has to be set before the paper type, which reads it to decide which side of
    // the sheet becomes the width.
    form.frame.orientation = 2;
    ApplyPaperType(form.frame, 2);
    ApplySystemTypePreset(form);
    // Landscape A4 is 2485 units high instead of 3514, so the preset's three systems are cut to
    // the two that fit, and the settings built below carry the reduced count.
    EXPECT_EQ(form.systems, 2);
    EXPECT_TRUE(FormFitsPage(form));
    EXPECT_EQ(BuildNewScoreSettings(form, VovDocumentSettings::BuiltIn()).systems, 2);
}

TEST(NewScoreFormTest, ThePageMustHoldTheSystems) {
    NewScoreForm form = OpenNewScoreForm(VovDocumentSettings::BuiltIn(), NewScoreMode::kNewScore);
    // One form passes through all the types, so a margin or count left over from the type before
    // could show up here as a page that does not fit.
    for (int type : OfferedSystemTypes(NewScoreMode::kNewScore)) {
        ChooseSystemType(form, type);
        EXPECT_TRUE(FormFitsPage(form)) << SystemTypeName(type) << " fits its own page";
    }
    ChooseSystemType(form, kCustomSystemType);
    // Custom was chosen first so that the numbers can be changed by hand without a preset
    // replacing them.
    form.stavesPerSystem = 32;
    EXPECT_FALSE(FormFitsPage(form)) << "32 staves on Letter";
    form.stavesPerSystem = 4;
    form.systems = 1;
    EXPECT_TRUE(FormFitsPage(form));
    // Top and bottom margins now add up to the full page height, which leaves a printable height
    // of 0, so even a single system is refused.
    form.frame.bottom = form.frame.height - form.frame.top;
    EXPECT_FALSE(FormFitsPage(form)) << "no room between the margins";
}

TEST(NewScoreFormTest, ACustomLayoutIsBuiltFromTheNumbers) {
    NewScoreForm form = OpenNewScoreForm(VovDocumentSettings::BuiltIn(), NewScoreMode::kNewScore);
    ChooseSystemType(form, kCustomSystemType);
    form.stavesPerSystem = 3;
    form.systems = 2;
    // Staff and system spacing end up in one list of distances. With three staves, entry 0 holds
    // the 120 to the next staff, and entry 2, the last staff of the system, holds the 240 to the
    // next system.
    form.staffSpacing = 120;
    form.systemSpacing = 240;
    form.lineSpacing = 80;
    form.title = "T";
    form.useComposer = false;
    // Turning this off comes out as applyStaffTemplate being false in the settings.
    form.autoClefs = false;
    form.indent = 3;
    form.tempo = 96;
    form.frame.left = 222;
    NewScoreSettings s = BuildNewScoreSettings(form, VovDocumentSettings::BuiltIn());
    const CStaffTable parts(s.parts);
    EXPECT_EQ(s.staffTemplate, kCustomSystemType);
    EXPECT_EQ(s.stavesPerSystem, 3);
    EXPECT_EQ(s.systems, 2);
    EXPECT_EQ(s.customSize, 80);
    EXPECT_EQ(parts.Distance(0), 120);
    EXPECT_EQ(parts.Distance(2), 240);
    EXPECT_EQ(s.title, "T");
    EXPECT_FALSE(s.showComposer);
    EXPECT_FALSE(s.applyStaffTemplate);
    EXPECT_EQ(s.firstSystemIndent, 3);
    EXPECT_EQ(s.tempo, 96);
    EXPECT_EQ(PageFrame::FromRecord(s.frame).left, 222) << "the page as the form has it, not the type's";
}

TEST(NewScoreFormTest, StoredDefaultsOpenTheSameForm) {
    VovDocumentSettings block = VovDocumentSettings::BuiltIn();
    NewScoreForm form = OpenNewScoreForm(block, NewScoreMode::kNewScore);
    ChooseSystemType(form, kCustomSystemType);
    // The five numbers all differ, so two fields exchanged while storing or opening cannot go
    // unnoticed.
    form.stavesPerSystem = 6;
    form.systems = 3;
    form.staffSpacing = 111;
    form.systemSpacing = 222;
    form.lineSpacing = 77;
    form.frame.orientation = 2;
    ApplyPaperType(form.frame, 2);
    StoreNewDocumentDefaults(form, block);
    EXPECT_EQ(block.Byte(kSystemType), kCustomSystemType);
    EXPECT_EQ(block.Byte(kPaperType), 2);
    EXPECT_EQ(block.Byte(kOrientation), 2);
    // 3514 is the long side of A4: the block stores the page as it lies, in landscape, not its
    // portrait size.
    EXPECT_EQ(block.Word(kPageWidth), 3514);
    EXPECT_EQ(block.Word(kMarginTop), form.frame.top);

    const NewScoreForm again = OpenNewScoreForm(block, NewScoreMode::kNewScore);
    EXPECT_EQ(again.type, kCustomSystemType);
    EXPECT_EQ(std::tuple(again.stavesPerSystem, again.systems, again.staffSpacing, again.systemSpacing,
                         again.lineSpacing),
              std::tuple(6, 3, 111, 222, 77));
    // The paper type comes back from the block but the orientation does not: the block still holds
    // 2, and the form opens with 1.
    EXPECT_EQ(again.frame.type, 2);
    EXPECT_EQ(again.frame.orientation, 1) << "a new score opens in portrait";
}

}  // namespace
}  // namespace lyr
