#pragma once
// What the page entry asks of the stages that follow the page analysis: the
// symbol localizer (its result list and its page recognition) and the text
// recognition (prepared for the page, its text zones, ended). Those stages
// install themselves here; until they do, the localizer finds nothing and
// answers success, and no text recognition is prepared.

#include <cstdint>
#include <span>

#include "platform/core/HookSlot.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/records/Rect16.h"

namespace lyr {

struct PageStaveTable;
struct BarlineTable;
struct RecognitionJob;

// Result kinds the page entry hands to the localizer.
inline constexpr int kLocatedBarline = 0;
inline constexpr int kLocatedGapSegment = 1;

class SymbolLocalizerHooks {
public:
    virtual ~SymbolLocalizerHooks() = default;
    // A page begins: whatever the page before left goes, before the text
    // pass adds the page's text zones.
    virtual void StartPage() {}
    // Adds a box of the given kind for stave `stave` to the sorted result list.
    virtual void AddSortedResult(int /*stave*/, int /*kind*/, const CShortRect& /*box*/) {}
    // Recognises the symbols of the analysed page into the score; non-zero on
    // success. May write the job's localizer out field.
    virtual int RecognizePage(void* /*pageSource*/, ScoreData, PageStaveTable&, BarlineTable&, RecognitionJob&) {
        return 1;
    }
};

class TextRecognitionHooks {
public:
    virtual ~TextRecognitionHooks() = default;
    // Prepares the recognition of the page's texts; non-zero when prepared.
    virtual int Prepare(std::span<const std::uint8_t> /*pageDib*/, int /*language*/) { return 0; }
    // Finds the page's text zones (kept away from symbol recognition).
    virtual void FindTextZones() {}
    // Ends what Prepare began; harmless when nothing was prepared.
    virtual void End() {}
};

HookSlot<SymbolLocalizerHooks>& SymbolLocalizerSlot();
HookSlot<TextRecognitionHooks>& TextRecognitionSlot();

}  // namespace lyr
