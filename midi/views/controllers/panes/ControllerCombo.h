#pragma once
// The controller selector in the top-left corner of the controllers view: a
// drop-down list of what the view's pane shows, note velocities (255), the
// tempo (254) or one of the MIDI controllers 1 to 127, each item holding its
// number as item data. The last choice is kept for the process: a new view
// opens with it.

#include <string>

#include <QComboBox>

namespace lyr {

class CGrCtCombo : public QComboBox {
public:
    static constexpr int kVelocity = 255;
    static constexpr int kTempo = 254;
    static constexpr int kItemCount = 129;
    static constexpr int kControlId = 32972;

    explicit CGrCtCombo(QWidget* parent = nullptr);

    // Placed at (0, 0), `width` wide, the selection field `height` high.
    void Resize(int width, int height);
    // The number of the selected item (-1: none).
    int SelectedController() const;
    // The process's last choice, as an index (0 before any).
    static int RememberedIndex();
    static void Remember(int index);
};

// The text an item shows: "VELOCITY", "TEMPO", or the number right-aligned
// in three characters with the controller's name when it has one.
std::string ControllerItemText(int controller);

}  // namespace lyr
