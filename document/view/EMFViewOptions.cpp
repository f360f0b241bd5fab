// How the score view shows the score (the "VOVView" options every view
// shares), the edit modes the view owns (Select, Properties, Hand), the voice
// commands and the colour and chord-font dialogs.

#include <QApplication>
#include <QCursor>
#include <QFontDialog>

#include <algorithm>

#include "document/DocumentShell.h"
#include "document/EMFDoc.h"
#include "document/ScoreAppFlags.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/ChordFontSetting.h"
#include "document/view/EMFView.h"
#include "document/view/ViewDialogs.h"
#include "document/view/ViewInput.h"
#include "document/view/ViewShellHooks.h"
#include "model/score/ViewSettings.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/WinApp.h"
#include "imaging/interface/ImageBuffer.h"
#include "model/elements/GuitarChordElement.h"
#include "notation/edit/records/StemWalks.h"
#include "store/blocks/LevelEdits.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/edits/CrossMeasureBeamNotes.h"
#include "store/hooks/ScoreMidiHooks.h"

namespace lyr {
namespace {

using namespace viewmode;
namespace vv = vovviewblock;

// The option commands.
constexpr UINT kChordSymbolsFrets = 210, kChordSymbols = 211, kChordFretboards = 212, kLongMinor = 213;
constexpr UINT kRehearsalNumbers = 338, kRehearsalLetters = 339;
constexpr UINT kMeasureNumbersNone = 32858, kMeasureNumbersEvery = 32859, kMeasureNumbersStaff = 32860;
// Each constant is the first of three consecutive command ids: 33179 to 33181 choose the pages and
// 33182 to 33184 the position. The handlers add an index of 0 to 2, and that index is also the
// value stored.
constexpr UINT kPageNumbersFirst = 33179, kPagePositionFirst = 33182;
constexpr UINT kPartNamesFirst = 32940;
constexpr UINT kColourBlack = 115;
constexpr UINT kShowActiveStaff = 32918;
constexpr UINT kDoNotBreak = 63002;
constexpr UINT kDrawRectangles = 32902;
constexpr UINT kHintBox = 337;
constexpr UINT kHiddenSymbols = 33159;
constexpr UINT kChordFontCommand = 63003;
constexpr UINT kImagePaneColour = 32931, kScorePaneColour = 32932;
constexpr UINT kLineCursor = 98;
constexpr UINT kGuitarChordLibrary = 149;

constexpr const char* kHiddenSymbolsHint =
    "You are now showing hidden symbols.\n"
    "Click an object with no tool active to hide it or show it again.\n"
    "The colour of hidden symbols is chosen with Hidden Symbols... in the colour menu.";
// A bit of the application settings, not of the view flags. While it is set the hint still
// appears; ticking the box in the hint clears it.
constexpr std::uint32_t kHiddenHintFlag = 0x10;
constexpr std::uint16_t kActiveStaffBit = 0x40;
constexpr std::uint16_t kUnbrokenBeamsBit = 0x80;
// With row 1: a full MIDI rendering (tempo and drum track too).
constexpr int kRebuildWholeScore = 256;

ViewSettingsBlock& View() { return ViewSettings(); }
std::uint16_t Flags() { return View().Word(vv::kFlags); }
// Replaces the bits under the mask and keeps the rest. With flags 0x45, mask 0x0C and bits 0x08
// the word becomes 0x49. Bits outside the mask are dropped, so a caller may pass a whole word.
// Nothing is redrawn here; that is up to the caller.
void SetFlags(std::uint16_t mask, std::uint16_t bits) {
    View().SetWord(vv::kFlags, static_cast<std::uint16_t>((Flags() & ~mask) | (bits & mask)));
}
// Returns a reference into the shared settings block, so assigning to the result changes the
// option at once for every reader of the block.
std::uint8_t& Byte(std::size_t at) { return View().bytes[at]; }

// A path field up to its first zero byte.
std::string PathText(std::span<const std::uint8_t> field) {
    // A field without a zero byte is taken whole, because the search then returns its end. A field
    // that starts with zero gives an empty string, which the Image Info update reads as no image.
    return std::string(field.begin(), std::find(field.begin(), field.end(), std::uint8_t{0}));
}

}  // namespace

// Brings the beams across barlines in line with the current option. The flag must already hold its
// new value when this runs, and the views have to be updated afterwards by the caller. Without a
// document or score it does nothing.
void CEMFView::RunCrossMeasureBeamPasses() {
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    SetCurrentScore(doc->GetHeader());
    CEMFEditScore& score = *doc->GetScore();
    ScoreMidiHooks& midi = ScoreMidiCalls();
    // Marks without a partner go, split, join again while the option is on
    // (the join asks it), lay out.
    ForEachStaffOfPart(score, [&](const StaffMarks&) {
        // The staff argument is ignored, so the staff being worked on reaches these calls through
        // the score's own state. The data is fetched again for each call.
        score.SelectContext();
        EmfFindCrossMeasureBeamNote(score.GetData(), kEditRow);
        midi.SplitCrossMeasureBeams(score.GetData(), 0);
        // The second update runs just when the first reports a non-zero result; the layout pass
        // follows in either case.
        if (midi.UpdateCrossMeasureBeams(score.GetData(), 0) != 0) midi.UpdateCrossMeasureBeamsActive(score.GetData(), 0);
        midi.RelayoutCrossMeasureBeams(score.GetData(), 0);
    });
}

// Takes the mode unshifted, 0 to 2, since the colour bits sit at the bottom of the flags word. The
// option is stored and the voice buttons refreshed before the document is looked at, so the choice
// holds even with no score open. The MIDI rebuild comes last and needs the score made current.
void CEMFView::SetColourMode(int mode) {
    SetFlags(vv::kColourModeBits, static_cast<std::uint16_t>(mode));
    UpdateVoiceButtons();
    CEMFDoc* doc = GetDocument();
    if (doc == nullptr || doc->GetScore() == nullptr) return;
    doc->UpdateAllViews(nullptr, 1, nullptr);
    // Score playback follows the colours' voices.
    SetCurrentScore(doc->GetHeader());
    ScoreMidiCalls().Rebuild(doc->GetScore()->GetData(), 1, kRebuildWholeScore);
}

// Registers the handlers; no option changes while this runs. Each command gets a handler that
// writes the option and, in most cases, an update handler that reads it back from the settings, so
// menus show the stored state without a copy kept in the view. Loop values are captured by value
// because the handlers run long after the loops have ended.
void CEMFView::MapOptionCommands() {
    // Finds the document at the time of the call and does nothing when there is none. Handlers
    // must capture it by copy, as this local is gone when they run.
    const auto updateAll = [this](int hint) {
        if (CEMFDoc* doc = GetDocument()) doc->UpdateAllViews(nullptr, hint, nullptr);
    };

    // Chord symbols: the mode in bits 0-1 of byte 106, the short minor in bit 4.
    const std::pair<UINT, int> chordModes[] = {{kChordSymbolsFrets, 3}, {kChordSymbols, 1}, {kChordFretboards, 2}};
    // Mode 3 is modes 1 and 2 combined, symbols plus fretboards. Choosing kChordSymbols with the
    // byte at 0x12 gives 0x11: the low two bits change and the minor bit 0x10 stays.
    for (const auto& [id, mode] : chordModes) {
        MapCommand(id, [this, mode] {
            Byte(vv::kChordDisplay) = static_cast<std::uint8_t>((Byte(vv::kChordDisplay) & ~0x3) | mode);
            Invalidate(true);
        });
        MapUpdate(id, [mode](CCmdUI& ui) { ui.SetRadio((Byte(vv::kChordDisplay) & 0x3) == mode); });
    }
    MapCommand(kLongMinor, [this] {
        Byte(vv::kChordDisplay) ^= 0x10;
        Invalidate(true);
    });
    // The check is inverted: the bit stands for the short minor, so the long minor is checked
    // while the bit is clear.
    MapUpdate(kLongMinor, [](CCmdUI& ui) { ui.SetCheck((Byte(vv::kChordDisplay) & 0x10) == 0 ? 1 : 0); });
    MapCommand(kChordFontCommand, [this, updateAll] {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, ChordFont(), this, QStringLiteral("Font"));
        // A cancelled dialog leaves the stored font as it was and redraws nothing.
        if (!ok) return;
        StoreChordFont(font);
        updateAll(0);
    });

    // Rehearsal marks: numbers or letters.
    for (UINT id : {kRehearsalNumbers, kRehearsalLetters}) {
        const int letters = id == kRehearsalLetters ? 1 : 0;
        MapCommand(id, [this, letters] {
            Byte(vv::kRehearsalLetters) = static_cast<std::uint8_t>((Byte(vv::kRehearsalLetters) & ~1) | letters);
            CPaletteManager& palettes = PaletteManager();
            // The palette manager holds its own copy of this choice. It must be set together with
            // the byte, before the buttons are refreshed from it.
            palettes.m_bRehearsalLetters = letters != 0;
            palettes.RefreshRehearsalButtons(true);
            palettes.RefreshCursor(0);
            Invalidate(true);
        });
        MapUpdate(id, [letters](CCmdUI& ui) { ui.SetRadio((Byte(vv::kRehearsalLetters) & 1) == letters); });
    }

    // Measure numbers (byte 2).
    const std::pair<UINT, int> measureModes[] = {{kMeasureNumbersNone, 0}, {kMeasureNumbersEvery, 2}, {kMeasureNumbersStaff, 1}};
    // The stored value does not follow the order of the ids: 32859 stores 2 and 32860 stores 1.
    // The mode takes the whole byte, so no other bits are preserved.
    for (const auto& [id, mode] : measureModes) {
        MapCommand(id, [mode, updateAll] {
            Byte(vv::kMeasureNumbers) = static_cast<std::uint8_t>(mode);
            updateAll(1);
        });
        MapUpdate(id, [mode](CCmdUI& ui) { ui.SetRadio(Byte(vv::kMeasureNumbers) == mode); });
    }

    // Page numbers: which pages (bits 0-1) and where (bits 2-3) of the word at 108.
    for (int i = 0; i < 3; ++i) {
        for (const auto& [first, shift] : {std::pair<UINT, int>{kPageNumbersFirst, 0}, {kPagePositionFirst, 2}}) {
            const UINT id = first + static_cast<UINT>(i);
            const int sh = shift;
            MapCommand(id, [i, sh, updateAll] {
                const std::uint16_t word = View().Word(vv::kPageNumbers);
                // Both choices share one word, so the field is cleared at its shift before the
                // index goes in. For i = 2 and sh = 2 the command is 33184, and a word of 0x0005
                // becomes 0x0009, leaving the page choice at 1.
                View().SetWord(vv::kPageNumbers, static_cast<std::uint16_t>((word & ~(0x3 << sh)) | (i << sh)));
                updateAll(1);
            });
            MapUpdate(id, [i, sh](CCmdUI& ui) { ui.SetRadio(((View().Word(vv::kPageNumbers) >> sh) & 0x3) == i); });
        }
    }

    // Part names (bits 2-3 of the flags); the score part's own choice is dropped.
    for (int i = 0; i < 4; ++i) {
        const UINT id = kPartNamesFirst + static_cast<UINT>(i);
        MapCommand(id, [this, i, updateAll] {
            SetFlags(vv::kLabelModeBits, static_cast<std::uint16_t>(i << 2));
            if (CEMFDoc* doc = GetDocument(); doc != nullptr && doc->GetScore() != nullptr) {
                SetCurrentScore(doc->GetHeader());
                // The part keeps its choice in bits 2 and 3 of its first byte, the same positions
                // as in the view flags. A byte of 0x4D becomes 0x41. An empty block has no first
                // byte and is skipped.
                if (auto part = doc->GetScore()->GetRowPartBlock(0); !part.empty()) part[0] &= static_cast<std::uint8_t>(~0x0C);
            }
            updateAll(1);
        });
        MapUpdate(id, [i](CCmdUI& ui) { ui.SetRadio(((Flags() & vv::kLabelModeBits) >> 2) == i); });
    }

    // Colour modes: black, by voice, by part; 33189 switches between black and voice colours.
    for (int i = 0; i < 3; ++i) {
        const UINT id = kColourBlack + static_cast<UINT>(i);
        MapCommand(id, [this, i] { SetColourMode(i); });
        MapUpdate(id, [i](CCmdUI& ui) { ui.SetRadio((Flags() & vv::kColourModeBits) == i); });
    }
    // Any colouring, by voice or by part, goes to black, and black goes to voice colours.
    // Colouring by part is therefore not restored by a second press.
    MapCommand(viewcmd::kVoiceVisibility, [this] { SetColourMode((Flags() & vv::kColourModeBits) != 0 ? 0 : 1); });
    MapUpdate(viewcmd::kVoiceVisibility, [](CCmdUI&) {});

    // Toggles of the flags.
    const std::pair<UINT, std::uint16_t> toggles[] = {
        {kShowActiveStaff, kActiveStaffBit}, {kDoNotBreak, kUnbrokenBeamsBit}, {kDrawRectangles, vv::kDrawFrames}};
    for (const auto& [id, bit] : toggles) {
        const std::uint16_t b = bit;
        const int hint = id == kDoNotBreak ? 0 : 1;
        MapCommand(id, [this, b, hint, updateAll, id] {
            // The whole word is flipped at b, but the mask lets just that bit through: flags 0x41
            // with b = 0x40 give 0x01.
            SetFlags(b, static_cast<std::uint16_t>(Flags() ^ b));
            const int lanes = Byte(vv::kControllers) & 0x0F;
            // The shell is told about the active staff for lane values 2 and 3 alone. The flag has
            // been flipped by now, so the value passed on is the new one.
            if (id == kShowActiveStaff && (lanes == 2 || lanes == 3)) {
                if (CEMFDoc* doc = GetDocument(); doc != nullptr && doc->GetScore() != nullptr) {
                    ViewShell().SetControllerActiveStaff(*doc->GetScore(), (Flags() & kActiveStaffBit) != 0);
                }
            }
            // Has to come after the flip, because the join asks the option, and before the views
            // are updated, so that they draw the new layout.
            if (id == kDoNotBreak) RunCrossMeasureBeamPasses();
            if (id == kDrawRectangles) {
                // The frames are refreshed in this view alone, so the hint chosen above is not
                // used for this toggle.
                OnUpdate(nullptr, 1, nullptr);
            } else {
                updateAll(hint);
            }
        });
        MapUpdate(id, [b](CCmdUI& ui) { ui.SetCheck((Flags() & b) != 0 ? 1 : 0); });
    }
    MapCommand(kHintBox, [] { SetAppSettingsFlags(AppSettingsFlags() ^ appsetting::kHintBox); });
    MapUpdate(kHintBox, [](CCmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck((AppSettingsFlags() & appsetting::kHintBox) != 0 ? 1 : 0);
    });

    // Hidden Symbols: the mode bit; turning it on may show the hint first.
    MapCommand(kHiddenSymbols, [this] {
        CPaletteManager& palettes = PaletteManager();
        // Read before the bit is changed; the hint and the repaint below both depend on the
        // direction of the switch.
        const bool on = (palettes.State() & editmode::kHiddenSymbols) == 0;
        palettes.SetToolBits(editmode::kHiddenSymbols, on ? editmode::kHiddenSymbols : 0);
        if (on && (AppSettingsFlags() & kHiddenHintFlag) != 0) {
            bool dontShow = false;
            Shell().Ask(ButtonQuestion{AfxGetAppName(), kHiddenSymbolsHint, kDoNotDisplayAgain,
                                       {"OK"}, MsgIcon::Information},
                        &dontShow);
            if (dontShow) SetAppSettingsFlags(AppSettingsFlags() & ~kHiddenHintFlag);
        }
        // By the MFC convention the argument asks for the background to be erased. That is wanted
        // when the symbols have to vanish, not when they are added.
        Invalidate(!on);
        palettes.RefreshCursor(0);
    });
    MapUpdate(kHiddenSymbols, [](CCmdUI& ui) { ui.SetCheck((PaletteManager().State() & editmode::kHiddenSymbols) != 0 ? 1 : 0); });

    // Pane colours; with Shift and Ctrl held the ink colours instead.
    for (UINT id : {kImagePaneColour, kScorePaneColour}) {
        MapCommand(id, [this, id, updateAll] {
            int slot = id == kImagePaneColour ? 0 : 1;
            // Slots 0 and 1 are the image and score panes, 2 and 3 their inks. With both keys
            // held, kScorePaneColour turns from slot 1 to slot 3, and the beep signals the switch.
            if (IsKeyDown(kVkShiftKey) && IsKeyDown(kVkControlKey)) {
                QApplication::beep();
                slot += 2;
            }
            COLORREF colour = View().DWord(vv::ColourAt(slot));
            // The dialog starts from the stored colour and returns the choice in the same
            // variable. When it reports false nothing is written.
            if (!ViewDialogsSlot().Get()->ChooseColour(colour)) return;
            View().SetDWord(vv::ColourAt(slot), colour);
            // Slot 9 follows the score pane's background, and the controllers are refreshed to
            // match. The ink chosen through the same command is slot 3 and leaves slot 9 alone.
            if (id == kScorePaneColour && slot == 1) {
                View().SetDWord(vv::ColourAt(9), colour);
                if (CEMFDoc* doc = GetDocument(); doc != nullptr && doc->GetScore() != nullptr) {
                    SetCurrentScore(doc->GetHeader());
                    doc->GetScore()->RefreshControllersAlways();
                }
            }
            updateAll(0);
        });
    }

    // Edit modes the view owns.
    const auto setMode = [](std::uint32_t bits) {
        // The whole class field is replaced, so choosing one of these modes ends the one before
        // it.
        PaletteManager().SetToolBits(editmode::kClassMask, bits);
        PaletteManager().RefreshCursor(0);
    };
    MapCommand(viewcmd::kHandMode, [setMode] { setMode(editmode::kHand); });
    MapUpdate(viewcmd::kHandMode, [](CCmdUI& ui) { ui.SetRadio((PaletteManager().State() & editmode::kHand) != 0); });
    MapCommand(viewcmd::kPropertiesMode, [setMode] { setMode(editmode::kProperties); });
    MapUpdate(viewcmd::kPropertiesMode, [](CCmdUI& ui) { ui.SetRadio((PaletteManager().State() & editmode::kProperties) != 0); });
    // Works as a switch: the first press saves the current class bits and enters Select, the next
    // one puts them back. The tracker rectangle is cleared in both directions, so no old selection
    // frame carries over.
    MapCommand(viewcmd::kSelectMode, [this, updateAll] {
        CPaletteManager& palettes = PaletteManager();
        m_tracker.rect = RECT{};
        if ((palettes.State() & editmode::kSelect) != 0) {
            palettes.SetToolBits(editmode::kClassMask, palettes.SavedClassBits());
            // The saved bits may themselves hold Select, and restoring them would then leave the
            // mode on. Insert is the fallback that makes sure the command gets out of it.
            if ((palettes.State() & editmode::kSelect) != 0) palettes.SetToolBits(editmode::kClassMask, editmode::kInsert);
        } else {
            // Must be saved before the next line overwrites the class bits, or there would be no
            // mode to return to.
            palettes.SetSavedClassBits(palettes.State() & editmode::kClassMask);
            palettes.SetToolBits(editmode::kClassMask, editmode::kSelect);
        }
        updateAll(1);
        palettes.RefreshCursor(0);
        if (CEMFDoc* doc = GetDocument()) doc->SyncEditShapeState();
    });
    MapUpdate(viewcmd::kSelectMode, [](CCmdUI& ui) { ui.SetRadio((PaletteManager().State() & editmode::kSelect) != 0); });

    MapVoiceCommands();
    MapControllerCommands();
    MapPlaybackCommands();

    MapCommand(kLineCursor, [this] { SetCursor(QCursor(Qt::CrossCursor)); });

    // The guitar-chord library: a chord of the views' display flags and size
    // runs its properties dialog, which may change both.
    MapCommand(kGuitarChordLibrary, [this] {
        CGuitarChordElement chord;
        // The chord is a temporary that carries the options into the dialog and back. The two
        // bytes are written when the dialog returns a result; failing to create the chord or
        // getting null leaves them unchanged. The display byte is replaced whole, including the
        // mode and minor bits of the commands above.
        chord.InitDefault(Byte(vv::kChordDisplay), Byte(vv::kGuitarChordSize));
        if (!chord.CreatePrivate()) return;
        if (chord.EditProperties() == nullptr) return;
        Byte(vv::kChordDisplay) = static_cast<std::uint8_t>(chord.DisplayFlags());
        Byte(vv::kGuitarChordSize) = static_cast<std::uint8_t>(chord.Scale());
        OnUpdate(nullptr, 1, nullptr);
    });

    // The Image Info dialog of the page image of the view's page.
    MapCommand(viewcmd::kImageInfo, [this] {
        CEMFDoc* doc = GetDocument();
        if (doc == nullptr || doc->GetScore() == nullptr) return;
        SetCurrentScore(doc->GetHeader());
        // Both tests must pass before the path is read, since the path and page come from the
        // score data of this row.
        if (!doc->HasPageImage(m_nRow) || !doc->LocatePageImage(m_nRow)) return;
        const ScoreData data = doc->GetScore()->GetData();
        const std::string path = PathText(EmfPageImagePath(data, m_nRow));
        const int page = EmfGetPageFlags(data, m_nRow);
        ImageBuffer holder;
        // Zero means success here; on any other result no dialog is opened.
        if (holder.LoadFromFile(path, page, false) != 0) return;
        holder.ShowImageInfo(path, page);
    });
    MapUpdate(viewcmd::kImageInfo, [this](CCmdUI& ui) {
        CEMFDoc* doc = GetDocument();
        bool any = false;
        if (doc != nullptr && doc->GetScore() != nullptr) {
            SetCurrentScore(doc->GetHeader());
            // A stored path is enough to enable the command. Whether the image can be located is
            // tested when the command runs.
            any = !PathText(EmfPageImagePath(doc->GetScore()->GetData(), m_nRow)).empty();
        }
        ui.Enable(any);
    });

    // The palette tools as commands (the key table posts them).
    MapCommandRange(tool::kFirst, tool::kLast, [](UINT id) {
        CPaletteManager& palettes = PaletteManager();
        // A tool that is already checked is not selected again, so repeating its key leaves it as
        // it is.
        if (!palettes.IsChecked(static_cast<int>(id))) palettes.SelectTool(static_cast<int>(id));
    });
}

}  // namespace lyr
