#include "ocr/engine/LineStatistics.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "imaging/library/ErrorReport.h"
#include "ocr/engine/Statistics.h"

namespace lyr {

namespace {

constexpr std::size_t kMostTopShapes = 100;

// A line whose wide neighbours give fewer left-edge distances than this (a
// word of five letters or less, with marks far from it) is too short to show
// a fixed pitch: every spacing of a few letters fits some cell. A pair (one
// distance: a two-digit measure number) keeps its reading in cells, which
// holds its digits together.
constexpr std::size_t kFewestPitchDistances = 5;
constexpr std::size_t kPairDistances = 1;

// Gaps narrower than a character that make a run of loosely set letters: four
// letters in a row. Fewer (two or three marks) may as well be one-letter words.
constexpr int kFewestLooseLetterGaps = 3;

int CentreY(const Shapestruct* shape) { return (shape->ymin + shape->ymax) / 2; }
int CentreX(const Shapestruct* shape) { return (shape->xmin + shape->xmax) / 2; }

double CentralMean(std::vector<int>& values) {
    double mean = 0.0;
    MeanVariance(values.data(), static_cast<int>(values.size()), nullptr, nullptr, &mean, nullptr);
    return mean;
}

struct Estimate {
    double value = 0.0;
    double variance = 0.0;
};

struct PitchEstimate {
    Estimate pitch;
    std::size_t neighbours = 0;  // left-edge distances of wide neighbours measured
};

Estimate CentralEstimate(std::vector<int>& values) {
    Estimate estimate;
    MeanVariance(values.data(), static_cast<int>(values.size()), nullptr, nullptr, &estimate.value, &estimate.variance);
    return estimate;
}

// A distance of several cells brought back to one: divided by round(d / s)
// above 1.5 s.
int OneCell(int d, double s) {
    if (d > 1.5 * s) d = static_cast<int>(d / std::round(d / s));
    return d;
}

struct LineFit {
    double slope = 0.0;
    double intercept = 0.0;
    double deviation = 0.0;
};

LineFit Fit(const std::vector<int>& x, const std::vector<int>& y) {
    LineFit fit;
    RobustLineFitInt(x.data(), y.data(), static_cast<int>(x.size()), &fit.slope, &fit.intercept, &fit.deviation);
    return fit;
}

// Fits the points, keeps those within max(1, 2√v) of the first line and fits
// them again when more than `refitAbove` remain.
LineFit FitTwice(const std::vector<int>& x, const std::vector<int>& y, std::size_t refitAbove) {
    const LineFit first = Fit(x, y);
    const double band = std::max(1.0, 2.0 * std::sqrt(first.deviation));
    std::vector<int> keptX, keptY;
    for (std::size_t k = 0; k < x.size(); ++k) {
        if (std::fabs(y[k] - (first.slope * x[k] + first.intercept)) <= band) {
            keptX.push_back(x[k]);
            keptY.push_back(y[k]);
        }
    }
    return keptX.size() > refitAbove ? Fit(keptX, keptY) : first;
}

bool Wide(const Shapestruct* shape, int meanWidth) { return meanWidth < 3 * ShapeWidth(shape); }

// Left-edge distances of neighbouring wide shapes.
PitchEstimate PitchByNeighbours(const std::vector<Shapestruct*>& shapes, int a) {
    std::vector<int> distances;
    for (std::size_t k = 1; k < shapes.size(); ++k) {
        if (!Wide(shapes[k - 1], a) || !Wide(shapes[k], a)) continue;
        const int d = shapes[k]->xmin - shapes[k - 1]->xmin;
        if (d > 0 && d < 3 * a) distances.push_back(d);
    }
    const std::size_t neighbours = distances.size();
    if (distances.empty()) return {{static_cast<double>(a), 10000.0 * 10000.0}, neighbours};
    Estimate s;
    MedianVariance(distances.data(), static_cast<int>(distances.size()), &s.value, &s.variance);
    if (s.variance > 0.0) {
        // Again from wide shape to wide shape, several cells counted as one.
        distances.clear();
        const Shapestruct* reference = nullptr;
        for (const Shapestruct* shape : shapes) {
            if (!Wide(shape, a)) continue;
            if (reference) {
                const int d = shape->xmin - reference->xmin;
                if (d > 0 && d < 4 * s.value) {
                    const int cell = OneCell(d, s.value);
                    if (cell > 0.5 * s.value) distances.push_back(cell);
                }
            }
            reference = shape;
        }
        if (!distances.empty()) s = CentralEstimate(distances);
    }
    // The cells of the characters: the pitch centred on each, or its ink when wider.
    for (int pass = 0; pass < 2; ++pass) {
        distances.clear();
        const int half = static_cast<int>(s.value / 2);
        for (std::size_t k = 1; k < shapes.size(); ++k) {
            const Shapestruct* p = shapes[k - 1];
            const Shapestruct* q = shapes[k];
            const int lefts = std::min(CentreX(q) - half, q->xmin) - std::min(CentreX(p) - half, p->xmin);
            const int rights = std::max(CentreX(q) + half, q->xmax) - std::max(CentreX(p) + half, p->xmax);
            for (const int d : {lefts, rights}) {
                if (d > 0 && d < 4 * s.value) distances.push_back(OneCell(d, s.value));
            }
        }
        if (distances.empty()) break;
        s = CentralEstimate(distances);
    }
    return {s, neighbours};
}

// Distances between the last cells of neighbouring wide shapes.
Estimate PitchByCells(const std::vector<Shapestruct*>& shapes, int a, double s) {
    const auto position = [&](const Shapestruct* shape) {
        const int cells = ShapeWidth(shape) > 1.5 * s ? static_cast<int>(std::round(ShapeWidth(shape) / s)) : 1;
        const long long sum = shape->xmin + static_cast<long long>(2 * cells - 1) * shape->xmax;
        return static_cast<int>(std::floor(static_cast<double>(sum) / (2 * cells)));
    };
    std::vector<int> distances;
    const Shapestruct* reference = nullptr;
    for (const Shapestruct* shape : shapes) {
        if (!Wide(shape, a)) continue;
        if (reference) {
            const int d = position(shape) - position(reference);
            if (d < 4 * s) {
                const int cell = OneCell(d, s);
                if (cell > 0.75 * s) distances.push_back(cell);
            }
        }
        reference = shape;
    }
    if (distances.empty()) return {s, 1.0};
    return CentralEstimate(distances);
}

double RawScore(const Shapestruct* shape) { return shape->result ? shape->result->rawScore : 0.0; }

std::vector<int> Gaps(const std::vector<Shapestruct*>& shapes) {
    std::vector<int> gaps;
    for (std::size_t k = 1; k < shapes.size(); ++k) gaps.push_back(InkLeft(shapes[k]) - InkRight(shapes[k - 1]));
    return gaps;
}

// The letter gap of a line none of whose gaps lies below the small-gap limit:
// loosely set letters (a short name in a face with wide side bearings) when
// several gaps are narrower than a character, the narrowest of them; else 1,
// the gap of letters set close.
double LooseLetterGap(const std::vector<int>& gaps, double meanWidth) {
    int narrow = 0;
    int narrowest = 0;
    for (const int gap : gaps) {
        if (gap >= meanWidth) continue;
        narrowest = narrow == 0 ? gap : std::min(narrowest, gap);
        ++narrow;
    }
    return narrow >= kFewestLooseLetterGaps ? narrowest : 1.0;
}

}  // namespace

int LeftmostShapeAbove(const ShapeList* shapes, int y) {
    int found = -1;
    for (int k = 0; k < ShapeListCount(shapes); ++k) {
        const Shapestruct* shape = ShapeListGet(shapes, k);
        if (CentreY(shape) > y) continue;
        if (found < 0 || shape->xmin < ShapeListGet(shapes, found)->xmin) found = k;
    }
    return found;
}

ShapeList* ExtractTextLine(ShapeList* shapes, int height) {
    if (ShapeListCount(shapes) == 0) return nullptr;
    int top = shapes->items[0]->ymin;
    for (const Shapestruct* shape : shapes->items) top = std::min(top, shape->ymin);
    std::vector<int> tops, bottoms;
    for (const Shapestruct* shape : shapes->items) {
        if (shape->ymin >= top + 8) continue;
        tops.push_back(shape->ymin);
        bottoms.push_back(shape->ymax);
        if (tops.size() == kMostTopShapes) break;
    }
    const std::size_t measured = tops.size();
    const double t = CentralMean(tops);
    const double b = CentralMean(bottoms);
    int lineHeight = static_cast<int>(std::round(b - t));
    double bottomEstimate = b;
    if (measured <= 7) {
        lineHeight = (height + lineHeight) / 2;
        bottomEstimate = t + lineHeight;
    }
    const int first = LeftmostShapeAbove(shapes, static_cast<int>(std::round(bottomEstimate)));
    if (first < 0) return nullptr;
    OwnedShapeList line(NewShapeList());
    if (!line || ShapeListMoveFrom(line.get(), shapes, first) != 0) return nullptr;
    int centre = static_cast<int>(std::floor((b + t + 1) / 2));
    int x = ShapeListGet(line.get(), 0)->xmin;
    const int below = 3 * lineHeight / 4;
    for (;;) {
        int next = -1;
        for (int k = 0; k < ShapeListCount(shapes); ++k) {
            const Shapestruct* shape = ShapeListGet(shapes, k);
            if (CentreY(shape) - centre >= below || shape->xmin < x) continue;
            if (next < 0 || shape->xmin < ShapeListGet(shapes, next)->xmin) next = k;
        }
        if (next < 0) break;
        const Shapestruct* taken = ShapeListGet(shapes, next);
        if (ShapeListMoveFrom(line.get(), shapes, next) != 0) return nullptr;
        x = taken->xmin;
        // Small marks (commas, dots) do not pull the line's centre.
        const bool smallMark = ShapeWidth(taken) <= 5 && ShapeHeight(taken) <= lineHeight / 2;
        if (!smallMark) centre = (CentreY(taken) + 3 * centre) / 4;
    }
    return line.release();
}

void ComputeStats(const ShapeList* line, double* meanWidth, double* meanHeight, double* widthVariance,
                  double* heightVariance) {
    std::vector<int> widths, heights;
    try {
        widths.reserve(line->items.size());
    } catch (const std::bad_alloc&) {
        ImgReportError("ComputeStats", "Out of memory (1)");
        return;
    }
    try {
        heights.reserve(line->items.size());
    } catch (const std::bad_alloc&) {
        ImgReportError("ComputeStats", "Out of memory (2)");
        return;
    }
    for (const bool largeOnly : {true, false}) {
        for (const Shapestruct* shape : line->items) {
            if (largeOnly && (ShapeWidth(shape) <= 3 || ShapeHeight(shape) <= 3)) continue;
            widths.push_back(ShapeWidth(shape));
            heights.push_back(ShapeHeight(shape));
        }
        if (!widths.empty()) break;
    }
    MeanVariance(widths.data(), static_cast<int>(widths.size()), nullptr, nullptr, meanWidth, widthVariance);
    MeanVariance(heights.data(), static_cast<int>(heights.size()), nullptr, nullptr, meanHeight, heightVariance);
}

void FitBaselines(TextLine* line) {
    const std::vector<Shapestruct*>& all = line->shapes->items;
    line->slope = 0.0;
    if (all.empty()) return;
    if (all.size() == 1) {
        line->topIntercept = all[0]->ymin;
        line->bottomIntercept = all[0]->ymax;
        return;
    }
    // Shapes much taller than the line (brackets, merged lines) stay out.
    std::vector<const Shapestruct*> shapes;
    for (const Shapestruct* shape : all) {
        if (ShapeHeight(shape) <= 2.5 * line->meanHeight) shapes.push_back(shape);
    }
    if (shapes.empty()) shapes.assign(all.begin(), all.end());
    const Shapestruct* highest = *std::min_element(shapes.begin(), shapes.end(),
                                                   [](const Shapestruct* p, const Shapestruct* q) { return p->ymin < q->ymin; });
    const int t0 = highest->ymin;
    const int x0 = CentreX(highest);
    if (shapes.size() <= 4) {
        double sum = 0.0;
        for (const Shapestruct* shape : shapes) sum += shape->ymax;
        line->topIntercept = t0;
        line->bottomIntercept = sum / static_cast<double>(shapes.size());
        return;
    }
    std::vector<int> x, y;
    for (const Shapestruct* shape : shapes) {
        x.push_back(CentreX(shape));
        y.push_back(shape->ymax);
    }
    const LineFit bottom = FitTwice(x, y, 4);
    line->slope = bottom.slope;
    line->bottomIntercept = bottom.intercept;
    line->topIntercept = t0 - bottom.slope * x0;
    if (shapes.size() <= 24) return;
    // A long line: the tops get a fit of their own, from the five highest
    // shapes on. When only two to four shapes reach the top line (a line of
    // lyrics: "we love love star over over away" has two l's and a t) the
    // five take in letters of the x-height, and the fit would lay the top at
    // the x-height: every short letter would stand as tall as a capital
    // ("IOVC" for "love"). Those few then stand for the top line.
    const double height = bottom.intercept + bottom.slope * x0 - t0;
    const auto reachesTop = [&](const Shapestruct* shape) {
        return shape->ymin - bottom.slope * (CentreX(shape) - x0) <= t0 + height / 4;
    };
    const auto reaching = std::count_if(shapes.begin(), shapes.end(), reachesTop);
    if (reaching >= 2 && reaching < 5) return;
    std::vector<int> tx, ty;
    for (int t = t0; tx.size() < 5; ++t) {
        tx.clear();
        ty.clear();
        for (const Shapestruct* shape : shapes) {
            if (shape->ymin > t) continue;
            tx.push_back(CentreX(shape));
            ty.push_back(shape->ymin);
        }
    }
    const LineFit highestTops = Fit(tx, ty);
    const double band = std::max(1.0, 2.0 * std::sqrt(highestTops.deviation));
    std::vector<int> keptX, keptY;
    for (const Shapestruct* shape : shapes) {
        if (std::fabs(shape->ymin - (highestTops.slope * CentreX(shape) + highestTops.intercept)) > band) continue;
        keptX.push_back(CentreX(shape));
        keptY.push_back(shape->ymin);
    }
    const LineFit tops = keptX.size() > 2 ? Fit(keptX, keptY) : highestTops;
    if (std::fabs(tops.slope - bottom.slope) < 0.05) {
        const double xFirst = CentreX(all[0]);
        line->topIntercept = tops.slope * xFirst + tops.intercept - bottom.slope * xFirst;
    }
}

int EstimatePitch(const TextLine* line, double meanWidth, double* pitch, double* deviation) {
    const std::vector<Shapestruct*>& shapes = line->shapes->items;
    const int a = static_cast<int>(meanWidth);
    const PitchEstimate measured = PitchByNeighbours(shapes, a);
    const Estimate& byNeighbours = measured.pitch;
    const Estimate byCells = PitchByCells(shapes, a, byNeighbours.value);
    const double p = (byNeighbours.value + byCells.value) / 2;
    const double d = (std::sqrt(byNeighbours.variance) + std::sqrt(byCells.variance)) / 2;
    if (pitch) *pitch = p;
    if (deviation) *deviation = d;
    if (measured.neighbours > kPairDistances && measured.neighbours < kFewestPitchDistances) return 0;
    return d < std::max(1.0, 0.07 * p) ? 1 : 0;
}

int InkLeft(const Shapestruct* shape) { return shape->xmin; }

int InkRight(const Shapestruct* shape) {
    if (!shape->result) return shape->xmax;
    const int w = ShapeWidth(shape);
    const double r = RawScore(shape);
    const int x = shape->xmax;
    int edge = x;
    switch (shape->result->symbol) {
        case '\'': case ',': case '1': case ';': case 'j': edge = x + w / 4; break;
        case '.': case ':': edge = x + w / 2; break;
        case '3': case '5': edge = x + w / 6; break;
        case 'f': edge = x - w / 3; break;
        default: return x;
    }
    return static_cast<int>((1 - r) * x + r * edge);
}

int EstimateWordGap(const TextLine* line, double meanWidth, double bandHeight) {
    if (ShapeListCount(line->shapes.get()) < 2) return 0;
    const double e = 0.33 * (0.6 * bandHeight + meanWidth) / 2;
    const std::vector<int> gaps = Gaps(line->shapes->items);
    std::vector<int> small;
    for (const int gap : gaps) {
        if (gap < e) small.push_back(gap);
    }
    const double m = small.empty() ? LooseLetterGap(gaps, meanWidth) : CentralMean(small);
    return static_cast<int>(std::floor(e + m)) + 1;
}

int EstimateWordGapFixed(const TextLine* line, double pitch) {
    if (ShapeListCount(line->shapes.get()) < 2) return 0;
    return static_cast<int>(std::floor((static_cast<int>(pitch) + 2) / 4 + 1.5));
}

}  // namespace lyr
