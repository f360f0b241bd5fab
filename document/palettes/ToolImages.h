#pragma once
// The tools' pictures, drawn from their symbols (ToolSymbols): glyphs in the
// installed music face, text symbols in the serif face, labels in the sans
// face, scaled to fill the picture. A palette button shows the picture as
// its icon; a tool cursor shows it outlined in white with the marks of its
// mode, its hot spot at the centre. The mode cursors are the system's
// shapes, or drawn (Zoom, Delete Any).

#include <QCursor>
#include <QIcon>
#include <QPixmap>

namespace lyr {

struct CursorChoice;

// A transparent `size` x `size` picture of tool `id` in black; empty for the reserved tool.
QPixmap ToolPixmap(int id, int size);
QIcon ToolIcon(int id);
QCursor ToolCursor(const CursorChoice& choice);

}  // namespace lyr
