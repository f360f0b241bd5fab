#pragma once
// A score with one part, page and system holding one staff, row 0 on that
// staff, and helpers to lay records into its stream.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr::test {

class StaffStreamFixture : public ScoreFixture {
protected:
    static constexpr int kStaffSize = 40;    // staff type 0
    static constexpr int kPageWidth = 2400;
    static constexpr int kMarginLeft = 100;
    static constexpr int kStaffLeft = 50;    // the fixture's staves start here on the page

    void SetUp() override {
        ScoreFixture::SetUp();
        if (HasFatalFailure()) return;
        auto types = EmfStaffTypeTable(data);
        fld::SetU16(types, layout::stafftypes::kCount, 1);
        fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kLines, 5);
        fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kTypeSize, kStaffSize);
        fld::SetU16(types, layout::stafftypes::Entry(0) + layout::stafftypes::kSpacing, 10);

        std::array<std::uint8_t, layout::frame::kSize> frame{};
        fld::SetU16(frame, layout::frame::kSet, 1);
        fld::SetU16(frame, layout::frame::kKind, 1);
        fld::SetU16(frame, layout::frame::kWidth, kPageWidth);
        fld::SetU16(frame, layout::frame::kHeight, 3300);
        fld::SetU16(frame, layout::frame::kMarginLeft, kMarginLeft);
        ASSERT_EQ(EmfSetFrameInfo(data, 0, frame), 1);

        AddPart("Flute", 1, {1});
        if (HasFatalFailure()) return;
        ASSERT_EQ(SeekTo(0, 0, 0, 0, 0), layout::kDepthStaff);
    }

    std::span<std::uint8_t> Block() const { return EmfCurrentStaffBlock(data, 0); }
    std::span<std::uint8_t> Stream() const { return Block().subspan(layout::staff::kStream); }
    int Field(std::size_t at) const { return fld::U16(Block(), at); }
    int Used() const { return Field(layout::staff::kUsed); }
    int Send() const { return Field(layout::staff::kSendOffset); }
    int Free() const { return Field(layout::staff::kFree); }

    int Entry(std::size_t field, int row = 0) const { return CursorRow(data, row).CurEntry(field); }
    void SetCurrent(int offset, int row = 0) const { CursorRow(data, row).SetCurrentRecord(offset); }

    // The record at `offset` of the stream, as bytes.
    std::span<std::uint8_t> Record(int offset) const {
        auto stream = Stream();
        const auto at = static_cast<std::size_t>(offset);
        return stream.subspan(at, stream[at + 4]);
    }

    // Inserts a record just before the "send" with a box from `left` to
    // `right` (boxed types), and answers its offset.
    int Append(int type, int left = 0, int right = 0, int anchor = 0) {
        const int at = Send();
        SetCurrent(at);
        std::uint8_t* record = EmfInsertRecord(data, 0, TypeSize(type), type);
        if (!record) {
            ADD_FAILURE() << "insert of type " << type << " refused";
            return -1;
        }
        std::span<std::uint8_t> bytes(record, static_cast<std::size_t>(TypeSize(type)));
        if (TypeHasBox(type)) {
            WriteRect16(bytes, rec::hdr::kBoxOffset,
                        {static_cast<std::int16_t>(left), 0, static_cast<std::int16_t>(right),
                         static_cast<std::int16_t>(kStaffSize)});
            SetField(bytes, rec::hdr::kAnchor, anchor);
        }
        return at;
    }

    // A chord ("vrte" or "grcn") with one stem of one note: 78 bytes.
    int AppendChord(int left, int right, int type = kTypeVrte) {
        const int chord = Append(type, left, right);
        const int stem = Append(kTypeStem, left, right);
        SetField(Record(stem), rec::stem::kStemBits, 1 << 4);
        Append(kTypeNote);
        return chord;
    }
};

}  // namespace lyr::test
