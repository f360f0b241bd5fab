// The score view's graphical-controller commands: how the lanes are shown
// (invisible, as background, filled, as lines), which lane (velocity or
// tempo), their heights, and the refresh of the score's controllers.

#include <algorithm>

#include "document/EMFDoc.h"
#include "document/palettes/PaletteManager.h"
#include "document/view/ControllerLanes.h"
#include "document/view/EMFView.h"
#include "document/view/ViewInput.h"
#include "document/view/ViewShellHooks.h"
#include "model/score/ViewSettings.h"
#include "platform/ui/CmdUI.h"

namespace lyr {
namespace {

// The four ids run in the same order as the mode values below, because a mode is found by
// subtraction: 32982 - 32980 = 2, filled. Changing one order without the other would select the
// wrong mode.
constexpr UINT kFirstDisplayMode = 32980, kLastDisplayMode = 32983;
constexpr UINT kVelocityLane = 32988, kTempoLane = 32989;
constexpr UINT kIncreaseHeight = 32968, kDecreaseHeight = 32969;
constexpr UINT kUpdateControllers = 32990;
constexpr UINT kControllerTest = 32993;

constexpr int kInvisible = 0, kBackground = 1, kFilled = 2, kLines = 3;
// These values already sit in the upper four bits, so they are compared and stored without
// shifting.
constexpr int kVelocityKind = 0x10, kTempoKind = 0x20;
constexpr int kHighestLane = 6;

// One settings byte holds both choices, the mode in the low four bits and the lane kind in the
// high four: 0x23 is the tempo lane shown as lines. The returned reference writes straight to the
// settings.
std::uint8_t& LaneByte() { return ViewSettings().bytes[vovviewblock::kControllers]; }
// The low four bits are the velocity height and the high four the tempo height, so 0x35 means
// velocity 5 and tempo 3.
std::uint8_t& HeightByte() { return ViewSettings().bytes[vovviewblock::kLaneHeights]; }
int DisplayMode() { return LaneByte() & 0x0F; }
int LaneKind() { return LaneByte() & 0xF0; }

// The chosen lane's height, or -1 when no lane kind is chosen.
int ChosenLaneHeight() {
    if (LaneKind() == kVelocityKind) return HeightByte() & 0x0F;
    if (LaneKind() == kTempoKind) return HeightByte() >> 4;
    return -1;
}

// The view's own display mode: filled and line lanes take over the mouse,
// so the tools are put away while they show and come back after.
void ApplyDisplayMode(int mode) {
    // Only the mode changes and the lane kind is kept: 0x21 with mode 3 becomes 0x23.
    LaneByte() = static_cast<std::uint8_t>((LaneByte() & 0xF0) | (mode & 0x0F));
    CPaletteManager& palettes = PaletteManager();
    if (mode == kFilled || mode == kLines) {
        // Saving comes before the class bits and tool flags are cleared, since RestoreToolState
        // needs the earlier tools.
        palettes.SaveToolState();
        palettes.SetToolBits(editmode::kClassMask, 0);
        palettes.ResetToolFlags(true);
    } else {
        palettes.RestoreToolState();
    }
    palettes.RefreshCursor(0);
}

}  // namespace

// Only the upper end is limited, so callers pass 0 or more. With the tempo lane chosen, heights
// 0x35 and a request for 9, the value is cut to 6 and the byte becomes 0x65. Without a chosen kind
// nothing is written.
void SetControllerLaneHeight(int height) {
    const int h = std::min(height, kHighestLane);
    if (LaneKind() == kVelocityKind) HeightByte() = static_cast<std::uint8_t>((HeightByte() & 0xF0) | (h & 0x0F));
    if (LaneKind() == kTempoKind) HeightByte() = static_cast<std::uint8_t>((HeightByte() & 0x0F) | (h & 0x0F) << 4);
}

int DecreaseControllerLaneHeight() {
    const int height = ChosenLaneHeight();
    // This one test covers both the lowest height, 0, and the -1 for no chosen lane. The 0
    // returned tells the command to skip its redraw.
    if (height <= 0) return 0;
    SetControllerLaneHeight(height - 1);
    return 1;
}

int IncreaseControllerLaneHeight() {
    const int height = ChosenLaneHeight();
    // The -1 needs its own test here: it lies below the limit and would otherwise be reported as a
    // change although nothing was stored.
    if (height < 0 || height >= kHighestLane) return 0;
    SetControllerLaneHeight(height + 1);
    return 1;
}

void CEMFView::MapControllerCommands() {
    const auto showLanes = [](int mode) {
        // Choosing the mode already shown does nothing, so the tool state is not saved or restored
        // again for it.
        if (DisplayMode() == mode) return;
        ApplyDisplayMode(mode);
        ViewShell().RefreshAllControllers(1);
        if (mode == kFilled || mode == kLines) ViewShell().ShowControllerBar();
    };
    MapCommandRange(kFirstDisplayMode, kLastDisplayMode,
                    [showLanes](UINT id) { showLanes(static_cast<int>(id - kFirstDisplayMode)); });
    MapUpdateRange(kFirstDisplayMode, kLastDisplayMode,
                   [](CCmdUI& ui) { ui.SetRadio(DisplayMode() == static_cast<int>(ui.m_nID - kFirstDisplayMode)); });

    for (const auto& [id, kind] : {std::pair<UINT, int>{kVelocityLane, kVelocityKind}, {kTempoLane, kTempoKind}}) {
        // The value is copied to a plain variable because lambdas cannot capture a structured
        // binding before C++20.
        const int lane = kind;
        MapCommand(id, [showLanes, lane] {
            if (LaneKind() == lane) {
                // The shown lane again: lines hide it, anything else shows lines.
                showLanes(DisplayMode() == kLines ? kInvisible : kLines);
                return;
            }
            // The new kind is stored before the refreshes so that they find it in the settings;
            // 0x13 becomes 0x23, the same lines for the other lane.
            LaneByte() = static_cast<std::uint8_t>((LaneByte() & 0x0F) | lane);
            ViewShell().RefreshAllTempoBuffers(0);
            // Visible lanes keep their mode and need only a refresh. Hidden ones are opened as
            // lines through showLanes, which does its own refresh.
            if (DisplayMode() != kInvisible) {
                ViewShell().RefreshAllControllers(1);
            } else {
                showLanes(kLines);
            }
        });
        // The kind stays in the byte while the lanes are hidden, so the mode must be tested too or
        // a hidden lane would be marked.
        MapUpdate(id, [lane](CCmdUI& ui) { ui.SetRadio(LaneKind() == lane && DisplayMode() != kInvisible); });
    }

    for (const auto& [id, change] : {std::pair<UINT, int (*)()>{kDecreaseHeight, &DecreaseControllerLaneHeight},
                                     {kIncreaseHeight, &IncreaseControllerLaneHeight}}) {
        const auto step = change;
        MapCommand(id, [this, step] {
            // The step itself changes the height, so visibility is tested first and hidden lanes
            // keep theirs.
            if (DisplayMode() == kInvisible || step() == 0) return;
            m_dwUpdateFlags |= 1;
            Invalidate(false);
        });
        const bool up = id == kIncreaseHeight;
        MapUpdate(id, [up](CCmdUI& ui) {
            const int height = ChosenLaneHeight();
            // The limits match the step functions: up works from 0 to 5, down from 1 to 6, and -1
            // disables both.
            ui.Enable(DisplayMode() != kInvisible && (up ? height >= 0 && height < kHighestLane : height > 0));
        });
    }

    MapCommand(kUpdateControllers, [this] {
        CEMFDoc* doc = GetDocument();
        if (doc == nullptr || doc->GetScore() == nullptr) return;
        SetCurrentScore(doc->GetHeader());
        doc->GetScore()->RefreshControllers(1);
        // The refresh changes the score itself, so all views of the document are updated, not just
        // this one.
        doc->UpdateAllViews(nullptr, 0, nullptr);
    });
    // The command is available only for the tempo lane shown as background, a settings byte of
    // 0x21.
    MapUpdate(kUpdateControllers,
              [](CCmdUI& ui) { ui.Enable(DisplayMode() == kBackground && LaneKind() == kTempoKind); });
    MapCommand(kControllerTest, [this] {
        if (CEMFDoc* doc = GetDocument(); doc != nullptr && doc->GetScore() != nullptr) {
            ViewShell().ControllerTest(*doc->GetScore());
        }
    });
}

}  // namespace lyr
