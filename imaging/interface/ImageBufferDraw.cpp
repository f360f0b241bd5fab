// Fitting, drawing and the background of a holder's image.

#include <algorithm>
#include <cmath>
#include <vector>

#include "imaging/interface/ImageBuffer.h"
#include "imaging/library/ImagePalette.h"
#include "imaging/library/ImageResultCodes.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/DibView.h"
#include "platform/gfx/GdiGeometry.h"

namespace lyr {

namespace {

// The device context's view of an image's DIB; `palette` keeps the colours.
DibView ViewOf(const ImageObject* image, std::vector<COLORREF>& palette) {
    const int entries = ImgPaletteEntryCount(image);
    const std::uint8_t* bytes = ImgGetPalette(image);
    palette.clear();
    for (int i = 0; bytes && i < entries; ++i) {
        // A palette entry takes four bytes, stored blue, green, red; the fourth is not read.
        palette.push_back(Rgb(bytes[4 * i + 2], bytes[4 * i + 1], bytes[4 * i]));
    }
    const int height = ImgGetHeight(image);
    DibView dib;
    dib.width = ImgGetWidth(image);
    dib.height = height;
    dib.bitsPerPixel = ImgGetBitCount(image);
    dib.palette = palette;
    dib.bits = std::span<const std::uint8_t>(image->m_pBits, static_cast<std::size_t>(image->m_nBytesPerLine) * height);
    return dib;
}

}  // namespace

// Scales the image by the tighter of the two ratios, so that all of it shows with its proportions
// kept, and centres it along the other axis. An image of 1600 × 2400 in a client of 800 × 600 is
// the taller one: scale 0.25, 400 × 600 pixels, display {200, 0, 600, 600}, zoom 25. On failure
// the earlier display rectangle and zoom stay.
int ImageBuffer::FitToWindow(const RECT& client, RECT* displayOut, int* zoomOut) {
    m_nStatus = kImageResultFailure;
    const int cw = client.right - client.left;
    const int ch = client.bottom - client.top;
    if (!m_pImage || cw <= 0 || ch <= 0) return m_nStatus;
    const int w = ImgGetWidth(m_pImage);
    const int h = ImgGetHeight(m_pImage);
    if (w <= 0 || h <= 0) return m_nStatus;
    m_nStatus = kImageResultSuccess;
    const bool taller = static_cast<double>(w) / h < static_cast<double>(cw) / ch;
    const double scale = taller ? static_cast<double>(ch) / h : static_cast<double>(cw) / w;
    const int dw = static_cast<int>(std::trunc(w * scale));
    const int dh = static_cast<int>(std::trunc(h * scale));
    const int ox = taller ? static_cast<int>(std::trunc(cw - w * scale)) / 2 : 0;
    const int oy = taller ? 0 : static_cast<int>(std::trunc(ch - h * scale)) / 2;
    // Relative to the client's own corner, since only the size of `client` is used.
    m_display = RECT{ox, oy, ox + dw, oy + dh};
    if (displayOut) *displayOut = m_display;
    // The integer division drops the fraction; the step below adds one when the tenths of a
    // percent are 6 or more. A scale of 0.337 gives 33 and then 34, while 0.335 stays at 33.
    m_nZoom = taller ? dh * 100 / h : dw * 100 / w;
    // A scale just short of the next percent shows as that percent.
    if (static_cast<long long>(std::trunc(scale * 1000)) % 10 > 5) ++m_nZoom;
    if (zoomOut) *zoomOut = m_nZoom;
    UpdateReducedCopy();
    return m_nStatus;
}

int ImageBuffer::Draw(DeviceContext& dc, int zoom, bool clamp, const RECT* client) {
    m_nStatus = kImageResultFailure;
    if (!m_pImage) return m_nStatus;
    double sx = zoom * 0.01;
    double sy = sx;
    // Zoom −1 stretches the image to m_display with a scale for each axis; the stored zoom then
    // only decides about the reduced copy.
    if (zoom == -1) {
        sx = static_cast<double>(m_display.right - m_display.left) / ImgGetWidth(m_pImage);
        sy = static_cast<double>(m_display.bottom - m_display.top) / ImgGetHeight(m_pImage);
        zoom = m_nZoom;
    }
    RECT clip{};
    dc.GetClipBox(&clip);
    if (client) {
        const POINT origin = dc.GetViewportOrg();
        // Shifting by the negated viewport origin brings the client into the clip box's
        // coordinates: with an origin of (0, −300), rows 0 to 600 become 300 to 900.
        clip = IntersectRects(clip, OffsetRectBy(*client, -origin.x, -origin.y));
    } else {
        clip = RECT{static_cast<int>(m_imageRect.left * sx), static_cast<int>(m_imageRect.top * sy),
                    static_cast<int>(m_imageRect.right * sx), static_cast<int>(m_imageRect.bottom * sy)};
    }

    if (zoom < 100 && !m_pReduced) UpdateReducedCopy();
    // SetDIBitsToDevice takes no raster operation, so anything but a plain copy is drawn from the
    // full image, as it is when no reduced copy could be had.
    const bool reduced = m_pReduced && zoom < 100 && m_nRasterOp == gdi::SRCCOPY;
    ImageObject* source = reduced ? m_pReduced : m_pImage;
    // The reduced copy takes over the full image's first two colours before each drawing, so a
    // palette changed since it was made still shows.
    if (reduced) CopyFirstPaletteEntries(m_pReduced, m_pImage);

    const int x0 = clip.left;
    const int y0 = clip.top;
    const int dw = clip.right - clip.left;
    const int dh = clip.bottom - clip.top;
    const int dx = m_display.left;
    const int dy = m_display.top;
    const int sourceHeight = ImgGetHeight(source);
    std::vector<COLORREF> palette;
    const DibView dib = ViewOf(source, palette);

    if (reduced) {
        int sourceX = x0;
        // The source origin is the lower left corner of a bottom-up DIB. With 500 rows, a part 200
        // high starting at row 100 begins at 500 − 200 − 100 = 200.
        int sourceY = sourceHeight - dh - y0;
        if (clamp) {
            if (x0 + dw > dib.width) sourceX = dib.width - dw;
            if (sourceY + dh > sourceHeight) sourceY = sourceHeight - dh;
            // The limit to 0 comes last, so an image smaller than the part to draw starts at its
            // edge and not before it.
            sourceX = std::max(0, sourceX);
            sourceY = std::max(0, sourceY);
        }
        dc.SetDIBitsToDevice(dx + x0, dy + y0, dw, dh, sourceX, sourceY, 0, sourceHeight, dib);
        // A page scrolled to its corner gets a black edge on its left and top.
        if (dx <= 0 && dy <= 0) {
            const BrushDesc black{gdi::BS_SOLID, 0};
            dc.FillRect(RECT{dx + x0 - 1000, dy + y0, dx + x0, dy + y0 + dh}, black);
            dc.FillRect(RECT{dx + x0, dy + y0 - 1000, dx + x0 + dw, dy + y0}, black);
        }
    } else {
        // The target is divided by the scale to find the source, again counted from the bottom. At
        // zoom 200 with 1000 rows, target rows 100 to 500 read 200 rows from 1000 − 250 = 750 on.
        dc.StretchDIBits(dx + x0, dy + y0, dw, dh, static_cast<int>(x0 / sx),
                         static_cast<int>(sourceHeight - clip.bottom / sy), static_cast<int>(dw / sx),
                         static_cast<int>(dh / sy), dib, m_nRasterOp);
    }
    m_nStatus = kImageResultSuccess;
    return m_nStatus;
}

// Paints four strips around m_display that do not overlap, so the page itself is not painted over.
// Answers 1 when done and 0 without a client, unlike the result codes above, and leaves m_nStatus
// alone.
int ImageBuffer::FillBackground(DeviceContext& dc, const BrushDesc& brush, const RECT* client) {
    if (!client) return 0;
    const RECT& d = m_display;
    const RECT parts[] = {
        {d.right, client->top, client->right, client->bottom},  // right, full height
        {client->left, d.bottom, d.right, client->bottom},      // below
        {client->left, client->top, d.right, d.top},            // above
        {client->left, d.top, d.left, d.bottom},                // left
    };
    for (const RECT& part : parts) {
        if (!IsEmptyRect(part)) dc.FillRect(part, brush);
    }
    return 1;
}

}  // namespace lyr
