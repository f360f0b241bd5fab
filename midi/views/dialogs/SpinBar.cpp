#include "midi/views/dialogs/SpinBar.h"

namespace lyr {

SpinBar::SpinBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    // Room on both sides of the middle, so that both arrows always step.
    setRange(0, 2);
    setValue(1);
    setPageStep(1);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        int step = 0;
        if (action == QAbstractSlider::SliderSingleStepSub) step = 1;
        if (action == QAbstractSlider::SliderSingleStepAdd) step = -1;
        if (step != 0 && onStep) onStep(step);
    });
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        if (m_resetting) return;
        m_resetting = true;
        setValue(1);
        m_resetting = false;
    });
}

}  // namespace lyr
