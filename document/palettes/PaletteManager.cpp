/*
 * Holds the state of the palette tools: one flag byte per tool, the edit mode bits, the values
 * entered in tool dialogs and the packed window placements. SelectTool is the centre: it toggles a
 * tool, updates what depends on it, pushes the result to the buttons through m_windows and chooses
 * the cursor again. Saving and restoring the tool state replays selections through it with dialogs
 * suppressed. Placements are loaded from the profile, applied to the windows, recorded from them
 * and saved, in separate calls.
 */
#include "document/palettes/PaletteManager.h"

#include <algorithm>
#include <vector>

#include "document/palettes/ToolNames.h"
#include "platform/core/MessageSink.h"
#include "platform/ui/Profile.h"
#include "platform/ui/WinApp.h"

namespace lyr {

using namespace tool;

HookSlot<PaletteToolDialogs>& PaletteToolDialogsSlot() {
    // The slot is given the address of this object, so it has to be static as well.
    static PaletteToolDialogs cancelled;
    static HookSlot<PaletteToolDialogs> slot(&cancelled);
    return slot;
}

CPaletteManager& PaletteManager() {
    static CPaletteManager manager;
    return manager;
}

CPaletteManager::CPaletteManager() {
    for (int id = kFirst; id <= kLast; ++id)
        FlagRef(id) = static_cast<std::uint8_t>(kExclusive | kEnabled | PaletteOfTool(id));
    // The beam and grace modifiers wait for a short note; Parenthesis is a
    // modifier; the reserved palette's tool is disabled.
    for (int id = kRightBeam; id <= kGraceNote; ++id) FlagRef(id) = 0;
    FlagRef(kParenthesis) = kEnabled;
    FlagRef(kLast) = 0x8A;
}

// Clears the masked bits and then sets `bits`. Bits outside the mask are set too, so the caller
// has to keep the two consistent.
std::uint32_t CPaletteManager::SetToolBits(std::uint32_t mask, std::uint32_t bits) {
    m_dwState = bits | (m_dwState & ~mask);
    return m_dwState;
}

void CPaletteManager::SetToolClass(int toolClass) {
    SetToolBits(editmode::kClassMask, static_cast<std::uint32_t>(toolClass));
    RefreshCursor(0);
}

// Answers the checked exclusive tool with the lowest id, or 0. A note and a dot can be checked
// together, and then only one of them is reported. Rehearsal letters are reported as their number
// twins: the first letter + 2 comes back as the first number + 2.
int CPaletteManager::GetCurrentPaletteTool() const {
    for (int id = kFirst; id <= kLast; ++id) {
        const std::uint8_t f = Flags(id);
        if ((f & kExclusive) == 0 || (f & kChecked) == 0) continue;
        if (id >= kFirstRehearsalLetter && id < kFirstRehearsalLetter + kRehearsalTwins)
            return id - (kFirstRehearsalLetter - kFirstRehearsalNumber);
        return id;
    }
    return 0;
}

int CPaletteManager::FindCheckedTool(int lo, int hi) const {
    for (int id = lo; id <= hi; ++id)
        if (IsTool(id) && IsChecked(id)) return id;
    return 0;
}

// Without `all` the modifiers keep their checks. Only the flags change here; the buttons follow at
// the next SelectTool.
void CPaletteManager::ResetToolFlags(bool all) {
    for (int id = kFirst; id <= kLast; ++id)
        if (all || (Flags(id) & kExclusive) != 0) FlagRef(id) &= static_cast<std::uint8_t>(~kChecked);
}

// Flips one tool and clears the other exclusive ones, also when the tool is being unchecked. Notes
// and dots are the exception: choosing a dot keeps the note, while choosing a note clears the dot,
// so a dotted note has to be selected note first.
void CPaletteManager::Toggle(int id) {
    const bool willCheck = !IsChecked(id);
    if ((Flags(id) & kExclusive) != 0) {
        for (int other = kFirst; other <= kLast; ++other) {
            if (other == id || (Flags(other) & kExclusive) == 0 || !IsChecked(other)) continue;
            // A dot stays on a note being unchecked, and a note stays when a dot is chosen.
            if (IsDot(other) && IsDottableDuration(id) && !willCheck) continue;
            if (IsDottableDuration(other) && IsDot(id)) continue;
            FlagRef(other) &= static_cast<std::uint8_t>(~kChecked);
        }
    }
    if (willCheck)
        FlagRef(id) |= kChecked;
    else
        FlagRef(id) &= static_cast<std::uint8_t>(~kChecked);
}

void CPaletteManager::UpdateBeamEnabling() {
    const auto setEnabled = [this](int id, bool on) {
        if (on)
            FlagRef(id) |= kEnabled;
        else
            FlagRef(id) &= static_cast<std::uint8_t>(~kEnabled);
    };
    // Only the enabled bits change here; a checked beam stays checked when it is disabled.
    const bool shortNote = FindCheckedTool(kEighthNote, kLastNote) != 0;
    if (FindCheckedTool(kRightBeam, kLeftBeam) != 0) {
        for (int id = kRightBeam; id <= kGraceNote; ++id) setEnabled(id, shortNote);
    } else {
        for (int id = kRightBeam; id <= kLeftBeam; ++id) setEnabled(id, shortNote);
        // With no beam checked, the grace note has a range of its own, which ends at 16406 and not
        // at kLastNote. With a beam checked it follows the same test as the beams.
        setEnabled(kGraceNote, FindCheckedTool(kEighthNote, 16406) != 0);
    }
}

void CPaletteManager::OpenToolDialog(int id) {
    PaletteToolDialogs& dialogs = *PaletteToolDialogsSlot().Get();
    if (id == kMultiRest) {
        // Each dialog edits local copies, and the members take them over only when it answers
        // true, so a cancelled dialog keeps the earlier values.
        int count = m_nMultiRestCount;
        if (dialogs.MultiRest(count)) m_nMultiRestCount = count;
    } else if (id == kUserTimeSignature) {
        int num = m_nTimeNumerator, den = m_nTimeDenominator;
        if (dialogs.TimeSignature(num, den)) {
            m_nTimeNumerator = num;
            m_nTimeDenominator = den;
        }
    } else if (id == kCustomRhythmicGroup) {
        int divisions = m_nGroupDivisions, value = m_nGroupValue;
        if (dialogs.RhythmicGroup(divisions, value)) {
            m_nGroupDivisions = divisions;
            m_nGroupValue = value;
        }
    }
}

// Toggles a tool, so a second call for the same id unchecks it. An id that is no tool only
// refreshes the cursor and gives 0. The flags must be final before the buttons are updated, and
// the dialog comes before the cursor refresh at the end.
int CPaletteManager::SelectTool(int id) {
    if (!IsTool(id)) {
        RefreshCursor(0);
        return 0;
    }
    const int palette = Flags(id) & kPaletteBits;
    // TogglePalette would hide a visible palette, hence the test first. Dots do not bring up their
    // palette.
    if (!IsDot(id) && !m_windows->IsVisible(palette)) TogglePalette(kFirstPaletteId + palette);

    Toggle(id);
    // Beams are not exclusive, so Toggle leaves the other beams alone; this keeps at most one of
    // the three checked. The loop clears the chosen beam too, which is why it is set again.
    if ((Flags(id) & kExclusive) == 0 && IsChecked(id) && id >= kRightBeam && id <= kLeftBeam) {
        for (int beam = kRightBeam; beam <= kLeftBeam; ++beam) FlagRef(beam) &= static_cast<std::uint8_t>(~kChecked);
        FlagRef(id) |= kChecked;
    }
    UpdateBeamEnabling();
    // Every tool is sent, because one selection can uncheck several others and enable or disable
    // the modifiers.
    for (int t = kFirst; t <= kLast; ++t) m_windows->SetButtonState(t, IsChecked(t), IsEnabled(t));

    // The dialog opens when an exclusive tool becomes checked, not when it is unchecked and not
    // during a restore.
    if ((m_dwState & editmode::kRestoring) == 0 && (Flags(id) & kExclusive) != 0 && IsChecked(id)) OpenToolDialog(id);
    RefreshCursor(0);
    if ((id >= kFirstNote && id <= kLastNote) || (id >= kFirstRest && id <= kLastRest)) m_lastDurationTool = id;
    return 1;
}

// A tool picked up from a symbol carries its values from the symbol, so it
// is selected as the tool-state restore selects: without its dialog.
void CPaletteManager::CheckTool(int id) {
    // SelectTool toggles, so a tool that is already checked must return here or it would be
    // switched off.
    if (!IsTool(id) || IsChecked(id)) return;
    const std::uint32_t restoring = m_dwState & editmode::kRestoring;
    m_dwState |= editmode::kRestoring;
    SelectTool(id);
    // The restoring bit goes back to its value at entry, so a call made in the middle of a restore
    // does not end that restore.
    m_dwState = (m_dwState & ~editmode::kRestoring) | restoring;
}

// Picks the cursor for the present mode and tool. The modes are tested in a fixed order and the
// first match wins; the tool counts only when no mode matches. The choice is kept in m_cursor
// along with the details needed to draw it.
int CPaletteManager::ChooseCursor(int tool, int handVariant) {
    m_dwState &= ~editmode::kArrowShown;
    CursorChoice choice;
    if ((m_dwState & editmode::kHiddenSymbols) != 0 && tool == 0) choice.id = 20607;
    // The tests read this snapshot while kArrowShown is written to m_dwState, so they do not see
    // each other.
    const std::uint32_t s = m_dwState;
    bool moded = true;
    if (s & editmode::kNoteEdit) {
        choice.id = 20604;
    } else if (s & editmode::kZoom) {
        choice.id = 20603;
        m_dwState |= editmode::kArrowShown;
    } else if (s & (editmode::kPaste | editmode::kPasteReplace)) {
        choice.id = 165;
    } else if (s & (editmode::kSelect | editmode::kSelectRight)) {
        choice.id = 19353;
    } else if (s & editmode::kDeleteAny) {
        choice.id = 20602;
    } else if (s & (editmode::kProperties | editmode::kVoice)) {
        choice.id = 0;
    } else if (s & editmode::kHand) {
        choice.id = (handVariant & 0xFF) != 0 ? 306 : 305;
    } else if (s & editmode::kEditShape) {
        choice.id = 212;
    } else {
        moded = false;
    }
    if (!moded && tool != 0) {
        // Every tool cursor is drawn from the tool's symbol with its marks.
        choice.tool = tool;
        // The marks add up as offsets on the tool id. Inserting an eighth note with stem down and
        // the right beam checked gives the tool + 2048 + 768 = tool + 2816.
        int id = tool;
        if ((s & editmode::kChange) || ((s & editmode::kInsert) && tool == kLyric)) {
            id += 256;
            choice.change = true;
        } else if (s & editmode::kDeleteGroup) {
            id += 512;
            choice.deleting = true;
        }
        if (tool >= kHalfNote && tool <= kLastNote) {
            if ((s & editmode::kInsert) && (s & editmode::kStemDown)) {
                id += 2048;
                choice.stemDown = true;
            }
            if (tool >= kEighthNote) {
                if (IsChecked(kRightBeam)) {
                    id += 768;
                    choice.beam = CursorChoice::kRightBeam;
                } else if (IsChecked(kMiddleBeam)) {
                    id += 832;
                    choice.beam = CursorChoice::kMiddleBeam;
                } else if (IsChecked(kLeftBeam)) {
                    id += 896;
                    choice.beam = CursorChoice::kLeftBeam;
                }
            }
        }
        if (m_bRehearsalLetters) {
            // The tool arrives as a number twin, so it is turned into the letter here. The three
            // bases cover the plain id and those already moved by 512 for deleting or 256 for
            // changing.
            for (int base : {kFirstRehearsalNumber, kFirstRehearsalNumber + 512, kFirstRehearsalNumber + 256})
                if (id >= base && id < base + kRehearsalTwins) {
                    id += kFirstRehearsalLetter - kFirstRehearsalNumber;
                    choice.tool += kFirstRehearsalLetter - kFirstRehearsalNumber;
                }
        }
        choice.id = id;
    }
    if (choice.id == 0) m_dwState |= editmode::kArrowShown;
    m_cursor = choice;
    return choice.id;
}

void CPaletteManager::RefreshCursor(int handVariant) {
    m_windows->CursorChanged(ChooseCursor(GetCurrentPaletteTool(), handVariant));
}

void CPaletteManager::SaveToolState() {
    // The beam and the dot are saved on their own, because GetCurrentPaletteTool reports a single
    // exclusive tool and skips the beams.
    m_savedTool = GetCurrentPaletteTool();
    m_savedBeamTool = FindCheckedTool(kRightBeam, kLeftBeam);
    m_savedDotTool = FindCheckedTool(kDot, kDoubleDot);
    m_savedClassBits = m_dwState & editmode::kClassMask;
}

void CPaletteManager::RestoreToolState() {
    m_dwState = m_savedClassBits | (m_dwState & ~static_cast<std::uint32_t>(editmode::kClassMask)) | editmode::kRestoring;
    // All checks are cleared first, since SelectTool toggles and would switch off a saved tool
    // that is still checked. The main tool then goes before the dot, because choosing a note
    // clears a dot.
    ResetToolFlags(true);
    if (m_savedTool != 0) SelectTool(m_savedTool);
    if (m_savedBeamTool != 0) SelectTool(m_savedBeamTool);
    // The dot is already checked when it was itself the saved main tool, and selecting it again
    // would uncheck it.
    if (m_savedDotTool != 0 && FindCheckedTool(kDot, kDoubleDot) == 0) SelectTool(m_savedDotTool);
    m_dwState &= ~editmode::kRestoring;
}

void CPaletteManager::RefreshRehearsalButtons(bool relayout) {
    constexpr int kTextPalette = 9;
    const int toLetter = kFirstRehearsalLetter - kFirstRehearsalNumber;
    for (int number = kFirstRehearsalNumber; number < kFirstRehearsalNumber + kRehearsalTwins; ++number) {
        const int shown = m_bRehearsalLetters ? number + toLetter : number;
        const int hidden = m_bRehearsalLetters ? number : number + toLetter;
        m_windows->ShowButton(hidden, false);
        m_windows->ShowButton(shown, true);
        // A check on the twin that has just been hidden is carried over to the shown one, so the
        // choice survives the switch between numbers and letters.
        if (IsChecked(hidden)) SelectTool(shown);
    }
    if (relayout)
        m_windows->SetButtonsPerRow(kTextPalette, UnpackPlacement(m_placement[static_cast<std::size_t>(kTextPalette)]).perRow);
    // The frame fits the buttons it shows now.
    int x = 0, y = 0;
    if (m_windows->IsVisible(kTextPalette) && m_windows->FrameCorner(kTextPalette, x, y))
        m_windows->FloatAt(kTextPalette, x, y);
}

// Hides a visible palette, or shows a hidden one either in the place of another palette or at its
// own stored corner. Ids outside the palettes are ignored.
void CPaletteManager::TogglePalette(int paletteId) {
    const int p = paletteId - kFirstPaletteId;
    if (p < 0 || p >= kPaletteCount) return;
    if (m_windows->IsVisible(p)) {
        m_windows->Show(p, false);
        return;
    }
    // With no palette noted by the context menu, the visible one with the highest number is the
    // candidate for replacement. When ShiftCtrlHeld answers true the candidate is dropped, and the
    // palette opens beside the others.
    if (m_lastPaletteId == 0) {
        for (int q = kPaletteCount - 1; q >= 0; --q)
            if (m_windows->IsVisible(q)) {
                m_lastPaletteId = kFirstPaletteId + q;
                break;
            }
        if (m_windows->ShiftCtrlHeld()) m_lastPaletteId = 0;
    }
    int x = 0, y = 0;
    const int last = m_lastPaletteId - kFirstPaletteId;
    // Replacing needs a candidate other than this palette, the option switched on and a known
    // frame corner; the new palette then takes over that corner.
    if (m_lastPaletteId != 0 && m_lastPaletteId != paletteId && m_bReplacePalettes &&
        m_windows->FrameCorner(last, x, y)) {
        m_windows->Show(last, false);
        m_windows->FloatAt(p, x, y);
    } else {
        const Placement own = UnpackPlacement(m_placement[static_cast<std::size_t>(p)]);
        x = own.x;
        y = own.y;
        // The corners of the other visible palettes are collected so that CascadeCorner can adjust
        // the stored corner with regard to them.
        std::vector<std::array<int, 2>> taken;
        for (int q = 0; q < kPaletteCount; ++q) {
            int qx = 0, qy = 0;
            if (q != p && m_windows->IsVisible(q) && m_windows->FrameCorner(q, qx, qy)) taken.push_back({qx, qy});
        }
        CascadeCorner(x, y, taken);
        m_windows->FloatAt(p, x, y);
    }
    m_windows->Show(p, true);
    // The candidate serves one opening only; the next call looks for it afresh.
    m_lastPaletteId = 0;
}

void CPaletteManager::ShowPaletteMenu(int paletteId, int x, int y) {
    if (m_bPaletteMenuOpen) return;
    m_bPaletteMenuOpen = true;
    // Notes the palette the menu was opened on, so that one chosen from the menu can take its
    // place. The flag above turns away a second call while the menu is still open.
    if (m_bReplacePalettes) m_lastPaletteId = paletteId;
    if (!m_windows->TrackPalettesMenu(x, y))
        ShowMessage(Message{AfxGetAppName(), "Can't find menu.", MsgIcon::Exclamation, MsgButtons::Ok});
    m_bPaletteMenuOpen = false;
    m_windows->FocusActiveView();
}

void CPaletteManager::ShowAllPalettes(bool show) {
    // The loop stops one short, so the last palette stays as it is.
    for (int p = 0; p < kPaletteCount - 1; ++p) m_windows->Show(p, show);
}

void CPaletteManager::LoadDefaultPlacements(const Area& desktop) {
    m_placement = DefaultPlacements(desktop.left, desktop.top);
}

void CPaletteManager::LoadPlacements(const Area& desktop) {
    SetToolBits(editmode::kOpenAtStartup, GetProfileInt("ControlBars", "OpenAtStartup", 1) != 0 ? editmode::kOpenAtStartup : 0);
    // Defaults go in first, so a missing profile entry or one that ReadPlacements rejects leaves a
    // usable set behind. Without an OpenAtStartup entry the option counts as on.
    LoadDefaultPlacements(desktop);
    if (const auto stored = GetProfileBinary("ControlBars", "Palettes")) {
        if (const auto set = ReadPlacements(*stored)) m_placement = *set;
    }
    // Clears the top bit of each packed placement when palettes are not to open at start-up; the
    // other 31 bits stay as loaded.
    if ((m_dwState & editmode::kOpenAtStartup) == 0)
        for (std::uint32_t& v : m_placement) v &= 0x7FFFFFFFu;
}

// Works in both directions: with `record` the windows are read into the stored placements, without
// it the stored placements are applied to the windows.
void CPaletteManager::ApplyPlacements(bool record) {
    for (int p = 0; p < kPaletteCount; ++p) {
        auto& packed = m_placement[static_cast<std::size_t>(p)];
        if (record) {
            Placement now{m_windows->IsVisible(p), m_windows->ButtonsPerRow(p), 0, 0};
            // A palette without a frame corner keeps the placement recorded earlier.
            if (!m_windows->FrameCorner(p, now.x, now.y)) continue;
            // Negative corners are stored as 0, so a palette at x = -12 comes back at x = 0.
            now.x = std::max(now.x, 0);
            now.y = std::max(now.y, 0);
            packed = PackPlacement(now);
            continue;
        }
        const Placement place = UnpackPlacement(packed);
        m_windows->SetButtonsPerRow(p, place.perRow);
        m_windows->FloatAt(p, place.x, place.y);
        m_windows->Show(p, place.visible);
        int width = 0, height = 0;
        if (!m_windows->FrameSize(p, width, height)) continue;
        int x = place.x, y = place.y;
        // The frame is measured only after the row length is set and the palette floated and
        // shown, as its size depends on the rows. It is floated a second time only if KeepInArea
        // had to move it.
        KeepInArea(x, y, width, height, m_windows->DesktopArea());
        if (x != place.x || y != place.y) m_windows->FloatAt(p, x, y);
    }
}

// Writes the placements as last recorded, so ApplyPlacements(true) has to run first if the present
// window positions are to be kept.
void CPaletteManager::SavePlacements() const {
    WriteProfileInt("ControlBars", "OpenAtStartup", (m_dwState & editmode::kOpenAtStartup) != 0 ? 1 : 0);
    WriteProfileBinary("ControlBars", "Palettes", PlacementBytes(m_placement));
}

}  // namespace lyr
