#pragma once
// The program's string table: texts by number. Profile values are named by
// entries holding "Section\nKey\nDefault"; message boxes, help commands and
// the status bar take their texts from here.

#include <optional>
#include <string>

#include "platform/ui/WinDefs.h"

namespace lyr {

// String numbers used by the application shell.
namespace ids {
// Profile values ("Section\nKey\nDefault").
inline constexpr UINT kProfileIniVersion = 2;
inline constexpr UINT kProfileVovDocument = 3;
inline constexpr UINT kProfileWindowRect = 4;
inline constexpr UINT kProfileApplication = 10;
inline constexpr UINT kProfileImageDocument = 13;
inline constexpr UINT kProfileVovView = 14;
inline constexpr UINT kProfileImageView = 15;
inline constexpr UINT kProfileScanner = 20;
inline constexpr UINT kProfileAutoSaveFile = 23;
inline constexpr UINT kProfileLastAutoSavedFile = 74;
inline constexpr UINT kProfileDirSaveEmf = 93;
inline constexpr UINT kProfileInstrNamesFile = 94;
inline constexpr UINT kProfileMidiView = 96;
inline constexpr UINT kProfileVdk = 106;
inline constexpr UINT kProfileDrumSet = 107;
inline constexpr UINT kProfileDirSaveMidi = 108;
inline constexpr UINT kProfileDirSaveImage = 109;
inline constexpr UINT kProfileTransp = 135;
inline constexpr UINT kProfileDirRecog = 164;
inline constexpr UINT kProfileDirManual = 63005;
inline constexpr UINT kProfileIsToolBarNoView = 1011;
inline constexpr UINT kProfileIsToolBarVov = 1013;
inline constexpr UINT kProfileIsToolBarMidi = 1015;
inline constexpr UINT kProfileIsToolBarImage = 1017;
inline constexpr UINT kProfileIsToolBarPrintPreview = 1019;
// Sections of the saved bar layouts.
inline constexpr UINT kBarsDefaultToolBar = 184;
inline constexpr UINT kBarsToolBarNoView = 1010;
inline constexpr UINT kBarsToolBarVov = 1012;
inline constexpr UINT kBarsToolBarMidi = 1014;
inline constexpr UINT kBarsToolBarImage = 1016;
inline constexpr UINT kBarsToolBarPrintPreview = 1018;

// The score documents' template string ("\nVOV\n...\n.vov\nenffile\nEnhanced Notation Format").
inline constexpr UINT kVovTemplate = 129;

// Help and the manual.
inline constexpr UINT kManualFileName = 1177;
inline constexpr UINT kOnlineHelpAddress = 1178;
inline constexpr UINT kHelpOnHelpFile = 1179;
inline constexpr UINT kDownloadsAddress = 1180;
inline constexpr UINT kOnlineManualAddress = 1188;
inline constexpr UINT kUpdatesAddress = 63042;

// Standard button captions.
inline constexpr UINT kCaptionAbort = 24598;
inline constexpr UINT kCaptionRetry = 24599;
inline constexpr UINT kCaptionIgnore = 24600;
inline constexpr UINT kCaptionYes = 24601;
inline constexpr UINT kCaptionNo = 24602;
inline constexpr UINT kCaptionCancel = 24603;
inline constexpr UINT kCaptionOk = 24604;
inline constexpr UINT kCaptionReset = 24748;

// Start-up and the emergency stop.
inline constexpr UINT kFontVersionWarning = 105;
inline constexpr UINT kCriticalError = 1176;

// Scanning's resolution advice: caption and text (with the advised dpi).
inline constexpr UINT kImproperResolution = 170;
inline constexpr UINT kScanResolutionAdvice = 306;

// The status bar's idle message, and the application's title before it.
inline constexpr UINT kAppTitle = 57344;
inline constexpr UINT kReady = 57345;

// The About box's build-information panel (a format of seven values), the
// credits' scrambled pages (240 to 244) and their later captions.
inline constexpr UINT kAboutBuildInfo = 24;
inline constexpr UINT kCreditsFirstPage = 240;
inline constexpr UINT kCreditsDevelopers = 246;
inline constexpr UINT kCreditsMusic = 247;

// The step-time keyboard window: its do-not-show-again box and caption.
inline constexpr UINT kStepKeyboardCheck = 145;
inline constexpr UINT kStepKeyboardCaption = 146;

// Refresh MIDI of a linked MIDI document: the question and its three buttons.
inline constexpr UINT kRefreshMidiQuestion = 73;
inline constexpr UINT kCaptionSaveAsMidi = 24745;
inline constexpr UINT kCaptionRefreshAndContinue = 24746;
inline constexpr UINT kCaptionKeepMidi = 24747;
}  // namespace ids

// The text of a string number; nothing when the table has no such entry.
std::optional<std::string> LoadAppString(UINT nID);

// The text, or an empty text when there is none.
std::string AppStringOrEmpty(UINT nID);

}  // namespace lyr
