/*
 * Carries text styles through the clipboard along with a mark for those the copied texts use. On
 * copy, the score's styles go into the buffer and into the shared paste state, where marks are
 * cleared, set text by text, and finally written back over the buffer. On paste, the table is
 * loaded into that same state and each marked style is matched or added in the target score. The
 * resulting style map then translates style indexes, so EmfClipReadTextStyles must run before
 * EmfClipMappedStyle.
 */
#include "model/clipboard/ClipStyles.h"

#include <cstring>

#include "model/clipboard/ClipFormat.h"
#include "model/clipboard/PasteState.h"
#include "model/score/EMFScore.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

using namespace clip;

namespace {

bool UsedMark(const TextStyle& style) {
    return (fld::U32(std::span<const std::uint8_t>(style.bytes), kStyleFlags) & kStyleUsed) != 0;
}
void SetUsedMark(TextStyle& style, bool used) {
    const std::uint32_t flags = fld::U32(std::span<const std::uint8_t>(style.bytes), kStyleFlags);
    fld::SetU32(style.bytes, kStyleFlags, used ? flags | kStyleUsed : flags & ~kStyleUsed);
}

// The name up to its NUL, colour, font description and flags word equal.
bool SameStyle(const TextStyle& a, const TextStyle& b) {
    constexpr std::size_t kFontSize = 60;
    if (std::memcmp(a.bytes.data() + TextStyle::kColour, b.bytes.data() + TextStyle::kColour, 4) != 0) return false;
    if (std::memcmp(a.bytes.data() + TextStyle::kFont, b.bytes.data() + TextStyle::kFont, kFontSize) != 0) return false;
    // The flags word includes the used mark, so the caller has to clear that mark first, or a
    // marked style would not equal an unmarked twin.
    if (std::memcmp(a.bytes.data() + kStyleFlags, b.bytes.data() + kStyleFlags, 4) != 0) return false;
    return a.Name() == b.Name();
}

}  // namespace

int EmfClipGrowBuffer(MemBlock& handle, std::size_t offset, std::size_t n) {
    if (offset == 0) {
        handle.Free();
        handle = MemBlock::Alloc(n);
        return handle ? 1 : 0;
    }
    // Growing needs a buffer that already exists; an empty handle with a non-zero offset counts as
    // failure.
    if (!handle || !handle.Resize(offset + n)) {
        handle.Free();
        handle = MemBlock{};
        ReportStoreAllocFailure();
        return 0;
    }
    return 1;
}

int EmfClipWriteTextStyles(const CEMFScore& score, MemBlock& handle, bool skip) {
    ClipPasteState* state = EmfClipState();
    if (!state) return 0;
    const CTextStyleLib& styles = score.TextStyles();
    state->styles.Copy(styles);
    for (int i = 0; i < state->styles.GetSize(); ++i) SetUsedMark(state->styles.ElementAt(i), false);
    if (skip) return 0;
    const int count = styles.GetSize();
    // Two bytes for the count, then kStyleSize bytes per style, so style i starts at 2 + i *
    // kStyleSize.
    const std::size_t size = 2 + kStyleSize * static_cast<std::size_t>(count);
    if (!EmfClipGrowBuffer(handle, 0, size)) return 0;
    auto bytes = handle.Bytes();
    fld::SetU16(bytes, 0, static_cast<std::uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        // These bytes come from the score, not from the cleared copy; marks set later reach the
        // buffer through EmfClipUpdateTextStyleMarks.
        std::memcpy(bytes.data() + 2 + kStyleSize * static_cast<std::size_t>(i), styles.GetAt(i).bytes.data(), kStyleSize);
    }
    return static_cast<int>(size);
}

void EmfClipMarkStyleUsed(int style) {
    ClipPasteState* state = EmfClipState();
    if (state && style >= 0 && style < state->styles.GetSize()) SetUsedMark(state->styles.ElementAt(style), true);
}

void EmfClipUpdateTextStyleMarks(std::span<std::uint8_t> buffer) {
    const ClipPasteState* state = EmfClipState();
    if (!state) return;
    const int count = fld::U16(buffer, 0);
    // Differing counts mean the copy and the buffer don't describe the same table, and the buffer
    // is left as it is.
    if (count == 0 || count != state->styles.GetSize()) return;
    if (buffer.size() < 2 + kStyleSize * static_cast<std::size_t>(count)) return;
    for (int i = 0; i < count; ++i) {
        std::memcpy(buffer.data() + 2 + kStyleSize * static_cast<std::size_t>(i), state->styles.GetAt(i).bytes.data(),
                    kStyleSize);
    }
}

int EmfClipReadTextStyles(CEMFScore* target, std::span<const std::uint8_t> data, std::size_t& next) {
    ClipPasteState* state = EmfClipState();
    if (!state) return 0;
    // The check comes before the count is read and the state is changed, so refused data leaves
    // the earlier styles and map in place.
    const int kind = EmfCheckClipData(data);
    if (kind == 0) return 0;
    const int count = fld::U16(data, 0);
    // -1 marks a style with no place in the target; EmfClipMappedStyle turns it into 0.
    state->styleMap.assign(static_cast<std::size_t>(count), -1);
    state->styles.SetSize(count);
    for (int i = 0; i < count; ++i) {
        std::memcpy(state->styles.ElementAt(i).bytes.data(), data.data() + 2 + kStyleSize * static_cast<std::size_t>(i),
                    kStyleSize);
    }
    if (target) {
        CTextStyleLib& own = target->TextStyles();
        for (int i = 0; i < count; ++i) {
            TextStyle& style = state->styles.ElementAt(i);
            // Unmarked styles are not added to the score and keep -1 in the map.
            if (!UsedMark(style)) continue;
            // Cleared before the search for SameStyle's sake, and so that an added style does not
            // bring the mark into the score.
            SetUsedMark(style, false);
            int found = -1;
            // The library's size is read again for each style, so a style added earlier in the
            // loop can serve a later equal one.
            for (int j = 0; j < own.GetSize() && found < 0; ++j) {
                if (SameStyle(own.GetAt(j), style)) found = j;
            }
            state->styleMap[static_cast<std::size_t>(i)] = found >= 0 ? found : own.Add(style);
        }
    }
    // The last 1 is the kind byte, which follows the styles.
    next = 2 + kStyleSize * static_cast<std::size_t>(count) + 1;
    return kind;
}

int EmfClipMappedStyle(int style) {
    const ClipPasteState* state = EmfClipState();
    if (!state || style < 0 || style >= static_cast<int>(state->styleMap.size())) return 0;
    const int mapped = state->styleMap[static_cast<std::size_t>(style)];
    return mapped >= 0 ? mapped : 0;
}

}  // namespace lyr
