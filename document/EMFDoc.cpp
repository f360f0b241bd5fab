#include "document/EMFDoc.h"

#include <algorithm>
#include <filesystem>

#include "document/ScoreBuildHooks.h"
#include "document/UpdateHintRect.h"
#include "document/palettes/PaletteManager.h"
#include "model/elements/ArpeggioElement.h"
#include "model/score/DocumentSettings.h"
#include "model/vov/AutoSave.h"
#include "model/vov/VovFile.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/core/MessageSink.h"
#include "store/cursor/ScoreCursor.h"
#include "store/blocks/LevelEdits.h"
#include "store/undo/UndoRing.h"

namespace lyr {

namespace {

std::vector<CEMFDoc*>& OpenDocs() {
    static std::vector<CEMFDoc*> docs;
    return docs;
}

}  // namespace

const std::vector<CEMFDoc*>& OpenScoreDocuments() { return OpenDocs(); }

CEMFDoc::CEMFDoc() {
    OpenDocs().push_back(this);
    // The palettes come back where they were when the last score closed.
    PaletteManager().ApplyPlacements(false);
}

CEMFDoc::~CEMFDoc() {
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
    return WriteAutoSaveFile(*m_pScore, &m_drumSegments, now);
}

void CEMFDoc::DeleteContents() {
    if (m_pScore) {
        SetCurrentScore(m_pHeader);
        if (m_pScore->RefreshControllers(1) != 0) SetModifiedFlag(true);
        // The score object goes first (it deletes the backup copy); the
        // header then frees every version and undo entry it holds.
        m_pScore.reset();
        if (m_pHeader) EmfFreeScoreHeader(m_pHeader);
    }
    m_pHeader = {};
    SetCurrentScore({});
    CDocument::DeleteContents();
}

bool CEMFDoc::MakeScore(ScoreData data) {
    SetCurrentScore(m_pHeader);
    InitForDocument(m_pScore, m_pHeader, data);
    return true;
}

bool CEMFDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return false;
    m_pHeader = EmfAllocScoreHeader();
    if (!m_pHeader) return false;
    const ScoreData data = EmfInitScoreHeader(m_pHeader);
    if (!data) {
        EmfFreeScoreHeader(m_pHeader);
        m_pHeader = {};
        return false;
    }
    MakeScore(data);
    if (ScoreBuild().SetupNewScore(*m_pScore) != 1) {
        DeleteContents();
        return false;
    }
    m_bHasPageImages = false;
    // The new score is where the history starts (a score without staves has none).
    EmfTakeUndoBaseline(m_pHeader);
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
    if (read != 1) {
        DeleteContents();
        return false;
    }
    m_strFolder = std::filesystem::path(path).parent_path().string();
    if (!m_strFolder.empty()) m_strFolder += '/';
    EmfTakeUndoBaseline(m_pHeader);
    CDocument::SetModifiedFlag(false);
    return true;
}

bool CEMFDoc::OnSaveDocument(const std::string& path) {
    if (!m_pScore) return false;
    SetCurrentScore(m_pHeader);
    if (WriteScoreFile(*m_pScore, path, &m_drumSegments) != 1) return false;
    m_nSaveType = 1;
    SetModifiedFlag(false);
    return true;
}

bool CEMFDoc::BeginWorkCopy(CEMFScore& work) {
    m_bWorkCopyUndone = false;
    if (!m_pScore) return false;
    SetCurrentScore(m_pHeader);
    const ScoreData workData = EmfNewWorkScore(m_pHeader);
    if (!workData) return false;
    work.SetScoreData(workData);
    const int copied = EmfCopyScoreToWork(m_pHeader);
    return (copied & 0xFFFF) != 0 && EmfSyncCursorsWithWork(m_pHeader) != 0;
}

bool CEMFDoc::CommitWorkCopy(CEMFScore& work) {
    if (!m_pScore) return false;
    SetCurrentScore(m_pHeader);
    const ScoreData fresh = EmfPushScoreVersion(m_pHeader);
    if (!fresh) return false;
    m_pScore->SetScoreData(fresh);
    if ((EmfCopyWorkToActive(m_pHeader) & 0xFFFF) == 0) return false;
    const int flowed = ScoreBuild().ReflowPagesFrom(*m_pScore, work);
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
    const RECT whole{};
    UpdateHintRect hint(&whole, 1, 1);
    UpdateAllViews(nullptr, 0, &hint);
    return true;
}

void CEMFDoc::AfterUndoOrRedo() {
    m_pScore->SetScoreData(EmfActiveScore(m_pHeader));
    RelinkAllArpeggios(m_pScore.get(), 0);
    UpdateAllViews(nullptr);
    SetModifiedFlag(true);
}

namespace {

// Row 0 goes down to a staff again where the restored score left a level without a current entry.
void ReseekRowZero(ScoreData data) {
    if (EmfCurPart(data, 0) < 0) EmfSeekPart(data, 0, 0);
    if (EmfCurPage(data, 0) < 0) EmfSeekPage(data, 0, 0);
    if (EmfCurSystem(data, 0) < 0) EmfSeekSystem(data, 0, 0);
    if (EmfCurStaff(data, 0) < 0) EmfSeekStaff(data, 0, 0);
}

}  // namespace

void CEMFDoc::OnEditUndo() {
    if (!m_pScore) return;
    TextEditing().EndTextEdit(*m_pScore);
    SetCurrentScore(m_pHeader);
    if (EmfUndo(m_pHeader, nullptr) == 0) return;
    ReseekRowZero(EmfActiveScore(m_pHeader));
    AfterUndoOrRedo();
}

void CEMFDoc::OnEditRedo() {
    if (!m_pScore) return;
    TextEditing().EndTextEdit(*m_pScore);
    SetCurrentScore(m_pHeader);
    if (EmfRedo(m_pHeader, nullptr) == 0) return;
    AfterUndoOrRedo();
}

bool CEMFDoc::CanUndo() const { return m_pHeader && EmfCanUndo(m_pHeader) != 0; }
bool CEMFDoc::CanRedo() const { return m_pHeader && EmfCanRedo(m_pHeader) != 0; }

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
