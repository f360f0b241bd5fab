#pragma once
// Two scores built through the store, each with a document score object and
// notation layout's staff geometry, the clipboard's paste state, and helpers
// that write notes and marks as the editing tools would and select them.
// Every block is freed at the end with a check that none was left behind.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "model/clipboard/PasteState.h"
#include "model/elements/ElementLayoutHooks.h"
#include "model/score/EditScore.h"
#include "notation/layout/ElementGeometry.h"
#include "platform/core/MemBlock.h"
#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/clipboard/SelectionMarks.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/edits/ChordRecords.h"
#include "store/edits/NotesAtPoint.h"
#include "store/records/RecordLayouts.h"
#include "store/records/StaffStream.h"
#include "store/undo/UndoRing.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr::test {

// A score of one score part whose staves are each a part of their own.
class ClipScore {
public:
    static constexpr int kLeft = 50;
    static constexpr int kRight = 2400;
    static constexpr int kSystemHeight = 300;
    static constexpr int kStaffDistance = 80;

    ClipScore() {
        header = EmfAllocScoreHeader();
        data = EmfInitScoreHeader(header);
    }
    ~ClipScore() {
        score.reset();
        EmfFreeScoreHeader(header);
        SetCurrentScore({});
    }
    ClipScore(const ClipScore&) = delete;
    ClipScore& operator=(const ClipScore&) = delete;

    // Pages of systems of `staves` staves `height` high; row 0 on the first staff.
    void Build(int staves, int systems = 1, int height = 40, int pages = 1, const char* name = "Piano") {
        SetCurrentScore(header);
        SetTestPageFormat(data, height, height / 4);
        EmfResetCursor(data, 0);
        EmfInsertPart(header, data, kSeekNext, name, "Pno");
        FillTable(EmfCurrentStaffTable(data, 0), staves);
        for (int p = 0; p < pages; ++p) {
            EmfInsertPage(header, data, kSeekNext);
            for (int s = 0; s < systems; ++s) {
                const auto top = static_cast<std::int16_t>(100 + kSystemHeight * s);
                EmfInsertSystem(header, data, kSeekNext, CShortRect{kLeft, top, kRight, static_cast<std::int16_t>(top + 250)});
                FillTable(EmfCurrentStaffTable(data, 0), staves);
                for (int st = 0; st < staves; ++st) {
                    const auto y = static_cast<std::int16_t>(top + kStaffDistance * st);
                    EmfInsertStaff(data, kSeekNext, CShortRect{kLeft, y, kRight, static_cast<std::int16_t>(y + height)});
                }
                EmfReleaseStaff(data, 0);
            }
            EmfReleaseSystem(data, 0);
        }
        score = std::make_unique<CEMFEditScore>(header, data);
        On(0, 0, 0);
    }

    static void FillTable(std::span<std::uint8_t> table, int staves) {
        fld::SetU16(table, layout::stafftable::kCount, static_cast<std::uint16_t>(staves));
        for (int i = 0; i < staves; ++i) {
            fld::SetU8(table, layout::stafftable::Entry(i) + layout::stafftable::kPartNumber, static_cast<std::uint8_t>(i));
            fld::SetU16(table, layout::stafftable::Entry(i) + layout::stafftable::kDistance, 40);
        }
    }

    bool On(int page, int system, int staff, int row = 0) const {
        SetCurrentScore(header);
        EmfResetCursor(data, row);
        return EmfSeekPart(data, row, 0) && EmfSeekPage(data, row, page) && EmfSeekSystem(data, row, system) &&
               EmfSeekStaff(data, row, staff);
    }

    std::span<std::uint8_t> Block(int row = 0) const { return EmfCurrentStaffBlock(data, row); }
    StaffStreamView View(int row = 0) const { return StaffStreamView(Block(row)); }
    CShortRect StaffRect(int row = 0) const { return ReadRect16(Block(row), layout::staff::kRect); }
    std::span<std::uint8_t> Record(int offset, int row = 0) const {
        const StaffStreamView view = View(row);
        return Block(row).subspan(layout::staff::kStream + static_cast<std::size_t>(offset),
                                  static_cast<std::size_t>(view.LengthAt(offset)));
    }
    int Field(int offset, RecordField field) const { return GetField(Record(offset), field); }
    std::vector<int> OffsetsOf(int type, int row = 0) const {
        const StaffStreamView view = View(row);
        std::vector<int> found;
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            if (view.TypeAt(at) == type) found.push_back(at);
        }
        return found;
    }
    // The staff steps of the notes of row 0's staff, in stream order.
    std::vector<int> Steps() const {
        std::vector<int> steps;
        for (int note : OffsetsOf(kTypeNote)) steps.push_back(Field(note, rec::note::kStep));
        return steps;
    }

    // A page point at staff-relative x and a staff step of row 0's staff.
    std::int32_t At(int x, int step) const {
        const CShortRect rect = StaffRect();
        const int height = rect.bottom - rect.top;
        return PackStaffPoint(rect.left + x, rect.bottom - ((height * (step - 128)) >> 3));
    }
    // A quarter note by note input; the chord's offset.
    int Note(int x, int step, int duration = 4, int bits = rec::stem::kStemUp) {
        SetCurrentScore(header);
        return EmfPutNoteAtPoint(data, At(x, step), duration, 0, bits, 1, 0, kPlaceByPitch, 0) & 0xFFFF;
    }
    int Rest(int x, int duration = 4) {
        SetCurrentScore(header);
        const CShortRect rect = StaffRect();
        return EmfPutNoteAtPoint(data, PackStaffPoint(rect.left + x, (rect.top + rect.bottom) / 2), duration, 0, 0, 0, 0,
                                 kPlaceByPitch, 0) &
               0xFFFF;
    }
    // A record of `type` put in x order with its box, unrelated to anything.
    int Put(int type, CShortRect box) {
        SetCurrentScore(header);
        std::uint8_t* record = EmfInsertRecordAtX(data, 0, box.left, TypeSize(type));
        if (!record) return -1;
        const int at = CursorRow(data, 0).CurEntry(layout::cursor::kCurRecord);
        EmfStampRecord(record, type);
        WriteRect16(Record(at), rec::hdr::kBoxOffset, box);
        return at;
    }

    // Selects every record of row 0's staff (the chords with their stems and notes).
    void SelectStaff() const { EmfSelectStaffRange(Block(), 0, View().SendOffset() - 1, nullptr, 1, 1); }

    ScoreHeader header;
    ScoreData data;
    std::unique_ptr<CEMFEditScore> score;
};

class ClipFixture : public ::testing::Test {
protected:
    void TearDown() override {
        source.reset();
        target.reset();
        EXPECT_EQ(MemLiveBlockCount(), m_liveBefore) << "blocks were leaked";
    }

    std::size_t m_liveBefore = MemLiveBlockCount();
    ClipStateScope state;
    ScopedHook<ElementLayoutHooks> geometry{ElementLayoutSlot(), &ElementGeometryHooks()};
    std::unique_ptr<ClipScore> source = std::make_unique<ClipScore>();
    std::unique_ptr<ClipScore> target = std::make_unique<ClipScore>();
};

}  // namespace lyr::test
