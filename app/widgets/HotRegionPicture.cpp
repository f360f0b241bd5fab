/*
 * Draws a picture with framed regions and turns mouse input into commands. The hover, pressed and
 * key-lit states are indexes into the region list, with -1 for none; the event methods and ShowKey
 * change them and ask for a repaint, and paintEvent derives the frames from them. Drawing goes
 * into a buffer first and reaches the screen in one copy, so half-drawn frames are not seen. The
 * mouse is grabbed while a region is hovered or pressed, so that leaving the widget is noticed.
 */
#include "app/widgets/HotRegionPicture.h"

#include <QMouseEvent>
#include <QPaintEvent>

#include <memory>

#include "platform/gfx/qt/QtImageDC.h"
#include "platform/gfx/qt/QtWidgetDC.h"

namespace lyr {
namespace {

constexpr COLORREF kWhite = Rgb(255, 255, 255);
constexpr COLORREF kGrey = Rgb(128, 128, 128);

// A region's frame: raised is white then grey, sunken grey then white with
// the key's picture moved a pixel right and down.
void DrawFrame(DeviceContext& dc, DeviceContext& picture, const HotRegion& r, bool sunken) {
    const int l = r.left, t = r.top, rt = r.right, b = r.bottom;
    // The source is the untouched picture, not the buffer, so repeated paints do not shift it
    // further. A region 8, 53, 37, 80 copies 28 by 26 pixels from (8, 53) to (9, 54).
    if (sunken) dc.BitBlt(l + 1, t + 1, rt - l - 1, b - t - 1, &picture, l, t, gdi::SRCCOPY);
    const PenDesc first{gdi::PS_SOLID, 0, sunken ? kGrey : kWhite};
    const PenDesc second{gdi::PS_SOLID, 0, sunken ? kWhite : kGrey};
    const PenDesc old = dc.SelectPen(first);
    // Two nested lines make each edge two pixels thick. The outer one runs along right and bottom
    // themselves, just outside the area that HitTest accepts.
    dc.MoveTo(l, b);
    dc.LineTo(l, t);
    dc.LineTo(rt, t);
    dc.MoveTo(l + 1, b - 1);
    dc.LineTo(l + 1, t + 1);
    dc.LineTo(rt - 1, t + 1);
    dc.SelectPen(second);
    dc.MoveTo(l, b);
    dc.LineTo(rt, b);
    dc.LineTo(rt, t);
    dc.MoveTo(l + 1, b - 1);
    dc.LineTo(rt - 1, b - 1);
    dc.LineTo(rt - 1, t + 1);
    dc.SelectPen(old);
}

}  // namespace

CHotRegionPicture::CHotRegionPicture(QWidget* parent) : QWidget(parent) {
    // Without tracking, moves arrive only while a button is held, and no region would be raised
    // under the cursor.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);  // the picture covers everything: no erasing
}

void CHotRegionPicture::AddRegion(int left, int top, int right, int bottom, int command, int key, int shift) {
    m_regions.push_back(HotRegion{left, top, right, bottom, command, key, shift});
}

bool CHotRegionPicture::SetPicture(int bitmapId) {
    QImage picture(QStringLiteral(":/about/%1.bmp").arg(bitmapId));
    // A failed load returns before any member changes, so the former picture stays.
    if (picture.isNull()) return false;
    m_bitmap = picture.convertToFormat(QImage::Format_RGB32);
    m_cxPicture = m_bitmap.width();
    m_cyPicture = m_bitmap.height();
    // Dropped so that the next paint makes a buffer of the new size.
    m_bmpBuffer = QImage();
    updateGeometry();
    return true;
}

int CHotRegionPicture::HitTest(int x, int y) const {
    for (std::size_t i = 0; i < m_regions.size(); ++i) {
        const HotRegion& r = m_regions[i];
        // With left 150 and right 199, x from 150 to 198 hits; if the next region starts at 200, x
        // = 199 belongs to neither.
        if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

void CHotRegionPicture::ShowKey(int key, int shift, bool down) {
    if (!down) {
        // Release ignores key and shift and unlights whatever is lit, so a changed Shift state
        // cannot leave a region sunken.
        if (m_nKeyLit < 0) return;
        m_nKeyLit = -1;
        return Redraw();
    }
    for (std::size_t i = 0; i < m_regions.size(); ++i) {
        if (m_regions[i].key != key || m_regions[i].shift != shift) continue;
        // Key repeat sends the same key again; nothing is redrawn for it.
        if (static_cast<int>(i) == m_nKeyLit) return;
        m_nKeyLit = static_cast<int>(i);
        // A mouse press in progress is dropped, so its release will report no command.
        m_nPressed = -1;
        m_bPressedShown = true;
        return Redraw();
    }
}

void CHotRegionPicture::paintEvent(QPaintEvent* event) {
    if (m_bitmap.isNull()) return;
    if (m_bmpBuffer.size() != m_bitmap.size()) m_bmpBuffer = QImage(m_bitmap.size(), QImage::Format_RGB32);
    {
        // The inner block ends both drawing contexts before the buffer is opened again as a
        // source.
        QtImageDC buffer(&m_bmpBuffer);
        QtImageDC picture(&m_bitmap);
        buffer.BitBlt(0, 0, m_cxPicture, m_cyPicture, &picture, 0, 0, gdi::SRCCOPY);
        // A key-lit region takes precedence over one pressed with the mouse.
        const int sunken = m_nKeyLit >= 0 ? m_nKeyLit : m_nPressed;
        if (sunken >= 0 && m_bPressedShown) DrawFrame(buffer, picture, m_regions[static_cast<std::size_t>(sunken)], true);
        // When the hovered region is also the pressed one, dragging off it draws neither frame and
        // it looks flat.
        if (m_nHover >= 0 && m_nHover != sunken)
            DrawFrame(buffer, picture, m_regions[static_cast<std::size_t>(m_nHover)], false);
    }
    QtWidgetDC screen(this, event->rect());
    QtImageDC buffer(&m_bmpBuffer);
    screen.BitBlt(0, 0, m_cxPicture, m_cyPicture, &buffer, 0, 0, gdi::SRCCOPY);
}

void CHotRegionPicture::Press(const QPoint& at) {
    const int h = HitTest(at.x(), at.y());
    if (h < 0 || h == m_nPressed) return;
    // The grab brings the release here even when it happens outside the widget.
    grabMouse();
    m_bCaptured = true;
    m_bPressedShown = true;
    m_nPressed = h;
    Redraw();
}

void CHotRegionPicture::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Press(event->position().toPoint());
}

// A second click of a fast pair is a press as well.
void CHotRegionPicture::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) Press(event->position().toPoint());
}

void CHotRegionPicture::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    const int h = HitTest(at.x(), at.y());
    // While the button is down the hover stays as it was; only the pressed region's frame goes and
    // returns as the cursor leaves and re-enters it.
    if (event->buttons() & Qt::LeftButton) {
        const bool shown = h == m_nPressed;
        if (shown != m_bPressedShown) {
            m_bPressedShown = shown;
            Redraw();
        }
        return;
    }
    if (h == m_nHover) return;
    m_nHover = h;
    // Holding the mouse lets the picture see the cursor leave it.
    if (h >= 0 && !m_bCaptured) {
        grabMouse();
        m_bCaptured = true;
    } else if (h < 0 && m_bCaptured) {
        releaseMouse();
        m_bCaptured = false;
    }
    Redraw();
}

void CHotRegionPicture::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    const QPoint at = event->position().toPoint();
    const int h = HitTest(at.x(), at.y());
    // The receiver runs before the press is cleared, so Pressed() still gives the region during
    // the call.
    if (h >= 0 && h == m_nPressed && m_receiver) m_receiver(m_regions[static_cast<std::size_t>(h)].command);
    m_nHover = h;
    if (m_nPressed >= 0) {
        m_nPressed = -1;
        releaseMouse();
        m_bCaptured = false;
    }
    Redraw();
}

}  // namespace lyr
