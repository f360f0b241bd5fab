/*
 * Finds the smallest box that holds all ink of a page and has the crop functions cut it out into
 * another image. The image type picks the scan: set bits on bilevel pages, values other than 255
 * on gray ones. Each scan walks inwards from the four edges, and the second pair of edges is
 * searched only within the first. The box corners are inclusive, so the sizes handed on are end −
 * start + 1.
 */
#include "imaging/library/AutoCrop.h"

#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageResults.h"

namespace lyr {

namespace {

// The leftmost pixel of a byte is its highest bit: x = 10 reads bit 5 of byte 1.
bool BlackAt(const std::uint8_t* row, int x) { return (row[x / 8] >> (7 - x % 8) & 1) != 0; }

bool RowHasBlack(const std::uint8_t* row, int width) {
    const int full = width / 8;
    for (int i = 0; i < full; ++i) {
        if (row[i] != 0) return true;
    }
    // Only real pixels of the last partial byte are tested, since its padding bits may be set.
    for (int x = 8 * full; x < width; ++x) {
        if (BlackAt(row, x)) return true;
    }
    return false;
}

bool ColumnHasBlack(const ImageObject* image, int x, int top, int bottom) {
    for (int y = top; y <= bottom; ++y) {
        if (BlackAt(ImgGetRow(image, y), x)) return true;
    }
    return false;
}

bool GrayColumnHasInk(const ImageObject* image, int x, int top, int bottom) {
    for (int y = top; y <= bottom; ++y) {
        if (ImgGetRow(image, y)[x] != 255) return true;
    }
    return false;
}

bool GrayRowHasInk(const std::uint8_t* row, int left, int right) {
    for (int x = left; x <= right; ++x) {
        if (row[x] != 255) return true;
    }
    return false;
}

void TraceBox(const char* name, int x, int y, int endx, int endy, int width, int height) {
    ImgTrace(name, kTraceDetail, "x=%d y=%d endx=%d endy=%d imgw=%d imgh=%d", x, y, endx, endy, width, height);
}

}  // namespace

int AutoCrop(ImageObject* dest, const ImageObject* image) {
    switch (ImgGetType(image)) {
        case kImgBilevel: return AutoCropBINARY(dest, image);
        case kImgGray: return AutoCropGRAY(dest, image);
        default:
            ImgTrace("AutoCrop", kTraceError, "Image type not supported");
            return kImgUnsupported;
    }
}

int AutoCropBINARY(ImageObject* dest, const ImageObject* image) {
    if (ImgGetType(image) != kImgBilevel) return kImgUnsupported;
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    int y = 0;
    while (y < height && !RowHasBlack(ImgGetRow(image, y), width)) ++y;
    // The one test for a blank page: past it a black row exists, so the three searches below need
    // no bounds.
    if (y == height) return kImgUnsupported;
    int endy = height - 1;
    while (!RowHasBlack(ImgGetRow(image, endy), width)) --endy;
    int x = 0;
    while (!ColumnHasBlack(image, x, y, endy)) ++x;
    int endx = width - 1;
    while (!ColumnHasBlack(image, endx, y, endy)) --endx;
    TraceBox("AutoCropBINARY", x, y, endx, endy, width, height);
    return ImgCropBilevel(dest, image, x, y, endx - x + 1, endy - y + 1);
}

int AutoCropGRAY(ImageObject* dest, const ImageObject* image) {
    if (ImgGetType(image) != kImgGray) return kImgUnsupported;
    const int width = ImgGetWidth(image);
    const int height = ImgGetHeight(image);
    int x = 0;
    while (x < width && !GrayColumnHasInk(image, x, 0, height - 1)) ++x;
    // From here on a column with ink exists, which ends the three unbounded loops below.
    if (x == width) return kImgUnsupported;
    int endx = width - 1;
    while (!GrayColumnHasInk(image, endx, 0, height - 1)) --endx;
    // Rows are tested only from x to endx, as the columns outside are known to be white.
    int y = 0;
    while (!GrayRowHasInk(ImgGetRow(image, y), x, endx)) ++y;
    int endy = height - 1;
    while (!GrayRowHasInk(ImgGetRow(image, endy), x, endx)) --endy;
    TraceBox("AutoCropGRAY", x, y, endx, endy, width, height);
    return ImgCropGray(dest, image, x, y, endx - x + 1, endy - y + 1);
}

}  // namespace lyr
