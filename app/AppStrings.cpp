/*
 * Keeps the program's texts in one constant table ordered by number and finds them by binary
 * search. The compiler checks the order, so a misplaced or repeated number stops the build instead
 * of making lookups miss at run time. LoadAppString does the search and reports a missing number
 * as no value; AppStringOrEmpty builds on it and turns that case into an empty text. Both hand out
 * copies, and nothing here changes after compilation, so no set-up call has to come first.
 */
#include "app/AppStrings.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace lyr {
namespace {

// One row of the table. It holds nothing that needs construction at run time, which lets the whole
// table be a compile-time constant that IsSorted can walk.
struct Entry {
    // The search key, unique in the table. A number written out directly, such as 24621, has to
    // keep its place in the order just like the named ones.
    UINT nID;
    // Views a string literal, which lives as long as the program, so the view cannot dangle. The
    // text is kept raw: splitting at the line breaks, filling in %s or %d and unscrambling the
    // credits pages are left to whoever loads it.
    std::string_view text;
};

// Sorted by number.
constexpr Entry kStrings[] = {
    {ids::kProfileIniVersion, "Settings\nINIVersion\n0"},
    {ids::kProfileVovDocument, "Settings\nVOVDocument\n"},
    {ids::kProfileWindowRect, "Settings\nWindowRect\n0"},
    {ids::kProfileApplication, "Settings\nApplication\n"},
    {ids::kProfileImageDocument, "Settings\nImageDocument\n"},
    {ids::kProfileVovView, "Settings\nVOVView\n"},
    {ids::kProfileImageView, "Settings\nImageView\n"},
    {ids::kProfileScanner, "Settings\nScanner\n"},
    {ids::kProfileAutoSaveFile, "Settings\nAutoSaveFile\n%sAutoSave.VOV"},
    {ids::kAboutBuildInfo,
     "\tApplication version:\t%s\r\n\tRegistry version:\t%d\r\n\tInstance version:\t%d\r\n\tTotal running "
     "time:\t%d:%02d:%02d\r\n\tRecognitions cnt:\t%d\r\n\tMIDI Convs cnt:\t%d\r\n\tCompilation date:\t%s"},
    {ids::kRefreshMidiQuestion,
     "You are about to refresh MIDI data based on current VOV display. \nChanges recently made in MIDI view will be "
     "lost if \"Refresh and Continue\" is selected. \nChoose \"Save MIDI\" to  save the changes you made to a "
     "separate MIDI file. \nChoose \"Keep MIDI\" to temporarily keep changes made in MIDI view. \nNOTE: You must "
     "select \"Refresh and Continue\" if you want to continue editing in VOV."},
    {ids::kProfileLastAutoSavedFile, "Settings\nLastAutoSavedFile\n%sUNTITLED.VOV"},
    {ids::kProfileDirSaveEmf, "Settings\nDirSaveEMF\n"},
    {ids::kProfileInstrNamesFile, "Settings\nInstrNamesFile\n"},
    {ids::kProfileMidiView, "Settings\nMIDIView\n"},
    {ids::kFontVersionWarning,
     "Incorrect Vireli font version is installed. Some VOV symbols can be display in wrong way.\nPlease update the "
     "font."},
    {ids::kProfileVdk, "Settings\nVDK\n"},
    {ids::kProfileDrumSet, "Settings\nDrumSet\n"},
    {ids::kProfileDirSaveMidi, "Settings\nDirSaveMIDI\n"},
    {ids::kProfileDirSaveImage, "Settings\nDirSaveImage\n"},
    {ids::kVovTemplate, "\nVOV\nVOV\nVOV Files (*.vov)\n.vov\nenffile\nEnhanced Notation Format"},
    {ids::kProfileTransp, "Settings\nTransp\n"},
    {ids::kStepKeyboardCheck, "Do not display this window in the future"},
    {ids::kStepKeyboardCaption, "Step Time Recording Keyboard"},
    {ids::kProfileDirRecog, "Settings\nDirRecog\n"},
    {ids::kImproperResolution, "Improper Resolution"},
    {ids::kBarsDefaultToolBar, "ControlBars\\DefaultToolBar"},
    // Scrambled (see CreditsDlg.h).
    {ids::kCreditsFirstPage + 0, "_jar}wv\x7f""\x7f""v3 \r\n\r\nR3~f`zp>}|grgz|}3d|ax`grgz|})3`pr}}vw3`{vvg3~f`zp3avrw3z}g|3r}3vwzgrq\x7f""v3`p|av?3c\x7f""rjvw3g{a|ft{3^ZWZ3r}w3dazggv}3r`3@gr}wraw3^ZWZ3Uz\x7f""v`3r}w3]ZUU=\r\n\r\nCfq\x7f""z`{vw3qj3P|aer}g3^f`zp3@|ugdrav="},
    {ids::kCreditsFirstPage + 1, "P|aer}g3^f`zp3@|ugdrav\r\n\r\nddd=p|aer}g=vkr~c\x7f""v\r\n`fcc|agSp|aer}g=vkr~c\x7f""v\r\n\r\nG{r}x3j|f3u|a3~rxz}t3~f`zp3dzg{3f`="},
    {ids::kCreditsFirstPage + 2, "G{v3_jar}wv\x7f""\x7f""v3gvr~\r\n\r\nAvp|t}zgz|}3|u3caz}gvw3~f`zp?3}|grgz|}3r}w3v}tarez}t?3`p|av3c\x7f""rjqrpx?3g{v3^ZWZ3vwzg|a`3r}w3g{v3f`va3z}gvaurpv="},
    {ids::kCreditsFirstPage + 3, "Dzg{3g{r}x`\r\n\r\ng|3g{v3rfg{|a`3|u3g{v3uavv3`|ugdrav3_jar}wv\x7f""\x7f""v3z`3qfz\x7f""g3|})3Bg?3\x7f""zqgzuu?3T{|`g`pazcg?3@R]V?3U\x7f""fzw@j}g{?3R_@R3r}w3T||t\x7f""vGv`g="},
    {ids::kCreditsFirstPage + 4, "^f`zp\r\n\r\nG{v3Rq|fg3p{z~v3r}w3g{v3czpgfav`3dvav3~rwv3u|a3_jar}wv\x7f""\x7f""v=\r\n\r\n^rj3j|fa3`p|av`3r\x7f""drj`3qv3avrw3azt{g3g{v3uza`g3gz~v="},
    {ids::kCreditsDevelopers, "Developers"},
    {ids::kCreditsMusic, "Music"},
    {ids::kScanResolutionAdvice,
     "This music should be scanned at %d dpi.\nPush RESET to return to your scanner's control window to update "
     "resolution (dpi).\nPush IGNORE to continue and keep current resolution."},
    {ids::kBarsToolBarNoView, "ControlBars\\ToolBarNoView"},
    {ids::kProfileIsToolBarNoView, "ControlBars\nIsToolBarNoView\n0"},
    {ids::kBarsToolBarVov, "ControlBars\\ToolBarVOV"},
    {ids::kProfileIsToolBarVov, "ControlBars\nIsToolBarVOV\n0"},
    {ids::kBarsToolBarMidi, "ControlBars\\ToolBarMIDI"},
    {ids::kProfileIsToolBarMidi, "ControlBars\nIsToolBarMIDI\n0"},
    {ids::kBarsToolBarImage, "ControlBars\\ToolBarImage"},
    {ids::kProfileIsToolBarImage, "ControlBars\nIsToolBarImage\n0"},
    {ids::kBarsToolBarPrintPreview, "ControlBars\\ToolBarPrintPreview"},
    {ids::kProfileIsToolBarPrintPreview, "ControlBars\nIsToolBarPrintPreview\n0"},
    {ids::kCriticalError,
     "A critical error has occurred. Please close all opened files and close Lyrandelle. Try to rerun Lyrandelle and "
     "if the error will occur try to restart the system.\nPlease send a description of the error and the file that "
     "failed to support@corvant.example."},
    {ids::kManualFileName, "Using Lyrandelle 3.pdf"},
    {ids::kOnlineHelpAddress, "https://www.corvant.example/lyrandelle/help/"},
    {ids::kHelpOnHelpFile, "viewhlp.chm"},
    {ids::kDownloadsAddress, "https://www.corvant.example/lyrandelle/downloads/"},
    {ids::kOnlineManualAddress, "https://www.corvant.example/lyrandelle/manual/Using-Lyrandelle-3.pdf"},
    {ids::kCaptionAbort, "Abort"},
    {ids::kCaptionRetry, "Retry"},
    {ids::kCaptionIgnore, "Ignore"},
    {ids::kCaptionYes, "Yes"},
    {ids::kCaptionNo, "No"},
    {ids::kCaptionCancel, "Cancel"},
    {ids::kCaptionOk, "OK"},
    {24621, "Select Folder"},
    {ids::kCaptionSaveAsMidi, "Save as MIDI"},
    {ids::kCaptionRefreshAndContinue, "Refresh and Continue"},
    {ids::kCaptionKeepMidi, "Keep MIDI"},
    {ids::kCaptionReset, "Reset"},
    {ids::kAppTitle, "Lyrandelle"},
    {ids::kReady, "Ready"},
    {ids::kProfileDirManual, "Settings\nDirManual\n"},
    {ids::kUpdatesAddress, "https://www.corvant.example/lyrandelle/downloads/#updates"},
};

// Being constexpr, this can run inside the static_assert below and costs nothing at start-up.
constexpr bool IsSorted() {
    // Starts at 1 because each row is compared with the one before it; a table of one row would
    // count as sorted.
    for (std::size_t i = 1; i < std::size(kStrings); ++i) {
        // Equal numbers fail too, because a lookup could reach only the first of two such rows.
        // With 13 placed after 14 the test reads 14 >= 13 and the build stops.
        if (kStrings[i - 1].nID >= kStrings[i].nID) return false;
    }
    return true;
}
// A new row must go in at its place by number, not at the end of a group of related texts.
static_assert(IsSorted(), "the string table is looked up by binary search");

}  // namespace

// An optional keeps a number without a row apart from a row whose text is empty; OpenStringTarget
// relies on this to fail without asking the desktop to open anything.
std::optional<std::string> LoadAppString(UINT nID) {
    // Finds the first row whose number is not below nID, halving the range at each step. For 10
    // that is the row numbered 10; for 11, which has no row, it is the row numbered 13.
    const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), nID,
                                      [](const Entry& entry, UINT id) { return entry.nID < id; });
    // The search gives only a position, so the number still has to match: 11 stops at row 13 and
    // is refused. A number above the last row, such as 63043, gives the end, which must be tested
    // first because it cannot be dereferenced.
    if (it == std::end(kStrings) || it->nID != nID) return std::nullopt;
    // The copy belongs to the caller, who may change it without touching the table.
    return std::string(it->text);
}

// For callers that can go on without a text, such as the folder chooser's title. They cannot tell
// a missing number from an empty entry; use LoadAppString where that matters.
std::string AppStringOrEmpty(UINT nID) { return LoadAppString(nID).value_or(std::string()); }

}  // namespace lyr
