/*
 * Builds a scroll bar whose arrow actions call the given function while the bar stays centred.
 */
#include "midi/views/dialogs/StepArrows.h"

#include <QScrollBar>

namespace lyr {

QScrollBar* MakeStepArrows(QWidget* parent, const QWidget& beside, std::function<void(bool up)> step) {
    auto* bar = new QScrollBar(Qt::Vertical, parent);
    // The middle position leaves room both ways; resetting the slider position in the handler
    // cancels the move before the value follows.
    bar->setRange(0, 2);
    bar->setValue(1);
    bar->setFixedHeight(beside.sizeHint().height());
    QObject::connect(bar, &QScrollBar::actionTriggered, bar, [bar, step = std::move(step)](int action) {
        if (action == QAbstractSlider::SliderSingleStepSub) step(true);
        if (action == QAbstractSlider::SliderSingleStepAdd) step(false);
        bar->setSliderPosition(1);  // the bar never moves: only its arrows count
    });
    return bar;
}

}  // namespace lyr
