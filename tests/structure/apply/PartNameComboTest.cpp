/*
 * Checks the texts offered for parts: the name list of a combo box, the search in that list, and
 * the tab-separated rows for relinking and for the system manager. The fixture's part table holds
 * the parts and its instrument table the templates that parts refer to. SetUp adds two templates,
 * and each test adds its own parts before it asks for texts. The functions under test read these
 * tables, so a part made from a template can show the template's texts.
 */
#include "structure/apply/PartNameCombo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/score/ProgramNames.h"
#include "model/score/StaffTypeTable.h"
#include "store/parts/PartTableForms.h"
#include "tests/structure/apply/PartTablesFixture.h"

namespace lyr {
namespace {

using Items = std::vector<std::string>;

// Program and drum names that show which naming system was asked.
class NamedPrograms : public ProgramNameHooks {
public:
    // Both arguments go into the text, so an expected row shows which program and which naming
    // value were passed.
    std::string InstrumentName(int program, int naming) override {
        return "program " + std::to_string(program) + " of " + std::to_string(naming);
    }
    std::string DrumSoundName(int key, int naming) override {
        return "key " + std::to_string(key) + " of " + std::to_string(naming);
    }
};

class PartNameComboTest : public test::PartTablesFixture {
protected:
    void SetUp() override {
        violin = AddInstrument("Violin", "Vln.", 40);
        kit = AddInstrument("Drum Kit", "Dr.", 0);
    }
    int violin = 0;
    int kit = 0;
};

TEST_F(PartNameComboTest, TheNameListOffersNewPartThenDistinctPartsThenTemplates) {
    AddPart("Solo", "S.", violin);
    AddPart("solo", "s", violin);   // the same name and templates: listed once
    AddPart("Solo", "S2", kit);     // the same name on other templates: listed again
    AddTemplatePart(violin);
    AddPart("Flute", "Fl.", violin);
    // Parts are compared with each other but not with the templates, so Violin appears once as a
    // part and once as a template.
    EXPECT_EQ(FillPartNameCombo(partTable, Instruments()),
              (Items{"Add New Part...", "Solo", "Solo", "Violin", "Flute", "Violin", "Drum Kit"}));

    // One voice template differing is enough to list the part.
    Staves().SetInstruments(1, violin);
    // Part 1 was left out as a double of part 0. With the last of its four voices on another
    // template it counts as distinct, and the list grows from 7 to 8.
    partTable[layout::stafftable::Entry(1) + layout::stafftable::kInstruments + 3] = static_cast<std::uint8_t>(kit);
    EXPECT_EQ(FillPartNameCombo(partTable, Instruments()).size(), 8U);
}

TEST_F(PartNameComboTest, WithoutPartsOrTemplatesOnlyNewPartIsOffered) {
    // SetUp has added two templates, so the count is cleared to get an empty table.
    Instruments().SetCount(0);
    EXPECT_EQ(FillPartNameCombo(partTable, Instruments()), (Items{"Add New Part..."}));
}

TEST_F(PartNameComboTest, ItemsAreFoundWithLetterCaseAside) {
    const Items items{"Add New Part...", "Solo", "Violin"};
    EXPECT_EQ(FindPartNameItem(items, "VIOLIN"), 2);
    EXPECT_EQ(FindPartNameItem(items, "add new part..."), 0);
    // The whole name has to match: the start of one is not found, and neither is an empty text.
    EXPECT_EQ(FindPartNameItem(items, "Viol"), -1);
    EXPECT_EQ(FindPartNameItem(items, ""), -1);
}

TEST_F(PartNameComboTest, RelinkRowsShowOwnTextsOrTheTemplates) {
    AddPart("Cantus firmus", "C.f.");
    AddTemplatePart(violin);
    EXPECT_EQ(RelinkRowText(partTable, Instruments(), 0), "Cantus firmus\tC.f.");
    EXPECT_EQ(RelinkRowText(partTable, Instruments(), 1), "Violin\tVln.");
    // No part was added at row 36, so both texts are empty and only the tab between them is left.
    EXPECT_EQ(RelinkRowText(partTable, Instruments(), 36), "\t");
}

TEST_F(PartNameComboTest, SystemManagerRowsNameTheProgramsOfVoicesWithNotes) {
    NamedPrograms names;
    const ScopedHook<ProgramNameHooks> installed(ProgramNameSlot(), &names);
    AddTemplatePart(violin);
    const int drums = AddPart("Drums", "Dr.", kit);
    // Voice 2 plays its own program; the drum part's voice 1 is on the drum channel.
    ASSERT_EQ(EmfSetPartProgramOf(0, 1, 73, partTable), 1);
    VoiceRecord(drums, 0)[layout::voiceentry::kPort] = 0;
    VoiceRecord(drums, 0)[layout::voiceentry::kChannel] = 9;
    ASSERT_EQ(EmfSetPartProgramOf(drums, 0, 36, partTable), 1);

    StaffTypeTableImage typeImage{};
    const CStaffTypeTable types(typeImage);
    types.SetCount(2);
    types.SetEntry(0, 5, 100, 25);
    types.SetEntry(1, 1, 60, 0);
    // The rows table: the system's entries laid over the part table's.
    StaffTableImage rowsImage{};
    const CStaffTable rows(rowsImage);
    std::ranges::copy(Staves().Bytes().first(layout::stafftable::kSize), rowsImage.begin());
    // These values go into the copy alone. The 60 and 140 at the end of the drum row therefore
    // show that size and distance come from the rows table.
    rows.SetStaffType(1, 1);
    rows.SetDistance(1, 140);

    // The four flags say which voices have notes. Voice 3 has none, so its column stays empty but
    // keeps its tab, and voice 4 falls back on the template's program 40.
    EXPECT_EQ(SystemManagerRowText(partTable, Instruments(), 0, rows, types, {true, true, false, true}),
              "\tViolin\tVln.\tprogram 40 of 0\tprogram 73 of 0\t\tprogram 40 of 0\t100\t100");
    EXPECT_EQ(SystemManagerRowText(partTable, Instruments(), drums, rows, types, {true, false, false, false}),
              "\tDrums\tDr.\tkey 36 of 7\t\t\t\t60\t140");
}

}  // namespace
}  // namespace lyr
