#include "app/AppStrings.h"

#include <algorithm>
#include <iterator>
#include <string_view>

namespace lyr {
namespace {

struct Entry {
    UINT nID;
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
    {ids::kProfileDirRecog, "Settings\nDirRecog\n"},
    {ids::kImproperResolution, "Improper Resolution"},
    {ids::kBarsDefaultToolBar, "ControlBars\\DefaultToolBar"},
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

constexpr bool IsSorted() {
    for (std::size_t i = 1; i < std::size(kStrings); ++i) {
        if (kStrings[i - 1].nID >= kStrings[i].nID) return false;
    }
    return true;
}
static_assert(IsSorted(), "the string table is looked up by binary search");

}  // namespace

std::optional<std::string> LoadAppString(UINT nID) {
    const auto* it = std::lower_bound(std::begin(kStrings), std::end(kStrings), nID,
                                      [](const Entry& entry, UINT id) { return entry.nID < id; });
    if (it == std::end(kStrings) || it->nID != nID) return std::nullopt;
    return std::string(it->text);
}

std::string AppStringOrEmpty(UINT nID) { return LoadAppString(nID).value_or(std::string()); }

}  // namespace lyr
