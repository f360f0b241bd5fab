/*
 * Two routes to a page in the view's colours and zoom: a QImage is recoloured and resampled into a
 * new image, an ImageBuffer is adjusted in place.
 */
#include "document/view/PageImagePrep.h"

#include "imaging/interface/ImageBuffer.h"
#include "model/score/ViewSettings.h"

namespace lyr {
namespace {

// The setting keeps red in its low byte, so 0x00FF8000 becomes red 0, green 128, blue 255.
QRgb ViewRgb(int entry) {
    const std::uint32_t c = ViewSettings().DWord(vovviewblock::ColourAt(entry));
    return qRgb(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

}  // namespace

QImage PrepareImageForView(const QImage& page, int percent) {
    if (page.isNull() || percent <= 0) return {};
    QImage coloured = page;
    // Done before the RGB32 conversion, which bakes the colour table into the pixels; the caller's
    // page keeps its own table.
    if (coloured.depth() == 1) coloured.setColorTable({ViewRgb(0), ViewRgb(2)});
    // Multiplied in 64 bits against overflow, then truncated: 150 pixels at 33 percent give 49.
    const int width = static_cast<int>(static_cast<long long>(page.width()) * percent / 100);
    const int height = static_cast<int>(static_cast<long long>(page.height()) * percent / 100);
    if (width <= 0 || height <= 0) return {};
    // Shrinking a scan averages its bits into greys, which reads better than dropped lines.
    QImage rgb = coloured.convertToFormat(QImage::Format_RGB32);
    if (width == page.width() && height == page.height()) return rgb;
    return rgb.scaled(width, height, Qt::IgnoreAspectRatio, percent < 100 ? Qt::SmoothTransformation : Qt::FastTransformation);
}

void PrepareBufferForView(ImageBuffer& image, int percent) {
    image.SetZoom(percent);
    RECT display{};
    image.GetDisplayRect(&display);
    image.SetDisplayRect(&display, -display.left, -display.top);
    // A loaded holder is in display polarity: index 0 the ink, index 1 the paper.
    if (image.IsBilevel()) {
        // The indices run opposite to PrepareImageForView, where index 0 takes the background.
        image.SetPaletteEntry(0, ViewSettings().DWord(vovviewblock::ColourAt(2)));
        image.SetPaletteEntry(1, ViewSettings().DWord(vovviewblock::ColourAt(0)));
    }
}

}  // namespace lyr
