/*
 * Rotates bilevel and gray images by any angle. Rotate normalizes the angle and chooses between
 * exact turns, a forward turn that moves black pixels, and a resampling turn that looks up a
 * source pixel for each target pixel. The forward path first takes out whole quarter turns, so it
 * may own an intermediate image that has to be freed or handed on. Both general turns work about
 * the image centres and derive the placement from the same centre values as their pixel loops.
 */
#include "imaging/library/Rotation.h"

#include <algorithm>
#include <cmath>

#include "imaging/library/Angles.h"
#include "imaging/library/ErrorReport.h"
#include "imaging/library/ImageCopy.h"
#include "imaging/library/ImageResults.h"
#include "imaging/library/QuarterTurns.h"

namespace lyr {

namespace {

bool Rotatable(const ImageObject* image) {
    const int type = ImgGetType(image);
    return type == kImgBilevel || type == kImgGray;
}

int RefuseType() {
    ImgTrace("Rotate", kTraceError, "Image type not supported");
    return kImgUnsupported;
}

void CopyWholeDpi(ImageObject* dest, const ImageObject* source) {
    ImgSetXDpi(dest, ImgGetXDpi(source));
    ImgSetYDpi(dest, ImgGetYDpi(source));
}

// True when a turn by `radians` about the centre moves no pixel of a W × H
// image by half a pixel or more (the farthest pixel is a corner).
bool MovesNoPixel(int width, int height, double radians) {
    // A point at distance r from the centre moves along a chord of 2 r sin(θ/2). For a 2480 × 3508
    // page r is about 2148, so turns below roughly 0.013 degrees count as no movement.
    const double halfDiagonal = 0.5 * std::hypot(static_cast<double>(width), static_cast<double>(height));
    return 2.0 * std::abs(std::sin(radians / 2.0)) * halfDiagonal < 0.5;
}

// A blank image of `type` the size of `source` turned by `theta`, with the
// source's resolution.
int AllocTurned(ImageObject* out, const ImageObject* source, double theta, int type, int* width, int* height) {
    // RotatedSize hands back width then height, while ImgAlloc wants the height first.
    RotatedSize(ImgGetWidth(source), ImgGetHeight(source), theta, width, height);
    const int result = ImgAlloc(out, *height, *width, type);
    if (result == kImgOk) CopyWholeDpi(out, source);
    return result;
}

// The forward turn of a bilevel image by at most 45 degrees.
int ForwardTurn(ImageObject* dest, const ImageObject* source, double theta) {
    const int width = ImgGetWidth(source);
    const int height = ImgGetHeight(source);
    int outWidth = 0;
    int outHeight = 0;
    ImageObject out;
    const int result = AllocTurned(&out, source, theta, kImgBilevel, &outWidth, &outHeight);
    if (result != kImgOk) return result;

    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // These halves are not rounded, so an odd size has its centre at a half pixel. The placement
    // at the end uses the same values and has to change with them.
    const double w = width / 2.0;
    const double h = height / 2.0;
    const double ow = outWidth / 2.0;
    const double oh = outHeight / 2.0;
    const int byteCount = (width + 7) / 8;
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = ImgGetRow(source, y);
        const double dy = y - h;
        for (int i = 0; i < byteCount; ++i) {
            if (row[i] == 0) continue;
            const int last = std::min(8 * i + 8, width);
            for (int x = 8 * i; x < last; ++x) {
                if ((row[i] >> (7 - x % 8) & 1) == 0) continue;
                const double dx = x - w;
                // At 30 degrees a pixel 10 to the right of the centre lands 8.66 right and 5 up.
                // Each black pixel is moved by itself, so two may land on one target pixel and
                // some target pixels inside a black area may be hit by none and stay white.
                const double fx = c * dx + s * dy + ow;
                const double fy = -s * dx + c * dy + oh;
                // Truncated towards zero: a position within one pixel left of
                // or above the target still lands in its first column or row.
                if (fx <= -1.0 || fy <= -1.0) continue;
                const int tx = static_cast<int>(fx);
                const int ty = static_cast<int>(fy);
                // Rounding of the target size can leave a corner pixel just past the right or
                // bottom edge; it is dropped.
                if (tx >= outWidth || ty >= outHeight) continue;
                std::uint8_t* to = ImgGetRow(&out, ty);
                to[tx / 8] = static_cast<std::uint8_t>(to[tx / 8] | 0x80 >> (tx % 8));
            }
        }
    }
    // The offset is the spot where the source's origin lands: the loop's formula with dx = −w and
    // dy = −h.
    ImgComposePlacement(source, &out, ow - c * w - s * h, oh - c * h + s * w, theta);
    *dest = out;
    return kImgOk;
}

}  // namespace

void RotatedSize(int width, int height, double radians, int* widthOut, int* heightOut) {
    // The absolute values make the bounding box right in every quadrant. A 100 × 50 image at 30
    // degrees needs 112 × 93.
    const double s = std::abs(std::sin(radians));
    const double c = std::abs(std::cos(radians));
    *widthOut = static_cast<int>(height * s + width * c + 0.5);
    *heightOut = static_cast<int>(width * s + height * c + 0.5);
}

int Rotate(ImageObject* dest, const ImageObject* source, double degrees, int whiteFill) {
    ImgTrace("Rotate", kTraceDetail, "Rotation d'image d'un angle = %f", degrees);
    if (!dest || !Rotatable(source)) return RefuseType();
    const double angle = NormalizeDegrees(degrees);
    // Exact comparison is enough here, as 90 and 180 are exact in a double; an angle slightly off
    // them takes the general path. Minus 180 needs no test because the normalized range excludes
    // it.
    if (angle == 0.0) return ImgCopy(dest, source);
    if (angle == 90.0) return Rotate90(dest, source);
    if (angle == -90.0) return RotateMinus90(dest, source);
    if (angle == 180.0) return Rotate180(dest, source);
    // The forward turn can only put black on white, so a bilevel image with black fill has to be
    // resampled.
    if (ImgGetType(source) == kImgBilevel && whiteFill) return RotateBilevelForward(dest, source, angle);
    return RotateResample(whiteFill, dest, source, angle);
}

int RotateBilevelForward(ImageObject* dest, const ImageObject* source, double degrees) {
    if (!dest || ImgGetType(source) != kImgBilevel) return RefuseType();
    // For example, 100 degrees becomes one quarter turn and a remainder of 10.
    const QuarterTurnSplit split = SplitQuarterTurns(degrees);
    const double theta = split.m_dRemainder * kRadiansPerDegree;

    ImageObject turned;
    // Points at whichever image the remainder applies to: the caller's source, or the intermediate
    // that this function must release.
    const ImageObject* from = source;
    if (split.m_nQuarters != 0) {
        const int result = RotateQuarters(&turned, source, split.m_nQuarters);
        if (result != kImgOk) return result;
        from = &turned;
    }
    if (MovesNoPixel(ImgGetWidth(from), ImgGetHeight(from), theta)) {
        // With nothing left to turn, the intermediate becomes the result and must not be freed;
        // without one, the source is copied.
        if (from == &turned) {
            *dest = turned;
            return kImgOk;
        }
        return ImgCopy(dest, source);
    }
    const int result = ForwardTurn(dest, from, theta);
    // Freed whether or not the turn succeeded, since ForwardTurn made its own image.
    if (from == &turned) ImgFreeData(&turned);
    return result;
}

int RotateResample(int whiteFill, ImageObject* dest, const ImageObject* source, double degrees) {
    const int type = ImgGetType(source);
    if (!dest || !Rotatable(source)) return RefuseType();
    const double theta = NormalizeDegrees(degrees) * kRadiansPerDegree;
    const int width = ImgGetWidth(source);
    const int height = ImgGetHeight(source);
    int outWidth = 0;
    int outHeight = 0;
    ImageObject out;
    const int result = AllocTurned(&out, source, theta, type, &outWidth, &outHeight);
    if (result != kImgOk) return result;

    const double c = std::cos(theta);
    const double s = std::sin(theta);
    // Whole-number centres, unlike those in ForwardTurn; the loop and the placement below must
    // share them.
    const int w = width / 2;
    const int h = height / 2;
    const int ow = outWidth / 2;
    const int oh = outHeight / 2;
    for (int ty = 0; ty < outHeight; ++ty) {
        std::uint8_t* to = ImgGetRow(&out, ty);
        const double v = ty - oh;
        for (int tx = 0; tx < outWidth; ++tx) {
            // Going backwards from the target leaves no holes, as every target pixel gets a value.
            // At 30 degrees the offset (8.66, −5) leads back to (10, 0).
            const double u = tx - ow;
            // The source pixel that the forward turn R(θ) carries here: R(−θ) × (u, v).
            const double fx = std::floor(w + c * u - s * v + 0.5);
            const double fy = std::floor(h + s * u + c * v + 0.5);
            // Tested before the conversion to int. The floor matters for negative positions: −0.2
            // becomes −1 and is outside, where truncation would make it column 0.
            const bool inside = fx >= 0.0 && fy >= 0.0 && fx < width && fy < height;
            if (type == kImgGray) {
                to[tx] = inside ? ImgGetRow(source, static_cast<int>(fy))[static_cast<int>(fx)]
                                : static_cast<std::uint8_t>(whiteFill ? 255 : 0);
                continue;
            }
            // Starts as the fill colour and is replaced when a source pixel exists. Only black is
            // written, and only for tx below outWidth, so the padding bits stay clear even with
            // black fill.
            bool black = !whiteFill;
            if (inside) {
                const int x = static_cast<int>(fx);
                black = (ImgGetRow(source, static_cast<int>(fy))[x / 8] >> (7 - x % 8) & 1) != 0;
            }
            if (black) to[tx / 8] = static_cast<std::uint8_t>(to[tx / 8] | 0x80 >> (tx % 8));
        }
    }
    ImgComposePlacement(source, &out, ow - c * w - s * h, oh - c * h + s * w, theta);
    *dest = out;
    return kImgOk;
}

int ImgRotate(ImageObject* image, int degrees) {
    if (!image) return kImgNoMemory;
    ImageObject out;
    // Whatever the cause, a failure is reported as kImgNoMemory, an unsupported type included.
    if (Rotate(&out, image, degrees, 1) != kImgOk) return kImgNoMemory;
    const double angle = NormalizeDegrees(degrees);
    // Rotate keeps the dpi values as they were, so a 200 × 100 dpi page turned sideways is
    // corrected here to 100 × 200.
    if (angle == 90.0 || angle == -90.0) {
        ImgSetXDpi(&out, ImgGetYDpi(image));
        ImgSetYDpi(&out, ImgGetXDpi(image));
    }
    // The old pixels go only after the new image is complete and its dpi has been read from the
    // old record.
    ImgFreeData(image);
    *image = out;
    return kImgOk;
}

}  // namespace lyr
