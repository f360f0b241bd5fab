#pragma once
// Painting a widget at once, outside the event loop's turn (a status pane
// during a long step, a window brought up to date before it scrolls).

class QRect;
class QWidget;

namespace lyr {

// Paints the widget now. While its window is in the middle of a paint (a
// view that shows its page's status as it draws) the paint is only asked
// for: a paint inside a paint would end the window's drawing under the
// painter that is still drawing it.
void RepaintNow(QWidget& widget);
// The same for an area of the widget (its own pixels) alone.
void RepaintNow(QWidget& widget, const QRect& area);

}  // namespace lyr
