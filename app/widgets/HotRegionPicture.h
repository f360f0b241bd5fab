#pragma once
// A picture with clickable regions: a region pressed and released under the
// mouse is reported with its command; the region under the cursor is drawn
// raised, the pressed one (or one a keyboard key lights) sunken.

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

namespace lyr {

// Picture pixels; the right and bottom edges lie outside the region.
struct HotRegion {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int command = 0;
    int key = 0;    // virtual-key code
    int shift = 0;  // 1: the key's variant pressed with Shift
};

class CHotRegionPicture : public QWidget {
public:
    explicit CHotRegionPicture(QWidget* parent = nullptr);

    void AddRegion(int left, int top, int right, int bottom, int command, int key, int shift);
    // Loads the picture of the program's resources; false when there is none.
    bool SetPicture(int bitmapId);
    // The first region, in the order added, that holds the point; -1 for none.
    int HitTest(int x, int y) const;
    // Lights (down) or unlights the first region of the key and shift flag.
    void ShowKey(int key, int shift, bool down);
    // Where a region's command goes.
    void SetCommandReceiver(std::function<void(int command)> receiver) { m_receiver = std::move(receiver); }

    const std::vector<HotRegion>& Regions() const { return m_regions; }
    QSize PictureSize() const { return QSize(m_cxPicture, m_cyPicture); }
    int Pressed() const { return m_nPressed; }
    int Hover() const { return m_nHover; }
    int KeyLit() const { return m_nKeyLit; }
    bool PressedShown() const { return m_bPressedShown; }

    QSize sizeHint() const override { return PictureSize(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void Press(const QPoint& at);
    void Redraw() { repaint(); }

    std::vector<HotRegion> m_regions;
    QImage m_bitmap;
    int m_cxPicture = 0;
    int m_cyPicture = 0;
    bool m_bPressedShown = false;
    int m_nPressed = -1;
    int m_nHover = -1;
    int m_nKeyLit = -1;
    QImage m_bmpBuffer;  // picture-sized, made at the first paint
    bool m_bCaptured = false;
    std::function<void(int)> m_receiver;
};

}  // namespace lyr
