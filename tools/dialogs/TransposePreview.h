#pragma once
// The picture of the Type page: five staff lines with the clef and key
// signature shown, in the music font; the element the mode changes is drawn
// in the window-text colour, the other in grey. Empty in Change Pitch mode.

#include <QWidget>

namespace lyr {

class DeviceContext;

class CTransposePreview : public QWidget {
public:
    explicit CTransposePreview(QWidget* parent = nullptr);

    int mode = 1;
    int clef = 1;
    int key = 0;

    // Draws into a device context over `width` x `height` (the paint event's work).
    void Draw(DeviceContext& dc, int width, int height) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace lyr
