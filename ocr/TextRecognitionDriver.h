#pragma once
// The text recognition the page entry runs before a page's music: the page
// is read for words, their boxes are kept away from symbol recognition, and
// the words stay for the questions symbol recognition asks until the page ends.

#include "recognition/analysis/PageRecognitionHooks.h"

namespace lyr {

class TextRecognitionDriver final : public TextRecognitionHooks {
public:
    int Prepare(std::span<const std::uint8_t> pageDib, int language) override;
    void FindTextZones() override;
    void End() override;
};

TextRecognitionHooks& TextRecognitionDriverHooks();
// Installs the driver behind the page entry; answers what was installed.
TextRecognitionHooks* InstallTextRecognition();

}  // namespace lyr
