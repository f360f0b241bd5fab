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

class CEMFScore;
class CEMFEditScore;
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

class CGrCtManager {
public:
    virtual ~CGrCtManager() = default;
    // 1 when something changed.
    virtual int Refresh() { return 0; }
    virtual void RemovePoint(std::uint32_t /*packedPosition*/) {}
    virtual void SetViewMode(int /*mode*/, int /*laneKind*/) {}
    virtual void SetWindows(void* /*view*/, void* /*parent*/) {}
    virtual void SetRedraw(int /*value*/) {}
    virtual void HidePanes(void* /*view*/) {}
    virtual void MoveAndShow(int /*dx*/, int /*dy*/, int /*a*/, int /*b*/) {}
    virtual void ClearWindows() {}
    virtual int SetOrigin(int /*x*/, int /*y*/) { return 0; }
    virtual int UpdatePanes(CEMFScore* /*score*/) { return 0; }
    virtual int RebuildLanes(CEMFScore* /*score*/) { return 0; }
    virtual int Forward3(int /*a*/, int /*b*/, int /*c*/) { return 0; }
    virtual int Forward1(int /*a*/) { return 0; }
    virtual void SetDisplayValues(std::int32_t /*a*/, std::int32_t /*b*/) {}
    virtual void SetLane(int /*lane*/, std::int32_t /*value*/, std::int32_t /*height*/) {}
    // The controller lanes of the staff at a row-tagged packed position, in
    // `rect` (view units, the staff grown by the lane margins) at the zoom
    // zoomNum / zoomDen: all of them in the system view modes (`modeThree`
    // for mode 3), the one lane of the score view's lane kind otherwise.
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

// The score view's settings the controller panes are given.
struct ControllerDisplaySettings {
    std::uint8_t viewMode = 1;     // low nibble 1, 2 or 3; high nibble the lane kind 0x10 or 0x20
    std::uint32_t displayFlags = 0;
    std::int32_t pairA = 0, pairB = 0;
    std::int32_t lane0Value = 0, lane1Value = 0;
    std::int32_t heightKind10 = 0, heightKind20 = 0;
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
