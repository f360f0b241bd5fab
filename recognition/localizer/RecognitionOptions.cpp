/*
 * Reads the recognition options from the document settings anew on each call, keeping no copy
 * here.
 */
#include "recognition/localizer/RecognitionOptions.h"

#include "model/score/DocumentSettings.h"

namespace lyr {
namespace {
constexpr std::size_t kOptionWordAt = 42;
constexpr std::size_t kFretboardStringsAt = 48;
constexpr std::size_t kHeavyBeamsAt = 108;
}  // namespace

std::uint16_t RecognitionOptionWord() { return DocumentSettings().Word(kOptionWordAt); }

// The argument is a mask such as 0x20, not a bit number; of several bits, one set is enough.
bool RecognitionOption(int bit) { return (RecognitionOptionWord() & bit) != 0; }

bool HeavyBeamsOption() { return DocumentSettings().Byte(kHeavyBeamsAt) != 0; }

int FretboardStringsOption() { return DocumentSettings().Byte(kFretboardStringsAt); }

}  // namespace lyr
