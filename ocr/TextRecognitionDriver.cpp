#include "ocr/TextRecognitionDriver.h"

#include "ocr/TextRecognitionContext.h"
#include "ocr/engine/OcrOutput.h"
#include "platform/core/Progress.h"

namespace lyr {
namespace {

// The engine asks the program's progress sink whether to go on; the bar
// stays where the page entry put it.
int AskProgressSink(int /*percent*/) { return ProgressCalls().DeltaPos(0) ? 0 : 1; }

}  // namespace

int TextRecognitionDriver::Prepare(std::span<const std::uint8_t> pageDib, int language) {
    return TextRecSetPage(pageDib, language, nullptr);
}

void TextRecognitionDriver::FindTextZones() {
    const OcrProgressReceiver previous = OcrSetProgressCallback(AskProgressSink);
    RecognizePageText();
    OcrSetProgressCallback(previous);
}

void TextRecognitionDriver::End() { TextRecEnd(); }

TextRecognitionHooks& TextRecognitionDriverHooks() {
    static TextRecognitionDriver driver;
    return driver;
}

TextRecognitionHooks* InstallTextRecognition() { return TextRecognitionSlot().Set(&TextRecognitionDriverHooks()); }

}  // namespace lyr
