#pragma once
// Where the engine's results go: a stream of numbered notifications
// (characters, spaces, line ends, style changes, pictures), an optional box
// report per character in page coordinates, and a progress report through
// which the caller can cancel. The settings are process-wide and keep their
// values until changed; setters answer the previous value so that a caller
// can put it back.

#include <cstdint>

#include "imaging/library/ImageObject.h"
#include "ocr/engine/Shapes.h"

namespace lyr {

// Output modes.
inline constexpr int kOcrOutputPlain = 0;   // characters, spaces, line and area ends, zone pictures
inline constexpr int kOcrOutputFull = 1;    // every kind
inline constexpr int kOcrOutputWindow = 2;  // only characters, to the window sink

// Notification kinds (values in the comments).
inline constexpr int kOcrCharacter = 0;     // character code; 32 between words
inline constexpr int kOcrPitch = 1;         // 1 proportional, 0 fixed pitch (line start)
inline constexpr int kOcrItalic = 2;        // 1 on, 0 off
inline constexpr int kOcrBold = 3;          // never produced
inline constexpr int kOcrUnderline = 4;     // 1 on, 0 off
inline constexpr int kOcrTextSize = 5;      // points, even (first of a line)
inline constexpr int kOcrConfidence = 6;    // 0 sure, 1 no known word, 2 weak
inline constexpr int kOcrParagraphLine = 7; // 1: the next line continues the paragraph
inline constexpr int kOcrLineEnd = 8;       // 1 hard line end, 2 end of an area
inline constexpr int kOcrPicture = 9;       // an ImageObject*, valid during the call

using OcrCharReceiver = void (*)(int kind, std::intptr_t value);
using OcrShapeReceiver = void (*)(int character, int score, int left, int top, int width, int height);
using OcrProgressReceiver = int (*)(int percent);
// What stands for the target window: gets each character code (0–255).
using OcrWindowSink = void (*)(unsigned int character);

int OcrSetOutputMode(int mode);
int OcrGetOutputMode();
OcrWindowSink OcrSetTargetWindow(OcrWindowSink window);
OcrCharReceiver OcrSetCharCallback(OcrCharReceiver receiver);
OcrShapeReceiver OcrSetShapeCallback(OcrShapeReceiver receiver);
OcrProgressReceiver OcrSetProgressCallback(OcrProgressReceiver receiver);

// The default receivers: characters to the window sink; never cancel.
void OcrSendCharToWindow(int kind, std::intptr_t value);
int OcrNeverCancel(int percent);

// The stretched mark of an area image whose columns were doubled on input
// (a 100 × 200 dpi page); 1 marks doubled rows.
inline constexpr int kColumnsDoubled = 2;

// The zone being read; its placement relates its pixels to the page.
const ImageObject* OcrSetAreaImage(const ImageObject* image);
const ImageObject* OcrAreaImage();

// The engine's one exit: in window mode characters go to the window sink and
// everything else is dropped; otherwise the receiver gets it.
void OcrNotify(int kind, std::intptr_t value);
// The progress receiver's answer: non-zero cancels the run.
int OcrProgress(int percent);

// Each shape of a recognised word: its character, then its box. Answers the
// number of shapes.
int EmitWord(const ShapeList* word);
// The shape's box on the page to the shape receiver; nothing without one.
int EmitShape(const Shapestruct* shape);

}  // namespace lyr
