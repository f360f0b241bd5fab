/*
 * Renames a part by seeking the row to it and overwriting the name field in place, then puts the
 * row back whether or not the part was found.
 */
#include "midi/playback/render/PartRename.h"

#include <cstdint>
#include <span>

#include "midi/playback/link/MidiLinkTable.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartNames.h"

namespace lyr {

int ScoreMidi_RenamePart(const ScoreMidiContext& ctx, int row, int scorePart, int part, std::string_view name) {
    if (MidiLink_IsLocked()) return 0;
    SavedCursor saved{};
    EmfSaveCursor(ctx.data, row, saved);
    std::span<std::uint8_t> field;
    const bool found = EmfSeekPart(ctx.data, row, scorePart) != 0 &&
                       EmfGetPartName(ctx.data, row, part, &field, nullptr) != 0 && !field.empty();
    // The field always keeps its terminating zero.
    if (found) StoreFixedText(field, name);
    // The name is stored before this, while the row still stands on the part whose field was
    // fetched.
    EmfRestoreCursor(ctx.data, row, saved);
    return found ? 1 : 0;
}

}  // namespace lyr
