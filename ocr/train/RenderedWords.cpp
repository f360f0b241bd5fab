/*
 * Sets words on one line as a page image, and takes such an image apart again into words of
 * classified shapes. The first half places each rendered glyph by its ink and base line; the
 * second finds the connected shapes, orders them, fits the line's top and bottom, classifies each
 * shape against them and starts a new word at each wide gap. The two halves share only the image,
 * so the reading side learns nothing of the words drawn.
 */
#include "ocr/train/RenderedWords.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "ocr/engine/Blobify.h"
#include "ocr/engine/CharClassifier.h"
#include "ocr/engine/CharSplitting.h"
#include "ocr/engine/LineStatistics.h"
#include "ocr/engine/TextLine.h"

namespace lyr {

namespace {

constexpr int kLineMargin = 20;
constexpr int kSmallestShape = 3;

void SortByLeft(ShapeList* list) {
    std::stable_sort(list->items.begin(), list->items.end(),
                     [](const Shapestruct* a, const Shapestruct* b) { return a->xmin < b->xmin; });
}

}  // namespace

ImageObject* RenderWordLine(GlyphRenderer& renderer, const std::vector<std::string>& words, int points, int dpi) {
    GlyphVariation plain;
    plain.points = points;
    plain.dpi = dpi;
    // 10 points at 300 dpi give a line height of 41 pixels, letter gaps of 3 and word gaps of 18.
    const int letterGap = std::max(1, points * dpi / 72 / 12);
    const int wordGap = 6 * letterGap;
    const int lineHeight = points * dpi / 72;
    const int baseline = kLineMargin + lineHeight;
    std::vector<ShapePoint> ink;
    int pen = kLineMargin;
    for (const std::string& word : words) {
        for (const char symbol : word) {
            RenderedGlyph glyph;
            // A symbol the face cannot draw is left out and takes up no room.
            if (!renderer.Render(static_cast<std::uint8_t>(symbol), plain, glyph)) continue;
            const Shapestruct* shape = glyph.shape.get();
            const int dx = pen - shape->xmin;
            // Each glyph has its own frame, so its base line row is moved to the common one.
            const int dy = baseline - static_cast<int>(std::lround(glyph.baseline));
            for (const ShapePoint& p : shape->points) ink.push_back({p.x + dx, p.y + dy});
            pen = shape->xmax + dx + 1 + letterGap;
        }
        // The last letter already added a letter gap, which is taken off to leave exactly wordGap.
        pen += wordGap - letterGap;
    }
    if (ink.empty()) return nullptr;
    const int width = pen + kLineMargin;
    const int height = baseline + lineHeight / 2 + kLineMargin;
    OwnedImage image(ImgNew());
    if (!image || ImgAlloc(image.get(), height, width, kImgBilevel) != 0) return nullptr;
    for (int y = 0; y < height; ++y) std::memset(ImgGetRow(image.get(), y), 0, static_cast<std::size_t>(image->m_nBytesPerLine));
    for (const ShapePoint& p : ink) {
        if (p.x < 0 || p.y < 0 || p.x >= width || p.y >= height) continue;
        std::uint8_t* row = ImgGetRow(image.get(), p.y);
        row[p.x / 8] = static_cast<std::uint8_t>(row[p.x / 8] | 0x80 >> (p.x % 8));
    }
    // The caller now owns the image.
    return image.release();
}

bool PrepareWordLine(const ImageObject* image, PreparedLine& out) {
    OwnedShapeList shapes(Blobify(image));
    if (!shapes) return false;
    // Runs backwards so that a removal does not shift the indices still to be visited.
    for (int k = ShapeListCount(shapes.get()) - 1; k >= 0; --k) {
        if (ShapePointCount(ShapeListGet(shapes.get(), k)) < kSmallestShape) ShapeListRemove(shapes.get(), k);
    }
    if (ShapeListCount(shapes.get()) == 0) return false;
    SortByLeft(shapes.get());
    MergeOverlappingShapes(shapes.get());
    SortByLeft(shapes.get());

    TextLine line;
    line.shapes = std::move(shapes);
    ComputeStats(line.shapes.get(), &line.meanWidth, &line.meanHeight, nullptr, nullptr);
    FitBaselines(&line);
    out.pitch = static_cast<int>(std::lround(line.meanWidth));
    out.height = static_cast<int>(std::lround(line.meanHeight));
    // With a mean height of 30, more than 12 white columns between neighbours start a new word.
    const double wordGap = 0.4 * line.meanHeight;
    const Shapestruct* previous = nullptr;
    for (Shapestruct* shape : line.shapes->items) {
        const double x = (shape->xmin + shape->xmax) / 2.0;
        double top = line.slope * x + line.topIntercept;
        double bottom = line.slope * x + line.bottomIntercept;
        ClassifyCharacter(shape, &top, &bottom, 0, line.meanWidth);
        if (!previous || shape->xmin - previous->xmax - 1 > wordGap) out.words.emplace_back(NewShapeList());
        if (!out.words.back() || AddShape(out.words.back().get(), shape) != 0) return false;
        previous = shape;
    }
    return true;
}

}  // namespace lyr
