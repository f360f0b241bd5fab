/*
 * Works out how much height a score's title, composer and tempo need and where the title block of
 * a part ends. TitleBlockBottom gathers texts and flags from the row's part and data blocks, and
 * HeaderSpace turns them into a height.
 */
#include "model/score/TitleBlockSpace.h"

#include <cstring>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"

namespace lyr {

namespace {

constexpr std::uint8_t kNoTitleBlock = 0x08;  // score part flag byte
constexpr std::uint8_t kShowTitle = 1, kShowComposer = 2;

std::string FixedText(std::span<const std::uint8_t> bytes, std::size_t at, std::size_t size) {
    // A block too short for the field gives an empty text, which then takes no space.
    if (bytes.size() < at + size) return {};
    const auto* text = reinterpret_cast<const char*>(bytes.data() + at);
    return std::string(text, strnlen(text, size));
}

}  // namespace

int HeaderSpace(const std::string& title, bool showTitle, const std::string& composer, bool showComposer, int tempo) {
    int space = 0;
    if (!title.empty() && showTitle) space += 200;
    if (!composer.empty() && showComposer) space += 100;
    // The extra 100 is added once if title or composer shows. Both with a tempo give 200 + 100 +
    // 100 + 100 = 500; a tempo alone gives 100.
    if (space != 0) space += 100;
    if (tempo > 0) space += 100;
    return space;
}

int TitleBlockBottom(ScoreData data, int row) {
    const CursorRow cursor(data, row);
    if (!cursor) return 0;
    const auto part = cursor.LevelBytes(layout::kLevelPart);
    const auto bytes = cursor.DataBytes();
    // The size test must come first, as it guards the flag reads.
    if (part.size() < layout::part::kSize || (part[layout::part::kFlags] & kNoTitleBlock) != 0) return 0;
    const int show = part[layout::part::kShowFlags];
    const int space = HeaderSpace(FixedText(bytes, layout::data::kTitle, layout::data::kTitleSize), (show & kShowTitle) != 0,
                                  FixedText(bytes, layout::data::kTitle2, layout::data::kTitleSize),
                                  (show & kShowComposer) != 0, fld::I16(bytes, layout::data::kTempo));
    // With nothing to show the result is 0, whatever the title position.
    return space == 0 ? 0 : fld::I16(part, layout::part::kTitlePos) + space;
}

}  // namespace lyr
