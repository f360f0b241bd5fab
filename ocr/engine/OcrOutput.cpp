/*
 * Hands recognition results to the caller through one process-wide record of receivers.
 * Notifications pass through OcrNotify, which picks the window sink or the character receiver by
 * mode; boxes pass through EmitShape, which maps them from the area being read back to the page.
 * EmitWord drives both for a word, so the area image must be set before boxes are emitted. Nothing
 * here locks, so concurrent runs would share one set of settings.
 */
#include "ocr/engine/OcrOutput.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace lyr {

namespace {

// With these defaults a character reaches OcrSendCharToWindow and is dropped there until a window
// sink is set.
struct OutputSettings {
    int mode = kOcrOutputPlain;
    OcrWindowSink window = nullptr;
    OcrCharReceiver characters = &OcrSendCharToWindow;
    OcrShapeReceiver shapes = nullptr;
    OcrProgressReceiver progress = &OcrNeverCancel;
    const ImageObject* area = nullptr;
};

OutputSettings& Settings() {
    static OutputSettings settings;
    return settings;
}

void SendToWindow(std::intptr_t value) {
    // Only the low byte is passed on: 0x141 arrives as 0x41.
    if (OcrWindowSink window = Settings().window) window(static_cast<unsigned int>(value & 0xFF));
}

}  // namespace

int OcrSetOutputMode(int mode) { return std::exchange(Settings().mode, mode); }
int OcrGetOutputMode() { return Settings().mode; }
OcrWindowSink OcrSetTargetWindow(OcrWindowSink window) { return std::exchange(Settings().window, window); }
OcrCharReceiver OcrSetCharCallback(OcrCharReceiver receiver) { return std::exchange(Settings().characters, receiver); }
OcrShapeReceiver OcrSetShapeCallback(OcrShapeReceiver receiver) { return std::exchange(Settings().shapes, receiver); }
OcrProgressReceiver OcrSetProgressCallback(OcrProgressReceiver receiver) { return std::exchange(Settings().progress, receiver); }

void OcrSendCharToWindow(int kind, std::intptr_t value) {
    if (kind == kOcrCharacter) SendToWindow(value);
}

int OcrNeverCancel(int) { return 0; }

const ImageObject* OcrSetAreaImage(const ImageObject* image) { return std::exchange(Settings().area, image); }
const ImageObject* OcrAreaImage() { return Settings().area; }

void OcrNotify(int kind, std::intptr_t value) {
    const OutputSettings& settings = Settings();
    if (settings.mode == kOcrOutputWindow) {
        if (kind == kOcrCharacter) SendToWindow(value);
        return;
    }
    if (settings.characters) settings.characters(kind, value);
}

int OcrProgress(int percent) {
    OcrProgressReceiver progress = Settings().progress;
    // A null receiver counts as the answer 0, so the run goes on.
    return progress ? progress(percent) : 0;
}

int EmitWord(const ShapeList* word) {
    for (const Shapestruct* shape : word->items) {
        const CharResult* result = ShapeResult(shape);
        // A shape without a result is sent as character 0, so characters and boxes stay in step.
        OcrNotify(kOcrCharacter, result ? result->symbol : 0);
        EmitShape(shape);
    }
    return ShapeListCount(word);
}

int EmitShape(const Shapestruct* shape) {
    const OutputSettings& settings = Settings();
    if (!settings.shapes) return 0;
    // The inverse of the area's placement: a page point p lies at
    // R(angle)·p + (x, y) in the area.
    const ImageObject* area = settings.area;
    const double x = area ? area->m_dX : 0.0;
    const double y = area ? area->m_dY : 0.0;
    const double angle = area ? area->m_dAngle : 0.0;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    long left = 0, right = 0, top = 0, bottom = 0;
    bool first = true;
    // All four corners are needed because a rotation can make a different corner the extreme one.
    // With angle 0 and placement (10, 20), the area corner (15, 25) becomes page point (5, 5).
    for (const int u : {shape->xmin, shape->xmax}) {
        for (const int v : {shape->ymin, shape->ymax}) {
            const long pageX = std::lround(c * (u - x) + s * (y - v));
            const long pageY = std::lround(c * (v - y) + s * (u - x));
            left = first ? pageX : std::min(left, pageX);
            right = first ? pageX : std::max(right, pageX);
            top = first ? pageY : std::min(top, pageY);
            bottom = first ? pageY : std::max(bottom, pageY);
            first = false;
        }
    }
    // Rows (or columns) doubled on input count once on the page.
    if (area && area->m_nStretched == kColumnsDoubled) {
        // The edges are halved before the size is taken: columns 100 to 109 become 50 to 54, width
        // 5.
        left /= 2;
        right /= 2;
    } else if (area && area->m_nStretched) {
        top /= 2;
        bottom /= 2;
    }
    const CharResult* result = ShapeResult(shape);
    settings.shapes(result ? result->symbol : 0, result ? static_cast<int>(std::lround(result->score * 100)) : 0,
                    static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left + 1),
                    static_cast<int>(bottom - top + 1));
    return 0;
}

}  // namespace lyr
