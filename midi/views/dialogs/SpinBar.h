#pragma once
// A small vertical scroll bar beside an edit that acts as a spin button:
// its up arrow steps the value up, its down arrow down; the bar itself
// never moves. The dialog does the step.

#include <QScrollBar>

#include <functional>

namespace lyr {

class CSpinBar : public QScrollBar {
public:
    explicit CSpinBar(QWidget* parent = nullptr);

    // +1 for the up arrow, -1 for the down arrow.
    void SetOnStep(std::function<void(int direction)> onStep) { m_onStep = std::move(onStep); }

private:
    std::function<void(int)> m_onStep;
};

}  // namespace lyr
