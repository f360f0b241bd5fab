#pragma once
// The splash window shown while the program starts: a frameless panel with
// the program's name. It closes itself after three seconds, or when
// start-up shows the main window, whichever comes first.

#include <QTimer>
#include <QWidget>

namespace lyr {

class CSplashDlg : public QWidget {
public:
    static constexpr int kShowMilliseconds = 3000;

    CSplashDlg();
    // Shown at once, centred on the screen; the timer starts.
    void ShowModeless();
    void Close();
    bool IsTimerActive() const { return m_timer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer m_timer;
};

}  // namespace lyr
