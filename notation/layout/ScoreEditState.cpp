/*
 * Ties an editing state to each edit score and answers questions about it for code that holds only
 * the plain score. States enter a shared list when constructed and leave it when destroyed, which
 * is what lets a lookup by score address work. The file also turns a record's box into a rectangle
 * in the geometry's units.
 */
#include "notation/layout/ScoreEditState.h"

#include <algorithm>
#include <vector>

#include "model/score/EditScore.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextEditHooks.h"
#include "model/elements/ScoreElement.h"
#include "platform/core/ByteFields.h"

namespace lyr {
namespace {

// The edit states alive, to find one from its score object. Main thread only.
std::vector<ScoreEditState*>& LiveStates() {
    static std::vector<ScoreEditState*> states;
    return states;
}

class NotationCompanions final : public EditCompanionFactory {
public:
    std::unique_ptr<EditCompanion> Make(CEMFEditScore& score) override {
        score.m_nDragState = (ToolState().ToolState() & editmode::kEditShape) != 0 ? 1 : 0;
        return std::make_unique<ScoreEditState>(score);
    }
};

class EditStateAnswers final : public EditStateHooks {
public:
    int DragState(const CEMFScore& score) override {
        const ScoreEditState* state = EditStateOf(score);
        if (!state) return 0;
        // Owner values of 2 and above win; below that the answer depends only on whether the state
        // is editing.
        if (state->Owner().m_nDragState >= 2) return state->Owner().m_nDragState;
        return state->IsEditing() ? 1 : 0;
    }
};

}  // namespace

// Null when the score has no companion or one of another kind.
ScoreEditState* EditStateOf(CEMFEditScore& score) { return dynamic_cast<ScoreEditState*>(score.Companion()); }

ScoreEditState* EditStateOf(const CEMFScore& score) {
    for (ScoreEditState* state : LiveStates()) {
        // Compares addresses as the base type, so both pointers name the same part of the object.
        if (static_cast<const CEMFScore*>(&state->Owner()) == &score) return state;
    }
    return nullptr;
}

ScoreEditState::ScoreEditState(CEMFEditScore& owner) : m_owner(owner) { LiveStates().push_back(this); }

ScoreEditState::~ScoreEditState() { std::erase(LiveStates(), this); }

EditCompanionFactory& NotationEditCompanions() {
    static NotationCompanions factory;
    return factory;
}

EditStateHooks& NotationEditStateHooks() {
    static EditStateAnswers hooks;
    return hooks;
}

// Returns the zoomed word at byte 6. As 0 can also be a real value, an empty rectangle is the sign
// of a record without a box.
int RecordRect(std::span<const std::uint8_t> record, RECT* out, const CStaffGeometry& geometry) {
    *out = RECT{};
    if (record.size() < 16 || TagHasNoBox(RecordTag(record.data()))) return 0;
    *out = RecordBoxRect(record.data());
    if (out->right - out->left <= 0 || out->top >= out->bottom) {
        *out = RECT{};
        return 0;
    }
    int result = ReadLE<std::int16_t>(record, 6).value_or(0);
    if (geometry.IsZoomed()) {
        geometry.ZoomRect(out);
        // Zooming out may shrink a thin box to nothing; it keeps at least one unit each way.
        out->bottom = std::max(out->bottom, out->top + 1);
        out->right = std::max(out->right, out->left + 1);
        result = geometry.ZoomY(result);
    }
    // The origin is added to the rectangle, zoomed or not, but not to the returned value.
    out->left += geometry.m_nZoomLeft;
    out->right += geometry.m_nZoomLeft;
    out->top += geometry.m_nZoomTop;
    out->bottom += geometry.m_nZoomTop;
    return result;
}

}  // namespace lyr
