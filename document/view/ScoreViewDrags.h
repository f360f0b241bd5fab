#pragma once
// The score view's drag objects as notation editing makes them: the lyric
// line and title drags (the line drag), the note and rest drag, the
// guitar-chord drag (the object drag), the text drag, the articulation tool
// run at a press that no drag took, the tool pick-up of Ctrl+click, and in
// Edit Shape the group drag of the selected chords, then the shape drag.
// The program installs one for all views: only one press is under way at a
// time.

#include "document/view/ViewDrags.h"
#include "notation/edit/tools/ChordGroupDrag.h"
#include "notation/edit/tools/NoteDragTool.h"
#include "notation/edit/tools/ViewDragTools.h"
#include "notation/layout/StaffGeometry.h"
#include "store/records/RecordTags.h"

namespace lyr {

class ScoreViewDrags : public ViewDragObjects {
public:
    bool LineDragPress(CEMFEditScore& score, POINT point) override;
    bool LineDragMove(CEMFEditScore& score, POINT point, int* lineY) override;
    bool LineDragRelease(CEMFEditScore& score, POINT point) override;

    bool NoteDragPress(CEMFEditScore& score, POINT point) override;
    bool NoteDragActive() const override { return m_note.Active(); }
    bool NoteDragMove(CEMFEditScore& score, POINT point, RECT* area) override;
    bool NoteDragRelease(CEMFEditScore& score, POINT point) override;

    bool ObjectDragPress(CEMFEditScore& score, POINT point) override;
    bool ObjectDragActive() const override { return m_guitarChord.Active(); }
    bool ObjectDragMove(CEMFEditScore& score, POINT point, RECT* area) override;
    bool ObjectDragRelease(CEMFEditScore& score, POINT point) override;

    bool TextDragPress(CEMFEditScore& score, POINT point) override;
    bool TextDragActive() const override { return m_text.Active(); }
    bool TextDragMove(CEMFEditScore& score, POINT point, RECT* area) override;
    bool TextDragRelease(CEMFEditScore& score, POINT point) override;

    bool RangeToolRun(CEMFEditScore& score, POINT point) override;
    void ClickSymbol(CEMFEditScore& score, POINT point) override;

    bool ShapePress(CEMFEditScore& score, POINT point, const CStaffGeometry& geometry, RECT* area) override;
    bool ShapeMove(CEMFEditScore& score, POINT point, RECT* area) override;
    bool ShapeRelease(CEMFEditScore& score, const ZoomRatio& zoom, RECT* area) override;

private:
    LyricLineDragTool m_lyricLine;
    TitleDragTool m_title;
    NoteDragTool m_note;
    GuitarChordDragTool m_guitarChord;
    TextDragTool m_text{tag::kText};
    CViewDragTool m_group;
    CStaffGeometry m_shapeGeometry;
};

}  // namespace lyr
