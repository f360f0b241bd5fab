/*
 * Builds the main window, its menus, keys and bars, and switches the bars between one layout per
 * toolbar mode. The constructor creates the bars, which loads the stored layouts and applies the
 * no-view one, and then ties commands to them. Activating a view records the bars under the mode
 * being left and applies the new mode's saved state or its defaults; m_nToolbarMode tells which
 * layout a recording belongs to. Closing writes the layouts to the profile. Commands that arrive
 * during a progress dialog are put off until it ends.
 */
#include "app/MainFrame.h"

#include <QAction>
#include <QPointer>

#include "app/AppCommands.h"
#include "app/AppStrings.h"
#include "app/PaletteCommands.h"
#include "app/ProgramIcon.h"
#include "app/ProgressDlg.h"
#include "app/SettingsStore.h"
#include "app/WindowRects.h"
#include "app/program/ImageToolBar.h"
#include "app/program/MainStatusBar.h"
#include "app/program/DocumentCommands.h"
#include "app/program/ShellToolBars.h"
#include "app/SettingsBlocks.h"
#include "document/view/EMFView.h"
#include "model/score/ViewSettings.h"
#include "app/program/ScanCommands.h"
#include "document/palettes/PaletteManager.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/MDIChildWnd.h"
#include "platform/ui/View.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/Profile.h"
#include "platform/ui/RecentFileList.h"
#include "platform/ui/ToolBar.h"
#include "platform/ui/WinApp.h"

namespace lyr {
namespace {

constexpr UINT kStatusBarId = 59393;

// The profile's section of a mode's layout and its saved flag.
std::string LayoutSection(int mode) { return AppStringOrEmpty(ids::kBarsToolBarNoView + 2 * static_cast<UINT>(mode)); }
// Each mode owns two ids, hence the step of 2: mode 0 uses the base id, mode 3 the id 6 above it.
// The section above counts the same way.
UINT LayoutSavedValue(int mode) { return ids::kProfileIsToolBarNoView + 2 * static_cast<UINT>(mode); }

// Right and bottom lie just outside the rectangle, so the differences are the size: left 58 and
// right 1920 give a width of 1862.
void SetWindowRect(QWidget& window, const RECT& place) {
    window.setGeometry(place.left, place.top, place.right - place.left, place.bottom - place.top);
}

}  // namespace

// Copies the items, because the elements of an initializer list are const; an empty part adds
// nothing.
std::vector<MenuItem> Joined(std::initializer_list<std::vector<MenuItem>> parts) {
    std::vector<MenuItem> all;
    for (const std::vector<MenuItem>& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

std::vector<MenuItem> BarMenuItems() {
    using I = MenuItem;
    return {I::Command("&Navigator", ID_VIEW_NAVIGATOR), I::Command("&Lyrandelle Toolbar", ID_VIEW_SCORE_TOOLBAR),
            I::Command("&Text and Controllers Toolbar", ID_VIEW_TEXT_TOOLBAR),
            I::Command("&Image Toolbar", ID_VIEW_IMAGE_TOOLBAR), I::Command("&Midi Toolbar", ID_VIEW_MIDI_TOOLBAR),
            I::Command("&Print Preview Toolbar", ID_VIEW_PREVIEW_TOOLBAR),
            I::Command("Mini &Console", ID_VIEW_MINI_CONSOLE), I::Separator(),
            I::Popup("&Palettes", PaletteMenuItems(I::Command("&Reset", ID_VIEW_PALETTES_RESET))),
            I::Command("Open at &Startup", ID_VIEW_PALETTES_AT_STARTUP),
            I::Command("Reset &Tools and Palettes", ID_VIEW_RESET_TOOLS)};
}

MenuBarDef NoDocumentMenu() {
    using I = MenuItem;
    return {
        I::Popup("&File", Joined({FileNewOpenItems(), {I::Separator()}, FileImportItems(), {I::Separator()},
                                  {I::Command("E&xit", ID_APP_EXIT)}})),
        I::Popup("&View", Joined({BarMenuItems(), {I::Separator(), ConvertMidiItem(), I::Separator(),
                                                   I::Command("Reset &Warnings", ID_VIEW_RESET_WARNINGS)}})),
        I::Popup("&Realtime", {I::Command("&Thru", ID_REALTIME_THRU)}),
        I::Popup("&Help", {I::Command("&Online Help...", ID_HELP_ONLINE),
                           I::Popup("&Manual", {I::Command("&Online...", ID_HELP_MANUAL_ONLINE),
                                                I::Command("On My &Computer...", ID_HELP_MANUAL_LOCAL)}),
                           I::Command("Check for &Updates...", ID_HELP_CHECK_UPDATES),
                           I::Command("&Download Utilities...", ID_HELP_DOWNLOAD_UTILITIES), I::Separator(),
                           I::Command("&About Lyrandelle...", ID_APP_ABOUT)}),
    };
}

AccelTable MainKeys() {
    // FVIRTKEY goes into each entry, so the letters are read as virtual-key codes and not as
    // characters. That is why 'C' needs FCONTROL beside it.
    const auto key = [](BYTE flags, UINT vk, UINT nID) {
        return ACCEL{static_cast<BYTE>(FVIRTKEY | flags), static_cast<WORD>(vk), static_cast<WORD>(nID)};
    };
    return {key(0, VK_SPACE, kPlayPauseCommand),
            key(FCONTROL, 'C', ID_EDIT_COPY),        key(FCONTROL, VK_INSERT, ID_EDIT_COPY),
            key(FCONTROL, 'X', ID_EDIT_CUT),         key(FSHIFT, VK_DELETE, ID_EDIT_CUT),
            key(FCONTROL, 'V', ID_EDIT_PASTE),       key(FSHIFT, VK_INSERT, ID_EDIT_PASTE),
            key(FCONTROL, 'R', ID_EDIT_PASTE_SPECIAL)};
}

AccelTable NoDocumentKeys() {
    // With no document open, File > New and Open keep the keys they have in the document windows.
    AccelTable keys = MainKeys();
    // Added to this function's own copy; the table MainKeys gives others does not get these two.
    keys.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | FCONTROL), static_cast<WORD>('N'), static_cast<WORD>(ID_FILE_NEW)});
    keys.push_back(ACCEL{static_cast<BYTE>(FVIRTKEY | FCONTROL), static_cast<WORD>('O'), static_cast<WORD>(ID_FILE_OPEN)});
    return keys;
}

// For a work area of 0, 0, 1920, 1040 the frame gets 58, 0, 1920, 1040: only the left edge moves.
RECT FirstFramePlace(const RECT& workArea) {
    return RECT{workArea.left + kPaletteColumnWidth, workArea.top, workArea.right, workArea.bottom};
}

CMainFrame::CMainFrame() {
    setWindowTitle(QString::fromLatin1(kAppTitle));
    setWindowIcon(ProgramIcon());
    RECT workArea{};
    GetWorkArea(workArea);
    // A work area without width means that none was obtained; the window then takes a fixed size
    // and no set position.
    if (workArea.right > workArea.left) {
        SetWindowRect(*this, FirstFramePlace(workArea));
    } else {
        resize(1024, 768);
    }
    // Comes after the default placing, so that a remembered place has the last word.
    RestoreWindowRect(ids::kProfileWindowRect, *this);
    SetDefaultMenu(WithRecentFiles(WithRecognitionMenus(NoDocumentMenu())), NoDocumentKeys());
    // The timer module's notifications go to the current MIDI document.
    for (UINT message = WM_USER + 262; message <= WM_USER + 272; ++message) {
        MapMessage(message, [this, message](WPARAM wParam, LPARAM lParam) {
            m_timerMessages.Deliver(message, wParam, lParam);
            return LRESULT{0};
        });
    }
    // Must come before the MapBarToggle calls: they take the bar pointers by value, and those are
    // null until the bars are made.
    CreateBars();
    MapCommand(ID_VIEW_PALETTES_RESET, [this] { ResetPalettes(); });
    MapCommand(ID_VIEW_RESET_TOOLS, [this] { ResetToolsAndPalettes(); });
    MapPaletteCommands(*this);
    MapBarToggle(ID_VIEW_MINI_CONSOLE, m_wndTransportBar);
    MapBarToggle(ID_VIEW_NAVIGATOR, m_wndNavigatorBar);
    MapBarToggle(ID_VIEW_IMAGE_TOOLBAR, m_wndImageBar);
    MapBarToggle(ID_VIEW_SCORE_TOOLBAR, m_wndScoreBar);
    MapBarToggle(ID_VIEW_TEXT_TOOLBAR, m_wndTextBar);
    MapBarToggle(ID_VIEW_MIDI_TOOLBAR, m_wndMidiBar);
    MapBarToggle(ID_VIEW_PREVIEW_TOOLBAR, m_wndPreviewBar, true);
    // The panes show for the views that fill them: part for scores and MIDI,
    // page for any view, position, size and zoom for scores and images.
    const auto paneFor = [this](std::uint32_t kinds) {
        // The inner function copies the mask, because the parameter is gone by the time the pane
        // is updated.
        return [this, kinds](CCmdUI& ui) { ui.Enable((ActiveViewKind() & kinds) != 0); };
    };
    // The masks add up the view kinds: 1 score, 2 to 16 MIDI, 32 image. So 31 is score and MIDI,
    // 63 is all of them, and 33 is score and image. A MIDI view of kind 2 gives 2 & 31 = 2, which
    // enables the part pane, but 2 & 33 = 0, which disables position, size and zoom.
    MapUpdate(kPanePart, paneFor(31));
    MapUpdate(kPanePage, paneFor(63));
    for (const UINT pane : {kPanePosition, kPaneSize, kPaneZoom}) MapUpdate(pane, paneFor(33));
}

void CMainFrame::MapBarToggle(UINT nID, QWidget* bar, bool previewOnly) {
    MapCommand(nID, [this, bar, previewOnly] {
        // The mode is tested here as well as in the update below, so the command does nothing
        // outside print preview however it was sent. isHidden tells the bar's own state; isVisible
        // would also be false while the frame itself is not shown.
        if (!previewOnly || m_nToolbarMode == kModePreview) bar->setVisible(bar->isHidden());
    });
    MapUpdate(nID, [this, bar, previewOnly](CCmdUI& ui) {
        ui.SetCheck(bar->isHidden() ? 0 : 1);
        if (previewOnly) ui.Enable(m_nToolbarMode == kModePreview);
    });
}

void CMainFrame::UpdateVoiceButtons(int voice, bool coloured) { m_wndScoreBar->UpdateVoiceButtons(voice, coloured); }

CMainFrame::~CMainFrame() = default;

// Goes from the active child window to its view, document and template. A missing link anywhere
// gives 0, which matches no mask, so the status panes are disabled.
std::uint32_t CMainFrame::ActiveViewKind() const {
    const CMDIChildWnd* child = MDIGetActive();
    const CView* view = child != nullptr ? child->GetActiveView() : nullptr;
    const CDocument* doc = view != nullptr ? view->GetDocument() : nullptr;
    const CWinApp* app = AfxGetApp();
    return doc != nullptr && app != nullptr ? app->GetTemplateMask(doc->GetDocTemplate()) : 0;
}

void CMainFrame::CreateBars() {
    // In the order the frame lays them out: the Mini Console, the main and
    // score toolbars, the MIDI and text toolbars beside the score toolbar,
    // the image toolbar, the navigator on the left, the status bar and the
    // print-preview toolbar.
    m_wndTransportBar = new CMiniConsoleBar;
    // A console that could not be created is only hidden; the object stays, so the calls on it
    // here and in the menu toggles still have a target.
    if (!m_wndTransportBar->Create(this)) m_wndTransportBar->hide();
    m_wndTransportBar->EnableAll(false);

    m_wndMainBar = new CToolBar;
    CreateShellBar(*m_wndMainBar, this, kMainToolBarId, "MainToolBar", "Main", MainToolButtons());
    // Notes the bar's items with their hidden state, because a separator can lose its purpose when
    // the buttons beside it are hidden.
    std::vector<BarItem> items;
    for (int i = 0; i < m_wndMainBar->GetCount(); ++i) {
        const QAction* action = m_wndMainBar->GetButtonAction(i);
        items.push_back({m_wndMainBar->GetItemID(i), !action->isVisible()});
    }
    for (const int index : RedundantSeparators(items)) m_wndMainBar->removeAction(m_wndMainBar->GetButtonAction(index));
    // The command may have no action, hence the test; where it has one, select mode starts as the
    // checked one.
    if (QAction* select = CommandAction(viewcmd::kSelectMode)) {
        select->setCheckable(true);
        select->setChecked(true);
    }

    // The score toolbar starts a row of its own, with the MIDI and text toolbars beside it.
    addToolBarBreak();
    m_wndScoreBar = new CScoreToolBar;
    m_wndScoreBar->Create(this);
    // Starts with voice 1; any colour mode bit set in the view flags counts as coloured.
    m_wndScoreBar->UpdateVoiceButtons(
        1, (ViewSettings().Word(vovviewblock::kFlags) & vovviewblock::kColourModeBits) != 0);
    m_wndMidiBar = new CToolBar;
    CreateShellBar(*m_wndMidiBar, this, kMidiToolBarId, "MidiToolBar", "MIDI", MidiToolButtons());
    m_wndTextBar = new CToolBar;
    CreateShellBar(*m_wndTextBar, this, kTextToolBarId, "TextToolBar", "Text and Controllers", TextToolButtons());

    m_wndImageBar = new CImageToolBar;
    m_wndImageBar->Create(this);
    m_wndNavigatorBar = new CToolBar;
    CreateShellBar(*m_wndNavigatorBar, this, kNavigatorBarId, "NavigatorBar", "Navigator", NavigatorButtons());
    // Qt moves a toolbar the window already manages instead of adding it twice, so this puts the
    // navigator on the left whatever area it had.
    addToolBar(Qt::LeftToolBarArea, m_wndNavigatorBar);
    m_wndStatusBar = new CMainStatusBar;
    m_wndStatusBar->Create(this);
    m_wndPreviewBar = new CToolBar;
    addToolBarBreak();
    CreateShellBar(*m_wndPreviewBar, this, kPreviewToolBarId, "PreviewToolBar", "Print preview", PreviewToolButtons());
    // Flat buttons (raised under the mouse only) when the Application flags ask for them.
    const bool flat = (ApplicationFlags() & appblock::kFlatBars) != 0;
    // The casts give the list a single element type, as the bars are of different classes derived
    // from CToolBar.
    for (CToolBar* bar : {static_cast<CToolBar*>(m_wndTransportBar), m_wndMainBar, static_cast<CToolBar*>(m_wndScoreBar),
                          m_wndMidiBar, m_wndTextBar, static_cast<CToolBar*>(m_wndImageBar), m_wndNavigatorBar, m_wndPreviewBar})
        SetFlatButtons(*bar, flat);

    // The layout the reset commands return to.
    m_defaultLayout = saveState();
    WriteProfileBinary(AppStringOrEmpty(ids::kBarsDefaultToolBar), "State",
                       std::span(reinterpret_cast<const std::uint8_t*>(m_defaultLayout.constData()),
                                 static_cast<std::size_t>(m_defaultLayout.size())));
    // The stored layouts must be in memory first, since ApplyMode looks in m_layouts to choose
    // between a saved state and the defaults.
    LoadLayouts();
    ApplyMode(kModeNoView);
}

// Answers QWidget because the status bar is among the results; callers have to be ready for null
// on an unknown id.
QWidget* CMainFrame::GetControlBar(UINT nID) const {
    switch (nID) {
        case kMainToolBarId: return m_wndMainBar;
        case kTextToolBarId: return m_wndTextBar;
        case kImageToolBarId: return m_wndImageBar;
        case kScoreToolBarId: return m_wndScoreBar;
        case kMidiToolBarId: return m_wndMidiBar;
        case kPreviewToolBarId: return m_wndPreviewBar;
        case kTransportBarId: return m_wndTransportBar;
        case kNavigatorBarId: return m_wndNavigatorBar;
        case kStatusBarId: return m_wndStatusBar;
        default: return nullptr;
    }
}

void CMainFrame::ShowBar(MainBar bar, bool show) {
    switch (bar) {
        case MainBar::Navigator: m_wndNavigatorBar->setVisible(show); break;
        case MainBar::Main: m_wndMainBar->setVisible(show); break;
        case MainBar::Score: m_wndScoreBar->setVisible(show); break;
        case MainBar::TextAndControllers: m_wndTextBar->setVisible(show); break;
        case MainBar::Image: m_wndImageBar->setVisible(show); break;
        case MainBar::Transport: m_wndTransportBar->setVisible(show); break;
        case MainBar::Midi: m_wndMidiBar->setVisible(show); break;
        case MainBar::Status: m_wndStatusBar->setVisible(show); break;
        case MainBar::Preview: m_wndPreviewBar->setVisible(show); break;
    }
}

void CMainFrame::LoadLayouts() {
    for (int mode = 0; mode < kModeCount; ++mode) {
        Layout& layout = m_layouts[static_cast<std::size_t>(mode)];
        layout.saved = ProfileGetInt(LayoutSavedValue(mode)) != 0;
        if (!layout.saved) continue;
        const auto state = GetProfileBinary(LayoutSection(mode), "State");
        // A flag without its bytes is taken back, so that the mode gets its default bars instead
        // of an empty state.
        layout.saved = state.has_value();
        if (state) layout.state = QByteArray(reinterpret_cast<const char*>(state->data()), static_cast<qsizetype>(state->size()));
    }
}

void CMainFrame::SaveLayouts() {
    // The current mode's layout is otherwise recorded only on leaving the mode, so its latest
    // changes would be missing from the profile.
    RecordLayout();
    for (int mode = 0; mode < kModeCount; ++mode) {
        const Layout& layout = m_layouts[static_cast<std::size_t>(mode)];
        // The flag is written for each mode, the state only for a saved one. Bytes left from an
        // earlier run do no harm under a 0 flag, since LoadLayouts tests the flag before it reads
        // them.
        if (!ProfileWriteInt(LayoutSavedValue(mode), layout.saved ? 1 : 0) || !layout.saved) continue;
        WriteProfileBinary(LayoutSection(mode), "State",
                           std::span(reinterpret_cast<const std::uint8_t*>(layout.state.constData()),
                                     static_cast<std::size_t>(layout.state.size())));
    }
    SaveWindowRect(ids::kProfileWindowRect, *this);
}

void CMainFrame::RecordLayout() {
    // The mode is -1 before the first ApplyMode and during a full reset; the bars then belong to
    // no mode and nothing is recorded.
    if (m_nToolbarMode < 0 || m_nToolbarMode >= kModeCount) return;
    Layout& layout = m_layouts[static_cast<std::size_t>(m_nToolbarMode)];
    layout.saved = true;
    layout.state = saveState();
}

// The mode must be from 0 to kModeCount - 1, as it is used as an index without a test;
// SetToolbarMode checks it beforehand. It is stored first so that the recording at the end goes to
// the new mode.
void CMainFrame::ApplyMode(int mode) {
    m_nToolbarMode = mode;
    const Layout& layout = m_layouts[static_cast<std::size_t>(mode)];
    // restoreState answers false for data it does not accept, and the mode then falls back to the
    // default bars.
    if (layout.saved && restoreState(layout.state)) {
        // Image mode shows its toolbar even when the saved layout has it hidden.
        if (mode == kModeImage) m_wndImageBar->show();
        return;
    }
    // The defaults decide only which bars show; their positions stay as the mode before left them.
    for (const MainBar bar : {MainBar::Navigator, MainBar::Main, MainBar::Score, MainBar::TextAndControllers, MainBar::Image,
                              MainBar::Transport, MainBar::Midi, MainBar::Status, MainBar::Preview})
        ShowBar(bar, DefaultBarShown(bar, mode));
    RecordLayout();
}

void CMainFrame::SetToolbarMode(int mode, bool force) {
    if (!ToolbarModeChanges(m_nToolbarMode, mode, force)) return;
    // Recorded while the bars still stand as the old mode had them; after ApplyMode that
    // arrangement would be lost.
    RecordLayout();
    // A mode out of range ends here: the current layout has been recorded, but bars and mode stay.
    if (mode < 0 || mode >= kModeCount) return;
    ApplyMode(mode);
}

void CMainFrame::OnViewKindActivated(int kind) {
    // A view kind without a toolbar mode gives a negative number and leaves the bars alone.
    if (const int mode = ToolbarModeOfViewKind(kind); mode >= 0) SetToolbarMode(mode, false);
}

void CMainFrame::ResetToNoViewLayout() {
    // While a document window is left, the activation of its view decides the layout. When the
    // mode is already the no-view one, there is nothing to change.
    if (!GetChildFrames().empty() || m_nToolbarMode == kModeNoView) return;
    RecordLayout();
    ApplyMode(kModeNoView);
}

void CMainFrame::OnMDIChildDestroyed(CMDIChildWnd* pChild) {
    // The base class handles the loss of the window first, so that the test for remaining windows
    // comes after it. A frame that is itself destroyed no longer touches its bars.
    CMDIFrameWnd::OnMDIChildDestroyed(pChild);
    if (!IsDestroyed()) ResetToNoViewLayout();
}

void CMainFrame::ResetPalettes() {
    RECT workArea{};
    GetWorkArea(workArea);
    // A maximised or minimised window is brought back to normal first, so that the move applies to
    // its normal place. The move keeps the size: only the top left corner goes to the right of the
    // palettes' column.
    showNormal();
    if (workArea.right > workArea.left) move(workArea.left + kPaletteColumnWidth, workArea.top);
    CWinApp* app = AfxGetApp();
    // The 1 is the score kind: with no score open, the palettes' placements are not touched.
    if (app != nullptr && app->CountOpenDocuments(1) > 0) PaletteManager().ResetPlacements();
}

void CMainFrame::ResetToolsAndPalettes() {
    ResetPalettes();
    // Brings back the bars' positions, which the default branch of ApplyMode would not do, as it
    // only shows and hides.
    restoreState(m_defaultLayout);
    for (Layout& layout : m_layouts) layout.saved = false;
    const int previous = m_nToolbarMode;
    // With -1, the RecordLayout inside SetToolbarMode stores nothing. If the old mode stayed, that
    // call would mark its layout saved again and ApplyMode would restore it instead of the
    // defaults. So a reset in image mode clears the flags, goes from -1 to image mode, shows the
    // default bars and records them.
    m_nToolbarMode = -1;
    SetToolbarMode(previous, false);
}

void CMainFrame::OnClose() {
    // Saving comes before the base class closes the frame, while the bars, the mode and the open
    // documents are still those the user sees.
    SaveLayouts();
    // The palettes where the open scores have them; with no score open, as the last one left them.
    CPaletteManager& palettes = PaletteManager();
    if (CWinApp* app = AfxGetApp(); app != nullptr && app->CountOpenDocuments(1) > 0) palettes.ApplyPlacements(true);
    palettes.SavePlacements();
    CMDIFrameWnd::OnClose();
}

bool CMainFrame::OnCmdMsg(UINT nID, CmdCode code, CCmdUI* pCmdUI) {
    // Only commands are held back; update requests pass, so menus and buttons keep their state
    // during the progress.
    if (code == CmdCode::Command && ProgressBlocksCommands()) {
        // User input does not get here during the pump: this was posted by
        // the program, so it runs once the long operation is over.
        RunAfterProgress([frame = QPointer<CMainFrame>(this), nID] {
            if (frame) frame->PostMessage(WM_COMMAND, nID);
        });
        // Reports the command as handled, so that the caller does not offer it to another target
        // meanwhile.
        return true;
    }
    return CMDIFrameWnd::OnCmdMsg(nID, code, pCmdUI);
}

CMainFrame* MainFrameWindow() {
    CWinApp* app = AfxGetApp();
    // The cast gives null when the application's main window is of another class, so callers have
    // to test the result.
    return app != nullptr ? dynamic_cast<CMainFrame*>(app->GetMainFrame()) : nullptr;
}

}  // namespace lyr
