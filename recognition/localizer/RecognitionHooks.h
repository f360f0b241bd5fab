#pragma once
// Calls symbol recognition makes into layers above the engines. With nothing
// installed they do nothing.

#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct RlePageImage;

class RecognitionHooks {
public:
    virtual ~RecognitionHooks() = default;
    // The text-recognition driver: recognises the page's text zones and
    // places the texts into the score, once at the end of every page.
    virtual void RecognizePageText(ScoreData, int /*row*/, const RlePageImage& /*rowImage*/) {}
};

HookSlot<RecognitionHooks>& RecognitionSlot();
inline RecognitionHooks& RecognitionCalls() { return *RecognitionSlot().Get(); }

}  // namespace lyr
