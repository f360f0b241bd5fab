/*
 * Runs the scan commands and builds their menus. Acquire first closes the scores and MIDI
 * documents, then gets pages in one of two ways: one at a time through the scanner's interface, or
 * together from the program's dialog. Both ways gather the pages in a PageList and end in
 * EndWithChoice, which sends them to recognition, to the image editor or discards them. The
 * scanner settings' flag word decides between the two and also drives the check marks in the menu.
 */
#include "app/program/ScanCommands.h"

#include "app/program/DocumentCommands.h"
#include "document/ScoreCommandIds.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/AppServices.h"
#include "app/SettingsBlocks.h"
#include "app/program/OpenByExtension.h"
#include "app/program/ScanDialogs.h"
#include "app/program/ScanPages.h"
#include "document/MidiLinkHooks.h"
#include "imaging/interface/StaffSpacing.h"
#include "imaging/library/ImageObject.h"
#include "imaging/scan/ScanAcquire.h"
#include "imaging/ui/ScanChoiceDlgs.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

// The staff-line distance in pixels recognition works best at, and how far a
// page may be off it before another resolution is advised.
constexpr int kWantedStaffSpacing = 23;
constexpr int kSpacingTolerance = 4;
constexpr int kLowestAdvisedDpi = 150;
constexpr int kHighestAdvisedDpi = 600;

// The documents recognition closes: scores and the MIDI kinds.
constexpr std::uint32_t kClosedForRecognition = kMaskScore | kMaskMidi;

bool ScannerOwnInterface() {
    return (ScannerSettings().Word(scannerblock::kFlags) & kScannerOwnInterface) != 0;
}

void SetScannerOwnInterface(bool own) {
    // The word is read, changed in one bit and written back, so the other scanner flags in it are
    // kept.
    const std::uint16_t flags = ScannerSettings().Word(scannerblock::kFlags);
    ScannerSettings().SetWord(scannerblock::kFlags, static_cast<std::uint16_t>(own ? flags | kScannerOwnInterface
                                                                                 : flags & ~kScannerOwnInterface));
}

// What the user chose for the pages scanned so far; true when the command ends.
bool EndWithChoice(CWinApp& app, PageList& pages, int choice, ScanDialogs& dialogs) {
    // Next page is the one choice that leaves the list with the caller for more pages. A value not
    // named here, such as IDCANCEL, discards the pages and ends the command.
    switch (choice) {
        case IDOK: RecognizeImages(app, pages, true, dialogs); return true;
        case kScanChoiceOpenInEditor: OpenPagesAsImageDocument(app, pages); return true;
        case kScanChoiceNextPage: return false;
        default: FreePageList(pages); return true;
    }
}

// Page after page through the scanner's own interface, each made bilevel
// and checked for its resolution, until the user chooses what to do with them.
void AcquireThroughScannerInterface(CWinApp& app, ScanDialogs& dialogs) {
    PageList pages;
    const int threshold = ScannerSettings().Byte(scannerblock::kGreyThreshold);
    for (;;) {
        ImageHandle page = nullptr;
        const int code = AcquireImage(true, &page, false);
        // A failed scan ends the whole command: the pages gathered before it are freed as well and
        // no choice is offered for them.
        if (code != 0) {
            dialogs.ReportScanError(code);
            FreeImageHandle(&page);
            FreePageList(pages);
            return;
        }
        if (ImgGetBitCount(*page) > 1) ConvertImageToBilevel(page, threshold);
        const int dpi = GetImageDpi(page).first;
        // Stays 0 if no spacing is measured, which AdvisedScanResolution answers with no advice.
        int spacing = 0;
        MeasureStaffSpacing(page, true, &spacing, dpi);
        const int advised = AdvisedScanResolution(dpi, spacing);
        if (advised != 0 && dialogs.AskRescanAt(advised)) {
            // The page is not in the list yet, so it is freed here by itself. The pages accepted
            // earlier stay, and the loop scans this one again.
            FreeImageHandle(&page);
            continue;
        }
        // From here the list holds the page, and EndWithChoice deals with it along with the
        // others.
        pages.slots.push_back(page);
        if (EndWithChoice(app, pages, dialogs.ChooseForPages(true), dialogs)) return;
    }
}

}  // namespace

int AdvisedScanResolution(int dpi, int spacing) {
    // Testing for 0 or less also guards the division below. A spacing of 27 is exactly 4 off and
    // still gets no advice.
    if (spacing <= 0 || std::abs(spacing - kWantedStaffSpacing) <= kSpacingTolerance) return 0;
    // Multiplying first keeps the integer division accurate. 300 dpi with a spacing of 15 gives
    // 6900 / 15 = 460; 200 dpi with a spacing of 5 gives 920, which is held to 600.
    return std::clamp(dpi * kWantedStaffSpacing / spacing, kLowestAdvisedDpi, kHighestAdvisedDpi);
}

bool CloseForRecognition(CWinApp& app) {
    // The question appears only when there is something to close. OK does not settle it, as a save
    // can still be refused on the next line.
    if (app.CountOpenDocuments(kClosedForRecognition) > 0 && !AskCloseDocuments(CloseWindowsQuestion("VOV and MIDI")))
        return false;
    if (!SaveAndCloseDocuments(app, kClosedForRecognition)) return false;
    // Done even when no document was open, but not after a cancel or a refused save.
    MidiLink().CloseScore(ScoreHeader{});
    return true;
}

void Acquire(CWinApp& app, ScanDialogs& dialogs) {
    // The documents are closed before scanning starts, so a scan cancelled later does not bring
    // them back.
    if (!CloseForRecognition(app)) return;
    if (ScannerOwnInterface()) {
        AcquireThroughScannerInterface(app, dialogs);
        return;
    }
    PageList pages;
    if (dialogs.RunScanDialog(pages.slots) != IDOK) return;
    const int choice = dialogs.ChooseForPages(false);
    // The dialog has already delivered its pages and there is no loop here to fetch another, so a
    // next-page answer is treated as Cancel and the pages are freed.
    EndWithChoice(app, pages, choice == kScanChoiceNextPage ? IDCANCEL : choice, dialogs);
}

void MapScanCommands(CWinApp& app, ScanDialogs& dialogs) {
    // The library is looked for once, here; the menu updates below read the flag instead of
    // searching again. The commands keep references to app and dialogs, so both must live as long
    // as the commands can run.
    if (IsScannerInstalled() != 0) app.m_nAppFlags |= kAppFlagScannerInstalled;
    app.MapCommand(ID_SCAN_ACQUIRE, [&app, &dialogs] { Acquire(app, dialogs); });
    app.MapCommand(ID_SCAN_SELECT_SCANNER, [] { SelectScanner(); });
    app.MapCommand(ID_SCAN_PROGRAM_INTERFACE, [] { SetScannerOwnInterface(false); });
    app.MapCommand(ID_SCAN_SCANNER_INTERFACE, [] { SetScannerOwnInterface(true); });
    const auto whenInstalled = [&app](CCmdUI& ui) { ui.Enable((app.m_nAppFlags & kAppFlagScannerInstalled) != 0); };
    app.MapUpdate(ID_SCAN_ACQUIRE, whenInstalled);
    app.MapUpdate(ID_SCAN_SELECT_SCANNER, whenInstalled);
    // The two interface items read the same flag with opposite results, so exactly one is checked.
    // Unlike the two commands above, they are not disabled when no scanner library is there.
    app.MapUpdate(ID_SCAN_PROGRAM_INTERFACE, [](CCmdUI& ui) { ui.SetCheck(ScannerOwnInterface() ? 0 : 1); });
    app.MapUpdate(ID_SCAN_SCANNER_INTERFACE, [](CCmdUI& ui) { ui.SetCheck(ScannerOwnInterface() ? 1 : 0); });
}

MenuItem ScanMusicMenu() {
    using I = MenuItem;
    return I::Popup("Scan &Music", {I::Command("&Acquire...", ID_SCAN_ACQUIRE),
                                    I::Command("&Select Scanner...", ID_SCAN_SELECT_SCANNER),
                                    I::Popup("&Choose Interface", {I::Command("&Lyrandelle's", ID_SCAN_PROGRAM_INTERFACE),
                                                                   I::Command("&Your Scanner's", ID_SCAN_SCANNER_INTERFACE)})});
}

MenuBarDef WithRecognitionMenus(MenuBarDef menu) {
    for (MenuItem& popup : menu) {
        if (popup.text != "&File") continue;
        auto exit = std::find_if(popup.items.begin(), popup.items.end(),
                                 [](const MenuItem& item) { return item.nID == ID_APP_EXIT; });
        // A group of its own before Exit's.
        if (exit != popup.items.begin() && std::prev(exit)->IsSeparator()) --exit;
        popup.items.insert(exit, {MenuItem::Separator(), MenuItem::Command("&Recognize...", scorecmd::kRecognize),
                                  ScanMusicMenu()});
    }
    return menu;
}

}  // namespace lyr
