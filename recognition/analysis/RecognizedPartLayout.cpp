/*
 * Fits recognised pages to the job's paper and turns the staves found on them into the score
 * part's parts, writing straight into the block bytes that CursorRow hands out as spans.
 * FitPageToPaper works on the current page of kEditRow. AssignStavesToParts lists the part's
 * systems once and walks that list three times, to count the parts, to number the staves and to
 * collect staff distances, before it names the parts. SetTempoOfReadMark writes the same tempo
 * word that AssignStavesToParts sets to kRecognizedTempoMark, so it has to run later for the read
 * tempo to last.
 */
#include "recognition/analysis/RecognizedPartLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "model/elements/TaggedElements.h"
#include "recognition/analysis/PageAnalysisEntry.h"
#include "recognition/analysis/RecognitionOptions.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/parts/PartNames.h"
#include "store/parts/VoiceLayout.h"
#include "store/blocks/StaffWalk.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTags.h"
#include "store/records/StaffStream.h"
#include "store/records/Rect16.h"

namespace lyr {

namespace {

using namespace layout;

// Frame words not named in the layout: the unit and the word after the resolution.
constexpr std::size_t kFrameUnit = 6;
constexpr std::size_t kFrameFour = 10;
constexpr int kUnitPixels = 3;
constexpr int kUnitFine = 2;
// The part's second flag byte value that asks for numbered part names.
constexpr int kNumberedParts = 111;

// Length in inches of the unit that a frame's resolution counts pixels per: an inch for
// kUnitPixels, a centimetre for kUnitFine, a millimetre for any other value. Divided by the
// resolution it gives inches per pixel.
double InchesPerUnit(int unit) {
    if (unit == kUnitPixels) return 1.0;
    return unit == kUnitFine ? 0.3937085375696372 : 0.03937085375696372;
}

// Used when a frame has resolution 0. The three values mean nearly the same density: 118 per
// centimetre is 299.7 per inch and 12 per millimetre is 304.8.
int DefaultResolution(int unit) {
    if (unit == kUnitPixels) return 300;
    return unit == kUnitFine ? 118 : 12;
}

std::int16_t Word(long value) { return static_cast<std::int16_t>(value); }

// A rectangle is four 16-bit coordinates, so a span under 8 bytes cannot hold one and is left
// alone.
void MoveRect(std::span<std::uint8_t> bytes, int dx, int dy) {
    if (bytes.size() < 8) return;
    CShortRect rect = ReadRect16(bytes, 0);
    OffsetRect16(&rect, static_cast<std::int16_t>(dx), static_cast<std::int16_t>(dy));
    WriteRect16(bytes, 0, rect);
}

// The span views the part block itself, so writing to it changes the part. A block too short for
// the whole table gives an empty span, on which AssignStavesToParts gives up.
std::span<std::uint8_t> PartStaffTable(const CursorRow& row) {
    auto part = row.LevelBytes(kLevelPart);
    return part.size() < part::kStaffTable + stafftable::kSize ? std::span<std::uint8_t>{}
                                                                 : part.subspan(part::kStaffTable, stafftable::kSize);
}

std::span<std::uint8_t> SystemStaffTable(const CursorRow& row) {
    auto system = row.LevelBytes(kLevelSystem);
    return system.size() < system::kStaffTable + stafftable::kSize
               ? std::span<std::uint8_t>{}
               : system.subspan(system::kStaffTable, stafftable::kSize);
}

// Every system of the row's score part, page by page: (page, system).
std::vector<std::pair<int, int>> SystemsOfPart(ScoreData data, int row) {
    std::vector<std::pair<int, int>> systems;
    EmfReleasePage(data, row);
    // The page count is not asked for; the walk ends at the first page that cannot be sought. Two
    // systems on page 0 and one on page 1 give (0,0), (0,1), (1,0), and the distance search relies
    // on this page order to notice a page change.
    for (int page = 0; EmfSeekPage(data, row, page) != 0; ++page) {
        const int count = EmfSystemCount(data, row);
        for (int system = 0; system < count; ++system) systems.emplace_back(page, system);
    }
    EmfReleasePage(data, row);
    return systems;
}

// The page has to be sought first, because the system number counts within its page. False means
// the row does not stand on the wanted system, and callers skip it.
bool SeekSystemOf(ScoreData data, int row, std::pair<int, int> at) {
    return EmfSeekPage(data, row, at.first) != 0 && EmfSeekSystem(data, row, at.second) != 0;
}

void NameParts(ScoreData data, int row, std::span<std::uint8_t> partTable, int parts) {
    CursorRow cursor(data, row);
    auto part = cursor.LevelBytes(kLevelPart);
    char name[32];
    char abbreviation[16];
    // Numbered parts get names only: the early return leaves the instrument bytes of the part's
    // staff table at the 0 that AssignStavesToParts wrote.
    if (fld::U8(part, part::kTemplateByte) == kNumberedParts) {
        for (int i = 1; i <= parts; ++i) {
            std::snprintf(name, sizeof name, "Part #%d", i);
            std::snprintf(abbreviation, sizeof abbreviation, "P %d", i);
            EmfSetPartName(data, row, i - 1, name, abbreviation);
        }
        return;
    }
    static constexpr int kOne[] = {9};
    static constexpr int kTwo[] = {0, 1};
    static constexpr int kThree[] = {21, 0, 1};
    std::span<const int> instruments;
    // One to three parts take a fixed instrument each. Any other count leaves the span empty and
    // falls through to plain names, so the fourth of four parts becomes "Part 4", short "Prt4".
    if (parts == 1) instruments = kOne;
    if (parts == 2) instruments = kTwo;
    if (parts == 3) instruments = kThree;
    if (!instruments.empty()) {
        for (int i = 0; i < parts; ++i) EmfSetPartInstrument(data, row, i, instruments[static_cast<std::size_t>(i)]);
    } else {
        for (int i = 1; i <= parts; ++i) {
            std::snprintf(name, sizeof name, "Part %i", i);
            std::snprintf(abbreviation, sizeof abbreviation, "Prt%i", i);
            EmfSetPartName(data, row, i - 1, name, abbreviation);
        }
    }
    // Each voice of a part's staves plays the part's instrument.
    for (int i = 0; i < parts; ++i) {
        // The first byte of the part's name entry is copied to all four voices. Only the part's
        // own table gets it; the system tables keep 0.
        const std::size_t entry = part::kNameEntries + static_cast<std::size_t>(i) * partentry::kSize;
        const std::uint8_t first = fld::U8(part, entry);
        for (std::size_t voice = 0; voice < 4; ++voice)
            fld::SetU8(partTable, stafftable::Entry(i) + stafftable::kInstruments + voice, first);
    }
}

}  // namespace

int FitPageToPaper(ScoreData data, const RecognitionJob& job) {
    CursorRow row(data, kEditRow);
    auto page = row.LevelBytes(kLevelPage);
    auto part = row.LevelBytes(kLevelPart);
    // Both frames must fit in their blocks before anything is written. The answer is 1 here too,
    // so it does not tell whether the page was changed.
    if (page.size() < page::kFrame + frame::kSize || part.size() < part::kFrame + frame::kSize) return 1;
    auto frame = page.subspan(page::kFrame, frame::kSize);
    const int unit = fld::I16(frame, kFrameUnit);
    const double perUnit = InchesPerUnit(unit);
    int resolution = fld::I16(frame, frame::kResolution);
    // The resolution is a divisor below, so 0 has to be replaced first. The default is also stored
    // in the frame.
    if (resolution == 0) {
        resolution = DefaultResolution(unit);
        fld::SetI16(frame, frame::kResolution, Word(resolution));
    }
    const double inchesPerPixel = perUnit / resolution;
    const int width = fld::I16(frame, frame::kWidth);
    const int height = fld::I16(frame, frame::kHeight);
    // Sizes are compared in inches, and the larger of page and paper wins, so a page is never
    // shrunk. A job without a paper size (0) keeps the page's own.
    const double f = std::max({inchesPerPixel * width, 0.0, job.paperWidth});
    const double g = std::max({inchesPerPixel * height, 0.0, job.paperHeight});
    fld::SetI16(frame, frame::kWidth, Word(std::lround(f / inchesPerPixel)));
    fld::SetI16(frame, frame::kHeight, Word(std::lround(g / inchesPerPixel)));
    // Half of the growth, rounded to whole pixels, goes before the content. At 300 per inch, a
    // page 2400 wide on 8.5 inch paper grows to 2550, and v = (150 + 1) * 0.5 = 75. Without growth
    // the result is 0.
    const int v = static_cast<int>(((f / inchesPerPixel - width) + 1) * 0.5);
    const int w = static_cast<int>(((g / inchesPerPixel - height) + 1) * 0.5);
    for (std::size_t margin : {frame::kMarginTop, frame::kMarginBottom})
        fld::SetI16(frame, margin, Word(fld::I16(frame, margin) + w));
    for (std::size_t margin : {frame::kMarginLeft, frame::kMarginRight})
        fld::SetI16(frame, margin, Word(fld::I16(frame, margin) + v));

    // The content stays centred on the larger page.
    if (v != 0 || w != 0) {
        // Systems and staves hold separate rectangles, so both kinds move by the same offset as
        // the margins; moving one kind alone would part the staves from their system.
        const int systems = EmfSystemCount(data, kEditRow);
        for (int system = 0; system < systems; ++system) {
            if (EmfSeekSystem(data, kEditRow, system) == 0) continue;
            MoveRect(EmfSystemRect(data, kEditRow), v, w);
            const int staves = EmfStaffCount(data, kEditRow);
            for (int staff = 0; staff < staves; ++staff)
                if (EmfSeekStaff(data, kEditRow, staff) != 0) MoveRect(EmfStaffRect(data, kEditRow), v, w);
        }
        EmfReleaseSystem(data, kEditRow);
    }

    // The unit word becomes kUnitPixels below, so the resolution is restated per inch to match:
    // 118 per centimetre becomes 300, 12 per millimetre becomes 305. Width and height are pixel
    // counts and stay as they are.
    if (unit == kUnitFine)
        fld::SetI16(frame, frame::kResolution, Word(std::lround(resolution * 2.53995)));
    else if (unit != kUnitPixels)
        fld::SetI16(frame, frame::kResolution, Word(std::lround(resolution * 25.3995)));
    fld::SetI16(frame, kFrameUnit, kUnitPixels);

    CursorRow after(data, kEditRow);
    auto partFrame = after.LevelBytes(kLevelPart).subspan(part::kFrame, frame::kSize);
    fld::SetI16(partFrame, kFrameUnit, kUnitPixels);
    fld::SetI16(partFrame, frame::kResolution, 300);
    fld::SetI16(partFrame, kFrameFour, 4);
    // The part's frame is always at 300 per inch, whatever the page's resolution, so its size
    // comes from the inches f and g: 8.5 inches give 2550.
    fld::SetI16(partFrame, frame::kWidth, Word(std::lround(f * 300)));
    fld::SetI16(partFrame, frame::kHeight, Word(std::lround(g * 300)));
    // Only the first page sets the part's paper kind and orientation, while each fitted page gets
    // its own copy below.
    if (EmfCurPage(data, kEditRow) == 0) {
        fld::SetI16(partFrame, frame::kKind, job.paperClass);
        fld::SetI16(partFrame, frame::kOrientation, job.orientation);
    }
    auto pageFrame = after.LevelBytes(kLevelPage).subspan(page::kFrame, frame::kSize);
    fld::SetI16(pageFrame, frame::kKind, job.paperClass);
    fld::SetI16(pageFrame, frame::kOrientation, job.orientation);
    return 1;
}

void AssignStavesToParts(ScoreData data, int row, int flag) {
    {
        CursorRow cursor(data, row);
        auto part = cursor.LevelBytes(kLevelPart);
        if (part.empty()) return;
        // Only the low four bits are replaced: 0x35 with flag 2 becomes 0x32.
        fld::SetU8(part, part::kFlags, static_cast<std::uint8_t>((fld::U8(part, part::kFlags) & 0xF0) | (flag & 0x0F)));
        fld::SetI16(cursor.DataBytes(), data::kTempo, kRecognizedTempoMark);
    }

    // The fullest system gives the number of parts.
    const std::vector<std::pair<int, int>> systems = SystemsOfPart(data, row);
    int parts = 0;
    for (const auto& at : systems) {
        if (!SeekSystemOf(data, row, at)) continue;
        parts = std::max(parts, EmfStaffCount(data, row));
    }
    // The cap keeps every entry index used below under kMaxStaves.
    parts = std::min(parts, kMaxStaves);
    auto partTable = PartStaffTable(CursorRow(data, row));
    if (partTable.empty()) return;
    fld::SetU16(partTable, stafftable::kInForce, 1);
    fld::SetU16(partTable, stafftable::kCount, static_cast<std::uint16_t>(parts));
    // Entries start from zero. For the distance, 0 means "not known yet", which the last walk over
    // the systems depends on.
    for (int i = 0; i < parts; ++i) {
        const std::size_t entry = stafftable::Entry(i);
        fld::SetU8(partTable, entry + stafftable::kPartNumber, static_cast<std::uint8_t>(i));
        fld::SetU8(partTable, entry + stafftable::kEntryNumber, static_cast<std::uint8_t>(i));
        for (std::size_t voice = 0; voice < 4; ++voice) fld::SetU8(partTable, entry + stafftable::kInstruments + voice, 0);
        fld::SetU16(partTable, entry + stafftable::kDistance, 0);
    }

    const bool toTop = PartLinkingSetting() == kNewPartsToTop;
    for (const auto& at : systems) {
        if (!SeekSystemOf(data, row, at)) continue;
        auto table = SystemStaffTable(CursorRow(data, row));
        const int staves = std::min(EmfStaffCount(data, row), parts);
        for (int staff = 0; staff < staves; ++staff) {
            // With 4 parts and a system of 2 staves, the top setting gives parts 2 and 3 (4 - (2 -
            // 0), 4 - (2 - 1)), the other gives 0 and 1. As staves never exceeds parts, the number
            // stays in range.
            const int part = toTop ? parts - (staves - staff) : staff;
            const std::size_t entry = stafftable::Entry(staff);
            fld::SetU8(table, entry + stafftable::kPartNumber, static_cast<std::uint8_t>(part));
            // Only the low four bits survive, and an entry with none of them set gets 7. The
            // part's entry is overwritten by each system that has the part, so the last such
            // system decides its flags.
            int flags = fld::U16(table, entry + stafftable::kGroupFlags) & 0x0F;
            if (flags == 0) flags = 7;
            fld::SetU16(table, entry + stafftable::kGroupFlags, static_cast<std::uint16_t>(flags));
            fld::SetU16(partTable, stafftable::Entry(part) + stafftable::kGroupFlags, static_cast<std::uint16_t>(flags));
            for (std::size_t voice = 0; voice < 4; ++voice) fld::SetU8(table, entry + stafftable::kInstruments + voice, 0);
        }
    }

    // Distances the part's entries still lack, from the first staves that have one.
    int lastPage = -1;
    for (const auto& at : systems) {
        // Completeness is checked only on a change of page, so a page once begun is read to its
        // end. Later pages are visited only while some part still has distance 0.
        if (at.first != lastPage && lastPage >= 0) {
            bool complete = true;
            for (int i = 0; i < parts; ++i)
                complete = complete && fld::U16(partTable, stafftable::Entry(i) + stafftable::kDistance) != 0;
            if (complete) break;
        }
        lastPage = at.first;
        if (!SeekSystemOf(data, row, at)) continue;
        auto table = SystemStaffTable(CursorRow(data, row));
        const int staves = std::min(EmfStaffCount(data, row), parts);
        for (int staff = 0; staff < staves; ++staff) {
            const std::size_t entry = stafftable::Entry(staff);
            const int part = fld::U8(table, entry + stafftable::kPartNumber);
            const int distance = fld::U16(table, entry + stafftable::kDistance);
            const std::size_t target = stafftable::Entry(part) + stafftable::kDistance;
            // The first distance found for a part stays; later systems cannot replace it. A staff
            // with distance 0 contributes nothing.
            if (part < parts && distance != 0 && fld::U16(partTable, target) == 0)
                fld::SetU16(partTable, target, static_cast<std::uint16_t>(distance));
        }
    }

    EmfReleasePage(data, row);
    // This has to come before NameParts: clearing the template byte keeps a single part out of the
    // numbered names, so it gets its instrument instead.
    if (parts == 1) {
        auto part = CursorRow(data, row).LevelBytes(kLevelPart);
        fld::SetU8(part, part::kTemplateByte, 0);
        fld::SetU8(part, part::kSecondValue, 1);
    }
    NameParts(data, row, partTable, parts);
    EmfReleasePage(data, row);
}

void SetTempoOfReadMark(ScoreData data, int row, int bpm, int unit) {
    // Without a mark the tempo word keeps what was there before.
    if (bpm <= 0) return;
    const int quarters = QuarterBpm(bpm, unit);
    {
        CursorRow cursor(data, row);
        const auto bytes = cursor.DataBytes();
        if (bytes.empty()) return;
        fld::SetI16(bytes, data::kTempo, static_cast<std::int16_t>(quarters));
        fld::SetI16(bytes, data::kTempoUnit, static_cast<std::int16_t>(unit));
    }
    // "Allegro ♩ = 132": the tempo word printed with the mark plays at the
    // mark, not at the tempo table's value for the word. The mark stands
    // over the part's first measure, which ends at the first barline past
    // the one a system of several staves opens with.
    const int part = EmfCurPart(data, row);
    ForEachStaff(data, [&](const StaffPlace& place, MemBlock block) {
        // Earlier parts are passed over, and the walk is ended once it leaves the first system of
        // this part's first page. All staves of that system are searched.
        if (place.part < part) return true;
        if (place.part > part || place.page > 0 || place.system > 0) return false;
        const StaffStreamView stream(block.Bytes());
        bool opened = false;
        for (int at = 0; at >= 0; at = stream.NextRecord(at)) {
            const std::uint32_t kind = stream.TagAt(at);
            if (kind == tag::kBarl) {
                if (opened) break;
                continue;
            }
            // The start record does not count as content, so a barline right after it is still the
            // opening one. In start, barline, tempo, barline, the first barline is skipped, the
            // tempo is rewritten and the second barline ends the search.
            if (kind != tag::kSbeg) opened = true;
            const int length = stream.LengthAt(at);
            // A record without length, or one running past the used bytes, is not written to.
            if (kind != tag::kTemp || length == 0 || at + length > stream.Used()) continue;
            // Record offsets count from the start of the stream, so the stream's place in the
            // block is added.
            SetField(block.Bytes().subspan(staff::kStream + static_cast<std::size_t>(at), static_cast<std::size_t>(length)),
                     rec::temp::kValue, quarters);
        }
        return true;
    });
}

}  // namespace lyr
