/*
 * Builds the button lists of the main frame's toolbars and puts them on the bars. A list is plain
 * data: a command, a text and a picture for each button, in the order shown. CreateShellBar makes
 * the window first and then fills it, and the score toolbar goes through the same path. Its two
 * voice buttons start without a picture, so UpdateVoiceButtons has to run after Create, and again
 * whenever the voice or the colour mode changes.
 */
#include "app/program/ShellToolBars.h"

#include <QAction>
#include <QToolButton>

#include "app/program/BarGlyphs.h"
#include "app/program/BarIcons.h"
#include "document/ControllerCommands.h"
#include "document/ScoreCommandIds.h"
#include "document/view/EMFView.h"
#include "document/view/ZoomTable.h"
#include "midi/document/MidDoc.h"
#include "midi/views/roll/RollCommandIds.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"

namespace lyr {
namespace {

constexpr UINT kCutAction = ID_EDIT_CUT;
// The graphical controllers' display modes (invisible, background, filled,
// line) and lane kinds (velocity, tempo).
constexpr UINT kControllersFirst = 32980;
// The lane commands follow the four display modes in the same number range but not directly: the
// modes take 32980 to 32983, the lanes 32988 and 32989.
constexpr UINT kVelocityLane = 32988;
constexpr UINT kTempoLane = 32989;

// The command is the percentage's position in the zoom table added to the first zoom command, so a
// percentage at index 3 gives kZoomFirst + 3. One that is not in the table gives 0, which the
// button lists use for a separator; the percentages asked for below therefore have to stay in the
// table.
UINT ZoomCommandOf(int percent) {
    for (std::size_t i = 0; i < kScoreZoomPercents.size(); ++i) {
        if (kScoreZoomPercents[i] == percent) return viewcmd::kZoomFirst + static_cast<UINT>(i);
    }
    return 0;
}

}  // namespace

std::vector<ToolButton> MainToolButtons() {
    return {{ID_FILE_NEW, "New", BarIconOf(BarIcon::New)},
            {ID_OPEN_VOV, "Open VOV", BarIconOf(BarIcon::OpenScore)},
            {ID_OPEN_IMAGE, "Open Image", BarIconOf(BarIcon::OpenImage)},
            {ID_MIDI_INPUT, "MIDI", BarIconOf(BarIcon::NewMidi)},
            {ID_FILE_SAVE, "Save", BarIconOf(BarIcon::Save)},
            {0, {}, {}},
            {kCutAction, "Cut", BarIconOf(BarIcon::Cut)},
            {ID_EDIT_COPY, "Copy", BarIconOf(BarIcon::Copy)},
            {ID_EDIT_PASTE, "Paste", BarIconOf(BarIcon::Paste)},
            {0, {}, {}},
            {viewcmd::kSelectMode, "Select", BarIconOf(BarIcon::Select)},
            {0, {}, {}},
            {ID_FILE_PRINT, "Print", BarIconOf(BarIcon::Print)},
            {ID_APP_ABOUT, "About", BarIconOf(BarIcon::About)}};
}

// The two zoom buttons take their commands from the zoom table, so they follow it when its entries
// are reordered.
std::vector<ToolButton> NavigatorButtons() {
    return {{viewcmd::kPreviousPage, "Previous Page", BarIconOf(BarIcon::PreviousPage)},
            {viewcmd::kNextPage, "Next Page", BarIconOf(BarIcon::NextPage)},
            {viewcmd::kGoTo, "Go To", BarIconOf(BarIcon::GoTo)},
            {0, {}, {}},
            {ZoomCommandOf(25), "25%", BarIconOf(BarIcon::ZoomOut)},
            {ZoomCommandOf(100), "100%", BarIconOf(BarIcon::ZoomActual)}};
}

std::vector<ToolButton> ScoreToolButtons() {
    // The voice buttons' pictures are drawn by UpdateVoiceButtons.
    return {{scorecmd::kInsertMode, "Insert", BarIconOf(BarIcon::Insert)},
            {scorecmd::kChangeMode, "Change", BarIconOf(BarIcon::Change)},
            {scorecmd::kDeleteGroupMode, "Delete Group", BarIconOf(BarIcon::DeleteGroup)},
            {scorecmd::kDeleteAnyMode, "Delete Any", BarIconOf(BarIcon::DeleteAny)},
            {scorecmd::kEditShapeMode, "Edit Shape", BarIconOf(BarIcon::EditShape)},
            {scorecmd::kZoomMode, "Zoom", BarIconOf(BarIcon::Zoom)},
            {viewcmd::kPropertiesMode, "Properties", BarIconOf(BarIcon::Properties)},
            {viewcmd::kHandMode, "Hand", BarIconOf(BarIcon::Hand)},
            {0, {}, {}},
            {viewcmd::kVoiceColour, "Voice Color", {}},
            {viewcmd::kVoiceVisibility, "Voice Visibility", {}},
            {0, {}, {}},
            {scorecmd::kFlipStem, "Flip Stem", BarIconOf(BarIcon::FlipStem)},
            {scorecmd::kBeamNotes, "Beam Notes", BarIconOf(BarIcon::BeamNotes)},
            {0, {}, {}},
            {kPlayPauseCommand, "Play/Pause", BarIconOf(BarIcon::PlayPause)}};
}

// The first four commands are offsets from kControllersFirst, so their order here has to match the
// numbering of the display modes: 0 off, 1 background, 2 filled, 3 lines.
std::vector<ToolButton> TextToolButtons() {
    return {{kControllersFirst, "Controllers Off", BarIconOf(BarIcon::ControllersOff)},
            {kControllersFirst + 1, "Background", BarIconOf(BarIcon::ControllersBackground)},
            {kControllersFirst + 2, "Filled", BarIconOf(BarIcon::ControllersFilled)},
            {kControllersFirst + 3, "Lines", BarIconOf(BarIcon::ControllersLines)},
            {0, {}, {}},
            {kVelocityLane, "Velocity", BarIconOf(BarIcon::VelocityLane)},
            {kTempoLane, "Tempo", BarIconOf(BarIcon::TempoLane)},
            {0, {}, {}},
            {static_cast<UINT>(cmd::kResetVelocity), "Reset Velocity", BarIconOf(BarIcon::ResetVelocity)},
            {static_cast<UINT>(cmd::kResetTempo), "Reset Tempo", BarIconOf(BarIcon::ResetTempo)},
            {0, {}, {}},
            {scorecmd::kAlignLyricsLeft, "Lyrics Left", BarIconOf(BarIcon::LyricsLeft)},
            {scorecmd::kMelismaDash, "Melisma Dash", BarIconOf(BarIcon::MelismaDash)},
            {scorecmd::kMelismaUnderline, "Melisma Line", BarIconOf(BarIcon::MelismaLine)}};
}

// The four views are consecutive offsets from kMidiViewFirst, with the last one named by its own
// constant.
std::vector<ToolButton> MidiToolButtons() {
    return {{scorecmd::kMidiViewFirst, "Piano Roll", BarIconOf(BarIcon::PianoRoll)},
            {scorecmd::kMidiViewFirst + 1, "Event List", BarIconOf(BarIcon::EventList)},
            {scorecmd::kMidiViewFirst + 2, "Overview", BarIconOf(BarIcon::Overview)},
            {scorecmd::kMidiViewLast, "Karaoke", BarIconOf(BarIcon::Karaoke)},
            {0, {}, {}},
            {scorecmd::kVirtualDrumKit, "Drum Kit", BarIconOf(BarIcon::DrumKit)},
            {static_cast<UINT>(cmd::kRefreshMidi), "Refresh MIDI", BarIconOf(BarIcon::RefreshMidi)},
            {0, {}, {}},
            {kRecordNewTrackCommand, "Record into a new track", BarIconOf(BarIcon::RecordNewTrack)}};
}

std::vector<ToolButton> PreviewToolButtons() {
    return {{ID_FILE_PRINT, "Print", BarIconOf(BarIcon::Print)},
            {viewcmd::kSaveAsPdf, "Save as PDF", BarIconOf(BarIcon::SaveAsPdf)},
            {0, {}, {}},
            {viewcmd::kPreviousPage, "Previous Page", BarIconOf(BarIcon::PreviousPage)},
            {viewcmd::kNextPage, "Next Page", BarIconOf(BarIcon::NextPage)},
            {0, {}, {}},
            {viewcmd::kReturnToMainView, "Close Preview", BarIconOf(BarIcon::ClosePreview)}};
}

// False when the window could not be created; the bar then gets no name, title or buttons. The
// name and title are read as Latin-1, so other characters would come out wrong.
bool CreateShellBar(CToolBar& bar, CFrameWnd* frame, UINT nID, const char* name, const char* title,
                    const std::vector<ToolButton>& buttons) {
    if (!bar.Create(frame, nID)) return false;
    // Qt finds a toolbar by its object name when a main window's layout is saved and restored, so
    // the name should be unique and stay the same between versions.
    bar.setObjectName(QString::fromLatin1(name));
    bar.setWindowTitle(QString::fromLatin1(title));
    bar.SetButtons(buttons);
    return true;
}

void SetFlatButtons(CToolBar& bar, bool flat) {
    for (QAction* action : bar.actions()) {
        // The cast passes over separators and other widgets that are not tool buttons. Only the
        // buttons present now are changed, so a bar filled again later needs another call.
        if (auto* button = qobject_cast<QToolButton*>(bar.widgetForAction(action))) button->setAutoRaise(flat);
    }
}

bool CScoreToolBar::Create(CFrameWnd* frame) {
    return CreateShellBar(*this, frame, kScoreToolBarId, "ScoreToolBar", "VOV", ScoreToolButtons());
}

// Both pictures are drawn afresh on each call, from the voice, its stored colour and the colour
// mode.
void CScoreToolBar::UpdateVoiceButtons(int voice, bool coloured) {
    // Buttons are looked up by command rather than by a fixed position, so the list can be
    // rearranged without changing this code.
    QAction* colourButton = GetButtonAction(CommandToIndex(viewcmd::kVoiceColour));
    QAction* visibilityButton = GetButtonAction(CommandToIndex(viewcmd::kVoiceVisibility));
    if (colourButton == nullptr || visibilityButton == nullptr) return;
    // The colour table starts with the entry for no particular voice, and the voices follow it.
    // Voice 2 reads entry kNoVoiceColour + 2, while the all-voices button reads kNoVoiceColour
    // itself instead of running on to a fifth voice.
    const int entry = voice == kAllVoicesButton ? vovviewblock::kNoVoiceColour : vovviewblock::kNoVoiceColour + voice;
    const COLORREF colour = ViewSettings().DWord(vovviewblock::ColourAt(entry));
    // The values are captured by copy, so the drawing does not depend on this call's local
    // variables.
    colourButton->setIcon(GlyphButtonIcon(
        [voice, colour](DeviceContext& dc, const RECT& cell) { DrawVoiceColourGlyph(dc, cell, voice, colour); }));
    visibilityButton->setIcon(GlyphButtonIcon(
        [coloured](DeviceContext& dc, const RECT& cell) { DrawVoiceVisibilityGlyph(dc, cell, coloured); }));
    update();
}

}  // namespace lyr
