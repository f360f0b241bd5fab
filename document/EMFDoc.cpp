/*
 * Carries a score document from creation or opening through editing, undo and saving to closing.
 * The document holds a header, which keeps the score's versions, and a score object that works on
 * the active one; when another version becomes active, the object must be pointed at its data.
 * Store functions work on a current score, so this document's header is selected before they are
 * called. Larger edits run through BeginWorkCopy, changes to the copy and CommitWorkCopy.
 * SetModifiedFlag counts the changes and drives the automatic backup.
 */
#include "document/EMFDoc.h"

#include <algorithm>
#include <filesystem>

#include "document/DocumentShell.h"
#include "document/MidiLinkHooks.h"
#include "document/ScoreAppFlags.h"
#include "document/ScoreBuildHooks.h"
#include "document/ScoreCommandTable.h"
#include "document/ScoreToolDialogs.h"
#include "document/SystemTemplate.h"
#include "document/UpdateHintRect.h"
#include "document/palettes/PaletteManager.h"
#include "model/elements/ArpeggioElement.h"
#include "model/score/DocumentSettings.h"
#include "model/score/ViewSettings.h"
#include "model/setup/NewDocumentDefaults.h"
#include "model/setup/NewScoreSettings.h"
#include "model/vov/AutoSave.h"
#include "model/vov/VovFile.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SplitterWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/WinApp.h"
#include "recognition/analysis/RecognitionPageList.h"
#include "store/blocks/LevelEdits.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/MeasureNumbers.h"
#include "store/edits/StaffEditRow.h"
#include "store/hooks/ScoreMidiHooks.h"
#include "store/parts/VoiceChannels.h"
#include "store/parts/VoiceDefaults.h"
#include "store/undo/UndoRing.h"

namespace lyr {

namespace {

// Lists the open documents in the order of their construction. The pointers do not own; the
// destructor takes its own entry out.
std::vector<CEMFDoc*>& OpenDocs() {
    static std::vector<CEMFDoc*> docs;
    return docs;
}

// Graphical-controller lanes are shown in the score views.
bool ControllerLanesShown() { return (ViewSettings().Byte(vovviewblock::kControllers) & 0x0F) != 0; }

// Row 0 goes to the first score part's first page, system and staff.
void ToFirstStaff(ScoreData data) {
    EmfResetCursor(data, kEditRow);
    if (EmfSeekPart(data, kEditRow, 0) && EmfSeekPage(data, kEditRow, 0) && EmfSeekSystem(data, kEditRow, 0)) EmfSeekStaff(data, kEditRow, 0);
}

// Whether any page of any score part names a scanned image.
bool AnyPageHasImage(ScoreData data) {
    // The search moves row 0 and does not put it back, which is why OnOpenDocument calls
    // ToFirstStaff afterwards.
    for (int part = 0; part < EmfPartCount(data, kEditRow); ++part) {
        EmfResetCursor(data, kEditRow);
        if (!EmfSeekPart(data, kEditRow, part)) break;
        for (int page = 0; page < EmfPageCount(data, kEditRow); ++page) {
            if (!EmfSeekPage(data, kEditRow, page)) break;
            const auto path = EmfPageImagePath(data, kEditRow);
            if (!path.empty() && path[0] != 0) return true;
        }
    }
    return false;
}

}  // namespace

const std::vector<CEMFDoc*>& OpenScoreDocuments() { return OpenDocs(); }

CEMFDoc::CEMFDoc() {
    OpenDocs().push_back(this);
    MapScoreCommands(*this);
    // The palettes come back where they were when the last score closed.
    PaletteManager().ApplyPlacements(false);
}

CEMFDoc::~CEMFDoc() {
    // This document is still in the list here, so a size of 1 means that the last score is
    // closing. The test must stay before the erase below.
    if (OpenDocs().size() == 1) {
        PaletteManager().ApplyPlacements(true);
        PaletteManager().ShowAllPalettes(false);
    }
    DeleteContents();
    auto& docs = OpenDocs();
    docs.erase(std::remove(docs.begin(), docs.end(), this), docs.end());
}

void CEMFDoc::SetModifiedFlag(bool bModified) {
    if (m_pScore) {
        if (bModified) {
            // Counted before the backup check, so that the rule for automatic saving sees this
            // change too.
            ++m_pScore->m_nChangeCount;
            AutoBackup();
        } else {
            DeleteTempScoreFile(*m_pScore);
        }
    }
    CDocument::SetModifiedFlag(bModified);
}

int CEMFDoc::AutoBackup() {
    if (!m_pScore) return 0;
    const std::uint32_t now = CurrentMinute();
    if (!IsAutoSaveDue(*m_pScore, DocumentSettings(), now)) return 0;
    SetCurrentScore(m_pHeader);
    if (WriteAutoSaveFile(*m_pScore, &m_drumSegments, now) != 1) return 0;
    // The recovery at the next start proposes this document's name.
    AutoSaveConfig().lastAutoSavedFile = GetPathName();
    return 1;
}

void CEMFDoc::OnAutoSaveOptions() {
    VovDocumentSettings& settings = DocumentSettings();
    AutoSaveChoices choices{settings.AutoSaveMode(), settings.AutoSaveMinutes(), settings.AutoSaveChanges(),
                            AutoSaveConfig().folder};
    if (!HasScoreToolDialog(ScoreToolDialogs::Kind::AutoSaveOptions)) {
        // Until the dialog exists the command shows the rule in force.
        ShowMessage(Message{"Auto Save",
                            AutoSaveRuleText(choices) + "\nBackup copies are kept in " + choices.folder.string() +
                                ".\n\nThis version of Lyrandelle cannot change these settings yet.",
                            MsgIcon::Information, MsgButtons::Ok});
        return;
    }
    if (!ScoreToolDialog().AutoSaveOptions(choices)) return;
    settings.SetByte(8, static_cast<std::uint8_t>(choices.rule));
    settings.SetWord(0, static_cast<std::uint16_t>(choices.minutes));
    settings.SetWord(2, static_cast<std::uint16_t>(choices.changes));
    AutoSaveConfig().folder = choices.folder;
}

void CEMFDoc::DeleteContents() {
    if (m_pScore) {
        SetCurrentScore(m_pHeader);
        if (m_pScore->RefreshControllers(1) != 0) SetModifiedFlag(true);
        // The score object goes first (it deletes the backup copy); the
        // header then frees every version and undo entry it holds, and the
        // MIDI documents keyed by it go.
        m_pScore.reset();
        if (m_pHeader) {
            EmfFreeScoreHeader(m_pHeader);
            MidiLink().CloseScore(m_pHeader);
        }
    }
    m_pHeader = {};
    // The current selection must not keep the freed header. Code that goes on working with another
    // document has to select that one again.
    SetCurrentScore({});
    CDocument::DeleteContents();
}

// The data may be null: OnOpenDocument makes the score object first and lets ReadScoreFile fill
// it.
void CEMFDoc::MakeScore(ScoreData data) {
    SetCurrentScore(m_pHeader);
    InitForDocument(m_pScore, m_pHeader, data);
    // The score reaches this document's tempo store.
    if (m_pScore) m_pScore->m_pDocLink = this;
}

bool CEMFDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return false;
    const std::uint32_t flags = AppFlags();
    m_bHasPageImages = (flags & appflag::kFromRecognition) != 0;
    // A score from another source: the first bit in this order wins. A
    // failed source leaves no score behind.
    if ((flags & appflag::kNewScoreSources & ~appflag::kPageSetupRebuild) != 0) {
        // A page setup rebuild does not count as a source: with only that bit set, the New Score
        // dialog below is used. Among the sources, the last branch takes what the tests before it
        // leave over.
        bool made = false;
        if ((flags & appflag::kFromMidi) != 0) {
            made = BuildFromMidi();
        } else if ((flags & appflag::kFromRecognition) != 0) {
            made = FinishNewScore();
            Shell().PostCommand(postcmd::kZoom25);
        } else if ((flags & appflag::kFromSystemTemplate) != 0) {
            made = BuildFromSystemManagerTemplate();
        } else if ((flags & appflag::kFromScoreStructure) != 0) {
            made = BuildFromScoreStructure();
        } else {
            made = BuildFromNiff();
        }
        if (!made) DeleteContents();
        return made;
    }
    NewScoreSettings settings = NewDocumentDefaults(DocumentSettings());
    settings.tempo = 120;
    // A cancelled dialog returns before a header is allocated, so there is nothing to free.
    if (!ScoreToolDialog().NewScore(NewScoreMode::kNewScore, nullptr, settings)) return false;
    return BuildFromNewScoreSettings(settings);
}

bool CEMFDoc::MakeNewScore() {
    m_pHeader = EmfAllocScoreHeader();
    if (!m_pHeader) return false;
    const ScoreData data = EmfInitScoreHeader(m_pHeader);
    if (!data) {
        EmfFreeScoreHeader(m_pHeader);
        m_pHeader = {};
        return false;
    }
    MakeScore(data);
    return true;
}

bool CEMFDoc::BuildFromNewScoreSettings(NewScoreSettings& settings) {
    if (!MakeNewScore()) return false;
    const ScoreData data = m_pScore->GetData();
    MidiLink().CloseScore(m_pHeader);
    MidiLink().Create(this, data);
    MidiLink().MatchTrackNames(m_pHeader, data, GetPathName(), GetTitle());
    {
        // This object lives until the end of the block, so the set-up steps run under it, while
        // Rebuild and Update below run after it is gone.
        MidiSyncOff quiet;
        m_pScore->SetupNewScore(settings);
        EmfResetAllParts(data);
        EmfAssignMidiChannels(data);
        ScoreBuild().CompleteNewScore(*m_pScore, settings);
        // The new score is where the history starts.
        EmfTakeUndoBaseline(m_pHeader);
        // The setting is one higher than the value passed on: 5 becomes 4, 1 becomes 0, and 0
        // leaves the indent alone.
        if (settings.firstSystemIndent > 0) m_pScore->SetFirstSystemIndent(16, settings.firstSystemIndent - 1);
    }
    ScoreMidiCalls().Rebuild(data, 1, 256);
    MidiLink().Update(m_pHeader, data);
    MidiLink().SetModifiedFlag(m_pHeader, data, false);
    return true;
}

bool CEMFDoc::OnOpenDocument(const std::string& path) {
    if (!CDocument::OnOpenDocument(path)) return false;
    m_pHeader = EmfAllocScoreHeader();
    if (!m_pHeader) return false;
    MakeScore(ScoreData{});
    int version = 0;
    const int read = ReadScoreFile(*m_pScore, path, &m_drumSegments, &version);
    m_pScore->m_wFileVersion = static_cast<std::uint16_t>(version);
    // A failed read also throws away what was built so far, header included, so that no half-read
    // score stays in the document.
    if (read != 1) {
        DeleteContents();
        return false;
    }
    m_strFolder = std::filesystem::path(path).parent_path().string();
    // For "music/suite.emf" the parent is "music" and the folder becomes "music/". A bare file
    // name has an empty parent, and the folder then stays empty, without a slash.
    if (!m_strFolder.empty()) m_strFolder += '/';
    AutoSaveConfig().dirSaveEmf = m_strFolder;
    // Images moved with the score are found and their paths corrected
    // (which leaves the score modified); missing ones are only reported.
    if ((AppFlags() & appflag::kCdConversion) == 0 && !CheckImageAssociations()) {
        ShowMessage(Message{AfxGetAppName(),
                            "Invalid image associations.\nChoose \"Associate Image Files\" from \"View\" menu.",
                            MsgIcon::Exclamation, MsgButtons::Ok});
    }
    SetCurrentScore(m_pHeader);
    const ScoreData data = m_pScore->GetData();
    MidiLink().Create(this, data);
    ScoreMidiCalls().Rebuild(data, 1, 256);
    MidiLink().Update(m_pHeader, data);
    MidiLink().SetModifiedFlag(m_pHeader, data, false);
    m_bHasPageImages = AnyPageHasImage(data);
    ToFirstStaff(data);
    // Taken after the file is read and the image paths are corrected, so that undo cannot go back
    // behind the opened state.
    EmfTakeUndoBaseline(m_pHeader);
    // An opened score starts in the Hand mode.
    PaletteManager().SetToolBits(editmode::kClassMask, editmode::kHand);
    PaletteManager().RefreshCursor(0);
    return true;
}

bool CEMFDoc::OnSaveDocument(const std::string& path) {
    if (!m_pScore) return false;
    std::string cause;
    // Only type 1 goes on below the switch, so the other formats neither clear the modified flag
    // nor delete the backup copy. The default branch answers false whatever SaveMidi did.
    switch (m_nSaveType) {
        case 1: break;
        case 4: case 5: case 6: return SaveNiff(path, cause) == 1;
        case 7: return SaveFfin(path, cause) == 1;
        default: SaveMidi(path); return false;
    }
    SetCurrentScore(m_pHeader);
    // Controller lanes being edited hand their values to the score first.
    const int lanes = ViewSettings().Byte(vovviewblock::kControllers) & 0x0F;
    if (lanes == 2 || lanes == 3) m_pScore->WriteBackControllers(0, 1);
    if (WriteScoreFile(*m_pScore, path, &m_drumSegments) != 1) return false;
    // Reached only after a successful write: clearing the flag also deletes the temporary backup,
    // which a failed save must keep.
    SetModifiedFlag(false);
    MidiLink().SetModifiedFlag(m_pHeader, m_pScore->GetData(), false);
    return true;
}

void CEMFDoc::OnCloseDocument() {
    if (m_pHeader && m_pScore) {
        SetCurrentScore(m_pHeader);
        const ScoreData data = m_pScore->GetData();
        CDocument* midi = MidiLink().GetDoc(m_pHeader, data);
        // Applies only when the score itself is unmodified but its MIDI document has changes. It
        // has to come before the base call, which closes the document.
        if (midi != nullptr && !IsModified() && midi->IsModified()) MidiLink().RefreshDoc(m_pHeader, data, false);
    }
    CDocument::OnCloseDocument();
}

bool CEMFDoc::ExportMidiFile(const std::string& path) {
    if (!m_pScore) return false;
    SetCurrentScore(m_pHeader);
    // The song is keyed by measure: every number first.
    EmfEnsureAllMeasureNumbers(m_pScore->GetData());
    return MidiLink().WriteSong(m_pHeader, m_pScore->GetData(), path, 2);
}

// First half of an edit: the caller changes the work score only after true and then hands it to
// CommitWorkCopy. False can also come after the work score was made, when copying or matching the
// cursors fails.
bool CEMFDoc::BeginWorkCopy(CEMFScore& work) {
    m_bWorkCopyUndone = false;
    if (!m_pScore) return false;
    SetCurrentScore(m_pHeader);
    const ScoreData workData = EmfNewWorkScore(m_pHeader);
    if (!workData) return false;
    work.SetScoreData(workData);
    const int copied = EmfCopyScoreToWork(m_pHeader);
    // Only the low 16 bits of the copy's result count: 0x10000 would be a failure, 0x10001 a
    // success.
    return (copied & 0xFFFF) != 0 && EmfSyncCursorsWithWork(m_pHeader) != 0;
}

// Second half of an edit: a new version is pushed, filled from the work score and reflowed, and
// the work score is freed. The previous version stays in the header, which is what undo returns
// to. False with m_bWorkCopyUndone set means that the edit was taken back for lack of pages; with
// the flag clear, one of the other steps failed.
bool CEMFDoc::CommitWorkCopy(CEMFScore& work, bool scroll, PageTopRequest* request) {
    if (!m_pScore) return false;
    SetCurrentScore(m_pHeader);
    const ScoreData fresh = EmfPushScoreVersion(m_pHeader);
    if (!fresh) return false;
    // The push made another version the active one, so the score object must follow before the
    // pages are reflowed through it.
    m_pScore->SetScoreData(fresh);
    if ((EmfCopyWorkToActive(m_pHeader) & 0xFFFF) == 0) return false;
    // The reflow still takes the work score, which may be freed only afterwards. Its result is
    // judged after the freeing, so that running out of pages does not leave the work score behind.
    const int flowed = ScoreBuild().ReflowPagesFrom(*m_pScore, work, request);
    if (EmfFreeWorkScore(m_pHeader) == 0) return false;
    if (EmfSyncCursorsWithPrevious(m_pHeader) == 0) return false;
    if (flowed == 0) {
        // The edit needed a page that could not be added: take it back
        // completely, so that it cannot be redone either, and say so.
        ScoreData restored{};
        EmfUndo(m_pHeader, &restored);
        m_pScore->SetScoreData(EmfActiveScore(m_pHeader));
        EmfDropRedo(m_pHeader);
        m_bWorkCopyUndone = true;
        ShowErrorMessage("The change needs more pages than the score can take. It has been undone.");
        return false;
    }
    SetModifiedFlag(true);
    UpdateViewsAfterCommit(scroll);
    return true;
}

void CEMFDoc::UpdateViewsAfterCommit(bool scroll) {
    // The views lay the reflowed score out anew and would otherwise show
    // wherever their new sizes leave them.
    auto* first = scroll && !GetViews().empty() ? dynamic_cast<CScrollView*>(GetViews().front()) : nullptr;
    const POINT place = first != nullptr ? first->GetScrollPosition() : POINT{};
    const RECT whole{};
    UpdateHintRect hint(&whole, 1, 1);
    UpdateAllViews(nullptr, 0, &hint);
    if (first == nullptr) return;
    first->ScrollToPosition(place);
    const auto* splitter = dynamic_cast<const CSplitterWnd*>(first->GetParent());
    int row = 0;
    // With two rows the other pane is 1 - row: row 0 leads to pane 1, row 1 to pane 0. In other
    // layouts only the first view is scrolled back.
    if (splitter == nullptr || splitter->GetRowCount() != 2 || !splitter->IsChildPane(first, &row, nullptr)) return;
    if (auto* other = dynamic_cast<CScrollView*>(splitter->GetPane(1 - row, 0))) other->ScrollToPosition(place);
}

namespace {

// Row 0 goes down to a staff again where the restored score left a level without a current entry.
void ReseekRowZero(ScoreData data) {
    // A negative index marks a level without a current entry. The order runs from part to staff,
    // because a seek works inside the level above it.
    if (EmfCurPart(data, kEditRow) < 0) EmfSeekPart(data, kEditRow, 0);
    if (EmfCurPage(data, kEditRow) < 0) EmfSeekPage(data, kEditRow, 0);
    if (EmfCurSystem(data, kEditRow) < 0) EmfSeekSystem(data, kEditRow, 0);
    if (EmfCurStaff(data, kEditRow) < 0) EmfSeekStaff(data, kEditRow, 0);
}

}  // namespace

void CEMFDoc::AfterUndoOrRedo(ScoreData active) {
    RelinkAllArpeggios(m_pScore.get(), 0);
    if (ControllerLanesShown()) m_pScore->RefreshControllers(1);
    UpdateAllViews(nullptr);
    // Undo and redo count as changes too, so a score taken back to its saved state is still marked
    // modified.
    SetModifiedFlag(true);
    EmfSetSelectionBelow(active, 32, 0);
}

void CEMFDoc::OnEditUndo() {
    if (!m_pScore) return;
    // An open text edit is ended first, so that it does not go on working on a version that is
    // about to be replaced.
    TextEditing().EndTextEdit(*m_pScore);
    SetCurrentScore(m_pHeader);
    if (EmfUndo(m_pHeader, nullptr) == 0) return;
    const ScoreData active = EmfActiveScore(m_pHeader);
    m_pScore->SetScoreData(active);
    ReseekRowZero(active);
    if (ScoreMidiCalls().UpdateCrossMeasureBeams(active, 0) != 0)
        ScoreMidiCalls().UpdateCrossMeasureBeamsActive(active, 0);
    AfterUndoOrRedo(active);
}

void CEMFDoc::OnEditRedo() {
    if (!m_pScore) return;
    TextEditing().EndTextEdit(*m_pScore);
    SetCurrentScore(m_pHeader);
    if (EmfRedo(m_pHeader, nullptr) == 0) return;
    const ScoreData active = EmfActiveScore(m_pHeader);
    m_pScore->SetScoreData(active);
    AfterUndoOrRedo(active);
}

bool CEMFDoc::CanUndo() const { return m_pHeader && EmfCanUndo(m_pHeader) != 0; }
bool CEMFDoc::CanRedo() const { return m_pHeader && EmfCanRedo(m_pHeader) != 0; }

// UpdateAllViews skips the sender, so the sender's own pane is not counted; with null none is
// skipped. The result lies between 0 and 2 and is also kept in m_nPaneCount.
int CEMFDoc::CountPanes(CView* sender) {
    PaneQuery query;
    UpdateAllViews(sender, kHintCollectPanes, &query);
    m_nPaneCount = (query.panes[1] != nullptr ? 1 : 0) + (query.panes[2] != nullptr ? 1 : 0);
    return m_nPaneCount;
}

// The view is passed as sender and so is not asked itself; its pane is taken to be the first slot
// left empty. If another view has filled slot 1 and slot 2 is empty, the result is 2; with both
// slots filled by other views it is 0.
int CEMFDoc::GetPaneIndex(CView* view) {
    PaneQuery query;
    UpdateAllViews(view, kHintCollectPanes, &query);
    for (int pane = 1; pane <= 2; ++pane)
        if (query.panes[static_cast<std::size_t>(pane)] == view || query.panes[static_cast<std::size_t>(pane)] == nullptr)
            return pane;
    return 0;
}

// On a match the found document's header stays the current one; only a search without result puts
// the caller's selection back. A caller that needs its own score afterwards must select it again.
CEMFDoc* FindDocOfScore(ScoreData data) {
    if (!data) return nullptr;
    const ScoreHeader caller = GetCurrentScore();
    for (CEMFDoc* doc : OpenDocs()) {
        if (doc->GetScore() == nullptr) continue;
        SetCurrentScore(doc->GetHeader());
        if (doc->GetScore()->GetData() == data) return doc;
    }
    SetCurrentScore(caller);
    return nullptr;
}

// The list belongs to the document, so the pointer must not be kept beyond the document's life.
DrumSegmentList* GetDrumSegmentsOfData(ScoreData data) {
    CEMFDoc* doc = FindDocOfScore(data);
    return doc ? &doc->DrumSegments() : nullptr;
}

bool RetargetScoreOfData(ScoreData old, ScoreData replacement) {
    CEMFDoc* doc = FindDocOfScore(old);
    if (!doc) return false;
    doc->GetScore()->SetScoreData(replacement);
    return true;
}

}  // namespace lyr
