#pragma once
// A small vertical scroll bar that works as a spin button beside an edit:
// its up arrow steps +1, its down arrow -1, and it stays where it is.

#include <QScrollBar>

#include <functional>

namespace lyr {

class SpinBar : public QScrollBar {
public:
    explicit SpinBar(QWidget* parent = nullptr);

    // Run with +1 (up) or -1 (down) for every arrow step.
    std::function<void(int)> onStep;

private:
    bool m_resetting = false;
};

}  // namespace lyr
