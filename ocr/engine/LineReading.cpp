/*
 * Turns an area's components into text lines and reads them out in order. ReadAreaLines drives it:
 * lines are extracted and measured one by one, then compared with their neighbours, which may
 * change their measurements and share out their shapes, then classified, and last read into words.
 * All lines are classified before the first is read, because a line's ending depends on the size
 * of the next. Reading moves the shapes out of the line, whereas a line judged not to be text
 * keeps its shapes and may go out as a picture after the text.
 */
#include "ocr/engine/LineReading.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#include "imaging/library/ErrorReport.h"
#include "ocr/engine/AreaCleaning.h"
#include "ocr/engine/CharClassifier.h"
#include "ocr/engine/LineStatistics.h"
#include "ocr/engine/OcrOutput.h"
#include "ocr/engine/Statistics.h"
#include "ocr/engine/WordRecognition.h"

namespace lyr {

namespace {

// Pixels between the top and bottom lines; a lower band is refused before its shapes are
// classified.
constexpr int kSmallestTextHeight = 8;
constexpr int kSmallestPictureSide = 16;
// A character alone on its line is taken as text only when read this surely:
// on engraved pages a measure number on its own reads at 0.86 and above, a
// whole-note chord, an accent or a clef's piece read as a letter below 0.8.
constexpr double kLoneCharacterLeastScore = 0.8;

// Rows grow downwards and both lines share one slope, so the band height is the same at any x and
// equals the difference of the intercepts.
double TopAt(const TextLine& line, double x) { return line.slope * x + line.topIntercept; }
double BottomAt(const TextLine& line, double x) { return line.slope * x + line.bottomIntercept; }
double ReferenceHeight(const TextLine& line) { return line.bottomIntercept - line.topIntercept; }
int Characters(const TextLine& line) { return ShapeListCount(line.shapes.get()); }

// Running sums over consecutive lines, weighted by their character counts so that a short line
// sways the means little. With 30 characters of mean width 10 and 10 of mean width 14, the mean is
// (300 + 140) / 40 = 11.
struct Group {
    std::size_t first = 0;
    double width = 0.0;
    double height = 0.0;
    double reference = 0.0;
    double pitch = 0.0;
    double deviation = 0.0;
    double count = 0.0;

    void Add(const TextLine& line) {
        const double n = Characters(line);
        width += n * line.meanWidth;
        height += n * line.meanHeight;
        reference += n * ReferenceHeight(line);
        pitch += n * line.pitch;
        deviation += n * line.pitchDeviation;
        count += n;
    }
};

// Gives the lines from group.first up to, but not including, end the group's means. A group of one
// line keeps its own measurements. The fitted bottom line stays where it is and the top line is
// moved to the mean height above it.
void CloseGroup(const Group& group, std::vector<OwnedTextLine>& lines, std::size_t end) {
    if (end - group.first < 2 || group.count <= 0) return;
    const double n = group.count;
    const double pitch = group.pitch / n;
    for (std::size_t k = group.first; k < end; ++k) {
        TextLine& line = *lines[k];
        line.topIntercept = line.bottomIntercept - group.reference / n;
        line.meanWidth = group.width / n;
        line.meanHeight = group.height / n;
        line.pitch = pitch;
        // The pitch counts as fixed when the mean deviation is under 7 % of it, but with a floor
        // of one pixel: at pitch 20 the limit is 1.4, at pitch 10 it is 1.
        line.fixedPitch = group.deviation / n < std::max(1.0, 0.07 * pitch) ? 1 : 0;
    }
}

// The shape's pixels at or above row y, and those below.
void CutAtRow(const Shapestruct* shape, int y, OwnedShapeList& parts, Shapestruct** upper, Shapestruct** lower) {
    *upper = NewShape();
    *lower = NewShape();
    if (*upper) AddShape(parts.get(), *upper);
    if (*lower) AddShape(parts.get(), *lower);
    if (!*upper || !*lower) return;
    for (const ShapePoint& p : shape->points) AddPoint(p.y <= y ? *upper : *lower, p.x, p.y);
}

// Inserted before the first shape whose right edge reaches its left edge.
void InsertByX(ShapeList* list, Shapestruct* shape) {
    // Comparing with the right edge puts a piece before a shape it overlaps: 18 to 25 goes ahead
    // of 10 to 20, since 20 reaches 18.
    for (int k = 0; k < ShapeListCount(list); ++k) {
        if (ShapeListGet(list, k)->xmax >= shape->xmin) {
            ShapeListInsert(list, k, shape);
            return;
        }
    }
    AddShape(list, shape);
}

void RefreshEdges(TextLine& line) {
    // An emptied line keeps its last edges. Otherwise the list must run from left to right, as its
    // end shapes are taken for the line's ends.
    if (Characters(line) == 0) return;
    line.left = ShapeListGet(line.shapes.get(), 0)->xmin;
    line.right = ShapeListGet(line.shapes.get(), Characters(line) - 1)->xmax;
}

// Cuts the shape at index k of `own` at row y: the part on `own`'s side
// (above or at y when `ownAbove`) stays in its place, the other part goes to
// `other` by x. Answers false when the shape left `own` (nothing of it stayed).
bool CutAndShare(ShapeList* own, int k, int y, bool ownAbove, ShapeList* other) {
    OwnedShapeList parts(NewShapeList());
    // When memory fails the shape stays whole, and true lets the caller step past it.
    if (!parts) return true;
    Shapestruct* upper = nullptr;
    Shapestruct* lower = nullptr;
    CutAtRow(ShapeListGet(own, k), y, parts, &upper, &lower);
    if (!upper || !lower) return true;
    Shapestruct* kept = ownAbove ? upper : lower;
    Shapestruct* given = ownAbove ? lower : upper;
    // The cut may leave one side without pixels, and an empty shape must not enter a line.
    if (ShapePointCount(given) > 0) InsertByX(other, given);
    if (ShapePointCount(kept) == 0) {
        ShapeListRemove(own, k);
        // The next shape has now moved to index k, so the caller must test k again without
        // advancing.
        return false;
    }
    ShapeListReplace(own, k, kept);
    return true;
}

// Components of g reaching down into h's band.
void CutDown(TextLine& g, TextLine& h) {
    ShapeList* shapes = g.shapes.get();
    for (int k = 0; k < ShapeListCount(shapes);) {
        const Shapestruct* c = ShapeListGet(shapes, k);
        // Shapes run from left to right, so the rest lie beyond h as well.
        if (c->xmin > h.right) break;
        const int y = static_cast<int>(std::lround(TopAt(h, c->xmin)));
        // A descender may dip a quarter of h's mean height into its band: with the top at row 100
        // and mean height 20, a component ending at row 105 is left alone and one ending at 106 is
        // cut.
        const bool reaches = c->xmax >= h.left && y + static_cast<int>(h.meanHeight / 4) < c->ymax;
        if (!reaches || CutAndShare(shapes, k, y, true, h.shapes.get())) ++k;
    }
}

// Components of h reaching up into g's band.
void CutUp(TextLine& g, TextLine& h) {
    ShapeList* shapes = h.shapes.get();
    for (int k = 0; k < ShapeListCount(shapes);) {
        const Shapestruct* c = ShapeListGet(shapes, k);
        if (c->xmin > g.right) break;
        const int y = static_cast<int>(std::lround(TopAt(h, c->xmin)));
        // The cut row is again h's own top line, but the part above it now goes to g. The
        // component must start at least two rows above g's bottom line, so one merely rising into
        // the space between the lines is not cut.
        const bool reaches = c->xmax >= g.left && std::lround(BottomAt(g, c->xmin)) - 2 >= c->ymin && c->ymin < y;
        if (!reaches || CutAndShare(shapes, k, y, false, g.shapes.get())) ++k;
    }
}

// A shape without a result scores 0 and so counts as weak.
double ClassifiedScore(const Shapestruct* shape) { return shape->result ? shape->result->rawScore : 0.0; }

// Classifies every shape in the band given at the line's left, moved along
// the line's slope; answers the weak shapes and adds the raw scores up.
int ClassifyShapes(TextLine* line, double* top, double* bottom, int interspace, double* sum) {
    int weak = 0;
    *sum = 0.0;
    for (Shapestruct* shape : line->shapes->items) {
        // Moves the band from the line's left end to the middle of the shape: at slope 0.02, a
        // shape 500 pixels along has its band 10 rows lower.
        const double shift = line->slope * ((shape->xmin + shape->xmax) / 2.0 - line->left);
        double t = *top + shift;
        double b = *bottom + shift;
        ClassifyCharacter(shape, &t, &b, line->fixedPitch, interspace);
        // The band left by the classifier is carried to the next shape, brought back to the line's
        // left end first. One turned upside down is discarded and the previous band stays.
        if (b > t) {
            *top = t - shift;
            *bottom = b - shift;
        }
        if (ClassifiedScore(shape) < 0.1) ++weak;
        *sum += ClassifiedScore(shape);
    }
    return weak;
}

// Dots, commas and quote marks: what a lone dot or speck is read as.
bool IsDotMark(std::uint8_t code) { return code != 0 && std::strchr(".,':;\"`", code) != nullptr; }

// The shapes read, not weakly, as such marks.
int DotMarks(const ShapeList* shapes) {
    // The score test comes first because it also rules out a shape without a result. Its limit
    // matches the one for weak shapes, so no shape is counted both as weak and as a mark.
    return static_cast<int>(std::count_if(shapes->items.begin(), shapes->items.end(), [](const Shapestruct* shape) {
        return ClassifiedScore(shape) >= 0.1 && IsDotMark(shape->result->symbol);
    }));
}

int WordGapBetween(const TextLine& line, const Shapestruct* last, const Shapestruct* next) {
    // In proportional text the gap is the bare space between the ink. In fixed pitch a narrow
    // character is widened to its cell: at pitch 20, shapes at 100 to 104 and 150 to 160 have
    // centres 102 and 155, so the gap is 145 - 112 = 33 and not 46.
    if (!line.fixedPitch) return InkLeft(next) - InkRight(last);
    const int p = static_cast<int>(line.pitch);
    const auto centre = [](const Shapestruct* shape) { return (shape->xmin + shape->xmax) / 2; };
    return std::min(centre(next) - p / 2, next->xmin) - std::max(last->xmax, centre(last) + p / 2);
}

int ConfidenceClass(double score, int shapes, bool unknown) {
    // Short words are allowed lower scores: 0.3 is weak for four shapes but not for three.
    // Weakness outranks an unknown word, and a single shape is never reported as unknown.
    if (score < (shapes < 4 ? 0.2 : 0.5)) return 2;
    return shapes > 1 && unknown ? 1 : 0;
}

}  // namespace

// The mean width must be computed before the pitch, which is estimated from it.
void PrepareLine(TextLine* line) {
    RefreshEdges(*line);
    ComputeStats(line->shapes.get(), &line->meanWidth, &line->meanHeight, nullptr, nullptr);
    FitBaselines(line);
    line->fixedPitch = EstimatePitch(line, static_cast<int>(line->meanWidth), &line->pitch, &line->pitchDeviation);
}

int ClassifyLine(TextLine* line, int dpi) {
    const double startTop = TopAt(*line, line->left);
    const double startBottom = BottomAt(*line, line->left);
    const double height = startBottom - startTop;
    if (height < kSmallestTextHeight) return 1;
    line->size = LineTextSize(height, dpi);
    line->dpi = dpi;
    const int interspace = line->fixedPitch ? static_cast<int>(line->pitch) : static_cast<int>(line->meanWidth);
    const int m = static_cast<int>(line->meanHeight);
    // Dust leaves the line before anything is read.
    ShapeList* shapes = line->shapes.get();
    // Runs backwards so that a removal does not shift the shapes still to be tested.
    for (int k = ShapeListCount(shapes) - 1; k >= 0; --k) {
        if (IsDust(ShapeListGet(shapes, k), m, interspace)) ShapeListRemove(shapes, k);
    }
    const int count = ShapeListCount(shapes);
    if (count == 0) return 1;
    RefreshEdges(*line);
    double top = startTop;
    double bottom = startBottom;
    double sum = 0.0;
    int weak = ClassifyShapes(line, &top, &bottom, interspace, &sum);
    const double classified = bottom - top;
    // The band drifted by over a fifth while the shapes read poorly, so they are read again with
    // the new height standing on the original bottom line. From height 30 to 22 is a change of 8,
    // above the limit of 6; with the bottom at 200 the second pass starts with its top at 178.
    if (std::fabs(classified - height) > 0.2 * height && sum / count < 0.75) {
        top = startBottom - classified;
        bottom = startBottom;
        weak = ClassifyShapes(line, &top, &bottom, interspace, &sum);
    }
    line->wordGap = line->fixedPitch ? EstimateWordGapFixed(line, interspace)
                                     : EstimateWordGap(line, line->meanWidth, height);
    // A line of text holds letters; one made (but for a few weak shapes) of
    // dots is the dots of dotted notes, repeat signs and bass clefs, or a
    // scan's specks, which pass the height test and read as full stops.
    if (count * 3 / 4 < weak + DotMarks(line->shapes.get())) return 1;
    // With no neighbour the band is the shape's own and says nothing of it.
    return count == 1 && sum < kLoneCharacterLeastScore ? 1 : 0;
}

// Empties the line's shape list word by word. The word lists are kept in words until EmitLine has
// run, because the output holds bare pointers to them.
void RecognizeLine(TextLine* line, const std::vector<DetectedRule>& rules, int lineEnd) {
    LineOutput output;
    output.size = line->size;
    output.proportional = !line->fixedPitch;
    output.lineEnd = lineEnd;
    std::vector<OwnedShapeList> words;
    ShapeList* shapes = line->shapes.get();
    const int pitch = line->fixedPitch ? static_cast<int>(line->pitch) : static_cast<int>(line->meanWidth);
    while (ShapeListCount(shapes) > 0) {
        OwnedShapeList word(NewShapeList());
        // A failed move ends the reading, but the words already read are still sent.
        if (!word || ShapeListMoveFrom(word.get(), shapes, 0) != 0) break;
        while (ShapeListCount(shapes) > 0 &&
               WordGapBetween(*line, word->items.back(), ShapeListGet(shapes, 0)) < line->wordGap) {
            if (ShapeListMoveFrom(word.get(), shapes, 0) != 0) break;
        }
        // A full stop follows its word without a word gap: dots standing
        // apart from every letter of the line are a dotted note's dot or
        // specks in its band, and no word.
        if (DotMarks(word.get()) == ShapeListCount(word.get())) continue;
        int italic = 0;
        int unknown = 0;
        WordOcrRecord record;
        record.word = word.get();
        record.pitch = pitch;
        record.height = static_cast<int>(line->meanHeight);
        record.fixedPitch = line->fixedPitch;
        record.dpi = line->dpi;
        // Being first wins over being last, so a line's sole word is first. Skipped groups of dots
        // are not in words and do not use up the first place.
        record.position = words.empty() ? kWordFirstOfLine : ShapeListCount(shapes) > 0 ? kWordInLine : kWordLastOfLine;
        record.gap = line->wordGap;
        record.italicOut = &italic;
        record.unknownOut = &unknown;
        const double score = WordOcr(record);
        LineWord emitted;
        emitted.shapes = word.get();
        emitted.score = score;
        emitted.italic = italic != 0;
        emitted.confidence = ConfidenceClass(score, ShapeListCount(word.get()), unknown != 0);
        emitted.underlined = std::any_of(rules.begin(), rules.end(), [&](const DetectedRule& rule) {
            return WordLiesOnRule(rule, word.get(), *line);
        });
        output.words.push_back(emitted);
        words.push_back(std::move(word));
        // The zero-scored word has already been added, and EmitLine stops on meeting it.
        if (score == 0.0) break;  // the rest of the line is abandoned
    }
    EmitLine(output);
}

void GroupParagraphLines(std::vector<OwnedTextLine>& lines) {
    if (lines.size() < 2) return;
    Group group;
    group.Add(*lines[0]);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const TextLine& line = *lines[k];
        const double n = Characters(line);
        const double mw = group.width / group.count;
        const double mh = group.height / group.count;
        const double mref = group.reference / group.count;
        const double w = line.meanWidth;
        const double h = line.meanHeight;
        const double ref = ReferenceHeight(line);
        // A quarter of the distance comes from the width and three quarters from the height, where
        // the closer of shape height and band height counts. Width 12 against 10 gives 0.05 and
        // height 22 against 20 gives 0.075 if the band is no closer: 0.125 in all, too far at the
        // limit of 0.1.
        double d = 0.25 * std::fabs(w - mw) / std::min(w, mw) +
                   0.75 * std::min(std::fabs(h - mh) / std::min(h, mh),
                                   std::fabs(ref + 1 - mref) / (std::min(ref, mref) + 1));
        // Means over few characters are unsteady, so the distance is halved and the 0.125 above
        // would pass as 0.0625.
        if (group.count < 25 || n < 25) d /= 2;
        if (d < 0.1) {
            group.Add(line);
            continue;
        }
        CloseGroup(group, lines, k);
        group = Group{};
        group.first = k;
        group.Add(line);
    }
    // The last group has no differing line after it to close it.
    CloseGroup(group, lines, lines.size());
}

void CutTouchingLines(std::vector<OwnedTextLine>& lines) {
    if (lines.size() < 3) return;
    for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
        TextLine& g = *lines[k];
        TextLine& h = *lines[k + 1];
        if (g.right < h.left) continue;
        // Tested at both ends because the two lines may slope differently; bands that meet or
        // cross offer no boundary to cut at.
        const bool below = TopAt(h, h.left) > BottomAt(g, g.left) && TopAt(h, h.right) > BottomAt(g, g.right);
        if (!below) continue;
        CutDown(g, h);
        CutUp(g, h);
        // The cuts may have removed or added shapes at either end, and the next pair and the
        // paragraph test rely on these edges.
        RefreshEdges(g);
        RefreshEdges(h);
    }
}

bool IsParagraphMode(const std::vector<OwnedTextLine>& lines, double* meanWidth) {
    // A paragraph's last line is often short and would spoil the right edge, so it is left out
    // unless it is the only one.
    const std::size_t n = lines.size() > 1 ? lines.size() - 1 : lines.size();
    std::vector<int> lefts, rights, widths;
    for (std::size_t k = 0; k < n; ++k) {
        lefts.push_back(lines[k]->left);
        rights.push_back(lines[k]->right);
        widths.push_back(lines[k]->right - lines[k]->left + 1);
    }
    const int count = static_cast<int>(n);
    double leftVariance = 0.0, rightVariance = 0.0, width = 0.0, unused = 0.0;
    MeanVariance(lefts.data(), count, nullptr, nullptr, &unused, &leftVariance);
    MeanVariance(rights.data(), count, nullptr, nullptr, &unused, &rightVariance);
    MeanVariance(widths.data(), count, nullptr, nullptr, &width, nullptr);
    if (meanWidth) *meanWidth = width;
    // The right edge may vary twice as much as the left: at a mean width of 1000, deviations up to
    // 50 on the left and 100 on the right still pass.
    return !(std::sqrt(leftVariance) > 0.05 * width || std::sqrt(rightVariance) > 0.1 * width);
}

int ReadAreaLines(ShapeList* shapes, int meanHeight, const std::vector<DetectedRule>& rules, int dpi,
                  int from, int to) {
    const int span = to - from;
    std::vector<OwnedTextLine> lines;
    try {
        lines.reserve(4);
        // Each call hands over the shapes of one line, which the new TextLine then owns, until no
        // further line is found.
        while (ShapeList* taken = ExtractTextLine(shapes, meanHeight)) {
            auto line = std::make_unique<TextLine>();
            line->shapes.reset(taken);
            PrepareLine(line.get());
            lines.push_back(std::move(line));
        }
    } catch (const std::bad_alloc&) {
        ImgReportError("AreaOCR", "Out of memory during lines table allocation");
        return -1;
    }
    if (lines.empty()) return 0;
    if (OcrProgress(from + span / 5)) return 1;
    GroupParagraphLines(lines);
    CutTouchingLines(lines);
    double lineWidth = 0.0;
    const bool paragraph = IsParagraphMode(lines, &lineWidth);
    std::vector<char> notText(lines.size(), 0);
    for (std::size_t k = 0; k < lines.size(); ++k) notText[k] = static_cast<char>(ClassifyLine(lines[k].get(), dpi));

    const int n = static_cast<int>(lines.size());
    for (int i = 0; i < n; ++i) {
        // Whole tenths of the span: the first line reports three tenths, one halfway 50 * 7 / 100
        // + 3 = 6, and none more than nine. Cancelling here leaves the lines already sent in the
        // output and sends no pictures.
        if (OcrProgress(from + ((100 * i / n) * 7 / 100 + 3) * span / 10)) return 1;
        if (notText[static_cast<std::size_t>(i)]) continue;
        TextLine& line = *lines[static_cast<std::size_t>(i)];
        int lineEnd = 0;
        if (i + 1 < n) {
            // A paragraph goes on when the next line has the same size and this one fills at least
            // 80 % of the mean width: with a mean of 1000, a line of 700 ends it.
            const bool continues = paragraph && lines[static_cast<std::size_t>(i) + 1]->size == line.size &&
                                   line.right - line.left + 1 >= static_cast<int>(0.8 * lineWidth);
            lineEnd = continues ? kOcrParagraphLine : kOcrLineEnd;
        }
        RecognizeLine(&line, rules, lineEnd);
    }
    if (OcrGetOutputMode() == kOcrOutputFull) {
        for (std::size_t k = 0; k < lines.size(); ++k) {
            // A line that lost all its shapes as dust has nothing to show.
            if (!notText[k] || Characters(*lines[k]) == 0) continue;
            const ImageObject* picture = ShapeListImg(lines[k]->shapes.get());
            if (picture && ImgGetWidth(picture) >= kSmallestPictureSide && ImgGetHeight(picture) >= kSmallestPictureSide) {
                OcrNotify(kOcrPicture, reinterpret_cast<std::intptr_t>(picture));
            }
        }
    }
    return 0;
}

}  // namespace lyr
