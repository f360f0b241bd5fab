#pragma once
// The single-object drag of a chord that the group drag of selected chords
// steps and the chord move it puts chords back with: one step of the edit
// score's tool drag (the chord held back by its neighbours, a correction
// reported when it could not follow in full) and the move of a chord with
// its attached records, and the commit at the release. Until the tool drags
// install theirs, the plain step and move shift the chord's and its stems'
// boxes by the distance, without limits and without corrections; the commit
// is the drag completion's.

#include "platform/core/Geometry.h"
#include "platform/core/HookSlot.h"

namespace lyr {

class CEMFEditScore;
class CEMFScore;
class CStaffGeometry;
struct ZoomRatio;

class ChordDragSteps {
public:
    virtual ~ChordDragSteps() = default;
    // Moves the edit score's dragged record (its drag state armed by the
    // caller: start point, record, tool and box) towards (x, y); `area`
    // receives the page area changed; `corrected` is set when the record
    // could not go the whole way.
    virtual void ToolDragMove(CEMFEditScore& score, int x, int y, RECT* area, const CStaffGeometry* geometry,
                              bool& corrected);
    // Moves the chord at `chord` of row 0's staff by (dx, dy) with its attached records.
    virtual int MoveChord(CEMFScore& score, int chord, int dx, int dy);
    // Makes the drag of the edit score's dragged record final (DragCompletion.h).
    virtual int ToolDragEnd(CEMFEditScore& score, RECT* area, int keepUndoOpen, const ZoomRatio* view);
};

HookSlot<ChordDragSteps>& ChordDragStepSlot();
inline ChordDragSteps& ChordDrags() { return *ChordDragStepSlot().Get(); }

}  // namespace lyr
