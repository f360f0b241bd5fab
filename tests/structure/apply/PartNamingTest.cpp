/*
 * Checks how a name or abbreviation typed for a part reaches the part table. SetUp builds three
 * parts; the tests commit a text through Commit and read both texts back through NamesOf. The
 * typed name decides the outcome: a new text becomes the part's own, a template's name puts the
 * part on that template, and another part's name brings its templates and programs along.
 */
#include "structure/apply/PartNaming.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "model/setup/PartNameStrings.h"
#include "store/parts/PartTableForms.h"
#include "structure/apply/PartNameCombo.h"
#include "tests/structure/apply/PartTablesFixture.h"

namespace lyr {
namespace {

using Names = std::pair<std::string, std::string>;

class PartNamingTest : public test::PartTablesFixture {
protected:
    void SetUp() override {
        violin = AddInstrument("Violin", "Vln.", 40);
        flute = AddInstrument("Flute", "Fl.", 73);
        // The order fixes the indexes: part 0 is Solo, part 1 is named by the flute template, part
        // 2 is Tutti.
        AddPart("Solo", "S.", violin);
        AddTemplatePart(flute);
        AddPart("Tutti", "T.", flute);
    }
    Names NamesOf(int part) {
        return {PartNameToCString(partTable, part, Instruments()), PartAbbrevToCString(partTable, part, Instruments())};
    }
    int Commit(int part, const char* text) {
        return CommitPartName(partTable, instrumentBytes, part, text, FillPartNameCombo(partTable, Instruments()));
    }
    int violin = 0;
    int flute = 0;
};

TEST_F(PartNamingTest, TypedTextsAreTrimmedAndLongNamesAbbreviated) {
    EXPECT_EQ(TrimmedCellText("  Solo violin \t"), "Solo violin");
    EXPECT_EQ(TrimmedCellText("   "), "");
    EXPECT_EQ(AbbreviationOfName("Fifteen letters"), "Fifteen letters");
    // Fifteen characters are kept whole. This text has 20, so its first 14 stay, here ending in a
    // space, and a period makes fifteen.
    EXPECT_EQ(AbbreviationOfName("Contrabassoon in C!!"), "Contrabassoon .");

    EXPECT_EQ(Commit(0, "  Contrabassoon in C!!  "), 1);
    EXPECT_EQ(NamesOf(0), (Names{"Contrabassoon in C!!", "Contrabassoon ."}));
    EXPECT_EQ(Commit(2, "Oboe"), 1);
    EXPECT_EQ(NamesOf(2), (Names{"Oboe", "Oboe"}));
}

TEST_F(PartNamingTest, ATemplatesNameMakesThePartUseTheTemplate) {
    // Voice 1 starts on a program of its own, which taking the template must replace.
    ASSERT_EQ(EmfSetPartProgramOf(0, 1, 5, partTable), 1);
    EXPECT_EQ(Commit(0, "FLUTE"), 1);
    EXPECT_EQ(NamesOf(0), (Names{"Flute", "Fl."}));
    for (int voice = 0; voice < 4; ++voice) {
        EXPECT_EQ(Staves().Instrument(0, voice), flute);
        EXPECT_EQ(EmfPartProgramOf(0, voice, instrumentBytes, partTable), 73) << "voice " << voice << " plays the template";
    }
    // The name of the template, edited as the part's own, stays the template's own.
    EXPECT_EQ(CommitPartAbbreviation(partTable, instrumentBytes, 0, " Fl. 1 "), 1);
    EXPECT_EQ(NamesOf(0), (Names{"Flute", "Fl. 1"}));
    EXPECT_EQ(Instruments().Abbreviation(flute), "Fl.");
}

TEST_F(PartNamingTest, AnotherPartsNameBringsItsTemplatesAndPrograms) {
    // Program 71 differs from the template's 73, so finding it on part 0 proves that it was copied
    // from part 2.
    ASSERT_EQ(EmfSetPartProgramOf(2, 3, 71, partTable), 1);
    EXPECT_EQ(Commit(0, "tutti"), 1);
    EXPECT_EQ(NamesOf(0), (Names{"Tutti", "T."}));
    EXPECT_EQ(Staves().Instrument(0, 2), flute);
    EXPECT_EQ(EmfPartProgramOf(0, 3, instrumentBytes, partTable), 71);
    EXPECT_EQ(EmfPartProgramOf(0, 0, instrumentBytes, partTable), 73);

    // Its own name changes nothing; a part out of range is refused.
    EXPECT_EQ(Commit(2, "Tutti"), 1);
    EXPECT_EQ(NamesOf(2), (Names{"Tutti", "T."}));
    EXPECT_EQ(Commit(5, "Oboe"), 0);
}

}  // namespace
}  // namespace lyr
