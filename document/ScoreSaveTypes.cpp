// Save As with its seven save types: ".vov" (the score's own file), and the
// exports: Standard MIDI Files through the linked MIDI document, NIFF and
// FFIN through the NIFF exporter. Only ".vov" saves the document.
#include <filesystem>

#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/MidiLinkHooks.h"
#include "document/NiffExchange.h"
#include "document/ScoreAppFlags.h"
#include "document/ScoreToolDialogs.h"
#include "model/score/ScorePos.h"
#include "model/vov/AutoSave.h"
#include "platform/ui/FileDialog.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/edits/MeasureNumbers.h"
#include "store/hooks/ScoreMidiHooks.h"

namespace lyr {

namespace {

// The score-playback rebuild scope of the whole score.
constexpr int kRenderWholeScore = 0;

// The save dialog's types, in the order of their numbers (1-based).
std::vector<FileFilter> SaveTypeFilters() {
    // The order is fixed by the code that reads the chosen number: 1 saves the document, 2 and 3
    // go to SaveMidi, 4 to 6 to SaveNiff and 7 to SaveFfin. A type put in between shifts all of
    // these.
    return {{"VOV File (*.vov)", "*.vov"},
            {"MIDI Format 0 (*.mid)", "*.mid"},
            {"MIDI Format 1 (*.mid)", "*.mid"},
            {"NIFF for Lime (*.nif)", "*.nif"},
            {"NIFF for Sibelius (*.nif)", "*.nif"},
            {"NIFF (*.nif)", "*.nif"},
            {"FFIN for Finale File Format (*.fin)", "*.fin"}};
}

constexpr int kVovType = 1;
constexpr int kSibeliusType = 5;

// Takes 1 for written and 0 for failed. Any other value, such as the -1 of a cancelled NIFF
// export, shows no message.
void ReportExport(int outcome, const std::string& path, const std::string& cause) {
    if (outcome == 1) {
        ShowMessage(Message{AfxGetAppName(), "The score has been exported to\n" + path +
                                                  "\nIt has not been saved as a VOV file.",
                            MsgIcon::Information, MsgButtons::Ok});
    } else if (outcome == 0) {
        ShowMessage(Message{AfxGetAppName(),
                            "The score could not be exported to\n" + path + (cause.empty() ? "" : "\n\n" + cause),
                            MsgIcon::Exclamation, MsgButtons::Ok});
    }
}

}  // namespace

// Returns true only when the score's own file was written. An export returns false even when it
// succeeds, so a caller cannot take the document for saved. A given path skips the dialog and
// always means type 1; with bReplace false the file is written but the document keeps its old
// path.
bool CEMFDoc::DoSave(const std::string& path, bool bReplace) {
    std::string newName = path;
    m_nSaveType = kVovType;
    if (newName.empty()) {
        // The proposal: the file's name without folder and extension, else the title.
        newName = std::filesystem::path(GetPathName()).filename().string();
        if (bReplace && newName.empty()) newName = GetTitle();
        // Drops the extension, so that "Sonata.vov" is proposed as "Sonata" and the dialog adds
        // the one that fits.
        newName = std::filesystem::path(newName).stem().string();
        CFileDialog dialog(false, "vov", newName, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, SaveTypeFilters());
        dialog.m_strInitialDir = AutoSaveConfig().dirSaveEmf;
        if (dialog.DoModal() != IDOK) return false;
        newName = dialog.GetPathName();
        const std::string folder = std::filesystem::path(newName).parent_path().string();
        // The folder is remembered with a closing slash for the next dialog, also when the choice
        // turns out to be an export.
        AutoSaveConfig().dirSaveEmf = folder.empty() ? newName : folder + '/';
        m_nSaveType = dialog.m_nFilterIndex;
    }
    if (m_nSaveType != kVovType) {
        if (!m_pScore) return false;
        std::string cause;
        // Types 2 and 3 are what is left for SaveMidi, the only one of the three that gives no
        // cause for a failure.
        const int outcome = m_nSaveType >= 4 && m_nSaveType <= 6 ? SaveNiff(newName, cause)
                            : m_nSaveType == 7                  ? SaveFfin(newName, cause)
                                                                : SaveMidi(newName);
        ReportExport(outcome, newName, cause);
        return false;
    }
    if (!OnSaveDocument(newName)) return false;
    // The path changes only after the file is written, so a failed save leaves the document under
    // its old name. The track names follow, because they are matched with the new path.
    if (bReplace) {
        SetPathName(newName);
        if (m_pScore) {
            SetCurrentScore(m_pHeader);
            MidiLink().MatchTrackNames(m_pHeader, m_pScore->GetData(), GetPathName(), GetTitle());
        }
    }
    return true;
}

// Returns 1 when written, 0 when the exporter failed and -1 when the user turned back at the
// Sibelius advice.
int CEMFDoc::SaveNiff(const std::string& path, std::string& cause) {
    SetCurrentScore(m_pHeader);
    const int parts = fld::U16(m_pScore->GetData().Bytes(), layout::data::kPartCount);
    if (parts > 1) {
        ShowMessage(Message{AfxGetAppName(),
                            "This VOV contains " + std::to_string(parts) +
                                " score parts.\nEach one will be saved in a separate file.",
                            MsgIcon::None, MsgButtons::Ok});
    }
    const int type = m_nSaveType;
    if (type == kSibeliusType && (AppSettingsFlags() & appsetting::kSibeliusAdvice) != 0) {
        bool dontShow = false;
        const int answer = Shell().Ask(
            ButtonQuestion{"Exporting NIFF for Sibelius",
                           "To avoid problems with importing this file into Sibelius\nit is recommended to perform "
                           "\"Error Check\" to remove all rhythm errors.",
                           "Don't show this window again",
                           {"Export", "Error Check", "Cancel"},
                           MsgIcon::Exclamation},
            &dontShow);
        // Error Check and Cancel both end the export; after the check the user has to start Save
        // As again. The box counts only together with Export, as the return comes before it is
        // stored.
        if (answer == 1) ScoreToolDialog().ErrorCheck(*this);
        if (answer != 0) return -1;
        if (dontShow) SetAppSettingsFlags(AppSettingsFlags() & ~appsetting::kSibeliusAdvice);
    }
    CWaitCursor wait;
    SetCurrentScore(m_pHeader);
    // The first flag is on for types 5 and 6, the other three for type 5 alone; type 4, the one
    // for Lime, exports with all four off.
    const NiffExportFlags flags{type == 5 || type == 6, type == 5, type == 5, type == 5};
    // The exporter reports success as 0, which is turned round here into the 1 that ReportExport
    // expects.
    return Niff().ExportNiff(*m_pScore, path, flags, cause) == 0 ? 1 : 0;
}

int CEMFDoc::SaveFfin(const std::string& path, std::string& cause) {
    CWaitCursor wait;
    SetCurrentScore(m_pHeader);
    return Niff().ExportFfin(*m_pScore, path, cause) == 0 ? 1 : 0;
}

// Writes the song from the playback data, not from the notation directly, so that data is rebuilt
// first, without articulations if so chosen. Returns 1 or 0 and never cancels: closing the
// question with another answer uses the stored choice.
int CEMFDoc::SaveMidi(const std::string& path) {
    std::uint32_t flags = AppSettingsFlags();
    if ((flags & appsetting::kAskArticulations) != 0) {
        bool dontAsk = false;
        const int answer = Shell().Ask(
            ButtonQuestion{AfxGetAppName(),
                           "Articulations such as slurs, staccatos and legatos will result in a MIDI file that will "
                           "not import properly into a notation program.\n Choose whether you want your MIDI file "
                           "for importing into a notation program or for playback only.",
                           kDoNotDisplayAgain,
                           {"Remove Articulations\n(For notation programs)", "Leave Articulations\n(For playback)"},
                           MsgIcon::Question},
            &dontAsk);
        if (answer == 0) flags &= ~appsetting::kLeaveArticulations;
        if (answer == 1) flags |= appsetting::kLeaveArticulations;
        if (dontAsk) flags &= ~appsetting::kAskArticulations;
        SetAppSettingsFlags(flags);
    }
    // Must be set before the rebuild below, which is what leaves the articulations out.
    if ((flags & appsetting::kLeaveArticulations) == 0) ScoreMidiCalls().SetNoArticulations(true);
    SetCurrentScore(m_pHeader);
    const ScoreData data = m_pScore->GetData();
    // The song is keyed by measure: every number first.
    EmfEnsureAllMeasureNumbers(data);
    bool written = false;
    {
        CScorePosArray keep(m_pScore.get());
        // The whole score, wherever the editing cursor stands: from the
        // cursor's system on would leave the systems before it as they were.
        ScoreMidiCalls().Rebuild(data, 0, kRenderWholeScore);
        // Type 2, Format 0, passes 1 and type 3, Format 1, passes 2.
        written = MidiLink().WriteSong(m_pHeader, data, path, m_nSaveType - 1);
        // Playback goes on with the articulations.
        if (ScoreMidiCalls().GetNoArticulations()) {
            // Put back whether or not the file was written. Without the second rebuild the
            // playback would keep the data made for the export.
            ScoreMidiCalls().SetNoArticulations(false);
            ScoreMidiCalls().Rebuild(data, 0, kRenderWholeScore);
        }
    }
    return written ? 1 : 0;
}

}  // namespace lyr
