#pragma once
// The colours in which score drawing shows a symbol's state.

#include "platform/gfx/GdiTypes.h"

namespace lyr {

inline constexpr COLORREF kSelectedColour = 0xFF00FF;  // selected symbols
inline constexpr COLORREF kGreyedColour = 0xC0C0C0;    // symbols a view setting greys out

// Whether the page is being drawn for paper (printing, print preview, the
// PDF export). There the colours that show a symbol's state on screen (the
// selection, the active tool's symbols, the sounding notes) give way to the
// symbol's own colour: a printed page shows the music, not the editing.
bool DrawingForPaper();
class PaperDrawing {
public:
    PaperDrawing();
    ~PaperDrawing();
    PaperDrawing(const PaperDrawing&) = delete;
    PaperDrawing& operator=(const PaperDrawing&) = delete;

private:
    bool m_previous;
};
// `state` on screen, `own` on paper.
inline COLORREF StateColour(COLORREF state, COLORREF own) { return DrawingForPaper() ? own : state; }

}  // namespace lyr
