/*
 * Builds the menu bars of the MIDI windows and the key table that goes with them. Each bar is put
 * together from popups made here and from two popups, Realtime and Help, picked by their text out
 * of the application's menu for no open document. The Realtime popup is rebuilt with the window's
 * own transport items in front of the application's, while Help is taken over as it is. The
 * overview's bar is the general MIDI bar with one item added, so a change to the general bar
 * reaches it too, whereas the karaoke bar is assembled separately.
 */
#include "app/MidiMenu.h"

#include <utility>
#include <vector>

#include "app/MainFrame.h"
#include "app/program/DocumentCommands.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/views/roll/KaraokeView.h"
#include "midi/views/roll/OverView.h"
#include "midi/views/roll/RollCommandIds.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {
namespace {

using I = MenuItem;

// The text after a tab only shows a shortcut; the key itself works through MidiAccelerators, so
// the two must be changed together, as with Ctrl+A for Select All.
MenuItem EditPopup() {
    return I::Popup("&Edit", {I::Command("&Undo", ID_EDIT_UNDO), I::Command("&Redo", ID_EDIT_REDO), I::Separator(),
                              I::Command("Cu&t", ID_EDIT_CUT), I::Command("&Copy", ID_EDIT_COPY),
                              I::Command("&Paste", ID_EDIT_PASTE),
                              I::Command("Paste &Special...", kMidiPasteSpecialCommand),
                              I::Command("&Delete", ID_EDIT_CLEAR), I::Separator(),
                              I::Command("Se&lect...", kSelectCommand),
                              I::Command("Select A&ll\tCtrl+A", ID_EDIT_SELECT_ALL),
                              I::Command("Delete &Track", kDeleteTrackCommand),
                              I::Command("Program C&hange...", kProgramChangeCommand),
                              I::Command("&Velocity/Duration...", kVelocityDurationCommand), I::Separator(),
                              I::Command("Create &Automatic Drum Track Pattern", kDrumTrackPatternCommand)});
}

// The snap popup is built first only to keep the nesting readable; it takes its place between File
// Settings and Time Format.
MenuItem OptionsPopup() {
    const MenuItem snap = I::Popup(
        "S&nap to", {I::Command("&Nothing", kSnapNothingCommand), I::Command("&Whole", kSnapWholeCommand),
                     I::Command("&Half", kSnapHalfCommand), I::Command("&Quarter", kSnapQuarterCommand),
                     I::Command("&Eighth", kSnapEighthCommand), I::Command("Eighth &Triplet", kSnapEighthTripletCommand),
                     I::Command("&Sixteenth", kSnapSixteenthCommand),
                     I::Command("Si&xteenth Triplet", kSnapSixteenthTripletCommand),
                     I::Command("&32nd", kSnap32ndCommand), I::Command("32nd T&riplet", kSnap32ndTripletCommand)});
    return I::Popup("&Options", {I::Command("T&rack...", kTrackPropertiesCommand),
                                 I::Command("&Midi Devices...", kMidiDevicesCommand),
                                 I::Command("&Instrument Settings...", kInstrumentSettingsCommand),
                                 I::Command("Me&tronome Settings...", kMetronomeSettingsCommand),
                                 I::Command("&Virtual Drum Kit definition...", kVirtualDrumKitDefinitionCommand),
                                 I::Command("Sync&hronize", kSynchronizeCommand),
                                 I::Command("S&huttle on", kShuttleCommand), I::Separator(),
                                 I::Command("&File Settings...", kFileSettingsCommand), snap,
                                 I::Popup("Time F&ormat", {I::Command("&Measure:Bit:Tick", kTimeMeasureCommand),
                                                           I::Command("&Tick Number", kTimeTicksCommand)}),
                                 I::Popup("&Velocity Format", {I::Command("&Percent", kVelocityPercentCommand),
                                                               I::Command("&Value 0-127", kVelocityValueCommand)}),
                                 I::Command("&Keep Linked Notes", kKeepLinkedNotesCommand), I::Separator(),
                                 I::Command("&Refresh MIDI", kRefreshMidiCommand)});
}

// A Realtime menu: the window's own items, then the application's (Thru and
// the Mini Console).
MenuItem RealtimeWith(std::vector<MenuItem> items, const MenuItem& application) {
    // The items arrive by value, so appending here leaves the application's menu untouched. The
    // application's items go in as they stand, directly behind the window's own, with no separator
    // added between them.
    items.insert(items.end(), application.items.begin(), application.items.end());
    items.push_back(I::Command("&Mini Console...", ID_VIEW_MINI_CONSOLE));
    // The popup keeps the application's text, so its title and mnemonic are the same with and
    // without a document.
    return I::Popup(application.text, items);
}

// The transport and recording of the MIDI windows, with the application's Thru.
MenuItem RealtimePopup(const MenuItem& application) {
    return RealtimeWith({
        I::Command("&Play\t(Spacebar)", kPlayCommand),
        I::Command("&Stop", kStopCommand),
        I::Command("&Rewind\tComma (,)", kRewindCommand),
        I::Command("Re&cord", kRecordCommand),
        I::Command("&Solo", kSoloCommand),
        I::Separator(),
        I::Command("E&xternal timer", kExternalTimerCommand),
        I::Command("S&ynchro start", kSynchroStartCommand),
        I::Command("&Metronome", kMetronomeCommand),
        I::Command("Step &Time Record", kStepTimeRecordCommand),
        I::Command("&Virtual Drum Kit", kVirtualDrumKitCommand),
        I::Command("Set Play &Range...", kSetPlayRangeCommand),
        I::Separator(),
        I::Command("Play&back console...\tCtrl+9", kPlaybackConsoleCommand),
    }, application);
}

// The karaoke window's Realtime menu: the transport and play range, with
// the application's Thru and Mini Console.
MenuItem KaraokeRealtimePopup(const MenuItem& application) {
    return RealtimeWith({
        I::Command("Set Play &Range...", kSetPlayRangeCommand),
        I::Command("&Play\t(Spacebar)", kPlayCommand),
        I::Command("&Stop", kStopCommand),
        I::Command("&Rewind\tComma (,)", kRewindCommand),
        I::Command("E&xternal timer", kExternalTimerCommand),
        I::Command("&Virtual Drum Kit", kVirtualDrumKitCommand),
        I::Separator(),
        I::Command("Play&back console...\tCtrl+9", kPlaybackConsoleCommand),
    }, application);
}

// Event List and Overview are addressed as offsets 1 and 2 from the Piano Roll command, so those
// three ids must stay consecutive. Karaoke View has an id of its own.
MenuItem WindowPopup() {
    return I::WindowPopup(
        "&Window", {I::Command("&New Window", ID_WINDOW_NEW), I::Command("&Cascade", ID_WINDOW_CASCADE),
                    I::Command("&Tile", ID_WINDOW_TILE_HORZ), I::Separator(),
                    I::Command("&Piano Roll", kWindowPianoRollCommand),
                    I::Command("&Event List", kWindowPianoRollCommand + 1),
                    I::Command("&Overview", kWindowPianoRollCommand + 2),
                    I::Command("&Karaoke View", kWindowKaraokeCommand)});
}

// The New and Open items come from a shared helper and are joined in front of the items for an
// open document, so a change to them there shows up here.
MenuItem FilePopup() {
    return I::Popup("&File", Joined({FileNewOpenItems(),
                                     {I::Command("&Close", ID_FILE_CLOSE), I::Command("&Save", ID_FILE_SAVE),
                                      I::Command("Save &As...", ID_FILE_SAVE_AS), I::Separator(),
                                      I::Command("E&xit", ID_APP_EXIT)}}));
}

}  // namespace

// The text sizes run from the Largest command upwards in steps of one, and Eighth is the Quarter
// command plus 1. Reordering those ids would make the items send the wrong commands.
MenuBarDef KaraokeMenu() {
    const MenuBarDef application = NoDocumentMenu();
    MenuBarDef menu = {
        FilePopup(),
        I::Popup("&Options",
                 {I::Popup("&Text size", {I::Command("&Largest", kKaraokeLargestCommand),
                                          I::Command("L&arger", kKaraokeLargestCommand + 1),
                                          I::Command("&Medium", kKaraokeLargestCommand + 2),
                                          I::Command("&Smaller", kKaraokeLargestCommand + 3),
                                          I::Command("S&mallest", kKaraokeSmallestCommand)}),
                  I::Popup("&Ball frequency", {I::Command("&Quarter", kKaraokeQuarterCommand),
                                               I::Command("&Eighth", kKaraokeQuarterCommand + 1),
                                               I::Command("&Sixteenth", kKaraokeSixteenthCommand)}),
                  I::Command("Show &dashes and underlines", kKaraokeDashesCommand)})};
    // The application's menu is searched twice because Window has to stand between Realtime and
    // Help. The comparison includes the ampersand; if no popup has exactly this text, the bar
    // simply goes without it.
    for (const MenuItem& popup : application) {
        if (popup.text == "&Realtime") menu.push_back(KaraokeRealtimePopup(popup));
    }
    menu.push_back(WindowPopup());
    for (const MenuItem& popup : application) {
        if (popup.text == "&Help") menu.push_back(popup);
    }
    return menu;
}

MenuBarDef OverviewMenu() {
    MenuBarDef menu = MidiMenu();
    // The loop variable must be a reference, or the item would be added to a copy and lost. The
    // text has to match the View popup written in MidiMenu; renaming it there alone would silently
    // drop Show Track 0.
    for (MenuItem& popup : menu) {
        if (popup.text == "&View") popup.items.push_back(I::Command("Show &Track 0", kShowTrackZeroCommand));
    }
    return menu;
}

// The order of the bar is File, Edit, View, Options, Realtime, Window, Help. The last three are
// appended one after the other because Realtime and Help come from the application's menu, with
// Window between them.
MenuBarDef MidiMenu() {
    const MenuBarDef application = NoDocumentMenu();
    MenuBarDef menu = {FilePopup(), EditPopup(),
                       I::Popup("&View", {I::Command("&New MIDI View...", kNewMidiViewCommand), ConvertMidiItem()}),
                       OptionsPopup()};
    for (const MenuItem& popup : application) {
        if (popup.text == "&Realtime") menu.push_back(RealtimePopup(popup));
    }
    menu.push_back(WindowPopup());
    for (const MenuItem& popup : application) {
        if (popup.text == "&Help") menu.push_back(popup);
    }
    return menu;
}

AccelTable MidiAccelerators() {
    // FVIRTKEY is set on each entry made here, so the letters and digits passed in are virtual key
    // codes, which for A to Z and 0 to 9 equal the capital letters and digits. The modifiers come
    // in as flags, 0 meaning the key alone.
    const auto key = [](BYTE flags, UINT vk, UINT nID) {
        return ACCEL{static_cast<BYTE>(FVIRTKEY | flags), static_cast<WORD>(vk), static_cast<WORD>(nID)};
    };
    // The main window's keys come first and the MIDI keys are appended, so the table holds both.
    AccelTable keys = MainKeys();
    keys.push_back(key(FCONTROL, 'N', ID_FILE_NEW));
    keys.push_back(key(FCONTROL, 'O', ID_FILE_OPEN));
    keys.push_back(key(FCONTROL, 'S', ID_FILE_SAVE));
    keys.push_back(key(0, VK_DELETE, ID_EDIT_CLEAR));
    keys.push_back(key(FCONTROL, 'Z', ID_EDIT_UNDO));
    keys.push_back(key(FCONTROL, 'Y', ID_EDIT_REDO));
    keys.push_back(key(FCONTROL, 'I', kNewMidiViewCommand));
    // This entry is built by hand because it must not carry FVIRTKEY: with flags 0 the comma is
    // matched as a typed character, not as a particular key.
    keys.push_back(ACCEL{0, static_cast<WORD>(','), static_cast<WORD>(kRewindCommand)});
    keys.push_back(key(FCONTROL, 'A', ID_EDIT_SELECT_ALL));
    keys.push_back(key(FCONTROL, 'Q', kZoomModeCommand));
    keys.push_back(key(FCONTROL, '9', kPlaybackConsoleCommand));
    // The keypad's step-time keys: / * - choose triplet lengths, 7 8 9 dotted
    // ones, 0 to 6 whole to 64th notes; the point takes the last step back,
    // + goes to the measure's end.
    const std::pair<UINT, UINT> steps[] = {
        {VK_DIVIDE, kStepFirstLengthCommand}, {VK_MULTIPLY, kStepFirstLengthCommand + 1},
        {VK_SUBTRACT, kStepFirstLengthCommand + 2}, {VK_DECIMAL, kStepUndoCommand}, {VK_ADD, kStepMeasureForwardCommand}};
    for (const auto& [vk, command] : steps) keys.push_back(key(0, vk, command));
    // Thirteen consecutive ids are shared out here: offsets 0 to 2 go to the three operator keys
    // above, 3 to 5 to the digits 7 to 9, and 6 to 12 to the digits 0 to 6. Digit 8, for example,
    // gives 3 + 8 - 7 = 4, and digit 2 gives 6 + 2 = 8. The keypad's virtual key codes are
    // consecutive as well, so adding the digit to VK_NUMPAD0 finds the key.
    for (UINT digit = 7; digit <= 9; ++digit) keys.push_back(key(0, VK_NUMPAD0 + digit, kStepFirstLengthCommand + 3 + digit - 7));
    for (UINT digit = 0; digit <= 6; ++digit) keys.push_back(key(0, VK_NUMPAD0 + digit, kStepFirstLengthCommand + 6 + digit));
    return keys;
}

}  // namespace lyr
