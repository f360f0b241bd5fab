/*
 * Builds the menu bar and the key table of score windows. One function makes each popup as a list
 * of texts and command ids; ScoreMenu puts them in order, splices in the view's items from
 * ScoreViewMenu and takes the Realtime and Help popups from the menu used without a document.
 * ScoreAccelerators adds the score's keys to the main ones. Menu items and keys meet only in the
 * command id, so a command that has both must carry the same id in both places.
 */
#include "app/ScoreMenu.h"

#include <string>

#include "app/AppCommands.h"
#include "app/MainFrame.h"
#include "app/ScoreViewMenu.h"
#include "app/program/DocumentCommands.h"
#include "document/view/EMFView.h"
#include "document/view/ScorePlayback.h"
#include "document/ControllerCommands.h"
#include "document/PartArrangeCommands.h"
#include "document/ScoreCommandIds.h"
#include "document/ScoreFormatCommands.h"
#include "document/SetupCommands.h"
#include "document/StaffCommands.h"
#include "document/SystemCommands.h"
#include "document/WholeScoreCommands.h"
#include "platform/ui/CommandIds.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {
namespace {

using I = MenuItem;

// Gives four items, 20% to 80%, on consecutive ids: i = 2 gives "60%" on first + 2. The caller's
// `first` therefore needs three more ids after it kept free for this popup.
std::vector<MenuItem> Percentages(UINT first) {
    std::vector<MenuItem> items;
    for (int i = 0; i < 4; ++i) items.push_back(I::Command(std::to_string(20 * (i + 1)) + "%", first + static_cast<UINT>(i)));
    return items;
}

// ScoreMenu inserts the print items at position 8 of this popup, counted over the joined lists. An
// item added or removed ahead of that position, also in FileNewOpenItems or FileImportItems,
// changes which items they land between.
MenuItem FileMenu() {
    return I::Popup("&File", Joined({FileNewOpenItems(),
                                     {I::Command("&Close", ID_FILE_CLOSE), I::Command("&Save", ID_FILE_SAVE),
                                      I::Command("Save &As...", ID_FILE_SAVE_AS), I::Separator()},
                                     FileImportItems(),
                                     {I::Separator(), I::Command("Page Set&up...", cmd::kPageSetup), I::Separator(),
                                      I::Command("E&xit", ID_APP_EXIT)}}));
}

// The items of a popup with the score view's items put in before position `at` (the end for -1).
MenuItem WithViewItems(MenuItem popup, const std::vector<MenuItem>& items, int at) {
    // The popup is a copy, so the caller's items stay as they were. `at` must not exceed the
    // number of items, since an iterator past the end is not valid for insert.
    auto where = at < 0 ? popup.items.end() : popup.items.begin() + at;
    where = popup.items.insert(where, items.begin(), items.end());
    // Insert may move the vector's storage, so the position is taken from its result, which points
    // at the first new item. Adding the count steps past the last one: a single item put in at 0
    // leaves the separator at 1 and the old first item at 2. With -1 the separator ends the popup.
    popup.items.insert(where + static_cast<std::ptrdiff_t>(items.size()), I::Separator());
    return popup;
}

// Ids without a prefix come from scorecmd through the using directive, while ID_ names, cmd and
// viewcmd are spelled out. Edit Mode mixes two sets: its first six modes are scorecmd ids, and
// Select, Properties and Hand are viewcmd ids.
MenuItem EditMenu() {
    using namespace scorecmd;
    return I::Popup(
        "&Edit",
        {I::Command("&Undo", ID_EDIT_UNDO), I::Command("&Redo", ID_EDIT_REDO), I::Separator(),
         I::Command("Cu&t", ID_EDIT_CUT), I::Command("&Copy", ID_EDIT_COPY), I::Command("&Paste", ID_EDIT_PASTE),
         I::Command("Paste Re&place", ID_EDIT_PASTE_SPECIAL), I::Command("&Delete", ID_EDIT_CLEAR),
         I::Command("Select A&ll", ID_EDIT_SELECT_ALL), I::Separator(),
         I::Popup("Edit &Mode", {I::Command("&Insert", kInsertMode), I::Command("&Change", kChangeMode),
                                 I::Command("Delete by &Group", kDeleteGroupMode), I::Command("Delete &Any", kDeleteAnyMode),
                                 I::Command("&Zoom", kZoomMode), I::Command("Edit &Shape", kEditShapeMode),
                                 I::Separator(), I::Command("&Select", viewcmd::kSelectMode), I::Command("&Properties", viewcmd::kPropertiesMode),
                                 I::Command("&Hand", viewcmd::kHandMode)}),
         I::Popup("S&pecial", {I::Command("Flip &Stem", kFlipStem), I::Command("S&wap Stems", kSwapStems),
                               I::Command("&Beam Notes", kBeamNotes), I::Command("Split &Voices", kSplitVoices),
                               I::Command("&Default Voices", viewcmd::kDefaultVoices),
                               I::Command("&Vertical Alignment", kVerticalAlignment),
                               I::Command("Delete Selected &Articulations", kDeleteArticulations)}),
         I::Popup("S&taff", {I::Command("Insert &Above", cmd::kInsertStaffAbove),
                             I::Command("Insert &Below", cmd::kInsertStaffBelow),
                             I::Command("&Remove", cmd::kRemoveStaff)}),
         I::Popup("S&ystem", {I::Command("Insert &Above", cmd::kInsertSystemAbove),
                              I::Command("Insert &Below", cmd::kInsertSystemBelow),
                              I::Command("&Remove", cmd::kRemoveSystem)}),
         I::Popup("Score-Pa&rt", {I::Command("Insert &Before", cmd::kInsertPartBefore),
                                  I::Command("Insert &After", cmd::kInsertPartAfter),
                                  I::Command("&Remove", cmd::kRemovePart)}),
         I::Separator(), I::Command("Unify &Signatures", cmd::kUnifySignatures),
         I::Command("&Join Voices", kJoinVoices), I::Command("&Format Score", cmd::kFormatScore),
         I::Command("&Transpose", cmd::kTranspose), I::Separator(),
         I::Command("Score &Header...", cmd::kScoreHeader), I::Command("T&empo...", cmd::kTempo),
         I::Command("Arra&nge Systems...", cmd::kArrangeSystems), I::Command("Part &Linking...", cmd::kPartLinking),
         I::Command("&Instrument Templates...", cmd::kInstrumentTemplates),
         I::Command("System &Manager...", cmd::kSystemManager),
         I::Command("Score Str&ucture...", cmd::kScoreStructure), I::Command("Brac&keting...", cmd::kBracketing),
         I::Separator(), I::Command("Error Chec&k", kErrorCheck)});
}

MenuItem ViewMenu() {
    using namespace scorecmd;
    // Many ids here are plain numbers. "Names Only" is 32942, the number ScoreStructure also sends
    // to the document's first view after its dialog, so the two have to change together. In the
    // texts a single ampersand marks the access key and a doubled one shows as an ampersand, as in
    // "Symbols && &Frets".
    return I::Popup("&View", {I::Command("&Break Barlines", kBreakBarlines),
                              I::Popup("C&hord Symbols", {I::Command("Symbols && &Frets", 210), I::Command("&Symbols", 211),
                                                         I::Command("Fret&boards", 212), I::Command("&Long Minor", 213),
                                                         I::Command("&Fonts...", 63003),
                                                         I::Command("&Guitar Chord Library...", 149)}),
                              I::Popup("&Rehearsal Marks", {I::Command("&Numbers", 338), I::Command("&Letters", 339)}),
                              I::Popup("&Measure Numbers", {I::Command("&None", 32858), I::Command("&Every Measure", 32859),
                                                            I::Command("&Start of Staff", 32860)}),
                              I::Popup("&Page Numbers", {I::Command("&All Pages", 33179), I::Command("&Without First Page", 33180),
                                                         I::Command("&None", 33181), I::Separator(),
                                                         I::Command("&Middle", 33182), I::Command("&Left", 33183),
                                                         I::Command("&Right", 33184)}),
                              I::Popup("Part &Names", {I::Command("&Do Not Show", 32940), I::Command("Part N&umbers", 32941),
                                                       I::Command("&Names Only", 32942),
                                                       I::Command("Names and &Abbreviations", 32943)}),
                              I::Popup("Co&lours", {I::Command("&Black", 115), I::Command("By &Voice", 116),
                                                    I::Command("By &Part", 117), I::Separator(),
                                                    I::Command("&Image Pane...", 32931), I::Command("&Score Pane...", 32932),
                                                    I::Command("&Voices...", 32933), I::Command("&Hidden Symbols...", 32944),
                                                    I::Command("&Part Color...", 32816)}),
                              I::Command("Show &Active Staff", 32918), I::Command("Do &Not Break", 63002),
                              I::Command("&Hidden Symbols", 33159), I::Command("Draw VOV &rectangles", 32902),
                              I::Command("H&int Box", 337), I::Separator(),
                              I::Popup("&Cross-staff voicing", {I::Command("&Solid line", kCrossStaffSolid),
                                                                I::Command("&Dotted line", kCrossStaffDotted)}),
                              I::Separator(), I::Command("New &MIDI View...", kNewMidiView), ConvertMidiItem(),
                              I::Separator(), I::Popup("&Toolbars", BarMenuItems()), I::Separator(),
                              I::Command("Reset &Warnings", ID_VIEW_RESET_WARNINGS)});
}

MenuItem OptionsMenu() {
    using namespace scorecmd;
    // The Triplet Angle items are offsets from kTupletStyleFirst: None 0, Round 1, Flat 2, Beamed
    // 3. When items are reordered, each text has to keep its offset, or it would send another
    // style's command.
    return I::Popup(
        "&Options",
        {I::Popup("&Overlap modes", {I::Command("Overlap &Notes", kOverlapNotes),
                                     I::Command("Overlap &Accidentals", kOverlapAccidentals)}),
         I::Popup("&Measure Numbers", {I::Command("&Number First Measure", kNumberFirstMeasure),
                                       I::Command("&Starting Measure ...", kStartingMeasure)}),
         I::Command("Align &Lyrics to the Left", kAlignLyricsLeft), I::Command("Align &Joined Voices", kAlignJoinedVoices),
         I::Popup("&Triplet Angle", {I::Command("&None", kTupletStyleFirst), I::Command("&Round", kTupletStyleFirst + 1),
                                     I::Command("&Flat", kTupletStyleFirst + 2), I::Command("&Beamed", kTupletStyleFirst + 3)}),
         I::Popup("Accidentals &Stacking Rule", {I::Command("&Zig-zag", 32775), I::Command("&Diagonal", 32776)}),
         I::Popup("M&elisma", {I::Command("&Dash", kMelismaDash), I::Command("&Underline", kMelismaUnderline)}),
         I::Separator(), I::Command("&Auto Save...", kAutoSaveOptions), I::Separator(), I::Command("&Virtual Drum Kit", kVirtualDrumKit),
         I::Command("Virtual Drum Kit &Definition...", kDrumKitDefinition)});
}

MenuItem PlaybackMenu() {
    using namespace scorecmd;
    // Both Normalize popups come from Percentages and differ only in their first id, so "80%"
    // sends kNormalizeVelocityFirst + 3 in one and kNormalizeTempoFirst + 3 in the other. The two
    // runs of four ids must not overlap.
    return I::Popup(
        "&Playback",
        {I::Command(playcmd::kPlayText, playcmd::kPlay), I::Command("St&op", playcmd::kStop),
         I::Command("Re&wind", playcmd::kRewind), I::Command("Set Play R&ange...", playcmd::kSetPlayRange), I::Separator(),
         I::Command("Co&nsole...", playcmd::kConsole), I::Command("&Mini Console", playcmd::kMiniConsole),
         I::Command("Midi De&vices...", playcmd::kMidiDevices), I::Command("Step Time R&ecord", playcmd::kStepTimeRecord),
         I::Separator(), I::Command("&Refresh MIDI", cmd::kRefreshMidi), I::Separator(),
         I::Command("&Lock to Time Signature", kLockToTimeSignature), I::Command("&Swing", kSwing),
         I::Command("Sound &tone when inserting notes", kSoundOnInsert),
         I::Popup("Sound &grace notes", {I::Command("&On the Beat (Accaciatura)", kGraceOnBeat),
                                         I::Command("&Before the Beat", kGraceBeforeBeat)}),
         I::Popup("T&rills", {I::Command("&Up", kTrillsUp), I::Command("&Down", kTrillsDown)}),
         I::Command("&Drum Set...", cmd::kDrumSet), I::Command("A&utomatic Drum Track...", cmd::kAutomaticDrumTrack),
         I::Popup("Graphical &Controller", {I::Command("Reset &Velocity", cmd::kResetVelocity),
                                            I::Command("Reset &Tempo", cmd::kResetTempo),
                                            I::Popup("Normalize V&elocity", Percentages(cmd::kNormalizeVelocityFirst)),
                                            I::Popup("Normalize Te&mpo", Percentages(cmd::kNormalizeTempoFirst))})});
}

MenuItem WindowMenu() {
    using namespace scorecmd;
    // The four MIDI views are consecutive ids from kMidiViewFirst, Piano Roll at 0 to Karaoke View
    // at 3, so the offsets and not the order of the items choose the view.
    return I::WindowPopup("&Window", {I::Command("&New Window", ID_WINDOW_NEW), I::Command("&Cascade", ID_WINDOW_CASCADE),
                                      I::Command("&Tile", ID_WINDOW_TILE_HORZ), I::Separator(),
                                      I::Command("&Piano Roll", kMidiViewFirst), I::Command("&Event List", kMidiViewFirst + 1),
                                      I::Command("&Overview", kMidiViewFirst + 2), I::Command("&Karaoke View", kMidiViewFirst + 3)});
}

}  // namespace

// The bar reads File, Edit, View, Options, Playback, Realtime, Window, Help, provided the
// application's menu has its two popups.
MenuBarDef ScoreMenu() {
    // The application's Realtime and Help menus follow the score's own.
    const MenuBarDef application = NoDocumentMenu();
    // The File items go in at position 8, and the zoom and page items at 0, ahead of Break
    // Barlines. WithViewItems adds the separator after them.
    MenuBarDef menu = {WithViewItems(FileMenu(), ScoreViewFileItems(), 8), EditMenu(), WithViewItems(ViewMenu(), ScoreViewViewItems(), 0),
                       OptionsMenu(), PlaybackMenu()};
    // The popup is found by its exact text, ampersand included. If the title changes in
    // NoDocumentMenu and not here, nothing matches and the popup is left out without an error.
    for (const MenuItem& popup : application) {
        if (popup.text == "&Realtime") menu.push_back(popup);
    }
    // Window is added between the two searches so that it stands between Realtime and Help,
    // whatever order the application's menu has them in.
    menu.push_back(WithViewItems(WindowMenu(), ScoreViewWindowItems(), 0));
    for (const MenuItem& popup : application) {
        if (popup.text == "&Help") menu.push_back(popup);
    }
    return menu;
}

AccelTable ScoreAccelerators() {
    // FVIRTKEY makes `vk` a virtual key code; for letters that is the capital's character code, so
    // they must be written as capitals. Flags of 0 mean the key without Ctrl. The casts cut the
    // key and the command to 16 bits, so an id above 65535 would silently turn into another one.
    const auto key = [](BYTE flags, UINT vk, UINT nID) {
        return ACCEL{static_cast<BYTE>(FVIRTKEY | flags), static_cast<WORD>(vk), static_cast<WORD>(nID)};
    };
    using namespace scorecmd;
    AccelTable keys = MainKeys();
    // S, B, L, Y, G and U each appear twice, alone and with Ctrl, and only the FCONTROL flag tells
    // them apart: S flips stems, while Ctrl+S saves. A new entry has to be checked against both
    // forms.
    const ACCEL score[] = {
        key(FCONTROL, 'N', ID_FILE_NEW),          key(FCONTROL, 'O', ID_FILE_OPEN),
        key(FCONTROL, 'S', ID_FILE_SAVE),         key(FCONTROL, 'Z', ID_EDIT_UNDO),
        key(FCONTROL, 'Y', ID_EDIT_REDO),         key(FCONTROL, 'Q', kZoomMode),
        key(FCONTROL, 'E', kErrorCheck),          key(FCONTROL, 'L', cmd::kPartLinking),
        key(FCONTROL, 'T', cmd::kTranspose),   key(FCONTROL, 'F', cmd::kInstrumentTemplates),
        key(FCONTROL, 'M', cmd::kSystemManager), key(FCONTROL, 'I', kNewMidiView),
        key(FCONTROL, 'B', cmd::kBracketing),  key(0, 'U', cmd::kUnifySignatures),
        key(0, 'S', kFlipStem),                   key(0, 'B', kBeamNotes),
        key(0, 'L', kSwapStems),                  key(0, 'Y', kVerticalAlignment),
        key(0, 'G', kDeleteArticulations),        key(0, 'H', kSplitVoices),
        key(0, VK_ESCAPE, kEscape),               key(FCONTROL, 'G', viewcmd::kGoTo),
        key(FCONTROL, 'U', viewcmd::kDefaultVoices),
    };
    for (const ACCEL& entry : score) keys.push_back(entry);
    return keys;
}

}  // namespace lyr
