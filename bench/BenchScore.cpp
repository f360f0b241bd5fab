/*
 * Builds a regular score in memory through the store's insert routines, and saves, reloads and
 * closes it. The constructor allocates the header, makes it current and fills the staff type and
 * frame tables before it creates the score object. AddPartPages inserts a page's structure through
 * the cursor row kEditRow, then returns to each staff with On to add clefs, barlines and notes.
 * That row is shared state: StaffPoint and the fill helpers work wherever it stands, so On must
 * succeed first. Refused building steps end in an exception from Require.
 */
#include "bench/BenchScore.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "model/vov/VovFile.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/Barlines.h"
#include "store/edits/ClefRecords.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"
#include "store/undo/UndoRing.h"

namespace lyr::bench {

namespace {

constexpr int kStaffHeight = 40;
constexpr int kStaffGap = 80;
constexpr int kLeft = 50;
constexpr int kRight = 2400;
// Eight measures end at 20 + 8 * 287 = 2316, inside the staff's width of 2400 - 50 = 2350.
constexpr int kMeasureWidth = 287;

void Require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

}  // namespace

int BarlineX(int n) { return 20 + kMeasureWidth * n; }
// Chord 2 of measure 1 lies at 307 + 50 + 110 = 467. The last chord, k = 3, starts 215 into the
// measure, which leaves 72 before the next barline.
int ChordX(int measure, int k) { return BarlineX(measure) + 50 + 55 * k; }

BenchScore::BenchScore() {
    header = EmfAllocScoreHeader();
    data = EmfInitScoreHeader(header);
    Require(header && data, "score header");
    SetCurrentScore(header);
    SetUpTables();
    score = std::make_unique<CEMFScore>(header, data);
}

BenchScore::~BenchScore() { Close(); }

// Can be called again, as the destructor does after an explicit close: the emptied header makes
// the second call return at once. The score object goes first because it was built on this header
// and data.
void BenchScore::Close() {
    if (!header) return;
    score.reset();
    EmfFreeScoreHeader(header);
    header = {};
    data = {};
}

void BenchScore::SetUpTables() {
    // A single staff type is set up. Its five lines have four gaps of 10, which must agree with
    // kStaffHeight, 40.
    auto types = EmfStaffTypeTable(data);
    fld::SetU16(types, layout::stafftypes::kCount, 1);
    fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kLines, 5);
    fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kTypeSize, kStaffHeight);
    fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kSpacing, 10);
    std::array<std::uint8_t, layout::frame::kSize> frame{};
    fld::SetU16(frame, layout::frame::kSet, 1);
    fld::SetU16(frame, layout::frame::kKind, 1);
    fld::SetU16(frame, layout::frame::kWidth, 2400);
    fld::SetU16(frame, layout::frame::kHeight, 3300);
    fld::SetU16(frame, layout::frame::kMarginLeft, 100);
    Require(EmfSetFrameInfo(data, kEditRow, frame) == 1, "frame");
}

void BenchScore::AddEmptyPart(int pages) { AddPartPages(pages, false); }

void BenchScore::AddPart(int pages) { AddPartPages(pages, true); }

// Page by page, as recognition adds them: each page's structure, then system
// by system the clefs that open its staves, its barlines and its notes.
void BenchScore::AddPartPages(int pages, bool fill) {
    SetCurrentScore(header);
    EmfResetCursor(data, kEditRow);
    const int parts = EmfPartCount(data, kEditRow);
    // Standing on the last part makes the insert append, so the new part's index equals the old
    // count: with two parts present, the row goes to part 1 and the new part is 2.
    if (parts > 0) EmfSeekPart(data, kEditRow, parts - 1);
    Require(EmfInsertPart(header, data, kSeekNext, "Piano", "Pno.") == 1, "part");
    const int part = parts;
    for (int p = 0; p < pages; ++p) {
        EmfResetCursor(data, kEditRow);
        // Page p goes in after page p - 1; for the first page the row stands on the part alone.
        Require(EmfSeekPart(data, kEditRow, part) != 0 && (p == 0 || EmfSeekPage(data, kEditRow, p - 1) != 0), "seek");
        Require(EmfInsertPage(header, data, kSeekNext) == 1, "page");
        // Systems are at least 800 apart. Four staves need only 80 * 4 + 100 = 420, so 800 holds;
        // nine need 820 and widen the step.
        const int systemStep = std::max(800, kStaffGap * stavesPerSystem + 100);
        for (int s = 0; s < systemsPerPage; ++s) {
            const int top = 100 + systemStep * s;
            // With four staves the first system runs from 100 to 100 + 240 + 40 + 10 = 390, ending
            // 10 below its last staff.
            const int bottom = top + kStaffGap * (stavesPerSystem - 1) + kStaffHeight + 10;
            Require(EmfInsertSystem(header, data, kSeekNext,
                                    CShortRect{kLeft, static_cast<std::int16_t>(top), kRight,
                                               static_cast<std::int16_t>(bottom)}) == 1,
                    "system");
            for (int st = 0; st < stavesPerSystem; ++st) {
                const auto y = static_cast<std::int16_t>(top + kStaffGap * st);
                Require(EmfInsertStaff(data, kSeekNext,
                                       CShortRect{kLeft, y, kRight, static_cast<std::int16_t>(y + kStaffHeight)}) == 1,
                        "staff");
            }
            EmfReleaseStaff(data, kEditRow);
        }
        EmfReleaseSystem(data, kEditRow);
        if (!fill) continue;
        for (int s = 0; s < systemsPerPage; ++s) {
            for (int st = 0; st < stavesPerSystem; ++st) {
                Require(On(part, p, s, st), "seek");
                Require(EmfInsertClef(data, StaffPoint(4), rec::clef::kTreble) != 0xFFFF, "clef");
            }
            // Barlines are inserted from the top staff only, once per system, because each
            // insertion makes a column for the whole system.
            Require(On(part, p, s, 0), "seek");
            FillBarlines();
            for (int st = 0; st < stavesPerSystem; ++st) {
                Require(On(part, p, s, st), "seek");
                Require(FillNotes(), "note refused");
            }
        }
    }
}

void BenchScore::NumberStaves() {
    // Writes the staff table of whichever level the row stands on, here the part and then each of
    // its systems. It uses the present stavesPerSystem, so that must still be the value the pages
    // were added with.
    auto fill = [&] {
        const std::span<std::uint8_t> table = EmfCurrentStaffTable(data, kEditRow);
        fld::SetU16(table, layout::stafftable::kCount, stavesPerSystem);
        for (int staff = 0; staff < stavesPerSystem; ++staff) {
            fld::SetU8(table, layout::stafftable::Entry(staff) + layout::stafftable::kPartNumber,
                       static_cast<std::uint8_t>(staff));
        }
    };
    EmfResetCursor(data, kEditRow);
    for (int part = 0; EmfSeekPart(data, kEditRow, part); ++part) {
        fill();
        for (int page = 0; EmfSeekPage(data, kEditRow, page); ++page) {
            for (int system = 0; EmfSeekSystem(data, kEditRow, system); ++system) fill();
            // The system loop leaves the row below page level, so it is brought back to the part
            // before the next page is sought.
            EmfResetCursor(data, kEditRow);
            EmfSeekPart(data, kEditRow, part);
        }
        EmfResetCursor(data, kEditRow);
    }
    EmfResetCursor(data, kEditRow);
}

bool BenchScore::On(int part, int page, int system, int staff) {
    EmfResetCursor(data, kEditRow);
    // The && chain stops at the first level that does not exist, leaving the row short of a staff;
    // callers must check the result before using StaffPoint.
    return EmfSeekPart(data, kEditRow, part) && EmfSeekPage(data, kEditRow, page) && EmfSeekSystem(data, kEditRow, system) &&
           EmfSeekStaff(data, kEditRow, staff) == layout::kDepthStaff;
}

// For a staff with left 50 and top 100, StaffPoint(4) packs the page point (54, 120).
std::int32_t BenchScore::StaffPoint(int x, int y) const {
    const CShortRect rect = ReadRect16(EmfCurrentStaffBlock(data, kEditRow), layout::staff::kRect);
    return PackStaffPoint(rect.left + x, rect.top + y);
}

void BenchScore::FillBarlines() {
    // Starts at 1 because BarlineX(0) is just the origin of the first measure; no barline is put
    // there or at the staff's end.
    for (int n = 1; n < kMeasuresPerStaff; ++n) {
        Require(EmfInsertBarlineAtPoint(data, StaffPoint(BarlineX(n)), rec::barl::kSingle) != 0xFFFF, "barline");
    }
}

bool BenchScore::FillNotes() {
    for (int m = 0; m < kMeasuresPerStaff; ++m) {
        for (int k = 0; k < kChordsPerMeasure; ++k) {
            const int result = EmfPutNoteAtPoint(data, StaffPoint(ChordX(m, k)), 4, 0,
                                                 rec::stem::kStemUp | rec::stem::kOwnFlags, 1, 0, kPlaceByPitch, 0);
            // Either a low word of 0xFFFF or a negative result counts as a refusal. Notes placed
            // before it stay in the score.
            if ((result & 0xFFFF) == 0xFFFF || result < 0) return false;
        }
    }
    return true;
}

std::vector<std::uint8_t> BenchScore::Save() {
    std::vector<std::uint8_t> bytes;
    Require(WriteScoreBytes(*score, nullptr, bytes) == 1, "save");
    return bytes;
}

int BenchScore::Load(const std::vector<std::uint8_t>& bytes) {
    SetCurrentScore(header);
    const int result = ReadScoreBytes(*score, bytes, nullptr, nullptr);
    // Reading replaces the document's contents, so the data handle is fetched again, whatever the
    // result.
    data = score->GetData();
    return result;
}

// A page holds 4 * 4 staves of 8 * 4 chords, 512 in all, so one page per part gives 1,024 chords.
std::unique_ptr<BenchScore> BuildBenchScore(int pagesPerPart) {
    auto score = std::make_unique<BenchScore>();
    score->AddPart(pagesPerPart);
    score->AddPart(pagesPerPart);
    return score;
}

}  // namespace lyr::bench
