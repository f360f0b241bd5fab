#pragma once
// The Page Setup dialog's page picture: the page fitted into the control
// with its four margin lines. The mouse finds the margin lines near it (the
// cursor shows which way they move) and drags them with the button held.

#include <QWidget>

#include <functional>

namespace lyr {

struct PageFrame;

class CPageLayoutPreview : public QWidget {
public:
    explicit CPageLayoutPreview(QWidget* parent = nullptr);

    // The frame the picture shows and the mouse edits, and what runs after
    // each drag; the caller repaints through update().
    void Attach(PageFrame* frame, std::function<void()> dragged);
    // The background and a drop shadow around the page.
    void SetShadow(bool shadow);

    // The page as it is drawn (client pixels) and the scale from page units.
    QRectF PageRect() const;
    double Scale() const;
    // A client point in page units, truncated.
    QPoint ClientToPage(QPointF client) const;
    // The page units of a page point in client pixels (the inverse, for tests).
    QPointF PageToClient(QPoint page) const;
    int HotEdges() const { return m_hotEdges; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ShowEdgeCursor();

    PageFrame* m_frame = nullptr;
    std::function<void()> m_dragged;
    bool m_shadow = true;
    bool m_dragging = false;
    int m_hotEdges = 0;
};

}  // namespace lyr
