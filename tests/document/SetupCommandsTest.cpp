#include "document/SetupCommands.h"

#include <gtest/gtest.h>

#include "document/StaffStartRecords.h"
#include "model/score/DocumentSettings.h"
#include "model/score/InstrumentTable.h"
#include "model/score/StaffTable.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/WinApp.h"
#include "store/edits/KeySignatures.h"
#include "tests/document/StructureFixture.h"

namespace lyr {
namespace {

bool g_shiftAndControl = false;
// Stands in for the keyboard. It is a plain function, so its state has to sit in the global flag.
// Only Shift and Control report as down, and they do so together; other keys read as up.
int Keys(int key) {
    return g_shiftAndControl && (key == kVkShiftKey || key == kVkControlKey) ? kKeyDownBit : 0;
}

class SetupCommandsTest : public test::StructureFixture {
protected:
    void SetUp() override {
        StructureFixture::SetUp();
        // The flag is global and outlives a fixture, so a test that set it would otherwise leave
        // the keys held for the next one.
        g_shiftAndControl = false;
    }
    // Wraps the score's own bytes, so a setter called on the result changes the score and a later
    // call reads the change back. Row 0 must stand on a place in the score first.
    static CStaffTable PartTable(CEMFDoc& doc) {
        return CStaffTable(doc.GetScore()->GetRowVoiceTable(0).first(layout::stafftable::kSize));
    }

    // A Bracketing dialog that starts all three groupings on part 0 and asks
    // for barlines broken by brackets.
    void ScriptBracketing() {
        // 0x222 has three bits set, one for each grouping. The edit goes to the table handed to
        // the dialog, and it reaches the score only if the command writes that table back.
        tools.bracketEdit = [](std::vector<std::uint8_t>& table) { CStaffTable(std::span(table).first(440)).SetGroupFlags(0, 0x222); };
        tools.breakBarlinesChosen = true;
    }

    test::ScriptedToolDialogs tools;
    test::ScriptedStructureDialogs structure;
    ScopedHook<KeyStateFunction> keys{KeyStateSlot(), &Keys};
};

TEST_F(SetupCommandsTest, RemovedInstrumentsAreWrappedIntoTheNewTable) {
    CEMFDoc& doc = FreshDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    PartTable(doc).SetInstruments(0, 7);
    PartTable(doc).SetInstruments(1, 2);
    // Shrinks the instrument table to 5 entries, which leaves part 0's instrument 7 beyond the end
    // while part 1's instrument 2 still fits.
    structure.instrumentEdit = [](std::vector<std::uint8_t>& instruments) { CInstrumentTable(instruments).SetCount(5); };
    EditInstrumentTemplates(doc);
    // The command may leave the cursor elsewhere, so row 0 is placed again before the tables are
    // read.
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    EXPECT_EQ(PartTable(doc).Instrument(0, 0), 2) << "7 modulo 5";
    EXPECT_EQ(PartTable(doc).Instrument(1, 3), 2);
    EXPECT_EQ(CInstrumentTable(doc.GetScore()->GetInstrumentTable()).Count(), 5);
    EXPECT_EQ(test::UndoDepth(doc), 1);
    // Exactly one rebuild can be expected because FreshDoc clears what the renderer noted while
    // the document was made.
    EXPECT_EQ(renderer.Count("Rebuild 0 256"), 1);
}

TEST_F(SetupCommandsTest, ShiftAndControlOpenTheStaveTemplatesInstead) {
    CEMFDoc& doc = FreshDoc();
    g_shiftAndControl = true;
    SystemManager(doc);
    // Comparing the whole list also proves that the system manager did not open.
    EXPECT_EQ(structure.opened, std::vector<std::string>{"StaveTemplates"});
    EXPECT_EQ(test::UndoDepth(doc), 1);
}

TEST_F(SetupCommandsTest, ApplyingToANewScoreLeavesATemplateAndAsksForANewDocument) {
    // The command takes no application argument, yet it sets a flag on this object, so the object
    // has to exist before the command runs.
    CWinApp app;
    CEMFDoc& doc = FreshDoc();
    const auto bytes = Bytes(doc);
    structure.systemManagerResult = kSystemManagerNewScore;
    structure.systemManager.result.staves = {1, 1};
    structure.systemManager.result.options[0] = 1;
    // Only one voice of the second staff is switched off, which lets the checks below tell it from
    // its neighbour.
    structure.systemManager.voiceOff[1][2] = true;
    SystemManager(doc);
    EXPECT_EQ(Bytes(doc), bytes) << "the current score is untouched";
    ASSERT_NE(doc.m_pTemplate, nullptr) << "the template stays with the document the new score is made from";
    const SystemTemplate& pending = *doc.m_pTemplate;
    EXPECT_EQ(pending.staves.size(), 2u);
    ASSERT_EQ(pending.voiceDrops.size(), 2u);
    // The template stores the opposite sense of the dialog: voiceOff true at [1][2] becomes 0, and
    // the untouched [1][1], which is false, becomes 1.
    EXPECT_EQ(pending.voiceDrops[1][2], 0);
    EXPECT_EQ(pending.voiceDrops[1][1], 1);
    EXPECT_NE(app.m_nAppFlags & appflag::kFromSystemTemplate, 0U);
    EXPECT_EQ(hooks.posted, std::vector<int>{ID_FILE_NEW});
}

TEST_F(SetupCommandsTest, BracketingWithShiftAndControlBeepsAndChangesNothing) {
    CEMFDoc& doc = FreshDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    const auto bytes = Bytes(doc);
    const std::uint16_t word = DocumentSettings().Word(38);
    ScriptBracketing();
    g_shiftAndControl = true;
    EditBracketing(doc);
    EXPECT_EQ(tools.opened.back(), "Bracketing");
    EXPECT_EQ(tools.bracketInstruments, doc.GetScore()->GetInstrumentTable().size());
    // The whole call list is compared, so a group rebuild would fail here as well as a missing
    // beep. The dialog did open and did edit its table, and that edit must be dropped.
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"Beep"});
    EXPECT_EQ(Bytes(doc), bytes);
    EXPECT_EQ(DocumentSettings().Word(38), word);
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(SetupCommandsTest, BracketingWritesTheGroupsBackInOneUndoStep) {
    CEMFDoc& doc = FreshDoc();
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    const auto bytes = Bytes(doc);
    const std::uint16_t word = DocumentSettings().Word(38);
    ScriptBracketing();
    EditBracketing(doc);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    EXPECT_EQ(PartTable(doc).GroupFlags(0) & 0x222, 0x222);
    EXPECT_NE(DocumentSettings().Word(38) & kBreakBarlinesByBrackets, 0);
    EXPECT_EQ(hooks.calls, std::vector<std::string>{"RebuildGroups 0"});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(test::UndoDepth(doc), 1);
    doc.OnEditUndo();
    EXPECT_EQ(Bytes(doc), bytes) << "one Undo takes the groups back";
    // Puts the barline setting back by hand, so the Cancel half below starts from the value the
    // test found.
    DocumentSettings().SetWord(38, word);

    // The scripted dialog still edits its table and sets the barline choice before it answers
    // Cancel, so an unchanged score shows that the command discards both.
    tools.ok = false;
    const auto kept = Bytes(doc);
    EditBracketing(doc);
    EXPECT_EQ(Bytes(doc), kept) << "Cancel changes nothing";
    EXPECT_FALSE(doc.CanUndo());
}

TEST_F(SetupCommandsTest, DrumSetRendersTheWholeScoreOnOk) {
    CEMFDoc& doc = FreshDoc();
    EditDrumSet(doc);
    EXPECT_EQ(renderer.Count("Rebuild 1 256"), 1);
    tools.ok = false;
    EditDrumSet(doc);
    // The renderer's list keeps growing over both commands, so a count still at 1 means that
    // Cancel added no rebuild.
    EXPECT_EQ(renderer.Count("Rebuild 1 256"), 1);
}

TEST_F(SetupCommandsTest, NewStavesTakeTheStartsOfAChangedNeighbourInEitherDirection) {
    struct Case {
        const char* what;
        int source, target;
    };
    // Covers both directions, so a search that looks only upwards or only downwards for a changed
    // neighbour fails one of the cases.
    for (const Case& c : {Case{"below the source", 0, 1}, Case{"above the source", 1, 0}}) {
        SCOPED_TRACE(c.what);
        CEMFDoc& doc = FreshDoc();
        ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, c.source));
        ASSERT_TRUE(InsertStartClef(*doc.GetScore(), 2));
        ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, c.source));
        RECT rect{};
        doc.GetScore()->GetStaffRect(0, &rect);
        // A result with bit 0x8000 set counts as a failed insert and stops the test, since the
        // target would then have no key signature to take over.
        ASSERT_NE(EmfInsertKeySignature(doc.GetScore()->GetData(), rect.bottom - rect.top, 0, 2) & 0x8000, 0x8000);

        // One flag per staff of the system. For source 0 and target 1 this gives changed {1, 0}
        // and added {0, 1}.
        std::vector<std::uint8_t> changed(2, 0), added(2, 0);
        changed[static_cast<std::size_t>(c.source)] = 1;
        added[static_cast<std::size_t>(c.target)] = 1;
        ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
        EXPECT_EQ(FillNewStaffStarts(*doc.GetScore(), changed, added), 1);
        ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, c.target));
        // Both records must arrive, with the clef ahead of the key signature.
        EXPECT_EQ(test::StartSignatures(doc), (std::vector<int>{kTypeClef, kTypeKysg}));
        ASSERT_TRUE(test::GoTo(doc, 0, 0, 1, c.target));
        EXPECT_TRUE(test::StartSignatures(doc).empty()) << "other systems are left alone";
    }
}

TEST(RemapStaffEntryIndicesTest, TypesAndInstrumentsGoThroughTheMaps) {
    StaffTableImage image{};
    const CStaffTable table(image);
    table.SetCount(2);
    table.SetStaffType(0, 1);
    table.SetStaffType(1, 9);
    table.SetInstruments(0, 2);
    table.SetInstruments(1, 0);
    // The old index selects the entry: type 1 becomes types[1] = 6, instrument 2 becomes 12 and
    // instrument 0 becomes 10. Type 9 lies past the three entries.
    const std::vector<int> types{5, 6, -1}, instruments{10, 11, 12};
    EXPECT_EQ(RemapStaffEntryIndices(image, types, instruments), 1);
    EXPECT_EQ(table.StaffType(0), 6);
    EXPECT_EQ(table.StaffType(1), 9) << "outside the map: kept";
    EXPECT_EQ(table.Instrument(0, 3), 12);
    EXPECT_EQ(table.Instrument(1, 0), 10);
}

}  // namespace
}  // namespace lyr
