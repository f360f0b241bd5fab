/*
 * Answers the recognition engine's hooks with the program's own notation, palette and text
 * recognition routines. Most methods pass their arguments straight on; the editing tools first
 * look up the open edit score that owns the data, and the text calls turn a missing context into
 * an empty result. The two functions at the end hand out one shared object each, so callers must
 * not delete them.
 */
#include "app/RecognitionProgramCalls.h"

#include "document/palettes/PaletteManager.h"
#include "model/score/EditScore.h"
#include "model/score/OpenScores.h"
#include "notation/edit/layout/BarlineLayout.h"
#include "notation/edit/operations/BarlineOperations.h"
#include "notation/edit/tools/InsertionRoutines.h"
#include "notation/edit/tools/TupletTool.h"
#include "notation/layout/SymbolLookup.h"
#include "ocr/TextRecognitionContext.h"
#include "ocr/placement/ScoreTextPlacement.h"
#include "recognition/localizer/SlurVoices.h"

namespace lyr {
namespace {

// The ending tools and the barline ending code each writes.
constexpr std::uint16_t kEndingTools[] = {tool::kEndingStart, tool::kEndingEnd, 0};
// Matched by position with kEndingTools: kEndingStart goes with 15 and kEndingEnd with 240. The
// two lists must keep the same order.
constexpr std::uint16_t kEndingCodes[] = {15, 240};
constexpr const std::uint16_t* kEndingTable[] = {kEndingTools, kEndingCodes, nullptr};

}  // namespace

std::uint32_t ProgramRecognition::SetToolBits(std::uint32_t mask, std::uint32_t bits) {
    return PaletteManager().SetToolBits(mask, bits);
}

// Recognition's score objects are those of open documents, each an edit score.
int ProgramRecognition::InsertHairpin(CEMFScore& score, int tool, const RECT& rect) {
    // Found through the score's data instead of a cast; with no open edit score for it, nothing is
    // inserted and the answer is 0.
    CEMFEditScore* edit = OpenScoreOf(score.GetData());
    return edit ? EditingInsertionRoutines().InsertHairpin(*edit, tool, rect) : 0;
}

int ProgramRecognition::TupletToolClick(CEMFScore& score, int tool, const RECT& rect) {
    CEMFEditScore* edit = OpenScoreOf(score.GetData());
    return edit ? lyr::TupletToolClick(*edit, tool, rect) : 0;
}

int ProgramRecognition::SetBarlineEndings(CEMFScore& score, int key, int endings, int count) {
    // The lyr:: is needed: without it the name would find this method, which would call itself
    // without end. The same holds for the calls below written this way.
    return lyr::SetBarlineEndings(score, key, endings, count);
}

int ProgramRecognition::SetBarlineKind(CEMFScore& score, int key, int endings) {
    return lyr::SetBarlineKind(score, key, endings);
}

int ProgramRecognition::RenumberEndings(CEMFScore& score) { return lyr::RenumberEndings(score); }

int ProgramRecognition::LayoutBarline(CEMFScore& score, int offset) { return lyr::LayoutBarline(score, offset); }

int ProgramRecognition::EndingCode(int tool) {
    // Checked before the lookup, so a tool that writes no ending answers 0.
    if (FindInWordList(tool, kEndingTools) < 0) return 0;
    std::int32_t code = 0;
    LookupColumn(tool, kEndingTable, &code);
    return code;
}

bool ProgramRecognition::TextWordInRect(const RECT& rect, RECT& box, char* text, int length) {
    return TextRecFindWordInRect(rect, &box, text, length) != 0;
}

void ProgramRecognition::ForgetWordsOn(const RECT& rect) { TextRecForgetWordsOn(rect); }

std::vector<RecognizedChar> ProgramRecognition::RecognizeTextInRect(const RECT& rect) {
    const TextRecognitionContext* context = TextRecContext();
    // Without a current context the caller gets an empty list, the same as when no characters are
    // read.
    return context != nullptr ? context->ReadRect(rect) : std::vector<RecognizedChar>{};
}

std::vector<RecognizedChar> ProgramRecognition::ReadPageRect(std::span<const std::uint8_t> pageDib, const RECT& rect) {
    return ReadCharsOfPage(pageDib, rect);
}

void ProgramRecognition::RecognizePageText(ScoreData data, int row, const RlePageImage& rowImage) {
    RecognizeScoreText(data, row, rowImage);
}

void RecognisedSlurVoices::AttachSlursToStems(ScoreData data) { AssignSlurVoices(data, 0); }

RecognitionHooks& ProgramRecognitionCalls() {
    // Made at the first call and kept until the program ends, so the returned reference stays
    // valid between calls.
    static ProgramRecognition calls;
    return calls;
}

SlurStemHooks& ProgramSlurVoices() {
    static RecognisedSlurVoices calls;
    return calls;
}

}  // namespace lyr
