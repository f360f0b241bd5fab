#pragma once
// What a score object keeps beside the store: the graphical-controller tempo
// buffer and controller manager (built by the MIDI views, installed through a
// factory; until then they hold nothing and change nothing), the display
// settings handed to them, and the notation editor's drag state.

#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"
#include "store/hooks/ScoreMidiHooks.h"

namespace lyr {

class CDocument;
class CEMFScore;
class CEMFEditScore;
class CWnd;
class DeviceContext;

class CGrCtTempoBuffer {
public:
    virtual ~CGrCtTempoBuffer() = default;
    // Attaches the buffer to the score and rebuilds its points.
    virtual void SetScore(CEMFScore* /*score*/, int /*flag*/) {}
    virtual void FreePoints() {}
    virtual void Rebuild() {}
    virtual bool HasPoints() const { return false; }
    // Pulls the tempo points towards the middle of their range; true when anything moved.
    virtual bool PullToMiddle(double /*factor*/) { return false; }
    virtual void CopyFrom(const CGrCtTempoBuffer& other) { m_dwFlag = other.m_dwFlag; }
    virtual std::string TraceText() const { return {}; }

    // Score rendering: whether the buffer answers at all, the stored points
    // only again (the derived ones go), the tempo marks and spans of the
    // staff on `row` derived again for [fromMeasure, toMeasure), and the
    // points of a measure range one by one (see TempoBufferEntries.h).
    virtual bool IsActive() const { return false; }
    virtual void ResetToStored(ScoreData /*data*/) {}
    virtual void RederiveStaff(ScoreData /*data*/, int /*row*/, int /*voice*/, int /*fromMeasure*/,
                               int /*toMeasure*/) {}
    virtual int NextPoint(int /*voice*/, int /*fromMeasure*/, int /*toMeasure*/, int& /*cursor*/,
                          std::uint32_t& /*offset*/, int& /*value*/, bool /*first*/) {
        return 0;
    }
    // A MIDI song's tempo event as a user point (measure from 1, offset in
    // 96 a quarter, beats per minute).
    virtual void AddPoint(int /*measure*/, std::uint32_t /*offset*/, int /*value*/) {}
    // The points of renumbered measures follow their barlines (in `data`,
    // the version the renumbering wrote).
    virtual void RenumberMeasures(ScoreData /*data*/, std::span<const MeasureRenumber> /*changes*/) {}

    // Set to 1 by the score document before it attaches the buffer.
    std::uint32_t m_dwFlag = 0;
};

// The score's controller manager: it shows the score's velocity or tempo
// graph at the staves of a score view, as a cached picture behind the
// notation (display mode 1) or as live panes at the staves (modes 2 and 3,
// 3 drawing the staff behind the curve). The empty one shows nothing.
class CGrCtManager {
public:
    virtual ~CGrCtManager() = default;
    // Writes edited panes back, drops every pane and cached graph; 1 when a
    // pane was written back.
    virtual int Refresh() { return 0; }
    // The panes of the staff at a packed position read their curves again;
    // its cached graphs go.
    virtual void InvalidateStaff(std::uint32_t /*packedPosition*/) {}
    // Display mode (0 to 3) and kind (0x10 velocity, 0x20 tempo); a change
    // refreshes.
    virtual void SetMode(int /*mode*/, int /*kind*/) {}
    // The score view the panes live in and its document.
    virtual void SetWindow(CWnd* /*view*/, CDocument* /*document*/) {}
    virtual void SetUseActiveColours(int /*use*/) {}
    // Before painting: the panes in `view` are hidden until painted again.
    virtual void HidePanes(CWnd* /*view*/) {}
    // After painting: the painted panes show, moved by (-dx, -dy).
    virtual void ShowPanes(int /*dx*/, int /*dy*/) {}
    // The painting is over: the manager forgets the view's painting state.
    virtual void ReleaseWindow() {}
    // Added to every pane's rectangle.
    virtual int SetOffset(int /*x*/, int /*y*/) { return 0; }
    // The MIDI of every edited pane's staff rendered again; 1 when one was.
    virtual int RerenderAll(CEMFScore* /*score*/) { return 0; }
    // The MIDI of the staves shown at the first staff of every system rendered again.
    virtual int RenderShownStaves(CEMFScore* /*score*/) { return 0; }
    // Every edited pane written into the score (`render`: its staff's MIDI
    // rendered again; `clear`: its edited mark cleared); 1 when one was.
    virtual int WriteBackAll(int /*render*/, CEMFScore* /*score*/, int /*clear*/) { return 0; }
    // The colours of cached graphs, and those of live panes (state 0 normal, 1 active).
    virtual void SetBitmapColours(std::int32_t /*plot*/, std::int32_t /*curve*/) {}
    virtual void SetColours(int /*state*/, std::int32_t /*plot*/, std::int32_t /*curve*/) {}
    // The controller lanes of the staff at a row-tagged packed position, in
    // `rect` (view units, the staff grown by the lane margins) at the zoom
    // zoomNum / zoomDen: a live pane in the system view modes (`modeThree`
    // for mode 3: the staff drawn behind the curve), the cached graph otherwise.
    virtual void DrawStaffLanes(std::uint32_t /*packed*/, const RECT& /*rect*/, DeviceContext* /*dc*/,
                                bool /*modeThree*/, int /*zoomNum*/, int /*zoomDen*/) {}
    virtual void DrawStaffLane(std::uint32_t /*packed*/, const RECT& /*rect*/, DeviceContext* /*dc*/, int /*zoomNum*/,
                               int /*zoomDen*/) {}
};

class ControllerFactory {
public:
    virtual ~ControllerFactory() = default;
    virtual std::unique_ptr<CGrCtTempoBuffer> MakeTempoBuffer(CEMFScore& /*score*/) {
        return std::make_unique<CGrCtTempoBuffer>();
    }
    virtual std::unique_ptr<CGrCtManager> MakeManager(CEMFScore& /*score*/) { return std::make_unique<CGrCtManager>(); }
};
// The MIDI views' factory; the fallback makes the empty companions.
HookSlot<ControllerFactory>& ControllerFactorySlot();
// Installs the factory (nullptr: the empty companions); answers the previous one.
inline ControllerFactory* SetControllerFactory(ControllerFactory* factory) {
    return ControllerFactorySlot().Set(factory);
}
inline ControllerFactory& Controllers() { return *ControllerFactorySlot().Get(); }

// The score view's settings the controller panes are given (the score view
// keeps them up to date before it paints).
struct ControllerDisplaySettings {
    std::uint8_t viewMode = 1;  // low nibble the display mode 0 to 3; high nibble the kind 0x10 or 0x20
    std::uint32_t displayFlags = 0;  // bit 6: the active pane in its own colours
    std::int32_t bitmapPlot = 0x00F0F0F0;    // cached graphs: plot background
    std::int32_t bitmapCurve = 0x00C0C0C0;   // and curve
    std::int32_t plotNormal = 0x00585858;    // live panes: plot background, normal
    std::int32_t plotActive = 0x00B0B0B0;    // and active
    std::int32_t velocityCurve = 0x00B40000;  // RGB(0, 0, 180)
    std::int32_t tempoCurve = 0x000000B4;     // RGB(180, 0, 0)
};
ControllerDisplaySettings& ScoreViewControllerSettings();

// The notation editor tells whether a drag or an in-place text edit is under
// way on a score object (non-zero then); nothing is installed until it exists.
class EditStateHooks {
public:
    virtual ~EditStateHooks() = default;
    virtual int DragState(const CEMFScore& /*score*/) { return 0; }
    // Ends an in-place text edit of the score by keeping what was typed.
    virtual void CommitInPlaceEdit(CEMFScore& /*score*/) {}
};
HookSlot<EditStateHooks>& EditStateSlot();
// Installs the editor's hooks (nullptr: no editor); answers the previous ones.
inline EditStateHooks* SetEditStateHooks(EditStateHooks* hooks) { return EditStateSlot().Set(hooks); }
inline EditStateHooks& EditState() { return *EditStateSlot().Get(); }

// What the notation editor keeps on a document score object beyond its plain
// members (play marks, the in-place text editor, the edit state). Its factory
// makes one for every document score object; the fallback makes none.
class EditCompanion {
public:
    virtual ~EditCompanion() = default;
};

class EditCompanionFactory {
public:
    virtual ~EditCompanionFactory() = default;
    virtual std::unique_ptr<EditCompanion> Make(CEMFEditScore& /*score*/) { return nullptr; }
};
HookSlot<EditCompanionFactory>& EditCompanionSlot();
inline EditCompanionFactory& EditCompanions() { return *EditCompanionSlot().Get(); }

}  // namespace lyr
