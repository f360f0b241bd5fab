/*
 * Sends a read line into the output stream as a sequence of notifications, and holds two geometric
 * rules that feed it, the text size and the underline test. EmitLine keeps the style and
 * confidence last sent and notifies changes alone, so words alike in style run on without
 * closings. Attributes pass through a filter that drops them outside full mode, while spaces,
 * characters and ends go out in any mode.
 */
#include "ocr/engine/LineOutput.h"

#include <cmath>
#include <cstdint>

#include "ocr/engine/OcrOutput.h"

namespace lyr {

void EmitLine(const LineOutput& line) {
    const bool full = OcrGetOutputMode() == kOcrOutputFull;
    const auto extra = [&](int kind, int value) {
        if (full) OcrNotify(kind, value);
    };
    extra(kOcrTextSize, line.size);
    extra(kOcrPitch, line.proportional ? 1 : 0);
    bool underline = false;
    bool italic = false;
    int confidence = 0;
    bool ended = false;
    for (std::size_t k = 0; k < line.words.size() && !ended; ++k) {
        const LineWord& word = line.words[k];
        if (word.score == 0.0) {
            // The line end below is still sent, so the receiver is not left inside the line.
            ended = true;  // nothing more of this line, not even its closings
            break;
        }
        if (underline && !word.underlined) extra(kOcrUnderline, 0);
        if (italic && !word.italic) extra(kOcrItalic, 0);
        if (k > 0) OcrNotify(kOcrCharacter, ' ');
        if (word.confidence != confidence) extra(kOcrConfidence, word.confidence);
        if (word.underlined && !underline) extra(kOcrUnderline, 1);
        if (word.italic && !italic) extra(kOcrItalic, 1);
        confidence = word.confidence;
        underline = word.underlined;
        italic = word.italic;
        if (word.shapes) EmitWord(word.shapes);
    }
    if (!ended) {
        if (underline) extra(kOcrUnderline, 0);
        if (italic) extra(kOcrItalic, 0);
        if (confidence != 0) extra(kOcrConfidence, 0);
    }
    if (line.lineEnd) OcrNotify(line.lineEnd, 1);
}

void EmitAreaEnd(const std::vector<const ImageObject*>& pictures) {
    if (OcrGetOutputMode() == kOcrOutputFull) {
        for (const ImageObject* picture : pictures) OcrNotify(kOcrPicture, reinterpret_cast<std::intptr_t>(picture));
    }
    OcrNotify(kOcrLineEnd, 2);
}

int LineTextSize(double height, int dpi) {
    if (dpi <= 0) return 0;
    // Odd sizes round up: 43 pixels at 300 dpi give 15.05, then 16.05 / 2 cut to 8, so 16 points;
    // 40 pixels give 14.
    return 2 * static_cast<int>((height * 105 / dpi + 1) / 2);
}

bool WordLiesOnRule(const DetectedRule& rule, const ShapeList* word, const TextLine& line) {
    if (ShapeListCount(word) == 0) return false;
    const Shapestruct* first = word->items.front();
    const Shapestruct* last = word->items.back();
    const double bottom = line.slope * line.left + line.bottomIntercept;
    return rule.left <= first->xmin + 8 && rule.right >= last->xmax - 8 && rule.y >= bottom && rule.y <= bottom + 10;
}

}  // namespace lyr
