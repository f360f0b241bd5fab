/*
 * Makes scan-like copies of a page and reports where its points land on them. ScannedCopy chains
 * the steps: TurnPage, then ResamplePage on the turned page, then AddSpeckles on the result. Each
 * of the first two fills a PagePlacement, and PlacePoint applies one to a point.
 */
#include "tests/recognition/support/PageVariants.h"

#include <cmath>
#include <random>

#include "imaging/library/ImageResults.h"
#include "imaging/library/Reduction.h"
#include "imaging/library/Rotation.h"
#include "imaging/library/Threshold.h"

namespace lyr::test {

PagePoint PlacePoint(const PagePlacement& p, double x, double y) {
    const double c = std::cos(p.angle);
    const double s = std::sin(p.angle);
    // The shift is added before scaling, so dx and dy count pixels of the unscaled page: scale
    // 0.5, angle 0 and dx = 30 take x = 60 to 45.
    return {p.scale * (c * x + s * y + p.dx), p.scale * (-s * x + c * y + p.dy)};
}

bool TurnPage(ImageObject& dest, const ImageObject& page, double degrees, PagePlacement& placement) {
    ImageObject source = page;
    // Clears any earlier placement on the working object, so the values read back below describe
    // this turn alone.
    source.m_dX = source.m_dY = source.m_dAngle = 0.0;
    ImageObject turned;
    if (Rotate(&turned, &source, degrees, 1) != kImgOk) return false;
    dest = turned;
    placement = {turned.m_dAngle, turned.m_dX, turned.m_dY, 1.0};
    return true;
}

bool ResamplePage(ImageObject& dest, const ImageObject& page, int dpi, PagePlacement& placement) {
    // The horizontal resolution sets the scale for both axes and must not be 0. From 300 to 200
    // dpi a width of 2480 becomes 1653.
    const double scale = static_cast<double>(dpi) / ImgGetXDpi(&page);
    const int width = static_cast<int>(std::lround(ImgGetWidth(&page) * scale));
    const int height = static_cast<int>(std::lround(ImgGetHeight(&page) * scale));
    ImageObject gray;
    if (ImgScaleToGray(&gray, &page, width, height) != kImgOk) return false;
    ImageObject bilevel;
    const int result = ImgThreshold(&bilevel, &gray, 128);
    // Freed before the result is checked, so a failed threshold releases it too.
    ImgFreeData(&gray);
    if (result != kImgOk) return false;
    ImgSetXDpi(&bilevel, dpi);
    ImgSetYDpi(&bilevel, dpi);
    dest = bilevel;
    placement = {0.0, 0.0, 0.0, scale};
    return true;
}

bool ScannedCopy(ImageObject& copy, ImageObject& turned, const ImageObject& page, double degrees,
                 PagePlacement* placement) {
    PagePlacement turn;
    PagePlacement resample;
    if (!TurnPage(turned, page, degrees, turn) || !ResamplePage(copy, turned, 200, resample)) return false;
    // Speckling comes last so that each speck is one whole pixel of the copy, not averaged away by
    // the resampling.
    AddSpeckles(copy, 0.001, 0.001, 7);
    if (placement) {
        *placement = turn;
        // The two placements merge into one because PlacePoint scales after turning and shifting.
        placement->scale = resample.scale;
    }
    return true;
}

void AddSpeckles(ImageObject& page, double black, double white, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    const int width = ImgGetWidth(&page);
    for (int y = 0; y < ImgGetHeight(&page); ++y) {
        std::uint8_t* row = ImgGetRow(&page, y);
        for (int x = 0; x < width; ++x) {
            const auto mask = static_cast<std::uint8_t>(0x80 >> (x % 8));
            const bool isBlack = (row[x / 8] & mask) != 0;
            // Draws once per pixel whatever its colour, so the random sequence stays in step with
            // the position.
            if (chance(random) < (isBlack ? white : black)) row[x / 8] = static_cast<std::uint8_t>(row[x / 8] ^ mask);
        }
    }
}

}  // namespace lyr::test
