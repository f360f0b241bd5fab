/*
 * Takes frames, rules, oversized objects and dust out of a list of ink shapes and unites shapes
 * that belong to one character. The functions change the caller's list in place and keep no state
 * between calls. RemoveRules relies on FindRuleInShape, which fits a line to the bottom of a
 * shape, measures the stroke and returns the remaining ink as new shapes. FuseShapes needs the
 * list ordered by top edge, which the pieces appended by RemoveRules can upset.
 */
#include "ocr/engine/AreaCleaning.h"

#include <algorithm>
#include <cmath>

#include "ocr/engine/BilevelBits.h"
#include "ocr/engine/Blobify.h"
#include "ocr/engine/CharSplitting.h"
#include "ocr/engine/Statistics.h"

namespace lyr {

namespace {

constexpr double kFrameSparseness = 256.0 / 31.0;
constexpr int kFrameInset = 5;

long long BoxArea(const Shapestruct* shape) {
    return static_cast<long long>(ShapeWidth(shape)) * ShapeHeight(shape);
}

// The most pixels of dust beside lettering of mean height `height` and
// spacing `spacing`.
long long DustSize(int height, int spacing) { return static_cast<long long>(height / 8) * (spacing / 7); }

// A frame is sparse and has ink only near its box edges. A one-pixel outline of 100 by 60 has 316
// pixels, and 6000 / 316 is about 19, well over the limit of about 8.3. One pixel deeper inside
// than the inset, such as lettering touching the frame, keeps the shape.
bool IsFrame(const Shapestruct* shape) {
    const int count = ShapePointCount(shape);
    if (count == 0 || static_cast<double>(BoxArea(shape)) / count <= kFrameSparseness) return false;
    for (const ShapePoint& p : shape->points) {
        if (p.x > shape->xmin + kFrameInset && p.x < shape->xmax - kFrameInset && p.y > shape->ymin + kFrameInset &&
            p.y < shape->ymax - kFrameInset) {
            return false;
        }
    }
    return true;
}

// Short rules must be inked more fully: at width 120 a row needs more than 0.75 * 120 = 90 pixels.
double RuleShare(int width) {
    if (width <= 49) return 0.9;
    if (width <= 99) return 0.8;
    if (width <= 149) return 0.75;
    return 0.7;
}

struct RuleFit {
    double slope = 0.0;
    double intercept = 0.0;
    double residual = 0.0;
};

RuleFit FitPoints(const std::vector<int>& x, const std::vector<int>& y) {
    RuleFit fit;
    RobustLineFitInt(x.data(), y.data(), static_cast<int>(x.size()), &fit.slope, &fit.intercept, &fit.residual);
    return fit;
}

// Whether the shape has ink in column x on the line y = round(s · x + t).
bool InkOnLine(const ImageObject* image, const Shapestruct* shape, double s, double t, int x) {
    // The shape's bitmap starts at its box corner, so rows outside the box must be refused before
    // the lookup.
    const long y = std::lround(s * x + t);
    return y >= shape->ymin && y <= shape->ymax && BlackPixel(image, x - shape->xmin, static_cast<int>(y) - shape->ymin);
}

// Pixels of the shape on the line y = round(s · x + t).
int OnLine(const ImageObject* image, const Shapestruct* shape, double s, double t) {
    int count = 0;
    for (int x = shape->xmin; x <= shape->xmax; ++x) count += InkOnLine(image, shape, s, t, x) ? 1 : 0;
    return count;
}

// The longest stretch of columns that hold ink between the lines
// y = s · x + t for t from top up to (not including) bottom, a break of one
// column bridged (a scan's dropout). An underline is one stroke; the feet of
// letters that touch at their serifs are broken between the letters.
int LongestStretch(const ImageObject* image, const Shapestruct* shape, double s, double top, double bottom) {
    int longest = 0;
    int run = 0;
    int gap = 0;
    for (int x = shape->xmin; x <= shape->xmax; ++x) {
        bool ink = false;
        for (double t = top; t < bottom && !ink; t += 1) ink = InkOnLine(image, shape, s, t, x);
        if (ink) {
            // A bridged column counts too: ink, ink, blank, ink makes 4. Two blanks in a row start
            // over.
            run += 1 + gap;
            gap = 0;
            longest = std::max(longest, run);
        } else if (run > 0 && gap == 0) {
            gap = 1;
        } else {
            run = 0;
            gap = 0;
        }
    }
    return longest;
}

// The pixels away from the rule, labelled, the stacked pieces of one
// character united, back at the component's place.
ShapeList* PiecesWithoutRule(const Shapestruct* shape, double s, double t, int thickness) {
    // Integer division: a thickness of 4 gives a reach of 3, which also clears a little ragged
    // edge above and below the stroke.
    const double reach = thickness / 2 + 1;
    OwnedImage rest(ImgNew());
    if (!rest || ImgAlloc(rest.get(), ShapeHeight(shape), ShapeWidth(shape), kImgBilevel) != 0) return nullptr;
    bool any = false;
    for (const ShapePoint& p : shape->points) {
        if (std::fabs(p.y - (s * p.x + t)) <= reach) continue;
        SetBlackPixel(rest.get(), p.x - shape->xmin, p.y - shape->ymin);
        any = true;
    }
    // A rule with nothing attached gives an empty list; null is kept for failure.
    if (!any) return NewShapeList();
    ShapeList* pieces = Blobify(rest.get());
    if (!pieces) return nullptr;
    MergeOverlappingShapes(pieces);
    TranslateShapeList(pieces, shape->xmin, shape->ymin);
    return pieces;
}

// The bitmap and the recognition result describe the target before the union, so both are dropped
// once the points are mixed in.
void Unite(Shapestruct* target, const Shapestruct* source) {
    if (MixShapes(source, target) == 0) {
        target->image.reset();
        target->result.reset();
    }
}

}  // namespace

void RemoveFrames(ShapeList* shapes) {
    for (int k = ShapeListCount(shapes) - 1; k >= 0; --k) {
        if (IsFrame(ShapeListGet(shapes, k))) ShapeListRemove(shapes, k);
    }
}

bool FindRuleInShape(Shapestruct* shape, int minWidth, int unit, DetectedRule* rule, ShapeList** pieces) {
    const int width = ShapeWidth(shape);
    const int height = ShapeHeight(shape);
    const int c = unit;
    // More than 8 * unit pixels per column on average is too heavy for a rule with lettering on
    // it.
    if (width < minWidth || static_cast<long long>(width) * 8 * c < ShapePointCount(shape)) return false;
    // Only the bottom fifth is searched, or the last unit + 1 rows if that is more: rows 0 to 39
    // with unit 3 start at min(36, 32) = 32.
    const int from = std::min(shape->ymax - c, shape->ymin + 4 * height / 5);
    std::vector<int> x, y;
    for (const ShapePoint& p : shape->points) {
        if (p.y < from) continue;
        x.push_back(p.x);
        y.push_back(p.y);
    }
    if (x.size() < 0.9 * width) return false;
    RuleFit fit = FitPoints(x, y);
    if (std::fabs(fit.slope) > 0.1) return false;
    // The first fit still includes feet of letters, so points far from it are dropped and the
    // second fit must meet a stricter slope. A residual of 4 gives a band of 9 pixels.
    const double band = 4 * std::sqrt(fit.residual) + 1;
    std::vector<int> keptX, keptY;
    for (std::size_t k = 0; k < x.size(); ++k) {
        if (std::fabs(y[k] - (fit.slope * x[k] + fit.intercept)) > band) continue;
        keptX.push_back(x[k]);
        keptY.push_back(y[k]);
    }
    if (keptX.size() < 0.9 * width) return false;
    fit = FitPoints(keptX, keptY);
    if (std::fabs(fit.slope) > 0.05) return false;
    const double s = fit.slope;
    const ImageObject* image = GetShapeImg(shape);
    if (!image) return false;
    const double needed = RuleShare(width) * width;
    const double limit = shape->ymax - s * shape->xmin + 1;
    const int lowEnd = s >= 0 ? shape->xmin : shape->xmax;
    // The fit runs through the stroke, so the search for its top edge starts higher by the mean
    // number of kept points per column: 300 points over width 100 start 3 rows up.
    double t1 = std::max(fit.intercept - static_cast<int>(keptX.size() / static_cast<std::size_t>(width)),
                         shape->ymin - 1 - s * lowEnd);
    while (OnLine(image, shape, s, t1) <= needed) {
        t1 += 1;
        if (t1 > limit) return false;
    }
    // From here t1 is the stroke's first row and t2 the first row after it. Half the ink suffices
    // for the lower rows, where a stroke may be ragged.
    double t2 = t1 + 1;
    while (t2 <= limit && OnLine(image, shape, s, t2) > needed / 2) t2 += 1;
    if (LongestStretch(image, shape, s, t1, t2) <= needed) return false;
    const int thickness = static_cast<int>(t2 - t1) + 1;
    const double t = (t1 + t2) / 2;
    rule->y = static_cast<int>(s * (shape->xmin + shape->xmax) / 2 + t);
    rule->left = shape->xmin;
    rule->right = shape->xmax;
    *pieces = PiecesWithoutRule(shape, s, t, thickness);
    return *pieces != nullptr;
}

// The index stays after a removal, as the next shape moves into its place. Past the cap a rule is
// still removed, only not recorded. The answer includes rules the vector held on entry.
int RemoveRules(ShapeList* shapes, std::vector<DetectedRule>& rules, int minWidth, int unit) {
    // Pieces go to the end of the list and are examined in their turn.
    for (int k = 0; k < ShapeListCount(shapes);) {
        DetectedRule rule;
        ShapeList* pieces = nullptr;
        if (!FindRuleInShape(ShapeListGet(shapes, k), minWidth, unit, &rule, &pieces)) {
            ++k;
            continue;
        }
        if (static_cast<int>(rules.size()) < kMostAreaRules) rules.push_back(rule);
        ShapeListRemove(shapes, k);
        for (Shapestruct* piece : pieces->items) AddShape(shapes, piece);
        FreeShapeList(pieces);
    }
    return static_cast<int>(rules.size());
}

void RemoveSingleLines(ShapeList* shapes) {
    for (int k = ShapeListCount(shapes) - 1; k >= 0; --k) {
        const Shapestruct* shape = ShapeListGet(shapes, k);
        const int w = ShapeWidth(shape);
        const int h = ShapeHeight(shape);
        if ((w > 32 * h && h <= 5) || (h > 32 * w && w <= 5)) ShapeListRemove(shapes, k);
    }
}

void MoveBigObjects(ShapeList* shapes, ShapeList* big, int w, int h) {
    for (int k = 0; k < ShapeListCount(shapes);) {
        const Shapestruct* shape = ShapeListGet(shapes, k);
        if (BoxArea(shape) > 9LL * w * h || ShapeHeight(shape) > 4 * h) {
            // A shape that could not be moved stays, and the index must go on or the loop would
            // not end.
            if (ShapeListMoveFrom(big, shapes, k) == 0) continue;
        }
        ++k;
    }
}

// Both divisions round down: height 30 and spacing 20 give 3 * 2 = 6. A height under 8 or a
// spacing under 7 gives 0, and then no shape with ink is dust.
bool IsDust(const Shapestruct* shape, int height, int spacing) { return BoxArea(shape) <= DustSize(height, spacing); }

void RemoveDust(ShapeList* shapes, int w, int h) {
    // Counted by its pixels, not its box as a line counts: a speck turned
    // with the page lies aslant, its box two or three times its ink, and its
    // ink is what tells it from the dot of an i.
    const long long most = DustSize(h, w);
    for (int k = ShapeListCount(shapes) - 1; k >= 0; --k) {
        if (ShapePointCount(ShapeListGet(shapes, k)) <= most) ShapeListRemove(shapes, k);
    }
}

void FuseShapes(ShapeList* shapes, int w, int h) {
    for (int r = 0; r < ShapeListCount(shapes); ++r) {
        for (int q = r + 1; q < ShapeListCount(shapes);) {
            Shapestruct* a = ShapeListGet(shapes, r);
            const Shapestruct* b = ShapeListGet(shapes, q);
            // Ends the search for this shape, which is right only if the tops do not decrease
            // along the list.
            if (b->ymin > a->ymin + 2 * h) break;
            const int unionHeight = std::max(a->ymax, b->ymax) - std::min(a->ymin, b->ymin) + 1;
            bool join = a->ymin <= b->ymin + 2 * h && unionHeight < 2 * h;
            if (join && unionHeight >= h) {
                const int near = h / 2;
                join = std::abs(a->ymin - b->ymin) <= near || std::abs(a->ymax - b->ymax) <= near ||
                       std::abs(a->ymax - b->ymin) <= near || std::abs(a->ymin - b->ymax) <= near;
            }
            if (join) {
                const int overlap = std::min(a->xmax, b->xmax) - std::max(a->xmin, b->xmin) + 1;
                join = overlap >= 1 && 2 * overlap >= std::min(ShapeWidth(a), ShapeWidth(b));
            }
            // A tall union needs a second part of some size, so that a speck is not drawn into a
            // letter.
            if (join && unionHeight > 3 * h / 2) {
                const Shapestruct* lower = b->ymin > a->ymax ? b : a;
                join = 3 * ShapeWidth(lower) > w || 3 * ShapeHeight(lower) > h;
            }
            if (!join) {
                ++q;
                continue;
            }
            Unite(a, b);
            ShapeListRemove(shapes, q);
            // The united shape has grown, so shapes refused before may now fit and are tried
            // again.
            q = r + 1;
        }
    }
}

}  // namespace lyr
