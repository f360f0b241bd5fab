/*
 * Carries out the commands that open, create, import and convert documents. MapDocumentCommands
 * ties command numbers to the functions here, which end in the application's OpenDocumentFile, in
 * NewScoreDocument or in the MIDI link. What a new score is made from travels in the application's
 * flag word and, for NIFF, in NiffImportPath, not in parameters, so these are set before the
 * document is made. NewScore and NewMidi ask first, then save and close, and create something only
 * when neither step was refused.
 */
#include "app/program/DocumentCommands.h"

#include <algorithm>

#include "app/AppDesktop.h"
#include "app/AppServices.h"
#include "app/MainFrame.h"
#include "app/SettingsBlocks.h"
#include "app/SettingsStore.h"
#include "app/program/CdWriterPlugin.h"
#include "app/program/OpenByExtension.h"
#include "app/program/ScanCommands.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/NiffExchange.h"
#include "document/ScoreCommandIds.h"
#include "model/vov/AutoSave.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

constexpr UINT kSelectFolderTitle = 24621;

// A reference into the settings block, so an assignment changes the remembered filter in place;
// the number has to fit in one byte.
std::uint8_t& RememberedOpenFilter() { return ApplicationSettings().bytes[appblock::kOpenFilter]; }

// Zero stands for no frame window, and ChooseOpenFilter and OpenDialogFolder then match no kind.
std::uint32_t ActiveViewKind() {
    const CMainFrame* frame = MainFrameWindow();
    return frame != nullptr ? frame->ActiveViewKind() : 0;
}

// Where File > Open starts: a folder the user picks when Shift and Ctrl are
// held, else the folder last saved to for the active view's kind.
std::string OpenDialogFolder(std::uint32_t activeViewKind) {
    if (Desktop().ShiftAndCtrlHeld() && Desktop().Beep()) {
        std::string chosen;
        // Leaving the folder dialog without a choice does not cancel the command; the remembered
        // folders below are used instead.
        if (BrowseForFolder(kSelectFolderTitle, chosen) == kFolderChosen) return chosen;
    }
    const StringSettings& folders = SettingsStrings();
    if ((activeViewKind & kMaskImage) != 0) return folders.dirSaveImage;
    if ((activeViewKind & kMaskMidi) != 0) return folders.dirSaveMidi;
    // The score folder is kept by the score documents, which move it with every open and save.
    if ((activeViewKind & kMaskScore) != 0) return AutoSaveConfig().dirSaveEmf;
    // With no active view, or one of another kind, no folder is proposed.
    return {};
}

void OnFileOpen(CWinApp& app) {
    const std::uint32_t kind = ActiveViewKind();
    CFileDialog dialog(true, "vov", {}, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT,
                       {{"Lyrandelle Files", "*.vov"},
                        {"MIDI Files", "*.rmi;*.mid"},
                        {"Image Files", "*.tif;*.pdf;*.bmp"},
                        {"All files (*.*)", "*.*"}});
    // The index counts from 1 in the order of the list above, which must therefore agree with the
    // kOpenFilter constants. Reordering the list would change what a remembered number means.
    dialog.m_nFilterIndex = ChooseOpenFilter(app.m_nAppFlags, RememberedOpenFilter(), kind);
    dialog.m_strInitialDir = OpenDialogFolder(kind);
    if (dialog.DoModal() != IDOK) return;
    // Only a confirmed dialog stores the filter the user switched to; after a cancel the number
    // ChooseOpenFilter settled on stays.
    RememberedOpenFilter() = static_cast<std::uint8_t>(dialog.m_nFilterIndex);
    for (const std::string& path : dialog.GetPathNames()) app.OpenDocumentFile(path);
}

// Open VOV and Open image: File > Open with their filter shown first.
void OpenWithFilter(CWinApp& app, int filter) {
    // The flag makes ChooseOpenFilter keep the number stored on the next line. Without it the
    // active view's kind would overwrite that number, and Open image used from a score view would
    // show the scores filter.
    app.m_nAppFlags |= kAppFlagPresetOpenFilter;
    RememberedOpenFilter() = static_cast<std::uint8_t>(filter);
    OnFileOpen(app);
}

// The empty path asks the template for a new document instead of a file; if no score template is
// registered, nothing happens.
void NewScoreDocument(CWinApp& app) {
    if (CDocTemplate* score = app.GetDocTemplate(kMaskScore)) score->OpenDocumentFile({});
}

void OnImport(CWinApp& app) {
    CFileDialog dialog(true, {}, {}, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_ALLOWMULTISELECT,
                       ParseFilterString("NIFF Files (*.nif)|*.nif|"));
    if (dialog.DoModal() != IDOK) return;
    for (const std::string& path : dialog.GetPathNames()) {
        // NewScore takes neither the path nor the flag as a parameter, so both must be in place
        // before the call. The path is a single slot that the next chosen file overwrites.
        NiffImportPath() = path;
        app.m_nAppFlags |= appflag::kFromNiff;
        NewScore(app);
    }
}

void OnCdWriter() {
    CWnd* main = AfxGetMainWnd();
    RunCdWriter(SystemPluginLoader(), main != nullptr ? static_cast<void*>(main->GetWidget()) : nullptr,
                &ConvertForCdWriter);
}

}  // namespace

// `remembered` is both read and written. With 3 remembered and a score view active, the call
// stores and returns 1; with the preset flag set, the same call clears the flag and returns 3.
int ChooseOpenFilter(std::uint32_t& appFlags, std::uint8_t& remembered, std::uint32_t activeViewKind) {
    if ((appFlags & kAppFlagPresetOpenFilter) != 0) {
        appFlags &= ~kAppFlagPresetOpenFilter;
    } else if (activeViewKind != 0) {
        // A kind that is neither score nor image counts as MIDI, whatever its other bits.
        remembered = (activeViewKind & kMaskScore) != 0   ? kOpenFilterScores
                     : (activeViewKind & kMaskImage) != 0 ? kOpenFilterImages
                                                          : kOpenFilterMidi;
    }
    return remembered;
}

constexpr const char* kMidiRefusedText = "Cannot make a MIDI document:\nscore playback refused to make one.";

// The new document comes last, after the question, the saving and the release of the link's score,
// so a refusal creates nothing. Open images and scores are left alone.
bool NewScore(CWinApp& app) {
    if (app.CountOpenDocuments(kMaskMidi) > 0 && !AskCloseDocuments(CloseWindowsQuestion("MIDI"))) return false;
    if (!SaveAndCloseDocuments(app, kMaskMidi)) return false;
    MidiLink().CloseScore({});
    NewScoreDocument(app);
    return true;
}

// A MIDI document of no score is made, and a MIDI document converted into
// a score, by score playback's link.
bool CanMakeMidiDocument() { return MidiLinkSlot().IsInstalled(); }

// The installed test comes first, so the link is not asked about conversion when there is none.
bool CanConvertMidiFile() { return CanMakeMidiDocument() && MidiLink().CanConvertMidi(); }

bool NewMidi(CWinApp& app) {
    // Checked before anything closes: the command may come posted or from a
    // key while its menu item is disabled.
    if (!CanMakeMidiDocument()) {
        ShowMessage(Message{AfxGetAppName(), kMidiRefusedText, MsgIcon::Exclamation, MsgButtons::Ok});
        return false;
    }
    // Documents of every kind count here, unlike in NewScore, which closes just the MIDI ones.
    if (app.CountOpenDocuments(kMaskAll) > 0 && !AskCloseDocuments(OnlyDocumentQuestion("MIDI"))) return false;
    if (!SaveAndCloseDocuments(app, kMaskAll)) return false;
    MidiLink().CloseScore({});
    if (MidiLink().Create(nullptr, {}) == nullptr) {
        ShowMessage(Message{AfxGetAppName(), kMidiRefusedText, MsgIcon::Exclamation, MsgButtons::Ok});
    }
    return true;
}

// Goes through the ordinary way of opening a document, with kCdConversion set from before the
// opening until after the closing. A null path, no application object or a file that does not open
// as a score gives 0.
int ConvertForCdWriter(const char* scorePath, const char* midiPath) {
    CWinApp* app = AfxGetApp();
    if (app == nullptr || scorePath == nullptr || midiPath == nullptr) return 0;
    // A document open before the plug-in asked is the user's and stays open.
    const std::vector<CDocument*> before = app->GetOpenDocuments(kMaskAll);
    const bool pathWasOpen = std::any_of(before.begin(), before.end(), [&](const CDocument* doc) {
        return !doc->GetPathName().empty() && TemplateMaskOfPath(doc->GetPathName()) == kMaskScore &&
               EqualNoCase(doc->GetPathName(), scorePath);
    });
    app->m_nAppFlags |= appflag::kCdConversion;
    CDocument* opened = app->OpenDocumentFile(scorePath);
    int result = 0;
    // The cast yields null for a failed opening as well as for a document of another kind, so
    // `result` stays 0 in both cases.
    if (auto* score = dynamic_cast<CEMFDoc*>(opened)) result = score->ExportMidiFile(midiPath) ? 1 : 0;
    // The document is closed only if it opened, its path was not open before and the object itself
    // is not in the earlier list. That is why the list is taken before the opening.
    const bool ours = opened != nullptr && !pathWasOpen && std::find(before.begin(), before.end(), opened) == before.end();
    if (ours) opened->OnCloseDocument();
    app->m_nAppFlags &= ~appflag::kCdConversion;
    return result;
}

std::vector<MenuItem> FileNewOpenItems() {
    return {MenuItem::Popup("&New", {MenuItem::Command("New &VOV...", ID_FILE_NEW), MenuItem::Command("New &MIDI", ID_FILE_NEW_MIDI)}),
            MenuItem::Command("&Open...", ID_FILE_OPEN)};
}

std::vector<MenuItem> FileImportItems() {
    return {MenuItem::Command("&Import...", ID_FILE_IMPORT), MenuItem::Command("C&D Writer", ID_CD_WRITER)};
}

MenuItem ConvertMidiItem() { return MenuItem::Command("Convert &MIDI to VOV...", ID_CONVERT_MIDI_TO_VOV); }

// The flag is raised only after the closing went through, so a refusal does not leave it set for
// the next new score.
void Recognize(CWinApp& app) {
    if (!CloseForRecognition(app)) return;
    app.m_nAppFlags |= appflag::kFromRecognition;
    NewScoreDocument(app);
}

// The handlers hold `app` by reference, so it must outlive them.
void MapDocumentCommands(CWinApp& app) {
    app.MapCommand(ID_FILE_OPEN, [&app] { OnFileOpen(app); });
    app.MapCommand(ID_OPEN_VOV, [&app] { OpenWithFilter(app, kOpenFilterScores); });
    app.MapCommand(ID_OPEN_IMAGE, [&app] { OpenWithFilter(app, kOpenFilterImages); });
    app.MapCommand(ID_FILE_NEW, [&app] { NewScore(app); });
    app.MapCommand(ID_FILE_NEW_MIDI, [&app] { NewMidi(app); });
    app.MapCommand(ID_MIDI_INPUT, [&app] { NewMidi(app); });
    app.MapCommand(ID_CONVERT_MIDI_TO_VOV, [&app] {
        // The handler tests for itself instead of relying on the disabled menu item, so without
        // the link no flag is set and no score is made.
        if (!CanConvertMidiFile()) return;
        app.m_nAppFlags |= appflag::kFromMidi;
        NewScoreDocument(app);
    });
    // Without score playback's link these commands are disabled wherever
    // they appear (menus, the toolbar's button, keys).
    for (const UINT id : {ID_FILE_NEW_MIDI, ID_MIDI_INPUT})
        app.MapUpdate(id, [](CCmdUI& ui) { ui.Enable(CanMakeMidiDocument()); });
    app.MapUpdate(ID_CONVERT_MIDI_TO_VOV, [](CCmdUI& ui) { ui.Enable(CanConvertMidiFile()); });
    app.MapCommand(scorecmd::kRecognize, [&app] { Recognize(app); });
    app.MapCommand(ID_FILE_IMPORT, [&app] { OnImport(app); });
    app.MapCommand(ID_CD_WRITER, [] { OnCdWriter(); });
}

}  // namespace lyr
