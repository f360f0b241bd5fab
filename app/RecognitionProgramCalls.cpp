#include "app/RecognitionProgramCalls.h"

#include "document/palettes/PaletteManager.h"
#include "recognition/localizer/SlurVoices.h"

namespace lyr {

std::uint32_t ProgramToolBits::SetToolBits(std::uint32_t mask, std::uint32_t bits) {
    return PaletteManager().SetToolBits(mask, bits);
}

void RecognisedSlurVoices::AttachSlursToStems(ScoreData data) { AssignSlurVoices(data, 0); }

RecognitionHooks& ProgramRecognitionCalls() {
    static ProgramToolBits calls;
    return calls;
}

SlurStemHooks& ProgramSlurVoices() {
    static RecognisedSlurVoices calls;
    return calls;
}

}  // namespace lyr
