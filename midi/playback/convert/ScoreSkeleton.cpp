/*
 * Builds the blank pages that a conversion fills later. BuildScore adds a part behind the existing
 * ones and calls BuildPage for every planned page; BuildPage inserts the page with its frame,
 * staff type, systems and staves. Sizes and counts come from the current conversion's state, so
 * the layout has to be planned and the state made current first. Both work through the cursor of
 * the edit row, which makes the order of seeks, insertions and releases matter.
 */
#include "midi/playback/convert/ScoreSkeleton.h"

#include <algorithm>
#include <array>

#include "midi/playback/convert/LayoutPlan.h"
#include "midi/playback/convert/MidiToScoreState.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/Rect16.h"

namespace lyr {

namespace {

constexpr int kMaxStaves = 33;
constexpr std::int16_t kSystemLeft = 100;
constexpr std::int16_t kSystemRight = 2450;

std::int16_t Short(long long value) { return static_cast<std::int16_t>(value); }

}  // namespace

void MidiToScore_InitFrame(std::span<std::uint8_t> frame) {
    static constexpr std::uint16_t kWords[12] = {1, 4, 1, 3, 300, 4, 2550, 3300, 100, 100, 100, 100};
    for (std::size_t i = 0; i < 12; ++i) fld::SetU16(frame, 2 * i, kWords[i]);
}

void MidiToScore_InitStaffTable(std::span<std::uint8_t> table) {
    const MidiToScoreState* state = CurrentConversion();
    if (!state) return;
    namespace st = layout::stafftable;
    const int count = std::clamp(state->staffCount, 0, layout::kMaxStaves);
    fld::SetU16(table, st::kInForce, 1);
    fld::SetU16(table, st::kLeftIndent, 0);
    fld::SetU16(table, st::kRightIndent, 0);
    fld::SetU16(table, st::kCount, static_cast<std::uint16_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::size_t entry = st::Entry(i);
        fld::SetU8(table, entry + st::kPartNumber, static_cast<std::uint8_t>(i));
        fld::SetU8(table, entry + st::kEntryNumber, static_cast<std::uint8_t>(i));
        fld::SetI16(table, entry + st::kDistance, Short(i + 1 < count ? state->staffGap : state->systemGap));
    }
}

bool MidiToScore_BuildPage(ScoreHeader header, int kind) {
    MidiToScoreState* state = CurrentConversion();
    ScoreData data = EmfActiveScore(header);
    if (!state || !data) return false;
    // Read before the cursor is reset, so that the page goes into the part the caller stood in; a
    // negative answer counts as part 0.
    const int part = std::max(EmfCurPart(data, kEditRow), 0);
    const int pages = EmfPageCount(data, kEditRow);
    EmfResetCursor(data, kEditRow);
    if (EmfSeekPart(data, kEditRow, part) == 0) return false;
    // Later pages are appended behind the last existing one, so the pages must be built in order.
    if (kind != kFirstPage && pages > 0) EmfSeekPage(data, kEditRow, pages - 1);
    if (EmfInsertPage(header, data, kind == kFirstPage ? 0 : kSeekNext) == 0) return false;
    std::array<std::uint8_t, layout::frame::kSize> frame{};
    MidiToScore_InitFrame(frame);
    EmfSetFrameInfo(data, kEditRow, frame);
    auto types = EmfStaffTypeTable(data);
    fld::SetU16(types, layout::stafftypes::kCount, 1);
    fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kLines, 5);
    fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kTypeSize,
                static_cast<std::uint16_t>(state->staffHeight));
    // Five lines enclose four spaces: a staff height of 64 gives a spacing of 16.
    fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kSpacing,
                static_cast<std::uint16_t>(state->staffHeight / 4));

    const long long n = std::clamp(state->staffCount, 1, kMaxStaves);
    const long long h = state->staffHeight;
    const long long gap = state->staffGap;
    // A single page arrives as kLastPage, so the page count has to be asked as well to find that
    // it carries the title.
    const bool titled = kind == kFirstPage || state->pageCount <= 1;
    // The title's 200 units come out of the first page's gaps.
    const long long d = titled ? TitleTightening(state->systemsPerPage, state->staffCount) : 0;
    long long top = titled ? 500 : 300;
    // There are n staves but n - 1 gaps: three staves of height 64 with a gap of 100 and no
    // tightening reach from 300 to 300 + 192 + 200 = 692.
    long long bottom = top + n * h + (n - 1) * (gap - d);
    const int systems = kind == kLastPage ? state->systemsOnLastPage : state->systemsPerPage;
    for (int s = 0; s < systems; ++s) {
        if (EmfInsertSystem(header, data, kSeekNext, CShortRect{kSystemLeft, Short(top), kSystemRight, Short(bottom)}) == 0) {
            break;
        }
        MidiToScore_InitStaffTable(EmfCurrentStaffTable(data, kEditRow));
        long long y = top;
        bool complete = true;
        for (long long j = 0; j < n; ++j) {
            if (EmfInsertStaff(data, kSeekNext, CShortRect{kSystemLeft, Short(y), kSystemRight, Short(y + h)}) == 0) {
                complete = false;
                break;
            }
            y += h + gap - d;
        }
        EmfReleaseStaff(data, kEditRow);
        if (!complete) break;
        const long long nextTop = bottom + state->systemGap;
        // Adds the old height to the new top: a system from 300 to 692 with a system gap of 150 is
        // followed by one from 842 to 1234.
        const long long nextBottom = 2 * bottom - top + state->systemGap;
        top = nextTop;
        bottom = nextBottom;
        // On the first of several pages the gap between systems gives up d as well, not only the
        // gaps between staves.
        if (kind == kFirstPage && state->pageCount > 1) {
            top -= d;
            bottom -= d;
        }
    }
    EmfReleaseSystem(data, kEditRow);
    return true;
}

bool MidiToScore_BuildScore(ScoreHeader header) {
    MidiToScoreState* state = CurrentConversion();
    ScoreData data = EmfActiveScore(header);
    if (!state || !data) return false;
    EmfResetCursor(data, kEditRow);
    auto scoreFrame = EmfLevelFrameInfo(data, kEditRow);
    fld::SetU16(scoreFrame, layout::frame::kSet, 1);
    const int parts = EmfPartCount(data, kEditRow);
    if (parts > 0) EmfSeekPart(data, kEditRow, parts - 1);
    if (EmfInsertPart(header, data, kSeekNext, "Part", "Part") == 0) return false;
    std::array<std::uint8_t, layout::frame::kSize> frame{};
    MidiToScore_InitFrame(frame);
    EmfSetFrameInfo(data, kEditRow, frame);
    MidiToScore_InitStaffTable(EmfLevelStaffTable(data, kEditRow));
    const int pages = std::max(state->pageCount, 1);
    for (int page = 0; page < pages; ++page) {
        // The last page is tested first, so a single page becomes kLastPage and takes its number
        // of systems from systemsOnLastPage.
        const int kind = page == pages - 1 ? kLastPage : page == 0 ? kFirstPage : kMiddlePage;
        if (!MidiToScore_BuildPage(header, kind)) return false;
    }
    EmfResetCursor(data, kEditRow);
    // `parts` was counted before the insertion, so it is now the index of the new part.
    EmfSeekPart(data, kEditRow, parts);
    EmfSeekPage(data, kEditRow, 0);
    EmfSeekSystem(data, kEditRow, 0);
    EmfSeekStaff(data, kEditRow, 0);
    return true;
}

}  // namespace lyr
