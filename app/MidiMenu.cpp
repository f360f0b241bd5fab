#include "app/MidiMenu.h"

#include "app/MainFrame.h"
#include "app/program/DocumentCommands.h"
#include "midi/document/MidiCommandIds.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {
namespace {

using I = MenuItem;

MenuItem EditPopup() {
    return I::Popup("&Edit", {I::Command("&Undo", ID_EDIT_UNDO), I::Command("&Redo", ID_EDIT_REDO), I::Separator(),
                              I::Command("Cu&t", ID_EDIT_CUT), I::Command("&Copy", ID_EDIT_COPY),
                              I::Command("&Paste", ID_EDIT_PASTE),
                              I::Command("Paste &Special...", kMidiPasteSpecialCommand),
                              I::Command("&Delete", ID_EDIT_CLEAR), I::Separator(),
                              I::Command("Se&lect...", kSelectCommand),
                              I::Command("Program C&hange...", kProgramChangeCommand),
                              I::Command("&Velocity/Duration...", kVelocityDurationCommand), I::Separator(),
                              I::Command("Create &Automatic Drum Track Pattern", kDrumTrackPatternCommand)});
}

MenuItem OptionsPopup() {
    const MenuItem snap = I::Popup(
        "S&nap to", {I::Command("&Nothing", kSnapNothingCommand), I::Command("&Whole", kSnapWholeCommand),
                     I::Command("&Half", kSnapHalfCommand), I::Command("&Quarter", kSnapQuarterCommand),
                     I::Command("&Eighth", kSnapEighthCommand), I::Command("Eighth &Triplet", kSnapEighthTripletCommand),
                     I::Command("&Sixteenth", kSnapSixteenthCommand),
                     I::Command("Si&xteenth Triplet", kSnapSixteenthTripletCommand),
                     I::Command("&32nd", kSnap32ndCommand), I::Command("32nd T&riplet", kSnap32ndTripletCommand)});
    return I::Popup("&Options", {I::Command("&Midi Devices...", kMidiDevicesCommand),
                                 I::Command("&Instrument Settings...", kInstrumentSettingsCommand),
                                 I::Command("Me&tronome Settings...", kMetronomeSettingsCommand),
                                 I::Command("S&huttle on", kShuttleCommand), I::Separator(),
                                 I::Command("&File Settings...", kFileSettingsCommand), snap,
                                 I::Popup("Time F&ormat", {I::Command("&Measure:Bit:Tick", kTimeMeasureCommand),
                                                           I::Command("&Tick Number", kTimeTicksCommand)}),
                                 I::Popup("&Velocity Format", {I::Command("&Percent", kVelocityPercentCommand),
                                                               I::Command("&Value 0-127", kVelocityValueCommand)}),
                                 I::Command("&Keep Linked Notes", kKeepLinkedNotesCommand), I::Separator(),
                                 I::Command("&Refresh MIDI", kRefreshMidiCommand)});
}

}  // namespace

MenuBarDef MidiMenu() {
    const MenuBarDef application = NoDocumentMenu();
    MenuBarDef menu = {I::Popup("&File", Joined({FileNewOpenItems(),
                                                 {I::Command("&Close", ID_FILE_CLOSE), I::Command("&Save", ID_FILE_SAVE),
                                                  I::Command("Save &As...", ID_FILE_SAVE_AS), I::Separator(),
                                                  I::Command("E&xit", ID_APP_EXIT)}})),
                       EditPopup(), I::Popup("&View", {I::Command("&New MIDI View...", kNewMidiViewCommand)}),
                       OptionsPopup()};
    for (const MenuItem& popup : application) {
        if (popup.text == "&Realtime") menu.push_back(popup);
    }
    menu.push_back(I::WindowPopup(
        "&Window", {I::Command("&New Window", ID_WINDOW_NEW), I::Command("&Cascade", ID_WINDOW_CASCADE),
                    I::Command("&Tile", ID_WINDOW_TILE_HORZ), I::Separator(),
                    I::Command("&Piano Roll", kWindowPianoRollCommand),
                    I::Command("&Event List", kWindowPianoRollCommand + 1),
                    I::Command("&Overview", kWindowPianoRollCommand + 2),
                    I::Command("&Karaoke View", kWindowKaraokeCommand)}));
    for (const MenuItem& popup : application) {
        if (popup.text == "&Help") menu.push_back(popup);
    }
    return menu;
}

AccelTable MidiAccelerators() {
    const auto key = [](BYTE flags, UINT vk, UINT nID) {
        return ACCEL{static_cast<BYTE>(FVIRTKEY | flags), static_cast<WORD>(vk), static_cast<WORD>(nID)};
    };
    AccelTable keys = MainKeys();
    keys.push_back(key(FCONTROL, 'N', ID_FILE_NEW));
    keys.push_back(key(FCONTROL, 'O', ID_FILE_OPEN));
    keys.push_back(key(FCONTROL, 'S', ID_FILE_SAVE));
    keys.push_back(key(0, VK_DELETE, ID_EDIT_CLEAR));
    keys.push_back(key(FCONTROL, 'Z', ID_EDIT_UNDO));
    keys.push_back(key(FCONTROL, 'Y', ID_EDIT_REDO));
    keys.push_back(key(FCONTROL, 'I', kNewMidiViewCommand));
    keys.push_back(ACCEL{0, static_cast<WORD>(','), static_cast<WORD>(kRewindCommand)});
    return keys;
}

}  // namespace lyr
