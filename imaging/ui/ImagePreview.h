#pragma once
// A control that shows a whole page image reduced to fit it (PreviewRendering.h),
// centred on the button-face colour. It can keep its own copy of the image
// and then tell the frame of the printed content (the Scan dialog's scan area).
// A resize keeps the rendered preview until a setter runs again.

#include <QImage>
#include <QWidget>

#include <filesystem>

#include "imaging/interface/ImageBuffer.h"
#include "platform/core/Geometry.h"

namespace lyr {

class CImagePreview : public QWidget {
    Q_OBJECT

public:
    explicit CImagePreview(QWidget* parent = nullptr);
    ~CImagePreview() override;

    // Renders the holder's image; with `keep` the control first copies it
    // into its own holder fitted to the control. False (and a blank control)
    // without pixels.
    bool SetFromBuffer(ImageBuffer& source, bool keep);
    // The same for an image of the layer held elsewhere; it stays the caller's.
    bool SetFromImagePtr(ImageObject** image, bool keep);
    // Page `page` (1-based) of a file; an empty path clears the control.
    bool LoadImageFile(const std::filesystem::path& path, int page);
    // An image of the library's polarity (a set bit black), rendered directly.
    bool SetFromImage(ImageObject* image);
    // The frame of the content of the kept image, in preview coordinates.
    bool FindContentFrame(RECT* out) const;

    int Factor() const { return m_nFactor; }
    int ReducedWidth() const { return m_nReducedWidth; }
    int ReducedHeight() const { return m_nReducedHeight; }
    bool HasPreview() const { return m_bBitmapMade; }
    const QImage& Preview() const { return m_bitmap; }
    // Where the preview lies in the client area.
    QPoint PreviewOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Clear();
    // Renders an image whose zero bits are black (bilevel) or any 8/24-bit one.
    bool Render(const ImageObject* image);

    bool m_bKept = false;
    int m_nReducedWidth = 0;
    int m_nReducedHeight = 0;
    int m_nSourceWidth = 0;
    int m_nSourceHeight = 0;
    int m_nFactor = 1;
    bool m_bBitmapMade = false;
    QImage m_bitmap;
    ImageBuffer m_holder;
};

// True when the rectangles differ.
bool RectsDiffer(const RECT* a, const RECT* b);

}  // namespace lyr
