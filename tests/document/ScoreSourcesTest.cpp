// New scores from a MIDI conversion, Score Structure, the System Manager's
// template and NIFF, and the tidy-up after recognition.

#include <gtest/gtest.h>

#include "document/MidiLinkHooks.h"
#include "document/ScoreAppFlags.h"
#include "document/SystemTemplate.h"
#include "model/score/DocumentSettings.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/WinApp.h"
#include "store/parts/PartNames.h"
#include "store/records/RecordLayouts.h"
#include "tests/document/ScoreDocFixture.h"
#include "tests/document/ScoreSourceFakes.h"
#include "tests/document/StructureTestSupport.h"

namespace lyr {
namespace {

using namespace layout;

// A conversion that builds a part of one page, or fails.
class ConvertingLink : public test::RecordingMidiLink {
public:
    // The first test below expects the second name as the document's title and an empty path name,
    // so the path given here must not become the document's own.
    MidiConversionNames ConversionNames() override { return {"/music/song.mid", "song"}; }
    // The call is logged before the outcome is decided, so a refused conversion is recorded too.
    // AppendPart needs the header to be current and nothing here makes it so; that must have
    // happened before the link is called.
    bool ConvertMidiToScore(CEMFDoc* doc, ScoreData data) override {
        calls.push_back("Convert");
        if (!convert) return false;
        // Makes two pages, each with two systems of two staves. AppendPart puts the system tops at
        // 100 and 400, and the staves 60 apart, so at 100 and 160 in the first system.
        test::AppendPart(doc->GetHeader(), data, "song", 2, {2, 2});
        return true;
    }
    bool convert = true;
};

class ScoreSourcesTest : public test::ScoreDocFixture {
protected:
    // Runs File New with just the given source bits set. A wrong result is reported with EXPECT,
    // so the document still comes back and the caller can look at its score and at the flags left
    // in the app.
    CEMFDoc& FromSource(std::uint32_t source, bool expected) {
        app.m_nAppFlags = source;
        CEMFDoc& doc = NewDoc();
        EXPECT_EQ(doc.OnNewDocument(), expected);
        return doc;
    }

    // OnNewDocument takes no argument: the source travels in this object's m_nAppFlags, and the
    // tests read the same field afterwards to see that the bits were used up.
    CWinApp app;
    // Each fake is declared before the guard that puts it in its slot. Members are destroyed in
    // reverse order, so a guard goes before the fake it points at; keep the pairs in this order.
    ConvertingLink link;
    ScopedHook<MidiLinkHooks> linkGuard{MidiLinkSlot(), &link};
    test::RecordingShell shell;
    ScopedHook<DocumentShell> shellGuard{DocumentShellSlot(), &shell};
    test::RecordingStructure structure;
    ScopedHook<StructureDialogs> structureGuard{StructureDialogsSlot(), &structure};
    test::RecordingTools tools;
    ScopedHook<ScoreToolDialogs> toolsGuard{ScoreToolDialogsSlot(), &tools};
    test::RecordingNiff niff;
    ScopedHook<NiffExchange> niffGuard{NiffExchangeSlot(), &niff};
    test::RecordingSlurs slurs;
    ScopedHook<SlurStemHooks> slursGuard{SlurStemSlot(), &slurs};
};

TEST_F(ScoreSourcesTest, AConvertedMidiFileIsAnUntitledModifiedScoreAndSaveAsIsPosted) {
    // The counter outlives a single document, so the test compares it with its value before the
    // conversion instead of with a fixed number.
    const int conversions = MidiConversionCount();
    // Two bits go in, and the check for 0 below shows that the page setup bit is cleared along
    // with the source bit.
    CEMFDoc& doc = FromSource(appflag::kFromMidi | appflag::kPageSetupRebuild, true);
    ASSERT_NE(doc.GetScore(), nullptr);
    EXPECT_EQ(doc.GetTitle(), "song");
    EXPECT_EQ(doc.GetPathName(), "");
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(shell.posted, std::vector<UINT>{ID_FILE_SAVE_AS});
    EXPECT_EQ(MidiConversionCount(), conversions + 1);
    EXPECT_EQ(app.m_nAppFlags, 0U);
    // The link is told 0 as its last call while the document itself still counts as modified, so
    // the two states must not be merged.
    EXPECT_EQ(link.calls.back(), "SetModifiedFlag 0");
}

TEST_F(ScoreSourcesTest, AFailedConversionLeavesNoScore) {
    link.convert = false;
    CEMFDoc& doc = FromSource(appflag::kFromMidi, false);
    EXPECT_EQ(doc.GetScore(), nullptr);
    // A failed conversion must also leave the header at its default value, not just drop the score
    // object.
    EXPECT_EQ(doc.GetHeader(), ScoreHeader{});
    EXPECT_TRUE(shell.posted.empty());
    EXPECT_EQ(app.m_nAppFlags, 0U);
}

// RecordingStructure only logs the call and answers, so the score found after a true answer is the
// document's own work. After false no score may remain, and the source bit goes in both cases.
TEST_F(ScoreSourcesTest, ScoreStructureBuildsTheScoreAndClearsItsBit) {
    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok);
        structure.buildOk = ok;
        CEMFDoc& doc = FromSource(appflag::kFromScoreStructure, ok);
        EXPECT_EQ(doc.GetScore() != nullptr, ok);
        EXPECT_EQ(app.m_nAppFlags, 0U);
    }
}

TEST_F(ScoreSourcesTest, ATemplateWithoutVisibleStavesFailsWithMessage46) {
    CEMFDoc& source = NewScoreDoc();
    // The template is not passed to the new document: it is reached through the shell's active
    // score document, so this must be set before FromSource.
    shell.active = &source;
    source.m_pTemplate = std::make_unique<SystemTemplate>();
    source.m_pTemplate->staves = {0, 0};
    // The table is filled, though only with zeros, so that finding it empty afterwards proves the
    // failed attempt used it up.
    source.m_pTemplate->partTable.assign(part::kTablesSize, 0);
    // Drops whatever was reported while the source was built, so the count of one below covers the
    // template alone.
    sink.Clear();
    CEMFDoc& doc = FromSource(appflag::kFromSystemTemplate, false);
    EXPECT_EQ(doc.GetScore(), nullptr);
    ASSERT_EQ(sink.Messages().size(), 1U);
    EXPECT_EQ(sink.Messages()[0].text, "No visible staves in systems.");
    EXPECT_TRUE(source.m_pTemplate->partTable.empty()) << "the template's tables are read once";
    EXPECT_EQ(app.m_nAppFlags, 0U);
}

TEST_F(ScoreSourcesTest, ATemplateWithVisibleStavesMakesANewScoreWithNothingToUndo) {
    CEMFDoc& source = NewScoreDoc();
    shell.active = &source;
    source.m_pTemplate = std::make_unique<SystemTemplate>();
    SystemTemplate& tpl = *source.m_pTemplate;
    tpl.staves = {1, 0};
    // Staff index 0 takes staff type 3 and instrument 7 on every voice.
    tpl.options[2] = tpl.options[3] = 1;
    tpl.staffTable.assign(stafftable::kSize, 0);
    tpl.staffTable[stafftable::Entry(0) + stafftable::kStaffType] = 3;
    // Each of the four voices has its own instrument byte in the staff's entry. The check on
    // offset 3 below looks at the last of them.
    for (std::size_t voice = 0; voice < 4; ++voice) tpl.staffTable[stafftable::Entry(0) + stafftable::kInstruments + voice] = 7;
    CEMFDoc& doc = FromSource(appflag::kFromSystemTemplate, true);
    ASSERT_NE(doc.GetScore(), nullptr);
    const ScoreData data = doc.GetScore()->GetData();
    EXPECT_EQ(EmfPartCount(data, 0), 1);
    EXPECT_FALSE(doc.CanUndo());
    EmfResetCursor(data, 0);
    ASSERT_TRUE(EmfSeekPart(data, 0, 0) && EmfSeekPage(data, 0, 0) && EmfSeekSystem(data, 0, 0));
    const auto table = EmfCurrentStaffTable(data, 0);
    ASSERT_GE(fld::U16(table, stafftable::kCount), 1);
    EXPECT_EQ(table[stafftable::Entry(0) + stafftable::kStaffType], 3);
    EXPECT_EQ(table[stafftable::Entry(0) + stafftable::kInstruments + 3], 7);
    const auto types = EmfStaffTypeTable(data);
    // The type is searched for by its number and size, not at a fixed index, so the test holds
    // wherever in the table the entry stands.
    bool standard = false;
    for (int i = 0; i < fld::U16(types, stafftypes::kCount); ++i)
        standard = standard || (fld::U16(types, stafftypes::Entry(i)) == 5 &&
                                fld::U16(types, stafftypes::Entry(i) + stafftypes::kTypeSize) == 90);
    EXPECT_TRUE(standard) << "the default staff type is there";
}

TEST_F(ScoreSourcesTest, ATemplateWithNamesAndApplyToAllCarriesThePartsNamesAndSettings) {
    CEMFDoc& source = NewScoreDoc();
    shell.active = &source;
    ASSERT_TRUE(test::GoTo(source, 0, 0, 0, 0));
    const auto parts = source.GetScore()->GetRowVoiceTable(0);
    source.m_pTemplate = std::make_unique<SystemTemplate>();
    SystemTemplate& tpl = *source.m_pTemplate;
    tpl.staves = {1, 1};
    // The table is copied into the template, so the name, staff type and distance set below change
    // the copy and leave the source score's own table alone.
    tpl.partTable.assign(parts.begin(), parts.end());
    auto instruments = source.GetScore()->GetInstrumentTable();
    ASSERT_EQ(EmfSetPartNameOf(tpl.partTable, instruments, 1, "Cello", "Vc."), 1);
    tpl.partTable[stafftable::Entry(1) + stafftable::kStaffType] = 2;
    // Staff type 2 and distance 321 go into entry 1, not entry 0, so finding them there in the new
    // score shows that settings stay with their own staff.
    fld::SetU16(tpl.partTable, stafftable::Entry(1) + stafftable::kDistance, 321);
    tpl.options = {0, 1, 0, 1, 1};  // names, spacing, apply to all
    CEMFDoc& doc = FromSource(appflag::kFromSystemTemplate, true);
    ASSERT_NE(doc.GetScore(), nullptr);
    ASSERT_TRUE(test::GoTo(doc, 0, 0, 0, 0));
    const ScoreData data = doc.GetScore()->GetData();
    std::span<std::uint8_t> name;
    ASSERT_EQ(EmfGetPartName(data, 0, 1, &name, nullptr), 1);
    EXPECT_STREQ(reinterpret_cast<const char*>(name.data()), "Cello");
    const auto made = doc.GetScore()->GetRowVoiceTable(0);
    EXPECT_EQ(made[stafftable::Entry(1) + stafftable::kStaffType], 2);
    EXPECT_EQ(fld::U16(made, stafftable::Entry(1) + stafftable::kDistance), 321);
}

TEST_F(ScoreSourcesTest, TheReflowAfterATemplateLaysOutTheBarlinesOfEverySystem) {
    CEMFDoc& doc = NewScoreDoc();
    for (int system = 0; system < 2; ++system) {
        test::GiveBarlines(doc, 0, system, {400, 800});
        // The boxes are spoiled in both systems, so BarlinesLaidOut can hold at the end only if
        // the reflow has worked on each system and not just on the current one.
        test::SpoilBarlineBoxes(doc, 0, system);
    }
    // ReflowAfterTemplate is called directly here, without OnNewDocument before it, so the test
    // makes the score current itself.
    SetCurrentScore(doc.GetHeader());
    EXPECT_TRUE(doc.ReflowAfterTemplate(doc.GetScore()->GetData()));
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(test::GoTo(doc, 0, 0, system, 1));
        EXPECT_EQ(test::BarlineOffsets(doc).size(), 2U) << system;
        EXPECT_TRUE(test::BarlinesLaidOut(doc, 0, system)) << system;
    }
}

TEST_F(ScoreSourcesTest, ANiffImportIsTitledAfterItsFileAndModified) {
    // The title is the file name without folder and extension: "/scores/minuet.nif" gives
    // "minuet".
    niff.importFrom = "/scores/minuet.nif";
    CEMFDoc& doc = FromSource(appflag::kFromNiff, true);
    EXPECT_EQ(doc.GetTitle(), "minuet");
    EXPECT_TRUE(doc.IsModified());
    niff.importOk = false;
    CEMFDoc& failed = FromSource(appflag::kFromNiff, false);
    EXPECT_EQ(failed.GetScore(), nullptr);
    EXPECT_EQ(app.m_nAppFlags, 0U);
}

TEST_F(ScoreSourcesTest, TheTidyUpRunsItsPassesInOrderByTheJoinOptionAndPageCount) {
    const struct {
        int join, pages;
        std::vector<std::string> calls;
    } cases[] = {
        {0, 1, {"ChordLayout", "StaffGeometry", "ElementRect", "StaffScan"}},
        {1, 2, {"ChordLayout", "StaffGeometry", "JoinVoices 10 1", "TieLink", "ElementRect", "StaffScan"}},
        {3, 1, {"ChordLayout", "StaffGeometry", "JoinVoices 40 1", "ElementRect", "StaffScan"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.join);
        CEMFDoc& doc = NewScoreDoc();
        // Counting starts at 1 because a new score document already has its first page; a case
        // with one page adds nothing.
        for (int page = 1; page < c.pages; ++page) AddPage(doc);
        DocumentSettings().SetByte(46, static_cast<std::uint8_t>(c.join));
        doc.m_nRecognizedSpacing = 80;
        // The fakes live through all cases, so their records are emptied just before the call
        // under test.
        structure.calls.clear();
        slurs.attached = 0;
        EXPECT_EQ(doc.TidyUpAfterRecognition(), 1);
        EXPECT_EQ(structure.calls, c.calls);
        EXPECT_EQ(slurs.attached, 1) << "slurs are attached last";
    }
}

TEST_F(ScoreSourcesTest, GuitarChordsAreSpelledWithTheKeyBeforeThem) {
    CEMFDoc& doc = NewScoreDoc();
    SetCurrentScore(doc.GetHeader());
    const ScoreData data = doc.GetScore()->GetData();
    const auto key = test::PutRecord(data, kTypeKysg);
    ASSERT_FALSE(key.empty());
    // The key's flags must be written before the next PutRecord: the span points into the staff
    // block, which another insertion may change. The chord is put in afterwards and so stands
    // behind the key.
    key[20] = 0x10;
    ASSERT_FALSE(test::PutRecord(data, kTypeGuch).empty());
    tools.chords = 0;
    EXPECT_FALSE(doc.ResolveGuitarChords()) << "an empty library resolves nothing";
    tools.chords = 12;
    EXPECT_TRUE(doc.ResolveGuitarChords());
    // A single entry also shows that the first call, with no chords in the library, never came as
    // far as resolving one.
    EXPECT_EQ(tools.resolved, std::vector<int>{0x10});
}

}  // namespace
}  // namespace lyr
