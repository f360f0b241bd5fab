// New, open and save of MIDI documents.

#include <unistd.h>

#include <algorithm>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/playback/link/MidiDocNames.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiTrack.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/FileDialog.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WinDefs.h"

namespace lyr {
namespace {

constexpr int kHintSongRebuilt = 14;

// The folder of the last MIDI file saved through the save dialog.
std::string& MidiFolder() {
    static std::string folder;
    return folder;
}

std::size_t FileNameStart(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

}  // namespace

int CMidDoc::GetOwnSaveKind() const {
    return 4 - (m_Song.m_header.m_wFormat != 1 ? 1 : 0) - (m_Song.IsRiff() ? 0 : 2);
}

std::string CMidDoc::MidiNameFromScore(const std::string& score) { return MidiNameForScore(score); }

void CMidDoc::SplitSaveName(const std::string& path, std::string& name, std::string& extension) {
    name = path.substr(FileNameStart(path));
    extension.clear();
    if (const std::size_t dot = name.find_last_of('.'); dot != std::string::npos) {
        extension = name.substr(dot + 1);
        name.erase(dot);
    }
}

std::string CMidDoc::WithKindExtension(const std::string& path, int kind) {
    if (path.find('.', FileNameStart(path)) != std::string::npos) return path;
    return path + (kind >= kSaveRiffFormat0 ? ".rmi" : ".mid");
}

void CMidDoc::SetPathName(std::string path) {
    if (path.empty()) return;
    CDocument::SetPathName(std::move(path));
    if (m_bDamagedFileOpened) {
        m_bDamagedFileOpened = false;
        m_strPathName.clear();
    }
}

void CMidDoc::DeleteContents() {
    MakeCurrent();
    ShowPlaybackConsole(0, false, false, false);
    // This document's player stops before its song goes (another
    // document's playback is not stopped).
    if (m_pTransport->Player().IsPlaying()) m_pTransport->StopPlayer();
    ResetChannelSettings(false);
    m_Song.Clear();
    m_MeasureTable.Free();
}

bool CMidDoc::OnNewDocument() {
    if (!CDocument::OnNewDocument()) return false;
    MakeCurrent();
    m_bUndoOn = false;
    m_Song.Clear();
    m_bUndoOn = true;
    m_nSongLength = 10000;
    RebuildMeasureTable();
    return OpenWindows(std::string(), false) && SendChannelStates(0, true, false) != 0;
}

bool CMidDoc::OnOpenDocument(const std::string& path) {
    if (!CDocument::OnOpenDocument(path)) return false;
    MakeCurrent();
    MidiFileDamage damage;
    if (!m_Song.ReadFile(path, &damage)) return false;  // the reader has told the user
    // A song without tracks has no measures; its windows still open.
    RebuildMeasureTable();
    if (!OpenWindows(path, true)) return false;
    SendChannelStates(0, true, false);
    if (damage.IsDamaged()) {
        // Saving over the file would lose what could not be read: the user
        // is told what was kept, and Save asks for a new name.
        ShowMessage(Message{std::string(),
                            MidiFileDamageText(path, damage, m_Song) +
                                "\nFile > Save asks for a new name, so that the damaged file stays as it is.",
                            MsgIcon::Exclamation, MsgButtons::Ok});
        m_strPathName.clear();
        m_bDamagedFileOpened = true;
    }
    return true;
}

bool CMidDoc::OpenWindows(const std::string& path, bool showConsole) {
    MakeCurrent();
    SetPathName(path);
    const bool format1 = m_Song.m_header.m_wFormat == 1;
    if (CMidiTrack* conductor = m_Song.GetTrack(0); conductor != nullptr && format1)
        conductor->m_wFlags |= CMidiTrack::kTempoTrack;
    ShowTracksInViews(format1 ? 1 : 0);
    CDocument::SetModifiedFlag(false);
    ResetChannelSettings(false);
    RetargetAllTrackPorts();
    m_pTransport->ShowOnOpen(showConsole);
    return true;
}

bool CMidDoc::StartOwnSong(bool trackWindows) {
    MakeCurrent();
    m_bUndoOn = false;
    m_Song.Clear();
    const bool made = m_Song.InitNew() != 0;
    m_bUndoOn = true;
    if (!made) return false;
    RebuildMeasureTable();
    // The views made with the empty song learn of its tracks.
    MidiHint hint;
    hint.track = CMidiSong::kNoTrack;
    UpdateViews(nullptr, kHintSongRebuilt, hint);
    if (trackWindows) {
        const int first = m_Song.m_header.m_wFormat == 1 ? 1 : 0;
        for (int track = m_Song.GetFirstTrack(); track != CMidiSong::kNoTrack; track = m_Song.GetNextTrack(track)) {
            if (track >= first && !OpenView(kPianoRollView, track)) return false;
        }
    }
    return OpenWindows(std::string(), false) && SendChannelStates(0, true, false) != 0;
}

bool CMidDoc::OnSaveDocument(const std::string& path) {
    MakeCurrent();
    if (!m_Song.WriteFile(path, GetOwnSaveKind())) return false;
    CDocument::SetModifiedFlag(false);
    return true;
}

void CMidDoc::TitleFromScore() {
    std::string title;
    std::string path;
    if (!MidiDocumentCalls().LinkedScore(*this, title, path)) return;
    SetTitle(MidiNameFromScore(title));
    if (!path.empty()) m_strPathName = MidiNameFromScore(path);
}

int CMidDoc::SaveFileDialog(std::string& name, const std::string& title) {
    std::string base;
    std::string extension;
    SplitSaveName(name, base, extension);
    // No default extension for the dialog: a name typed without one gets
    // the extension of the type chosen (below), not the old one.
    CFileDialog dialog(false, {}, base, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | 0x804,
                       {{"MIDI Format 0 (*.mid)", "*.mid"},
                        {"MIDI Format 1 (*.mid)", "*.mid"},
                        {"RIFF MIDI Format 0 (*.rmi)", "*.rmi"},
                        {"RIFF MIDI Format 1 (*.rmi)", "*.rmi"}});
    dialog.m_nFilterIndex = GetOwnSaveKind();
    dialog.m_strTitle = title;
    dialog.m_strInitialDir = MidiFolder();
    if (dialog.DoModal() != IDOK) return 0;
    MidiFolder() = dialog.GetFolderPath();
    const int kind = std::clamp(dialog.m_nFilterIndex, 1, 4);
    name = WithKindExtension(dialog.GetPathName(), kind);
    return kind;
}

bool CMidDoc::DoFileSave() {
    // A file that cannot be written again is saved under a new name.
    const bool writable = !m_strPathName.empty() && ::access(m_strPathName.c_str(), R_OK | W_OK) == 0;
    return DoSave(writable ? m_strPathName : std::string(), true);
}

bool CMidDoc::DoSave(const std::string& path, bool bReplace) {
    MakeCurrent();
    std::string target = path;
    TitleFromScore();
    // File/Save keeps the kind the song came with.
    int kind = GetOwnSaveKind();
    if (target.empty()) {
        target = m_strPathName;
        if (target.empty() && bReplace) {
            target = m_strTitle.substr(0, 8);
            if (const std::size_t cut = target.find_first_of(" #%;/\\"); cut != std::string::npos) target.erase(cut);
            const std::string extension = m_pDocTemplate ? m_pDocTemplate->GetDefaultExtension() : std::string("mid");
            if (!extension.empty()) target += "." + extension;
        }
        kind = SaveFileDialog(target, bReplace ? "Save As" : "Save a Copy");
        if (kind == 0) return false;
    }
    // A failed write leaves the old file as it was: nothing to delete.
    bool written = false;
    {
        CWaitCursor wait;
        written = m_Song.WriteFile(target, kind) != 0;
    }
    if (!written) return false;
    CDocument::SetModifiedFlag(false);
    if (bReplace && !m_bLinked) {
        m_bDamagedFileOpened = false;
        SetPathName(target);
    }
    return true;
}

}  // namespace lyr
