#pragma once
// The score view's small drag tools that move one kind of object up or down
// with the mouse: texts, guitar chords (with the other selected guitar
// chords of the staff), the lyric line of a staff and the title block of
// the first page. The view offers a button press to each begin in turn
// (the first that answers 1 takes it), sends the mouse moves to the moves
// and the release to every end. A press taken opens an undo step that the
// end closes, as changed when anything moved; `Changed` then tells the view
// to mark the document modified. Points are page coordinates.

#include <cstdint>

#include "notation/layout/StaffGeometry.h"
#include "platform/core/Geometry.h"

namespace lyr {

class CEMFScore;

// Whether the tool state and the keys allow a drag: the text and guitar-chord
// drags need Change mode with the Shift move mode (state bit 0x08 or the
// Shift key held), the lyric-line and title drags Edit Shape or the Shift
// move mode; all need the left button down.
bool ObjectDragEnabled();
bool LineDragEnabled();

// Moves one record of a tag (texts: "text") vertically.
class TextDragTool {
public:
    explicit TextDragTool(std::uint32_t tag);
    int Begin(CEMFScore& score, int x, int y);
    int Move(int x, int y);
    int End();
    bool Active() const { return m_active; }
    // Whether the last drag ended changed the score.
    bool Changed() const { return m_changed; }
    const RECT& Redraw() const { return m_redraw; }
    POINT PressPoint() const { return {m_pressX, m_pressY}; }

protected:
    // Moves the record at `offset` so that its top becomes `top`; its page
    // box inflated by the line spacing joins the redraw area.
    void MoveRecordTo(int offset, int top);
    void Clear();

    CEMFScore* m_score = nullptr;
    CStaffGeometry m_geometry;
    int m_offset = -1;
    int m_startTop = 0;
    bool m_active = false;
    bool m_moved = false;
    bool m_changed = false;
    int m_pressX = 0, m_pressY = 0;
    RECT m_redraw{};
    std::uint32_t m_tag;
};

// Moves a guitar chord, and every other selected guitar chord of the staff
// by the same step.
class GuitarChordDragTool : public TextDragTool {
public:
    GuitarChordDragTool();
    int Move(int x, int y);
};

// Moves the lyric line of row 0's staff (the distance from the staff's top,
// kept in the staff block).
class LyricLineDragTool {
public:
    int Begin(CEMFScore& score, int x, int y);
    int Move(int x, int y);
    int End();
    bool Changed() const { return m_changed; }
    POINT PressPoint() const { return {m_pressX, m_pressY}; }
    // The lyric line's distance from the top of row 0's staff: the stored
    // one, or the middle of the gap to the next staff, or 20 below a last staff.
    static int LyricOffset(CEMFScore& score);

private:
    CEMFScore* m_score = nullptr;
    CStaffGeometry m_geometry;
    int m_offset = 0;  // 0: no drag
    bool m_moved = false;
    bool m_changed = false;
    int m_pressX = 0, m_pressY = 0;
};

// Moves the title block of the first page of a score part.
class TitleDragTool {
public:
    static constexpr int kNoDrag = -32768;
    int Begin(CEMFScore& score, int x, int y);
    int Move(int x, int y);
    int End();
    bool Changed() const { return m_changed; }
    POINT PressPoint() const { return {m_pressX, m_pressY}; }

private:
    CEMFScore* m_score = nullptr;
    int m_start = kNoDrag;
    bool m_moved = false;
    bool m_changed = false;
    int m_pressX = 0, m_pressY = 0;
};

}  // namespace lyr
