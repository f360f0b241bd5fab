/*
 * Turns the edit mode commands and keys into changes of the palette manager's state, which holds
 * both the mode bits and the checked tools. The handlers keep no state of their own: each reads
 * the current bits, sets new ones and in most cases refreshes the cursor. Changes that can enter
 * or leave Edit Shape also go through SyncEditShapeState, which matches the score's drag state to
 * the mode. MapEditModeCommands connects it all to one document.
 */
#include "document/EditModeCommands.h"

#include <QApplication>

#include "document/EMFDoc.h"
#include "document/EditFrame.h"
#include "document/ScoreCommandIds.h"
#include "document/palettes/PaletteManager.h"
#include "platform/core/KeyState.h"
#include "platform/ui/CmdUI.h"
#include "store/records/ToolIds.h"

namespace lyr {

namespace {

constexpr int kDotTool = tool::kDot;

CPaletteManager& Palettes() { return PaletteManager(); }
std::uint32_t State() { return Palettes().State(); }
bool Has(std::uint32_t bit) { return (State() & bit) != 0; }

// The modes share one mask, so choosing a mode replaces the one before and leaves the other state
// bits out of the change.
void SetMode(std::uint32_t mode) { Palettes().SetToolBits(editmode::kClassMask, mode); }
void RefreshCursor() { Palettes().RefreshCursor(0); }

bool IsToolCheckedEnabled(int id) {
    // The id is tested first, so flags are asked for tool ids only; a tool that is checked but
    // disabled does not count.
    return tool::IsTool(id) && (Palettes().Flags(id) & (tool::kChecked | tool::kEnabled)) == (tool::kChecked | tool::kEnabled);
}

// Insert, Change, Delete by Group, Delete Any.
void ChooseMode(CEMFDoc& doc, std::uint32_t mode) {
    SetMode(mode);
    RefreshCursor();
    // Must follow SetMode, because the sync reads the mode back from the palette state.
    doc.SyncEditShapeState();
}

// Zoom and Edit Shape: entered with the current mode saved, left with it put back.
void ToggleSavedMode(CEMFDoc& doc, std::uint32_t mode) {
    CPaletteManager& palettes = Palettes();
    if (Has(mode)) {
        palettes.SetToolBits(editmode::kClassMask, palettes.SavedClassBits());
        // Zoom and Edit Shape share one saved value, so it can name the very mode being left. From
        // Insert, Edit Shape saves Insert, Zoom then saves Edit Shape, and leaving Zoom restores
        // Edit Shape; leaving that would restore Edit Shape again, so Insert is taken instead.
        if (Has(mode)) SetMode(editmode::kInsert);
    } else {
        palettes.SetSavedClassBits(State() & editmode::kClassMask);
        SetMode(mode);
    }
    RefreshCursor();
    doc.SyncEditShapeState();
}

void OnZoom(CEMFDoc& doc) {
    // With Shift and Ctrl both held the mode stays as it is; the views are only repainted.
    if (IsKeyDown(kVkShiftKey) && IsKeyDown(kVkControlKey)) {
        QApplication::beep();
        doc.UpdateAllViews(nullptr, kHintRepaint);
        return;
    }
    ToggleSavedMode(doc, editmode::kZoom);
}

void OnEscape(CEMFDoc& doc) {
    // Edit Shape is left through the toggle so that the score's drag state is disarmed too; the
    // mode it puts back is replaced by Properties straight after.
    if (Has(editmode::kEditShape)) ToggleSavedMode(doc, editmode::kEditShape);
    SetMode(editmode::kProperties);
    Palettes().ResetToolFlags(true);
    RefreshCursor();
}

// 32845: Insert and Change, back to the last note tool.
void OnInsertChangeKey() {
    CPaletteManager& palettes = Palettes();
    if (!Has(editmode::kInsert | editmode::kChange)) {
        SetMode(editmode::kInsert);
    } else if (tool::IsPlainInsertTool(palettes.GetCurrentPaletteTool()) || palettes.m_lastDurationTool == 0) {
        // Exactly one of the two bits is set here, so the exclusive-or flips both: Insert becomes
        // Change and Change becomes Insert. This swap also serves when no duration tool is
        // remembered to go back to.
        palettes.SetToolBits(editmode::kClassMask, (State() & editmode::kClassMask) ^ (editmode::kInsert | editmode::kChange));
    } else {
        palettes.ResetToolFlags(true);
        palettes.SelectTool(palettes.m_lastDurationTool);
        SetMode(editmode::kInsert);
    }
    RefreshCursor();
}

// 32848 and 32849: the tool, or Insert and Delete by Group swapped with it.
void OnToolKey(int id) {
    CPaletteManager& palettes = Palettes();
    // The first press picks the tool in Insert mode, the second switches to Delete by Group, the
    // third back to Insert. From some other mode, with the tool already current, the key goes to
    // Insert.
    if (palettes.GetCurrentPaletteTool() != id) {
        palettes.ResetToolFlags(true);
        palettes.SelectTool(id);
        SetMode(editmode::kInsert);
    } else if (Has(editmode::kInsert | editmode::kDeleteGroup)) {
        palettes.SetToolBits(editmode::kClassMask, (State() & editmode::kClassMask) ^ (editmode::kInsert | editmode::kDeleteGroup));
        return;
    } else {
        SetMode(editmode::kInsert);
    }
    RefreshCursor();
}

void OnDeleteModeKey() {
    // From any other mode the key enters Delete by Group; further presses alternate between Delete
    // Any and Delete by Group.
    if ((State() & (editmode::kDeleteGroup | editmode::kDeleteAny)) == 0) {
        SetMode(editmode::kDeleteGroup);
    } else {
        Palettes().SetToolBits(editmode::kClassMask, (State() & editmode::kClassMask) ^ (editmode::kDeleteGroup | editmode::kDeleteAny));
    }
    RefreshCursor();
}

void OnClusterKey() {
    CPaletteManager& palettes = Palettes();
    // With the cluster tool on, the key returns to the last duration tool; otherwise it selects
    // the cluster.
    if (palettes.FindCheckedTool(tool::kFirstNote, tool::kCluster) != 0 && IsToolCheckedEnabled(tool::kCluster)) {
        palettes.SelectTool(palettes.m_lastDurationTool);
    } else {
        palettes.SelectTool(tool::kCluster);
    }
    RefreshCursor();
}

// The beam keys act only while a tool from the eighth note to the last note is checked, and do
// nothing otherwise.
bool ShortNoteChecked() { return Palettes().FindCheckedTool(tool::kEighthNote, tool::kLastNote) != 0; }

void OnBeamCycleKey() {
    if (!ShortNoteChecked()) return;
    CPaletteManager& palettes = Palettes();
    // Successive presses go right, middle, left and right again; with no beam tool on, the cycle
    // starts at right.
    if (IsToolCheckedEnabled(tool::kRightBeam)) {
        palettes.SelectTool(tool::kMiddleBeam);
    } else if (IsToolCheckedEnabled(tool::kMiddleBeam)) {
        palettes.SelectTool(tool::kLeftBeam);
    } else {
        palettes.SelectTool(tool::kRightBeam);
    }
    RefreshCursor();
}

void OnBeamToggleKey() {
    if (!ShortNoteChecked()) return;
    CPaletteManager& palettes = Palettes();
    const int checked = palettes.FindCheckedTool(tool::kRightBeam, tool::kLeftBeam);
    if (checked != 0) {
        // The state is saved while the beam tool is still checked, before SelectTool can change
        // it. With no beam checked, the saved beam tool is selected, or the right beam when there
        // is none.
        palettes.SaveToolState();
        palettes.SelectTool(checked);
    } else {
        palettes.SelectTool(palettes.SavedBeamTool() != 0 ? palettes.SavedBeamTool() : tool::kRightBeam);
    }
}

}  // namespace

void CEMFDoc::SyncEditShapeState() {
    CEMFEditScore* score = GetScore();
    if (!score) return;
    CPaletteManager& palettes = PaletteManager();
    // A non-zero drag state means armed. It stays so only while Edit Shape is on and no tool is
    // checked; a checked tool wins and moves the mode to Insert.
    if (score->m_nDragState != 0) {
        const bool toolChecked = palettes.GetCurrentPaletteTool() != 0;
        if (!toolChecked && Has(editmode::kEditShape)) return;
        if (toolChecked) {
            SetMode(editmode::kInsert);
            RefreshCursor();
        }
        score->m_nDragState = 0;
    } else {
        if (!Has(editmode::kEditShape)) return;
        // The tools are cleared before arming, since a tool left checked would make the next sync
        // disarm the state again.
        palettes.ResetToolFlags(true);
        score->m_nDragState = 1;
    }
    // Reached only when the drag state has changed; the cases with nothing to do return earlier
    // without a repaint.
    UpdateAllViews(nullptr, kHintRepaint);
}

void MapEditModeCommands(CEMFDoc& doc) {
    using namespace scorecmd;
    const std::pair<UINT, std::uint32_t> modes[] = {{kInsertMode, editmode::kInsert},
                                                    {kChangeMode, editmode::kChange},
                                                    {kDeleteGroupMode, editmode::kDeleteGroup},
                                                    {kDeleteAnyMode, editmode::kDeleteAny}};
    for (const auto& [id, mode] : modes) {
        // The handler runs long after the loop has ended, so it holds its own copy of the mode;
        // the document is held by reference and must outlive the handler.
        doc.MapCommand(id, [&doc, mode = mode] { ChooseMode(doc, mode); });
        doc.MapUpdate(id, [mode = mode](CCmdUI& ui) { ui.SetRadio(Has(mode)); });
    }
    doc.MapCommand(kZoomMode, [&doc] { OnZoom(doc); });
    doc.MapUpdate(kZoomMode, [](CCmdUI& ui) { ui.SetRadio(Has(editmode::kZoom)); });
    doc.MapCommand(kEditShapeMode, [&doc] { ToggleSavedMode(doc, editmode::kEditShape); });
    doc.MapUpdate(kEditShapeMode, [](CCmdUI& ui) { ui.SetRadio(Has(editmode::kEditShape)); });
    doc.MapCommand(kEscape, [&doc] { OnEscape(doc); });
    doc.MapCommand(kInsertChangeKey, [] { OnInsertChangeKey(); });
    doc.MapCommand(kDotKey, [] { OnToolKey(kDotTool); });
    doc.MapCommand(kMultipleTieKey, [] { OnToolKey(tool::kMultipleTie); });
    doc.MapCommand(kDeleteModeKey, [] { OnDeleteModeKey(); });
    doc.MapCommand(kClusterKey, [] { OnClusterKey(); });
    doc.MapCommand(kBeamCycleKey, [] { OnBeamCycleKey(); });
    doc.MapCommand(kBeamToggleKey, [] { OnBeamToggleKey(); });
}

}  // namespace lyr
