#pragma once
// The main window of the program.

#include <QMainWindow>

namespace lyr {

inline constexpr const char* kAppTitle = "Lyrandelle";

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
};

}  // namespace lyr
