#pragma once
// The rubber band of the piano roll: a press on no item starts it, a drag
// past a pixel shows its frame in inverted pixels over the view, and the
// release selects the events whose bars it holds (a click without a drag,
// nothing).

#include <cstdint>

#include "platform/core/Geometry.h"

namespace lyr {

class CMidDoc;
class CMidItemList;
class DeviceContext;
class MidiView;

class RubberBand {
public:
    static constexpr int kIdle = 0;
    static constexpr int kPressed = 1;   // anchored, not dragged past the dead zone
    static constexpr int kDragging = 2;  // its frame is shown

    int State() const { return m_state; }
    bool Active() const { return m_state != kIdle; }
    POINT Anchor() const { return m_anchor; }
    POINT Current() const { return m_current; }

    // Anchors the band at a device point.
    void Start(POINT point);
    // The mouse moved: within a pixel of the anchor nothing happens, else the
    // frame follows the point.
    void Track(MidiView& view, POINT point);
    // Takes the frame away and ends the band; the band's rectangle,
    // normalised, and the state it had (for the selection walk).
    RECT End(MidiView& view, int& state);

private:
    void DrawFrame(DeviceContext& dc) const;

    int m_state = kIdle;
    POINT m_anchor{};
    POINT m_current{};
};

// What a dragged band catches among the view's event bars: the bars it
// holds whole. Each is selected and the views are told once (the track when
// all share one, else 127). The number of events taken.
int SelectEventsInBand(CMidDoc& doc, MidiView& view, CMidItemList& items, const RECT& band);

}  // namespace lyr
