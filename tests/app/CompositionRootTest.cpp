// At start-up the program fills every hook slot that docs/hooks.md lists as
// installed at start-up, and puts the previous hooks back when it ends.

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "app/AppHooks.h"
#include "app/CompositionRoot.h"
#include "app/NewScoreCompletion.h"
#include "app/SettingsBlocks.h"
#include "app/TextStyleCalls.h"
#include "document/GreyThreshold.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/text/TextCommit.h"
#include "app/ViewColourChooser.h"
#include "app/ViewShellCalls.h"
#include "document/view/ScoreViewDrags.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/views/eventlist/NoteEventDlg.h"
#include "midi/views/dialogs/ProgramMidiDialogs.h"
#include "midi/views/roll/FieldEditorFactory.h"
#include "midi/views/roll/KeyBoard.h"
#include "platform/midi/MidiThru.h"
#include "notation/layout/PageDrawing.h"
#include "model/elements/ElementScoreLink.h"
#include "document/EditOperationCalls.h"
#include "document/palettes/PaletteManager.h"
#include "notation/layout/TextEditHooks.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/RecognitionInstall.h"
#include "recognition/notes/WavyLine.h"
#include "model/elements/ElementLayoutHooks.h"
#include "document/recognition/BeginRecognitionDlg.h"
#include "document/recognition/RecognitionDialogs.h"
#include "document/recognition/RecognitionOptionsDlg.h"
#include "model/score/DocumentSettings.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "model/clipboard/PasteHooks.h"
#include "notation/layout/StoreLayoutHooks.h"
#include "platform/core/KeyState.h"
#include "platform/ui/KeyStates.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/support/TestPaths.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// The slot names of the table under "## Installed at start-up".
std::set<std::string> StartUpSlotsOfTheTable() {
    std::ifstream doc(SourcePath("docs/hooks.md"));
    EXPECT_TRUE(doc.is_open()) << "docs/hooks.md";
    std::set<std::string> slots;
    bool inSection = false;
    for (std::string line; std::getline(doc, line);) {
        if (line.rfind("## ", 0) == 0) inSection = line == "## Installed at start-up";
        if (!inSection || line.rfind("| `", 0) != 0) continue;
        const std::size_t end = line.find('`', 3);
        if (end != std::string::npos) slots.insert(line.substr(3, end - 3));
    }
    return slots;
}

TEST(CompositionRootTest, StartUpInstallsEverySlotOfTheTableAndTheEndPutsThemBack) {
    const std::set<std::string> table = StartUpSlotsOfTheTable();
    ASSERT_FALSE(table.empty());

    std::set<std::string> known;
    for (const HookSlotState& slot : ProgramHookSlots()) {
        known.emplace(slot.name);
        EXPECT_FALSE(slot.installed) << slot.name << " before start-up";
    }
    EXPECT_EQ(known, table) << "the composition root and docs/hooks.md name the same slots";

    auto hooks = InstallProgramHooks();
    for (const HookSlotState& slot : ProgramHookSlots()) EXPECT_TRUE(slot.installed) << slot.name;

    hooks.reset();
    for (const HookSlotState& slot : ProgramHookSlots()) EXPECT_FALSE(slot.installed) << slot.name << " after the end";
}

TEST(CompositionRootTest, GrayPagesAreRecognisedAtTheScannerSettingsLevel) {
    const std::uint8_t before = ScannerSettings().Byte(scannerblock::kGreyThreshold);
    ScannerSettings().SetByte(scannerblock::kGreyThreshold, 77);
    EXPECT_EQ(RecognitionGreyThreshold(), 128);
    {
        auto hooks = InstallProgramHooks();
        EXPECT_EQ(RecognitionGreyThreshold(), 77);
    }
    ScannerSettings().SetByte(scannerblock::kGreyThreshold, before);
}

TEST(CompositionRootTest, PageAnalysisHandsItsPagesToSymbolRecognition) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(SymbolLocalizerSlot().Installed(), &SymbolRecognitionHooks());
    EXPECT_EQ(SolidShapeSlot().Installed(), &WavyLineShapeTest()) << "the gap classifier's wavy-line test";
}

// The score document's recognition set-up reaches the real dialogs.
TEST(CompositionRootTest, RecognitionSetUpShowsTheRecognitionDialogs) {
    QtTestApp qt;
    const VovDocumentSettings saved = DocumentSettings();
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(RecognitionDialogsSlot().Installed(), &ProgramRecognitionDialogs());
    bool optionsShown = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        optionsShown = dynamic_cast<CRecognitionOptionsDlg*>(&modal) != nullptr;
        static_cast<QDialog&>(modal).accept();
    });
    EXPECT_TRUE(RecognitionDialogCalls().RecognitionOptions());
    EXPECT_TRUE(optionsShown);
    bool beginShown = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        beginShown = dynamic_cast<CBeginRecognitionDlg*>(&modal) != nullptr;
        static_cast<QDialog&>(modal).reject();
    });
    RecognitionPageList list;
    EXPECT_FALSE(RecognitionDialogCalls().BeginRecognition(list));
    EXPECT_TRUE(beginShown);
    DocumentSettings() = saved;
}

// Chords the store rewrites (measure numbers, multi-measure rests) are laid
// out by notation layout, and the ties it respaces shaped by notation editing.
TEST(CompositionRootTest, TheStoreLaysChordsOutAndShapesTiesThroughNotation) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(NotationLayoutSlot().Installed(), &EditingStoreLayoutHooks());
    EXPECT_NE(dynamic_cast<StoreChordLayout*>(NotationLayoutSlot().Installed()), nullptr);
}

// Notation drawing and chord layout take colours, the hidden-record rule,
// curves, cross-staff lines and accidental columns from notation editing.
TEST(CompositionRootTest, NotationDrawingStandsOnTheEditingServices) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(NotationServicesSlot().Installed(), &EditingServices());
}

// The symbol dispatch reaches the editing tools' own insertion routines.
TEST(CompositionRootTest, TheSymbolDispatchReachesTheInsertionRoutines) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(InsertionToolsSlot().Installed(), &EditingInsertionRoutines());
    EXPECT_NE(dynamic_cast<EditingInsertionTools*>(InsertionToolsSlot().Installed()), nullptr);
}

// A new score is completed with notation editing's barlines and time signature.
TEST(CompositionRootTest, NewScoresAreCompletedByNotationEditing) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(ScoreBuildSlot().Installed(), &NewScoreCompletionHooks());
}

// The text and lyric tools commit through notation editing.
TEST(CompositionRootTest, TextEditsAreCommittedByNotationEditing) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(TextEditServicesSlot().Installed(), &ProgramTextServiceCalls());
    EXPECT_EQ(ScoreFontSlot().Installed(), &EditingScoreFontCalls()) << "page and system drawing scale fonts alike";
}

// The right button and the modifiers come from Qt: with no input event
// seen, nothing is held.
TEST(CompositionRootTest, KeyStatesComeFromQt) {
    QtTestApp qt;
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(KeyStateSlot().Installed(), &QtKeyState);
    EXPECT_FALSE(IsKeyDown(kVkRButton));
    EXPECT_FALSE(IsKeyDown(kVkShiftKey));
}

// The score view's pane colours are chosen in the program's colour dialog.
TEST(CompositionRootTest, TheScoreViewChoosesColoursInTheProgramsColourDialog) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(ViewDialogsSlot().Installed(), &ProgramViewColourChooser());
}

// The score views' drags are notation editing's; MIDI thru follows their active staff.
TEST(CompositionRootTest, TheScoreViewsDragAndShellCallsReachEditingAndMidiThru) {
    auto hooks = InstallProgramHooks();
    EXPECT_NE(dynamic_cast<ScoreViewDrags*>(ViewDragObjectsSlot().Installed()), nullptr);
    ASSERT_NE(dynamic_cast<ProgramViewShell*>(ViewShellHooksSlot().Installed()), nullptr);
    MidiThru* thru = InstalledMidiThru();
    ASSERT_NE(thru, nullptr);
    ViewShell().SetThruTarget(5, 2);
    EXPECT_EQ(thru->ThruChannel(), 5);
    EXPECT_EQ(thru->ThruOutputs(), 0b100u);
    ViewShell().SetThruTarget(-1, 0);
    EXPECT_EQ(thru->ThruChannel(), -1) << "each message keeps its channel";
    EXPECT_EQ(thru->ThruOutputs(), 1u);
}

// The track drawing draws the piano roll's keyboards.
TEST(CompositionRootTest, TrackKeyboardsAreThePianoRollsKeyboards) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(KeyBoardSeamSlot().Installed(), &ProgramKeyBoards());
}

// The event columns open the MIDI views' in-place editors.
TEST(CompositionRootTest, EventColumnsAreEditedByTheMidiViewsEditors) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(ColumnEditorSlot().Installed(), &ProgramFieldEditors());
}

// A double click on a note bar opens the MIDI views' Note Event dialog.
TEST(CompositionRootTest, ADoubleClickedNoteBarOpensTheNoteEventDialog) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(NoteEventDialogSlot().Installed(), &ProgramNoteEventDialogBox());
}

// New MIDI View, New Window and arming recording choose their window in the
// New View dialog.
TEST(CompositionRootTest, NewMidiViewOpensTheNewViewDialog) {
    EXPECT_FALSE(MidiDocumentCalls().HasNewViewDialog());
    auto hooks = InstallProgramHooks();
    EXPECT_TRUE(MidiDocumentCalls().HasNewViewDialog());
}

// The MIDI document's commands run the program's dialogs, and those it has
// are offered (their commands enabled).
TEST(CompositionRootTest, TheMidiDocumentsDialogsAreTheProgramsDialogs) {
    EXPECT_FALSE(MidiDialogCalls().HasDialog(MidiDialogKind::FileSettings));
    auto hooks = InstallProgramHooks();
    EXPECT_NE(dynamic_cast<ProgramMidiDialogs*>(MidiDialogSlot().Installed()), nullptr);
    for (MidiDialogKind kind : {MidiDialogKind::FileSettings, MidiDialogKind::TrackProperties, MidiDialogKind::Select,
                                 MidiDialogKind::MeasureSettings}) {
        EXPECT_TRUE(MidiDialogCalls().HasDialog(kind)) << static_cast<int>(kind);
    }
    hooks.reset();
    EXPECT_FALSE(MidiDialogCalls().HasDialog(MidiDialogKind::FileSettings));
}

// The chord handles' copy of a lyric's plain text (CopyLyricTextAt) reaches
// notation layout's run strings only through the installed layout hook.
TEST(CompositionRootTest, TheLyricPlainTextComesFromNotationLayout) {
    const char lyric[] = "\x04\x0Dla\x04\x0Flo";
    EXPECT_EQ(ElementLayout().LyricPlainText(lyric), "");
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(ElementLayout().LyricPlainText(lyric), "la \x19_");
}

TEST(CompositionRootTest, StaffLabelsWithoutADeviceContextMeasureOnAScreenImage) {
    QtTestApp qt;
    EXPECT_EQ(MeasuringDcSlot().Get()(), nullptr);
    auto hooks = InstallProgramHooks();
    DeviceContext* dc = MeasuringDcSlot().Get()();
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(dc->LogPixelsY(), 96);
    SIZE size{};
    EXPECT_TRUE(dc->GetTextExtent("Flute", &size));
    EXPECT_GT(size.cx, 0);
    hooks.reset();
    EXPECT_EQ(MeasuringDcSlot().Get()(), nullptr);
}

// A pasted tie is put in and a pasted slur shaped by notation editing; the
// engines tie notes and shape slurs through the flat calls.
TEST(CompositionRootTest, PastedTiesAndSlursAndTheFlatCallsReachNotationEditing) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(PasteEditSlot().Installed(), &EditingPasteHooks());
    EXPECT_NE(dynamic_cast<EditingPasteEdits*>(PasteEditSlot().Installed()), nullptr);
    EXPECT_EQ(ScoreApiSlot().Installed(), &EditingScoreApiCalls());
    const RECT area{0, 0, 100, 40};
    EXPECT_EQ(ScoreApiCalls().ShapeSlur({}, -1, -1, &area, 1, nullptr), -1) << "no pair: refused";
}

TEST(CompositionRootTest, TheStoreReachesTiesNotesAndArpeggiosThroughTheElementHandles) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(ScoreObjectSlot().Installed(), &EditingScoreObjectHooks());
}

// The text tools and the drags switch modes and read the tools through the
// palette manager.
TEST(CompositionRootTest, ToolStateReachesThePaletteManager) {
    auto hooks = InstallProgramHooks();
    CPaletteManager& manager = PaletteManager();
    const std::uint32_t before = manager.State();
    ToolState().SetToolClass(editmode::kChange);
    EXPECT_EQ(manager.State() & editmode::kClassMask, static_cast<std::uint32_t>(editmode::kChange));
    EXPECT_EQ(ToolState().ToolState() & kTextToolClasses, editmode::kChange);

    manager.ResetToolFlags(true);  // whatever an earlier score window left checked
    manager.SelectTool(tool::kQuarterNote);

    // Note insertion reads the tools' flags and the drag end swaps the mode through the same hook.
    EXPECT_EQ(ToolState().ToolFlags(tool::kQuarterNote), manager.Flags(tool::kQuarterNote));
    EXPECT_NE(ToolState().ToolFlags(tool::kQuarterNote) & tool::kChecked, 0);
    const int saved = ToolState().ReplaceToolBits(static_cast<int>(editmode::kClassMask), 0x8000);
    EXPECT_EQ(manager.State() & editmode::kClassMask, 0x8000u);
    ToolState().ReplaceToolBits(static_cast<int>(editmode::kClassMask), saved);
    EXPECT_EQ(ToolState().MultiRestCount(), manager.m_nMultiRestCount);

    manager.ResetToolFlags(true);
    manager.SetToolBits(0xFFFFFFFF, before);
}

// The ending tool hands the palette's current tool over through the document's calls.
TEST(CompositionRootTest, TheEditOperationsReachThePaletteManager) {
    auto hooks = InstallProgramHooks();
    EXPECT_EQ(EditOperationSlot().Installed(), &DocumentEditOperationCalls());
    CPaletteManager& manager = PaletteManager();
    EditOperations().SelectPaletteTool(16469);
    EXPECT_TRUE(manager.IsChecked(16469));
    EditOperations().SelectPaletteTool(16469);
    EXPECT_TRUE(manager.IsChecked(16469)) << "stays the current tool";
    manager.ResetToolFlags(true);
}

// Delete Selected Articulations reaches the articulation tool through the
// document's calls: the marks of the selected stems go, the ties stay.
class ArticulationWiringTest : public EditingFixture {};
TEST_F(ArticulationWiringTest, TheRangeToolErasesTheSelectedMarks) {
    auto hooks = InstallProgramHooks();
    OnStaff(0, 0);
    const int stem = At(0, 0, tag::kStem, 0);
    RecordAt(stem)[21] = 0x80;
    RecordAt(stem)[5] |= rec::hdr::kRecordSelected;
    RecordAt(At(0, 0, tag::kTieb))[5] |= rec::hdr::kRecordSelected;
    const std::size_t ties = AllOf(0, 0, tag::kTieb).size();
    constexpr int kKeepTiesAndDynamics = 3;
    EXPECT_EQ(EditOperations().RunArticulationTool(*score, kKeepTiesAndDynamics), 1);
    OnStaff(0, 0);
    EXPECT_EQ(RecordAt(At(0, 0, tag::kStem, 0))[21], 0);
    EXPECT_EQ(AllOf(0, 0, tag::kTieb).size(), ties);
}

}  // namespace
}  // namespace lyr::test
