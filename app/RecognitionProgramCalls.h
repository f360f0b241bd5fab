#pragma once
// Symbol recognition's calls into the program: the palette manager's tool
// state, which the curve writer switches to the recognition class around its
// insertions, notation editing's hairpins, tuplets and barline endings the
// curve writer inserts, and the slur voices the score document's tidy-up after a
// recognition asks for.

#include "document/SlurStems.h"
#include "recognition/localizer/RecognitionHooks.h"

namespace lyr {

class ProgramRecognition : public RecognitionHooks {
public:
    std::uint32_t SetToolBits(std::uint32_t mask, std::uint32_t bits) override;
    int InsertHairpin(CEMFScore& score, int tool, const RECT& rect) override;
    int TupletToolClick(CEMFScore& score, int tool, const RECT& rect) override;
    int SetBarlineEndings(CEMFScore& score, int key, int endings, int count) override;
    int SetBarlineKind(CEMFScore& score, int key, int endings) override;
    int RenumberEndings(CEMFScore& score) override;
    int LayoutBarline(CEMFScore& score, int offset) override;
    int EndingCode(int tool) override;
    // The words of the page text recognition read (ocr/TextRecognitionContext.h).
    bool TextWordInRect(const RECT& rect, RECT& box, char* text, int length) override;
    void ForgetWordsOn(const RECT& rect) override;
    std::vector<RecognizedChar> RecognizeTextInRect(const RECT& rect) override;
    std::vector<RecognizedChar> ReadPageRect(std::span<const std::uint8_t> pageDib, const RECT& rect) override;
    // The page's words placed into the score (ocr/placement/ScoreTextPlacement.h).
    void RecognizePageText(ScoreData data, int row, const RlePageImage& rowImage) override;
};

class RecognisedSlurVoices : public SlurStemHooks {
public:
    // Every slur of the score takes the voice of the stems along it.
    void AttachSlursToStems(ScoreData data) override;
};

RecognitionHooks& ProgramRecognitionCalls();
SlurStemHooks& ProgramSlurVoices();

}  // namespace lyr
