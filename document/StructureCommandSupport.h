#pragma once
// Small steps the score document's structure commands share: the shown
// graphical-controller lanes, the whole-score MIDI rendering and the
// document's view updates.

#include <algorithm>
#include <cstdint>

#include "document/EMFDoc.h"
#include "document/ScorePane.h"
#include "platform/ui/View.h"
#include "model/score/EMFScore.h"
#include "model/score/ScorePos.h"
#include "model/score/ViewSettings.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/hooks/ScoreMidiHooks.h"

namespace lyr {

// Graphical-controller lanes shown in the score views (low four bits of the display byte).
inline bool LanesVisible() { return (ViewSettings().Byte(vovviewblock::kControllers) & 0x0F) != 0; }
// The velocity lane (0x10) and the tempo lane (0x20) of the display byte's high four bits.
inline bool VelocityLaneVisible() { return (ViewSettings().Byte(vovviewblock::kControllers) & 0xF0) == 0x10; }
inline bool TempoLaneVisible() { return (ViewSettings().Byte(vovviewblock::kControllers) & 0xF0) == 0x20; }

inline void RefreshLanesWhenShown(CEMFScore& score, int flag) {
    if (LanesVisible()) score.RefreshControllers(flag);
}

// The whole score rendered into the linked MIDI document again (`full`: with
// tempo and drum track). Otherwise the edit row's score part renders from its
// first system on: a command's walk may have left the row on any later one.
inline void RenderWholeScore(CEMFDoc& doc, bool full = false) {
    CEMFEditScore* score = doc.GetScore();
    if (!score) return;
    score->SelectContext();
    const ScoreData data = score->GetData();
    if (full) {
        ScoreMidiCalls().Rebuild(data, 1, 256);
        return;
    }
    const CScorePos kept(score, kEditRow, 1);
    const int part = std::max(EmfCurPart(data, kEditRow), 0);
    EmfResetCursor(data, kEditRow);
    if (EmfSeekPart(data, kEditRow, part) && EmfSeekPage(data, kEditRow, 0)) EmfSeekSystem(data, kEditRow, 0);
    ScoreMidiCalls().Rebuild(data, kEditRow, 256);
}

inline void UpdateViewsWithHint(CEMFDoc& doc, LPARAM hint) { doc.UpdateAllViews(nullptr, hint, nullptr); }

// The document's score views show the current system highlighted while a
// structure dialog runs, and no longer when the scope ends.
class StructureModeScope {
public:
    explicit StructureModeScope(CEMFDoc& doc) : m_doc(doc) { Set(true); }
    ~StructureModeScope() { Set(false); }
    StructureModeScope(const StructureModeScope&) = delete;
    StructureModeScope& operator=(const StructureModeScope&) = delete;

private:
    void Set(bool on) {
        for (CView* view : m_doc.GetViews())
            if (auto* pane = dynamic_cast<ScorePane*>(view)) pane->SetStructureMode(on);
    }
    CEMFDoc& m_doc;
};

}  // namespace lyr
