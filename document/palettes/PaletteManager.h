#pragma once
// The palette manager: which symbol tool is current (the tool flag table),
// the edit-mode word every score view shares, the tool cursor that follows
// from both, and where the eleven palettes float. The palette windows and
// the three tool dialogs are reached through seams, so the tool logic runs
// without windows.

#include <array>
#include <cstdint>

#include "document/palettes/Placements.h"
#include "store/records/ToolIds.h"
#include "model/score/EditModeBits.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/core/HookSlot.h"

namespace lyr {

// The palette windows, as the manager drives them; without windows nothing is shown.
class PaletteWindows {
public:
    virtual ~PaletteWindows() = default;
    virtual bool IsVisible(int /*palette*/) { return false; }
    virtual void Show(int /*palette*/, bool /*show*/) {}
    // The floating frame's top-left corner; false when the palette has no frame.
    virtual bool FrameCorner(int /*palette*/, int& /*x*/, int& /*y*/) { return false; }
    virtual void FloatAt(int /*palette*/, int /*x*/, int /*y*/) {}
    virtual bool FrameSize(int /*palette*/, int& /*width*/, int& /*height*/) { return false; }
    virtual int ButtonsPerRow(int /*palette*/) { return 2; }
    virtual void SetButtonsPerRow(int /*palette*/, int /*perRow*/) {}
    // Where palettes may float.
    virtual Area DesktopArea() { return Area{0, 0, 1023, 739}; }
    virtual void SetButtonState(int /*tool*/, bool /*checked*/, bool /*enabled*/) {}
    // Shows or hides a tool's button (the rehearsal twins).
    virtual void ShowButton(int /*tool*/, bool /*show*/) {}
    // The cursor changed (0: the arrow): the window under the mouse asks again.
    virtual void CursorChanged(int /*cursorId*/) {}
    virtual bool ShiftCtrlHeld() { return false; }
    // The main frame's View > Palettes menu at a screen point, until it
    // closes; false when the frame's menu has none.
    virtual bool TrackPalettesMenu(int /*x*/, int /*y*/) { return false; }
    // The keyboard focus back to the main frame's active view.
    virtual void FocusActiveView() {}
};

// The tools' dialogs: values in and out, true for OK. Cancel without dialogs.
class PaletteToolDialogs {
public:
    virtual ~PaletteToolDialogs() = default;
    virtual bool MultiRest(int& /*count*/) { return false; }
    virtual bool TimeSignature(int& /*numerator*/, int& /*denominator*/) { return false; }
    virtual bool RhythmicGroup(int& /*divisions*/, int& /*value*/) { return false; }
};
HookSlot<PaletteToolDialogs>& PaletteToolDialogsSlot();

// The cursor chosen for the current tool and mode: its id (0 the arrow), and
// for a tool cursor the tool whose symbol it shows with the marks its id
// carries (Change or Lyric insertion, Delete by Group, stem down, the beam).
struct CursorChoice {
    enum Beam : std::uint8_t { kNoBeam, kRightBeam, kMiddleBeam, kLeftBeam };
    int id = 0;
    int tool = 0;
    bool change = false;
    bool deleting = false;
    bool stemDown = false;
    Beam beam = kNoBeam;
};

class CPaletteManager : public ToolStateHooks {
public:
    CPaletteManager();

    void SetWindows(PaletteWindows* windows) { m_windows = windows ? windows : &m_noWindows; }

    std::uint32_t State() const { return m_dwState; }
    std::uint32_t SetToolBits(std::uint32_t mask, std::uint32_t bits);
    std::uint8_t Flags(int id) const { return m_flags[static_cast<std::size_t>(id - tool::kFirst)]; }
    bool IsChecked(int id) const { return (Flags(id) & tool::kChecked) != 0; }
    bool IsEnabled(int id) const { return (Flags(id) & tool::kEnabled) != 0; }

    // The first checked exclusive tool (a rehearsal letter as its number twin), 0 for none.
    int GetCurrentPaletteTool() const;
    int FindCheckedTool(int lo, int hi) const;
    void ResetToolFlags(bool all);
    // Checks or unchecks tool `id`; 0 when `id` is no tool (the cursor is refreshed).
    int SelectTool(int id);
    // The cursor for `tool` in the current mode: a cursor id, 0 for the arrow.
    int ChooseCursor(int tool, int handVariant);
    void RefreshCursor(int handVariant);
    int CursorId() const { return m_cursor.id; }
    const CursorChoice& Cursor() const { return m_cursor; }
    void SaveToolState();
    void RestoreToolState();
    // The mode bits saved when Zoom or Edit Shape was entered (put back when it is left).
    std::uint32_t SavedClassBits() const { return m_savedClassBits; }
    void SetSavedClassBits(std::uint32_t bits) { m_savedClassBits = bits; }
    // The beam tool SaveToolState found checked last (0 before any).
    int SavedBeamTool() const { return m_savedBeamTool; }

    // Palette 9 shows the rehearsal letters or the numbers, as the option
    // says; a checked tool whose button goes hands over to its twin. With
    // `relayout` the palette takes its stored buttons per row again.
    void RefreshRehearsalButtons(bool relayout);

    void TogglePalette(int paletteId);
    bool IsPaletteVisible(int palette) const { return m_windows->IsVisible(palette); }
    void ShowAllPalettes(bool show);
    // A palette's context menu: View > Palettes at the point ("Can't find
    // menu." when there is none); with replace-palettes on, the palette
    // shown next takes this one's place. The focus then goes back to the view.
    void ShowPaletteMenu(int paletteId, int x, int y);
    // After a palette was used the focus goes back to the active view.
    void ReturnFocus() { m_windows->FocusActiveView(); }

    // Placements: the built-in ones, the stored ones over them, and the bars'.
    void LoadDefaultPlacements(const Area& desktop);
    // The built-in placements on the palette windows' desktop, applied (a new recognised score).
    void ResetPlacements() {
        LoadDefaultPlacements(m_windows->DesktopArea());
        ApplyPlacements(false);
    }
    // Reads the stored placements and open-at-startup (platform/ui's profile).
    void LoadPlacements(const Area& desktop);
    void SavePlacements() const;
    // Records the palettes' places into the placements, or applies the
    // placements to the palettes (kept inside the desktop).
    void ApplyPlacements(bool record);
    const PlacementSet& Placements() const { return m_placement; }
    PlacementSet& Placements() { return m_placement; }

    // Options of the score views.
    bool m_bRehearsalLetters = false;
    bool m_bReplacePalettes = false;

    // Tool parameters (for the session only).
    int m_nMultiRestCount = 2;
    int m_nTimeNumerator = 4;
    int m_nTimeDenominator = 4;
    int m_nGroupDivisions = 3;
    int m_nGroupValue = 1;

    int m_lastDurationTool = tool::kQuarterNote;
    int m_lastPaletteId = 0;

    // The notation layer's view of the mode word.
    int ToolState() override { return static_cast<int>(m_dwState); }
    void SetToolClass(int toolClass) override;
    int ReplaceToolBits(int mask, int bits) override {
        return static_cast<int>(SetToolBits(static_cast<std::uint32_t>(mask), static_cast<std::uint32_t>(bits)));
    }
    int ToolFlags(int tool) override { return tool::IsTool(tool) ? Flags(tool) : 0; }
    int MultiRestCount() override { return m_nMultiRestCount; }
    void CustomRhythmicGroup(int& tuplet, int& normal) override {
        tuplet = m_nGroupDivisions;
        normal = m_nGroupValue;
    }
    void ResetToolFlags() override { ResetToolFlags(true); }
    void CheckTool(int tool) override;
    void SetMultiRestCount(int count) override { m_nMultiRestCount = count; }
    void SetCustomTimeSignature(int numerator, int denominator) override {
        m_nTimeNumerator = numerator;
        m_nTimeDenominator = denominator;
    }
    void SetCustomRhythmicGroup(int tuplet, int normal) override {
        m_nGroupDivisions = tuplet;
        m_nGroupValue = normal;
    }
    void RefreshCursor() override { RefreshCursor(0); }

private:
    std::uint8_t& FlagRef(int id) { return m_flags[static_cast<std::size_t>(id - tool::kFirst)]; }
    void Toggle(int id);
    void UpdateBeamEnabling();
    void OpenToolDialog(int id);

    std::uint32_t m_dwState = editmode::kInsert;
    std::array<std::uint8_t, tool::kCount> m_flags{};
    PlacementSet m_placement{};
    CursorChoice m_cursor;
    bool m_bPaletteMenuOpen = false;
    std::uint32_t m_savedClassBits = 0;
    int m_savedTool = 0;
    int m_savedBeamTool = 0;
    int m_savedDotTool = 0;
    PaletteWindows m_noWindows;
    PaletteWindows* m_windows = &m_noWindows;
};

// The program's one palette manager.
CPaletteManager& PaletteManager();

}  // namespace lyr
