#pragma once
// A small vertical scroll bar that only carries its two arrows, beside a
// number's edit: the upper arrow steps the number up, the lower one down.

#include <functional>

class QScrollBar;
class QWidget;

namespace lyr {

// `step` gets true for the upper arrow. The bar is as high as `beside`.
QScrollBar* MakeStepArrows(QWidget* parent, const QWidget& beside, std::function<void(bool up)> step);

}  // namespace lyr
