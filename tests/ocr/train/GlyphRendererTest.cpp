// The renderer's variations of a face's designs: a y drawn as a u with a
// tail (the face's own u, its j's tail under the right stem, one piece of
// ink) and a symbol drawn taller or lower from its base line; and a scanned
// copy's drawing, resampled from a finer resolution.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "ocr/train/GlyphRenderer.h"
#include "ocr/train/TrainingFaces.h"

namespace lyr {
namespace {

// The shape's ink as (column, row) with rows counted from the base line.
std::set<std::pair<int, int>> Ink(const RenderedGlyph& glyph) {
    std::set<std::pair<int, int>> ink;
    const int baseline = static_cast<int>(glyph.baseline);
    for (const ShapePoint& p : glyph.shape->points) ink.insert({p.x, p.y - baseline});
    return ink;
}

// Whether every pixel reaches every other through its eight neighbours.
bool OnePiece(const std::set<std::pair<int, int>>& ink) {
    std::set<std::pair<int, int>> reached{*ink.begin()};
    std::vector<std::pair<int, int>> open{*ink.begin()};
    while (!open.empty()) {
        const auto [x, y] = open.back();
        open.pop_back();
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const std::pair<int, int> next{x + dx, y + dy};
                if (ink.contains(next) && reached.insert(next).second) open.push_back(next);
            }
        }
    }
    return reached.size() == ink.size();
}

TEST(GlyphRendererTest, ATailedYIsTheFacesUWithATailUnderItsRightStem) {
    GlyphVariation plain;
    plain.points = 12;
    GlyphVariation tailed = plain;
    tailed.tailedY = true;
    // A serif italic with a hooked j, a sans oblique, and a face whose u
    // ends in a stroke to the right of its stem.
    for (const int face : {0, 10, 20}) {
        const FaceFile& file = ItalicTrainingFaces()[static_cast<std::size_t>(face)];
        SCOPED_TRACE(file.path);
        GlyphRenderer renderer;
        ASSERT_TRUE(renderer.Open(file.path));
        RenderedGlyph u, y, a, taileda;
        ASSERT_TRUE(renderer.Render('u', plain, u));
        ASSERT_TRUE(renderer.Render('y', tailed, y));
        const std::set<std::pair<int, int>> uInk = Ink(u), yInk = Ink(y);
        const int uHeight = u.shape->ymax - u.shape->ymin + 1;
        const int uTop = u.shape->ymin - static_cast<int>(u.baseline);

        // The upper half is the u's, pixel for pixel (the frames may start
        // at other columns: compare from the left of that half).
        const auto upperHalf = [uTop, uHeight](const std::set<std::pair<int, int>>& ink) {
            std::vector<std::pair<int, int>> rows;
            for (const auto& p : ink) {
                if (p.second < uTop + uHeight / 2) rows.push_back(p);
            }
            const int left = std::min_element(rows.begin(), rows.end())->first;
            for (auto& p : rows) p.first -= left;
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        EXPECT_EQ(upperHalf(yInk), upperHalf(uInk));
        // A tail below the base line at least a third of the u deep, to the
        // left of the u's right side, joined to it.
        const int deepest = std::max_element(yInk.begin(), yInk.end(), [](const auto& p, const auto& q) {
                                return p.second < q.second;
                            })->second;
        EXPECT_GE(deepest, uHeight / 3);
        EXPECT_TRUE(OnePiece(yInk));
        EXPECT_EQ(y.top, u.top);
        EXPECT_EQ(y.bottom, u.bottom);

        // Other symbols are drawn as the face has them.
        ASSERT_TRUE(renderer.Render('a', plain, a));
        ASSERT_TRUE(renderer.Render('a', tailed, taileda));
        EXPECT_EQ(Ink(taileda), Ink(a));
    }
}

// Rows above and below the base line scale with the height; the line's
// band stays the face's.
TEST(GlyphRendererTest, AHeightScalesTheSymbolFromItsBaseLine) {
    GlyphRenderer renderer;
    ASSERT_TRUE(renderer.Open(ItalicTrainingFaces()[0].path));
    GlyphVariation plain;
    plain.points = 20;
    for (const double height : {0.8, 1.25}) {
        SCOPED_TRACE(height);
        GlyphVariation scaled = plain;
        scaled.height = height;
        for (const char code : {'l', 'p'}) {
            RenderedGlyph before, after;
            ASSERT_TRUE(renderer.Render(static_cast<std::uint8_t>(code), plain, before));
            ASSERT_TRUE(renderer.Render(static_cast<std::uint8_t>(code), scaled, after));
            const auto reach = [](const RenderedGlyph& glyph) {
                return std::pair{glyph.baseline - glyph.shape->ymin, glyph.shape->ymax - glyph.baseline};
            };
            const auto [aboveBefore, belowBefore] = reach(before);
            const auto [aboveAfter, belowAfter] = reach(after);
            EXPECT_NEAR(aboveAfter, height * aboveBefore, 2.0) << code;
            EXPECT_NEAR(belowAfter, height * belowBefore, 2.0) << code;
            EXPECT_EQ(after.top - after.baseline, before.top - before.baseline);
            EXPECT_EQ(after.bottom - after.baseline, before.bottom - before.baseline);
        }
    }
}

// A scanned copy's drawing, made at 300 dpi and resampled to 200, stands
// where the 200-dpi drawing stands, the size it is; the level of the second
// threshold decides how much of the strokes is left.
TEST(GlyphRendererTest, AScannedDrawingIsResampledToTheLinesResolution) {
    GlyphRenderer renderer;
    ASSERT_TRUE(renderer.Open(UprightTrainingFaces()[0].path));
    GlyphVariation plain;
    plain.points = 10;
    plain.dpi = 200;
    const auto rows = [](const RenderedGlyph& glyph) {
        return std::pair{glyph.shape->ymin - glyph.baseline, glyph.shape->ymax - glyph.baseline};
    };
    for (const char code : {'e', 'l', 'p'}) {
        SCOPED_TRACE(code);
        RenderedGlyph drawn;
        ASSERT_TRUE(renderer.Render(static_cast<std::uint8_t>(code), plain, drawn));
        std::size_t lastInk = 0;
        for (const double level : {0.2, 0.5, 0.8}) {
            SCOPED_TRACE(level);
            GlyphVariation scanned = plain;
            scanned.scannedDpi = 300;
            scanned.resampleLevel = level;
            scanned.gridX = 1;
            scanned.gridY = 2;
            RenderedGlyph copy;
            ASSERT_TRUE(renderer.Render(static_cast<std::uint8_t>(code), scanned, copy));
            EXPECT_EQ(copy.top - copy.baseline, drawn.top - drawn.baseline);
            EXPECT_EQ(copy.bottom - copy.baseline, drawn.bottom - drawn.baseline);
            const auto [copyTop, copyBottom] = rows(copy);
            const auto [drawnTop, drawnBottom] = rows(drawn);
            EXPECT_NEAR(copyTop, drawnTop, 1.0);
            EXPECT_NEAR(copyBottom, drawnBottom, 1.0);
            // No wider than the 200-dpi drawing; thin serifs may break off.
            EXPECT_LE(copy.shape->xmax - copy.shape->xmin, drawn.shape->xmax - drawn.shape->xmin + 2);
            if (lastInk > 0) {
                EXPECT_LT(copy.shape->points.size(), lastInk);
            }
            lastInk = copy.shape->points.size();
        }
    }
    // Without a finer resolution the blocks' grid and level change nothing.
    GlyphVariation unscanned = plain;
    unscanned.resampleLevel = 0.8;
    unscanned.gridX = 2;
    unscanned.gridY = 1;
    RenderedGlyph drawn, again;
    ASSERT_TRUE(renderer.Render('e', plain, drawn));
    ASSERT_TRUE(renderer.Render('e', unscanned, again));
    EXPECT_EQ(Ink(again), Ink(drawn));
}

}  // namespace
}  // namespace lyr
