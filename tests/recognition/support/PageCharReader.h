#pragma once
// The recognition hooks reading a page's characters as the program reads
// them, for the tests that need text read off the page (metronome marks'
// numbers): install with ScopedHook<RecognitionHooks> on RecognitionSlot().

#include <cstdint>
#include <span>
#include <vector>

#include "ocr/TextRecognitionContext.h"
#include "recognition/localizer/RecognitionHooks.h"

namespace lyr::test {

class PageCharReader : public RecognitionHooks {
public:
    std::vector<RecognizedChar> ReadPageRect(std::span<const std::uint8_t> pageDib, const RECT& rect) override {
        return ReadCharsOfPage(pageDib, rect);
    }
};

}  // namespace lyr::test
