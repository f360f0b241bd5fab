/*
 * Reduces a page image to a bitmap that fits the control and paints it centred. The setters differ
 * in where the image comes from and in its polarity, but all that succeed go through Render, which
 * stores the bitmap, the factor and the reduced size. Painting uses just these stored results and
 * never goes back to the source, so a source may be freed once its setter returns. A copy kept on
 * request serves FindContentFrame alone.
 */
#include "imaging/ui/ImagePreview.h"

#include <QPainter>

#include "imaging/library/ImageInvert.h"
#include "imaging/ui/PreviewRendering.h"
#include "platform/gfx/DibView.h"
#include "platform/gfx/qt/QtWidgetDC.h"

namespace lyr {

CImagePreview::CImagePreview(QWidget* parent) : QWidget(parent) {}

CImagePreview::~CImagePreview() = default;

void CImagePreview::Clear() {
    m_bitmap = QImage();
    m_bBitmapMade = false;
}

// One whole factor reduces both sides, which keeps the aspect ratio, and the division drops the
// remainder: with a factor of 10, a width of 2485 becomes 248. The factor must not be 0. A null
// bitmap from the renderer counts as failure, and nothing but the background is then painted.
bool CImagePreview::Render(const ImageObject* image) {
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    m_nSourceWidth = width;
    m_nSourceHeight = height;
    m_nFactor = PreviewFactor(width, height, this->width(), this->height());
    m_nReducedWidth = width / m_nFactor;
    m_nReducedHeight = height / m_nFactor;
    m_bitmap = ImgGetBitCount(image) == 1 ? RenderBilevelPreview(image, m_nFactor)
                                          : RenderScaledPreview(image, m_nFactor);
    m_bBitmapMade = !m_bitmap.isNull();
    return m_bBitmapMade;
}

bool CImagePreview::SetFromBuffer(ImageBuffer& source, bool keep) {
    Clear();
    ImageObject* image = source.Image();
    // The old preview is already cleared, so the repaint leaves a blank control instead of a stale
    // picture.
    if (!image || !image->m_pBits) {
        update();
        return false;
    }
    if (keep) {
        // The kept copy is separate from the picture: Render below still works from the source.
        // m_bKept is set from the outcome, so a copy that failed is not searched for content
        // later.
        m_holder.Free();
        m_holder.CopyFrom(source);
        m_holder.FitToWindow(RECT{0, 0, width(), height()}, nullptr, nullptr);
        m_bKept = m_holder.Image() != nullptr;
    }
    const bool made = Render(image);
    update();
    return made;
}

bool CImagePreview::SetFromImagePtr(ImageObject** image, bool keep) {
    if (!image || !*image) {
        Clear();
        update();
        return false;
    }
    ImageBuffer wrapper;
    wrapper.Adopt(*image);
    const bool made = SetFromBuffer(wrapper, keep);
    // The wrapper only borrows the image. It must let go before its destructor runs, since the
    // image stays the caller's.
    wrapper.Detach();
    return made;
}

bool CImagePreview::LoadImageFile(const std::filesystem::path& path, int page) {
    if (path.empty()) {
        Clear();
        update();
        return false;
    }
    // The holder ends with this call, so the preview lives on in the rendered bitmap alone.
    ImageBuffer holder;
    holder.LoadFromFile(path, page, false);
    holder.SetColors(0, static_cast<COLORREF>(-1), static_cast<COLORREF>(-1));
    return SetFromBuffer(holder, false);
}

bool CImagePreview::SetFromImage(ImageObject* image) {
    Clear();
    bool made = false;
    if (image && image->m_pBits) {
        // The renderer counts zero bits as black.
        const bool bilevel = ImgGetBitCount(image) == 1;
        if (bilevel) ImgInvert(image);
        made = Render(image);
        // The second inversion restores the caller's pixels, and it runs whether or not Render
        // succeeded. Between the two calls the image is changed in place, so nothing else may read
        // it meanwhile.
        if (bilevel) ImgInvert(image);
    }
    update();
    return made;
}

// The search runs on the kept copy with the factor of the last rendering, so it needs an earlier
// SetFromBuffer or SetFromImagePtr with keep set.
bool CImagePreview::FindContentFrame(RECT* out) const {
    if (!m_bKept || !m_holder.Image()) return false;
    return lyr::FindContentFrame(m_holder.Image(), m_nFactor, out);
}

// Half of the spare space goes on each side: a preview 124 wide in a control 160 wide starts at
// 18.
QPoint CImagePreview::PreviewOrigin() const {
    const QRect client = rect();
    return QPoint(client.left() + (client.width() - m_nReducedWidth) / 2,
                  client.top() + (client.height() - m_nReducedHeight) / 2);
}

void CImagePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QtWidgetDC dc(this, painter, rect());
    const QColor face = palette().button().color();
    dc.FillRect(RECT{0, 0, width(), height()}, BrushDesc{gdi::BS_SOLID, Rgb(face.red(), face.green(), face.blue())});
    if (!m_bBitmapMade) return;
    // The preview's rows top-down, 32 bits a pixel (blue, green, red, unused).
    DibView dib;
    dib.width = m_bitmap.width();
    // A negative height marks the rows as top-down, the order in which QImage stores them. With a
    // positive height the picture would appear upside down.
    dib.height = -m_bitmap.height();
    dib.bitsPerPixel = 32;
    // The span refers to the bitmap's own memory without copying it. With 32 bits a pixel the rows
    // need no padding, so the renderers have to deliver a 32-bit image.
    dib.bits = std::span<const std::uint8_t>(m_bitmap.constBits(), static_cast<std::size_t>(m_bitmap.sizeInBytes()));
    const QPoint origin = PreviewOrigin();
    dc.SetDIBitsToDevice(origin.x(), origin.y(), dib.width, m_bitmap.height(), 0, 0, 0, m_bitmap.height(), dib);
}

bool RectsDiffer(const RECT* a, const RECT* b) { return !(*a == *b); }

}  // namespace lyr
