#include "app/CompositionRoot.h"

#include "app/AppMessageSink.h"
#include "app/GuitarChordLibraryCalls.h"
#include "app/MidiThruShell.h"
#include "app/MidiViewSeams.h"
#include "midi/views/console/ConsoleTrackRow.h"
#include "midi/views/console/PlaybackConsole.h"
#include "app/NewScoreCompletion.h"
#include "app/NiffExchangeCalls.h"
#include "app/ProgramTimer.h"
#include "app/TextDictionaryFolder.h"
#include "app/program/MainFrameImageHooks.h"
#include "app/ProgressDlg.h"
#include "app/ProgramKeyboardHook.h"
#include "app/ProgramMidiLink.h"
#include "app/ProgramNames.h"
#include "app/RecognitionProgramCalls.h"
#include "app/ScoreClipboardPort.h"
#include "app/ScoreDrumTrack.h"
#include "app/ScoreNoteWrites.h"
#include "app/SettingsBlocks.h"
#include "app/SettingsStore.h"
#include "app/StepDrawingDlg.h"
#include "app/StepKeyboardCalls.h"
#include "app/ScoreToolDialogCalls.h"
#include "app/StructureCommandCalls.h"
#include "app/StructureDialogCalls.h"
#include "app/ToolDialogCalls.h"
#include "app/TextStyleCalls.h"
#include "tools/dialogs/TextFontChooser.h"
#include "app/TransposeCalls.h"
#include "app/ViewColourChooser.h"
#include "app/ViewShellCalls.h"
#include "document/EditOperationCalls.h"
#include "document/GreyThreshold.h"
#include "document/NiffExchange.h"
#include "document/StructureCommandHooks.h"
#include "document/palettes/PaletteManager.h"
#include "document/recognition/RecognitionDialogs.h"
#include "document/view/ScoreViewDrags.h"
#include "document/palettes/ToolDialogs.h"
#include "imaging/interface/ImageInfoHook.h"
#include "imaging/library/ThresholdAsker.h"
#include "imaging/ui/ImageInfoDlg.h"
#include "imaging/scan/ScanSourceUi.h"
#include "imaging/ui/ScannerChoice.h"
#include "imaging/ui/ImageSettings.h"
#include "imaging/ui/PdfTiffExistsDlg.h"
#include "imaging/ui/ThresholdDlg.h"
#include "midi/document/MidDocFactory.h"
#include "midi/playback/link/DrumSetKey.h"
#include "midi/playback/render/DrumTrackSeam.h"
#include "midi/playback/link/MidiLinkTable.h"
#include "midi/document/MidiRecorder.h"
#include "midi/playback/PlaybackScoreMidi.h"
#include "midi/views/dialogs/InstrumentComboBox.h"
#include "midi/views/dialogs/MidiToVovDlg.h"
#include "midi/views/dialogs/ProgramMidiDialogs.h"
#include "midi/views/dialogs/ProgramDeviceDialogs.h"
#include "midi/views/controllers/panes/ControllerManager.h"
#include "midi/views/controllers/panes/ControllersView.h"
#include "midi/views/controls/DrumKitSettings.h"
#include "midi/views/eventlist/NoteEventDlg.h"
#include "midi/views/roll/FieldEditorFactory.h"
#include "midi/views/roll/KeyBoard.h"
#include "model/clipboard/ClipboardPort.h"
#include "model/clipboard/PasteHooks.h"
#include "model/clipboard/PasteState.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/vov/ScoreTempFiles.h"
#include "model/score/ScoreCompanions.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/text/TextCommit.h"
#include "notation/edit/EditingHooks.h"
#include "notation/edit/operations/ScoreApi.h"
#include "notation/layout/ElementGeometry.h"
#include "notation/layout/NotationServices.h"
#include "notation/layout/ScoreEditState.h"
#include "notation/layout/PageDrawing.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/core/HookSlot.h"
#include "platform/core/KeyState.h"
#include "platform/core/MessageSink.h"
#include "platform/core/Progress.h"
#include "platform/gfx/PointFont.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/gfx/qt/QtWidgetDC.h"
#include "platform/ui/KeyStates.h"
#include "platform/midi/MidiThru.h"
#include "platform/ui/AppKeyboardHook.h"
#include "platform/ui/ViewPaint.h"
#include "ocr/TextRecognitionDriver.h"
#include "recognition/analysis/PageRecognitionHooks.h"
#include "recognition/RecognitionInstall.h"
#include "recognition/notes/WavyLine.h"
#include "store/hooks/ScoreFileHooks.h"
#include "store/hooks/ScoreObjectHooks.h"

namespace lyr {
namespace {

// Views paint through the widget device context, and the feedback drawn
// outside paint events lies over what they paint.
std::unique_ptr<DeviceContext> MakeWidgetDc(QWidget& widget, QPainter& painter, const RECT& update) {
    return std::make_unique<QtWidgetDC>(
        &widget, painter, QRect(update.left, update.top, update.right - update.left, update.bottom - update.top));
}

// The holder's Image Info keeps its unit in the image document's settings.
void ShowImageInfoDialog(ImageBuffer& holder, const ImageInfoRequest& request) {
    RunImageInfoDialog(holder, request, &ImageDocumentSettings().bytes[imagedocblock::kDialogOption]);
}

void PaintFeedbackOverlay(QWidget& widget, QPainter& painter) {
    if (const FeedbackOverlay* overlay = FeedbackOverlay::Find(&widget)) overlay->Paint(painter);
}

// Gray pages are made black and white for recognition at the scanner settings' level.
int ScannerGreyThreshold() { return ScannerSettings().Byte(scannerblock::kGreyThreshold); }

// Score playback's drum slots play the notes of the "DrumSet" block.
std::span<const std::uint8_t> DrumSetBlockBytes() { return DrumSetSettings().bytes; }
// The virtual drum kit's keys are the "VDK" block.
std::span<std::uint8_t> VdkBlockBytes() { return VdkSettings().bytes; }

// A thru input that cannot be opened is reported with the stop icon.
void ReportThruError(const std::string& text) { ShowMessage(Message{{}, text, MsgIcon::Stop, MsgButtons::Ok}); }

}  // namespace

// Staff labels measured without a device context of their own use an image
// at screen resolution.
class ScreenMeasuring {
public:
    ScreenMeasuring() { s_current = this; }
    ~ScreenMeasuring() { s_current = nullptr; }
    ScreenMeasuring(const ScreenMeasuring&) = delete;
    ScreenMeasuring& operator=(const ScreenMeasuring&) = delete;
    static DeviceContext* Dc() { return s_current ? &s_current->m_dc : nullptr; }

private:
    static inline ScreenMeasuring* s_current = nullptr;
    QImage m_image{1, 1, QImage::Format_RGB32};
    QtImageDC m_dc{&m_image, kScreenPixelsPerInch};
};

// Installs a view-painting function for its lifetime and puts the previous one back.
template <class Function, Function (*Set)(Function)>
class ScopedViewPaint {
public:
    explicit ScopedViewPaint(Function function) : m_previous(Set(std::move(function))) {}
    ~ScopedViewPaint() { Set(std::move(m_previous)); }
    ScopedViewPaint(const ScopedViewPaint&) = delete;
    ScopedViewPaint& operator=(const ScopedViewPaint&) = delete;

private:
    Function m_previous;
};

// The program's MIDI thru is the one the MIDI documents publish their thru
// channel to.
class ThruInstall {
public:
    explicit ThruInstall(MidiThru& thru) { InstallMidiThru(&thru); }
    ~ThruInstall() { InstallMidiThru(nullptr); }
    ThruInstall(const ThruInstall&) = delete;
    ThruInstall& operator=(const ThruInstall&) = delete;
};

// Closes every MIDI document still linked when the hooks go.
class MidiLinksClosed {
public:
    MidiLinksClosed() = default;
    ~MidiLinksClosed() { MidiLink_CloseAll(); }
    MidiLinksClosed(const MidiLinksClosed&) = delete;
    MidiLinksClosed& operator=(const MidiLinksClosed&) = delete;
};

// The image documents and views keep their settings in the program's blocks,
// and the remembered image folder in its string settings.
class ImageSettingsInstall {
public:
    ImageSettingsInstall() {
        SetImageSettingsStorage(ImageDocumentBytes(ImageDocumentSettings().bytes), ImageViewBytes(ImageViewSettings().bytes));
        SetImageFolderStorage(SettingsStrings().dirSaveImage);
    }
    ~ImageSettingsInstall() { ResetImageSettingsStorage(); }
    ImageSettingsInstall(const ImageSettingsInstall&) = delete;
    ImageSettingsInstall& operator=(const ImageSettingsInstall&) = delete;
};

struct ProgramHooks::Installed {
    // Engine messages in the program's message box, engine progress in its
    // progress dialog.
    AppMessageSink messageSink;
    ProgressDlgSink progressSink{false};
    ScopedHook<MessageSink> message{MessageSinkSlot(), &messageSink};
    ScopedHook<ProgressSink> progress{ProgressSinkSlot(), &progressSink};
    // The undo ring keeps its whole-score snapshots as work copies.
    ScopedHook<ScoreFileHooks> scoreFiles{ScoreFileSlot(), &ScoreTempFileHooks()};
    // The store's calls into the score object reach the open documents' ones,
    // for ties and notes their element handles, and notation editing's tie
    // validation and tie reaches.
    ScopedHook<ScoreObjectHooks> scoreObject{ScoreObjectSlot(), &EditingScoreObjectHooks()};
    // The element handles measure staves and heads through notation layout;
    // pasted guitar chords and tempo marks are placed by notation editing.
    ScopedHook<ElementLayoutHooks> elementLayout{ElementLayoutSlot(), &EditingElementLayoutHooks()};
    // Chords the store rewrote are laid out again by notation layout; its
    // clefs, signatures, flipped stems' beams, ties across systems and ties
    // it respaced by notation editing.
    ScopedHook<NotationLayoutHooks> notationLayout{NotationLayoutSlot(), &EditingStoreLayoutHooks()};
    // Recognition and the store build notation through the flat calls of notation editing.
    ScopedHook<ScoreApiHooks> scoreApi{ScoreApiSlot(), &EditingScoreApiCalls()};
    // Chord layout and drawing hand beams, tuplets, time signatures, colours,
    // the hidden-record rule, curves, cross-staff voice lines and accidental
    // columns to notation editing.
    ScopedHook<NotationServices> notationServices{NotationServicesSlot(), &EditingServices()};
    // The symbol dispatch reaches the editing tools' insertion routines.
    ScopedHook<InsertionTools> insertionTools{InsertionToolsSlot(), &EditingInsertionRoutines()};
    // The text and lyric tools commit their in-place edits and mend lyric
    // hyphens through notation editing; their style command opens the Text
    // style dialog.
    ScopedHook<TextEditServices> textEditing{TextEditServicesSlot(), &ProgramTextServiceCalls()};
    // Text styles and titles take their font and then their colour in the program's colour dialog.
    ScopedTextFontChooser textFonts{&ChooseProgramTextFont};
    // Page, system and guitar-chord drawing scale text styles the same way.
    ScopedHook<ScoreFontHooks> scoreFonts{ScoreFontSlot(), &EditingScoreFontCalls()};
    // A new score gets its end barlines and initial time signature from notation editing.
    ScopedHook<ScoreBuildHooks> scoreBuild{ScoreBuildSlot(), &NewScoreCompletionHooks()};
    // Mouse buttons and modifier keys as Qt knows them, the other keys as
    // the application's events left them.
    KeyStateTracker keyTracker;
    ScopedHook<KeyStateFunction> keyState{KeyStateSlot(), &QtKeyState};
    // The piano roll's keyboards: each track's and the document's keys.
    ScopedHook<KeyBoardSeam> keyBoards{KeyBoardSeamSlot(), &ProgramKeyBoards()};
    // The event columns are edited in place by the MIDI views' editors and pickers.
    ScopedHook<ColumnEditorFactory> columnEditors{ColumnEditorSlot(), &ProgramFieldEditors()};
    // The MIDI document's commands run the MIDI menus' dialogs.
    ScopedMidiDialogs midiDialogs{&ProgramMidiDialogSet()};
    // The MIDI documents' Midi Devices, Instrument Settings and Metronome
    // Settings commands open the program's dialogs.
    ScopedHook<MidiDeviceDialogs> midiDeviceDialogs{MidiDeviceDialogSlot(), &ProgramMidiDeviceDialogs()};
    // Score windows offer the MIDI dialogs' instrument picker.
    ScopedHook<InstrumentComboFactory> instrumentCombos{InstrumentComboSlot(), &ProgramInstrumentCombos()};
    // The conversion of a MIDI file into notation asks its options in the "MIDI To VOV" dialog.
    ScopedHook<ConversionOptions> conversionOptions{ConversionOptionsSlot(), &ProgramConversionOptions()};
    // A double click on a note bar opens the Note Event dialog.
    ScopedNoteEventDialog noteEventDialog{&ProgramNoteEventDialogBox()};
    ScopedHook<ImageInfoShowFunction> imageInfo{ImageInfoShowSlot(), &ShowImageInfoDialog};
    // The image views choose the main frame's bars and show their pen, width and panes there.
    MainFrameImageHooks mainFrameImage;
    ScopedHook<ImageFrameHooks> imageFrame{ImageFrameSlot(), &mainFrameImage};
    // Scanning asks the user for the device and shows the source's settings.
    ScannerSourceUi scannerUi;
    ScopedHook<ScanSourceUi> scanSource{ScanSourceUiSlot(), &scannerUi};
    // Gray pages loaded for black and white ask their level in the Thresholding dialog.
    ScopedHook<ThresholdAskerFunction> thresholdAsker{ThresholdAskerSlot(), &AskThreshold};
    // A PDF whose TIFF already exists asks before converting over it.
    ScopedHook<PdfTiffExistsFunction> pdfTiffExists{PdfTiffExistsSlot(), &AskPdfTiffExists};
    ImageSettingsInstall imageSettings;
    // Page analysis hands its pages on to symbol recognition.
    ScopedHook<SymbolLocalizerHooks> localizer{SymbolLocalizerSlot(), &SymbolRecognitionHooks()};
    // A job with Text on reads each page for text first, with the installed dictionaries.
    TextDictionaryFolderSetting textDictionaries;
    ScopedHook<TextRecognitionHooks> textRecognition{TextRecognitionSlot(), &TextRecognitionDriverHooks()};
    // Its gap classifier refuses the boxes that hold an arpeggio's wavy line.
    ScopedHook<SolidShapeTest> solidShapes{SolidShapeSlot(), &WavyLineShapeTest()};
    // Symbol recognition switches the palette manager's tool class while it
    // writes curves; the tidy-up after a recognition gives the slurs their voices.
    ScopedHook<RecognitionHooks> recognitionCalls{RecognitionSlot(), &ProgramRecognitionCalls()};
    ScopedHook<SlurStemHooks> slurVoices{SlurStemSlot(), &ProgramSlurVoices()};
    // New scores from image files: the Begin Recognition and Recognition Options dialogs.
    ScopedHook<RecognitionDialogs> recognitionDialogs{RecognitionDialogsSlot(), &ProgramRecognitionDialogs()};
    ScopedHook<GreyThresholdFunction> greyThreshold{GreyThresholdSlot(), &ScannerGreyThreshold};
    // A recognised score is asked about unification only when its
    // signatures change somewhere; the velocity passes are notation editing's.
    ScopedHook<StructureCommandHooks> structureCommands{StructureCommandSlot(), &NotationStructureCalls()};
    // The score tools' dialogs and the structure dialogs and passes the score document opens.
    ScopedHook<ScoreToolDialogs> scoreToolDialogs{ScoreToolDialogsSlot(), &ProgramScoreToolDialogs()};
    ScopedHook<StructureDialogs> structureDialogs{StructureDialogsSlot(), &ProgramStructureDialogs()};
    // The editing tools' property dialogs of a Properties click.
    ScopedHook<ToolDialogs> propertyDialogs{ToolDialogsSlot(), &ProgramToolDialogSet()};
    // The NIFF and FFIN save types write through the NIFF exporter.
    ScopedHook<NiffExchange> niffExchange{NiffExchangeSlot(), &ProgramNiffExchange()};
    // Guitar chords look their names and diagrams up in the program's chord library.
    ScopedHook<GuitarChordDialogHooks> guitarChordDialog{GuitarChordDialogSlot(), &ProgramGuitarChordDialogHooks()};
    // Every document score object carries the notation editor's part, and
    // undo steps wait while a drag or an in-place text edit is under way.
    ScopedHook<EditCompanionFactory> editCompanions{EditCompanionSlot(), &NotationEditCompanions()};
    ScopedHook<EditStateHooks> editState{EditStateSlot(), &NotationEditStateHooks()};
    ScreenMeasuring screenMeasuring;
    ScopedHook<MeasuringDcFunction> measuringDc{MeasuringDcSlot(), &ScreenMeasuring::Dc};
    // The current tool and edit mode are the palette manager's.
    ScopedHook<ToolStateHooks> toolState{ToolStateSlot(), &PaletteManager()};
    // The ending tool hands the palette's tool on and asks its count in the Repeats dialog.
    ScopedHook<EditOperationHooks> editOperations{EditOperationSlot(), &DocumentEditOperationCalls()};
    // The real-time timer module posts to the main frame, which hands its
    // notifications to the current MIDI document.
    ProgramTimerModule timerModule;
    ScopedHook<TimerModuleHooks> timer{TimerModuleSlot(), &timerModule};
    MidiDocumentNotifications midiNotifications;
    ScopedHook<TimerNotificationHooks> timerNotifications{TimerNotificationSlot(), &midiNotifications};
    // Program and drum names come from the MIDI sequencer's naming systems.
    NamingSystemNames programNames;
    ScopedHook<ProgramNameHooks> programNameHook{ProgramNameSlot(), &programNames};
    // The MIDI documents show their songs in the piano roll.
    ProgramMidiSeams midiSeams;
    ScopedMidiDocumentSeams midiSeamsInstall{&midiSeams};
    // Closing the playback console of a file's song converts it to notation.
    ScopedHook<ConsoleConversion> consoleConversion{ConsoleConversionSlot(), &ConvertClosedConsoleSong};
    // A console row's swatch chooses a score part's colour in the program's colour dialog.
    ScopedHook<ConsoleColourChooser> consoleColour{ConsoleColourSlot(), &ChooseProgramColour};
    // Every MIDI document records through its own recorder.
    ScopedHook<MidiRecorderFactory> midiRecorders{MidiRecorderSlot(), &MakeDocumentRecorder};
    // Score-to-MIDI link: the link table makes the MIDI documents of the
    // scores (and New MIDI's unlinked ones) as MIDI documents.
    ScopedHook<LinkedDocFactory> linkedDocs{LinkedDocFactorySlot(), &ProgramMidDocFactory()};
    // Score playback: the store's staves get their tracks and its barlines
    // their measure anchors in the score's linked MIDI document.
    ScopedHook<ScoreMidiHooks> scoreMidi{ScoreMidiSlot(), &ProgramScoreMidi()};
    // Every score object carries its tempo curve, which score playback
    // follows and the tempo commands act on, and its controller manager,
    // which shows velocities and tempo at the staves of the score views.
    ScopedHook<ControllerFactory> controllers{ControllerFactorySlot(), &ProgramGraphicalControllers()};
    // The piano rolls' lower pane shows a track's velocities, tempo or controllers.
    ScopedControllerLowerPane controllerLane;
    // Velocities edited on the MIDI side go back into the linked score's note records.
    ScopedScoreNoteWriter scoreNotes{&ProgramScoreNotes()};
    ScopedHook<DrumSetBytesFunction> drumSetBytes{DrumSetBytesSlot(), &DrumSetBlockBytes};
    // A full rendering ends with the score document's automatic drum track.
    ScopedHook<DrumTrackFunction> drumTrack{DrumTrackSlot(), &ScoreDrumTrack};
    ScopedHook<DrumKitBlockFunction> drumKitBlock{DrumKitBlockSlot(), &VdkBlockBytes};
    // The score documents' MIDI calls go to the link table.
    ScopedHook<MidiLinkHooks> midiLink{MidiLinkSlot(), &ProgramMidiLinkCalls()};
    // Scores the store made without a document (the clipboard's) have
    // links too: whatever is linked still goes when the program ends.
    MidiLinksClosed midiLinksClosed;
    // MIDI thru over the ALSA sequencer's input ports.
    MidiThru midiThru{AlsaThruOpener(), &ReportThruError};
    ThruInstall thruInstall{midiThru};
    // The shell's palette calls go to the palette manager, its MIDI thru
    // calls to the thru above.
    ProgramShellCalls programCalls{midiThru};
    ScopedHook<AppShellHooks> shellCalls{AppShellSlot(), &programCalls};
    // MIDI thru follows the score view's active staff.
    ProgramViewShell viewShell{midiThru};
    ScopedHook<ViewShellHooks> viewShellCalls{ViewShellHooksSlot(), &viewShell};
    ScopedHook<PaletteToolDialogs> toolDialogs{PaletteToolDialogsSlot(), &PaletteToolDialogBoxes()};
    // "Draw VOV object by object" stops the drawing at each record with the Step Drawing dialog.
    ProgramStepDrawing stepDrawing;
    ScopedHook<StepDrawingHooks> stepDrawingHook{StepDrawingSlot(), &stepDrawing};
    // Score selections go to the system clipboard as "EMFD" data; copy and
    // paste share their style copy, style map and options for the whole run.
    ScopedHook<ClipboardPort> clipboard{ClipboardPortSlot(), &FrameworkClipboard()};
    ClipStateScope clipState;
    // Ties between pasted notes are put in by notation editing.
    ScopedHook<PasteEditHooks> pasteEdits{PasteEditSlot(), &EditingPasteHooks()};
    // Music pasted from another clef family keeps its pitches.
    ScopedHook<ClefRepitcher> clefRepitcher{ClefRepitcherSlot(), &ProgramPasteAdaptation()};
    // The score view's pane colours are chosen in the program's colour dialog.
    ScopedHook<ViewDialogs> viewDialogs{ViewDialogsSlot(), &ProgramViewColourChooser()};
    // The score views' presses reach notation editing's drag tools.
    ScoreViewDrags viewDrags;
    ScopedHook<ViewDragObjects> viewDragObjects{ViewDragObjectsSlot(), &viewDrags};
    // Keys pressed in the console's controls and the message windows go
    // through the program's keyboard hook first.
    ScopedHook<AppKeyboardHook> keyboardHook{AppKeyboardHookSlot(), &AppPreTranslateMessage};
    // Step-time recording shows the keypad window, which hands its keys to the piano roll.
    StepKeyboardCalls stepKeyboard;
    ScopedHook<StepWindowSeam> stepWindow{StepWindowSlot(), &stepKeyboard};
    ScopedViewPaint<WidgetDcFactory, &SetWidgetDcFactory> widgetDc{&MakeWidgetDc};
    ScopedViewPaint<WidgetOverlayPainter, &SetWidgetOverlayPainter> overlay{&PaintFeedbackOverlay};
};

ProgramHooks::ProgramHooks() : m_installed(std::make_unique<Installed>()) {}
ProgramHooks::~ProgramHooks() = default;

std::unique_ptr<ProgramHooks> InstallProgramHooks() { return std::make_unique<ProgramHooks>(); }

std::vector<HookSlotState> ProgramHookSlots() {
    return {
        {"MessageSinkSlot", MessageSinkSlot().IsInstalled()},
        {"ProgressSinkSlot", ProgressSinkSlot().IsInstalled()},
        {"ScoreFileSlot", ScoreFileSlot().IsInstalled()},
        {"ScoreObjectSlot", ScoreObjectSlot().IsInstalled()},
        {"ElementLayoutSlot", ElementLayoutSlot().IsInstalled()},
        {"NotationLayoutSlot", NotationLayoutSlot().IsInstalled()},
        {"ScoreApiSlot", ScoreApiSlot().IsInstalled()},
        {"NotationServicesSlot", NotationServicesSlot().IsInstalled()},
        {"InsertionToolsSlot", InsertionToolsSlot().IsInstalled()},
        {"TextEditServicesSlot", TextEditServicesSlot().IsInstalled()},
        {"ScoreFontSlot", ScoreFontSlot().IsInstalled()},
        {"ScoreBuildSlot", ScoreBuildSlot().IsInstalled()},
        {"KeyStateSlot", KeyStateSlot().IsInstalled()},
        {"KeyBoardSeamSlot", KeyBoardSeamSlot().IsInstalled()},
        {"ColumnEditorSlot", ColumnEditorSlot().IsInstalled()},
        {"MidiDialogSlot", MidiDialogSlot().IsInstalled()},
        {"MidiDeviceDialogSlot", MidiDeviceDialogSlot().IsInstalled()},
        {"InstrumentComboSlot", InstrumentComboSlot().IsInstalled()},
        {"ConversionOptionsSlot", ConversionOptionsSlot().IsInstalled()},
        {"NoteEventDialogSlot", NoteEventDialogSlot().IsInstalled()},
        {"ImageInfoShowSlot", ImageInfoShowSlot().IsInstalled()},
        {"ImageFrameSlot", ImageFrameSlot().IsInstalled()},
        {"MidiDocumentSeamSlot", MidiDocumentSeamSlot().IsInstalled()},
        {"ConsoleConversionSlot", ConsoleConversionSlot().IsInstalled()},
        {"ConsoleColourSlot", ConsoleColourSlot().IsInstalled()},
        {"MidiRecorderSlot", MidiRecorderSlot().IsInstalled()},
        {"LinkedDocFactorySlot", LinkedDocFactorySlot().IsInstalled()},
        {"ScoreMidiSlot", ScoreMidiSlot().IsInstalled()},
        {"ControllerFactorySlot", ControllerFactorySlot().IsInstalled()},
        {"ScoreNoteWriterSlot", ScoreNoteWriterSlot().IsInstalled()},
        {"DrumSetBytesSlot", DrumSetBytesSlot().IsInstalled()},
        {"DrumTrackSlot", DrumTrackSlot().IsInstalled()},
        {"DrumKitBlockSlot", DrumKitBlockSlot().IsInstalled()},
        {"MidiLinkSlot", MidiLinkSlot().IsInstalled()},
        {"ProgramNameSlot", ProgramNameSlot().IsInstalled()},
        {"ScanSourceUiSlot", ScanSourceUiSlot().IsInstalled()},
        {"ThresholdAskerSlot", ThresholdAskerSlot().IsInstalled()},
        {"PdfTiffExistsSlot", PdfTiffExistsSlot().IsInstalled()},
        {"SymbolLocalizerSlot", SymbolLocalizerSlot().IsInstalled()},
        {"TextRecognitionSlot", TextRecognitionSlot().IsInstalled()},
        {"SolidShapeSlot", SolidShapeSlot().IsInstalled()},
        {"RecognitionSlot", RecognitionSlot().IsInstalled()},
        {"SlurStemSlot", SlurStemSlot().IsInstalled()},
        {"RecognitionDialogsSlot", RecognitionDialogsSlot().IsInstalled()},
        {"GreyThresholdSlot", GreyThresholdSlot().IsInstalled()},
        {"StructureCommandSlot", StructureCommandSlot().IsInstalled()},
        {"ScoreToolDialogsSlot", ScoreToolDialogsSlot().IsInstalled()},
        {"StructureDialogsSlot", StructureDialogsSlot().IsInstalled()},
        {"ToolDialogsSlot", ToolDialogsSlot().IsInstalled()},
        {"NiffExchangeSlot", NiffExchangeSlot().IsInstalled()},
        {"GuitarChordDialogSlot", GuitarChordDialogSlot().IsInstalled()},
        {"EditCompanionSlot", EditCompanionSlot().IsInstalled()},
        {"EditStateSlot", EditStateSlot().IsInstalled()},
        {"MeasuringDcSlot", MeasuringDcSlot().IsInstalled()},
        {"ToolStateSlot", ToolStateSlot().IsInstalled()},
        {"EditOperationSlot", EditOperationSlot().IsInstalled()},
        {"AppShellSlot", AppShellSlot().IsInstalled()},
        {"TimerModuleSlot", TimerModuleSlot().IsInstalled()},
        {"TimerNotificationSlot", TimerNotificationSlot().IsInstalled()},
        {"PaletteToolDialogsSlot", PaletteToolDialogsSlot().IsInstalled()},
        {"StepDrawingSlot", StepDrawingSlot().IsInstalled()},
        {"ClipboardPortSlot", ClipboardPortSlot().IsInstalled()},
        {"PasteEditSlot", PasteEditSlot().IsInstalled()},
        {"ClefRepitcherSlot", ClefRepitcherSlot().IsInstalled()},
        {"ViewDialogsSlot", ViewDialogsSlot().IsInstalled()},
        {"ViewDragObjectsSlot", ViewDragObjectsSlot().IsInstalled()},
        {"ViewShellHooksSlot", ViewShellHooksSlot().IsInstalled()},
        {"AppKeyboardHookSlot", AppKeyboardHookSlot().IsInstalled()},
        {"StepWindowSlot", StepWindowSlot().IsInstalled()},
        {"WidgetDcFactory", static_cast<bool>(GetWidgetDcFactory())},
        {"WidgetOverlayPainter", static_cast<bool>(GetWidgetOverlayPainter())},
    };
}

}  // namespace lyr
