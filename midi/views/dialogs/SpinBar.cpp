#include "midi/views/dialogs/SpinBar.h"

namespace lyr {

CSpinBar::CSpinBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setRange(0, 2);
    setValue(1);
    setPageStep(1);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QAbstractSlider::actionTriggered, this, [this](int action) {
        // Up on a vertical bar lowers its value: the spin's up is the bar's sub.
        int direction = 0;
        if (action == SliderSingleStepSub || action == SliderPageStepSub) direction = 1;
        if (action == SliderSingleStepAdd || action == SliderPageStepAdd) direction = -1;
        setSliderPosition(1);
        if (direction != 0 && m_onStep) m_onStep(direction);
    });
}

}  // namespace lyr
