#pragma once
// A score part of systems with several staves (each 40 high, origin at page
// x 50, right end at 2400; systems start at page y 100 + 300 per system,
// staves 80 apart), row 0 on a staff, helpers that lay records into its
// stream, and the recording hooks (installed by Hooks()).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "store/blocks/BlockFields.h"
#include "store/blocks/BlockLayouts.h"
#include "store/blocks/LevelEdits.h"
#include "store/cursor/CursorRow.h"
#include "store/cursor/ScoreCursor.h"
#include "store/records/RecordLayouts.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"
#include "tests/store/edits/RecordingHooks.h"
#include "tests/store/support/ScoreFixture.h"

namespace lyr::test {

class SystemFixture : public ScoreFixture {
protected:
    static constexpr int kHeight = 40;
    static constexpr int kLeft = 50;    // page x of every staff's origin
    static constexpr int kRight = 2400;
    static constexpr int kWidth = kRight - kLeft;
    static constexpr int kSend = 2399;  // staff-relative x of every system end
    static constexpr int kFailed = 0xFFFF;

    void SetUp() override {
        ScoreFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(SetTestPageFormat(data, kHeight, 10));
    }

    void TearDown() override {
        m_hooks.reset();
        ScoreFixture::TearDown();
    }

    // One score part; `pages` pages of systems with the given staff counts.
    void Build(const std::vector<int>& stavesPerSystem, int pages = 1) {
        AddPart("Piano", pages, stavesPerSystem);
        ASSERT_TRUE(On(0, 0, 0));
    }

    // Installs the recording hooks (after building, so that the anchors of
    // the new staves' system begin and end are not counted).
    RecordingHooksScope& Hooks() {
        if (!m_hooks) m_hooks = std::make_unique<RecordingHooksScope>();
        return *m_hooks;
    }

    bool On(int page, int system, int staff) { return SeekTo(0, 0, page, system, staff) == layout::kDepthStaff; }
    bool OnStaff(int staff) { return EmfSeekStaff(data, 0, staff) != 0; }

    std::span<std::uint8_t> Block() const { return EmfCurrentStaffBlock(data, 0); }
    std::span<std::uint8_t> Stream() const { return Block().subspan(layout::staff::kStream); }
    int Send() const { return fld::U16(Block(), layout::staff::kSendOffset); }
    int Used() const { return fld::U16(Block(), layout::staff::kUsed); }
    std::span<std::uint8_t> Record(int offset) const {
        auto stream = Stream();
        const auto at = static_cast<std::size_t>(offset);
        return stream.subspan(at, stream[at + 4]);
    }
    int Field(int offset, RecordField field) const { return GetField(Record(offset), field); }
    void Set(int offset, RecordField field, int value) const { SetField(Record(offset), field, value); }
    CShortRect Box(int offset) const { return ReadRect16(Record(offset), rec::hdr::kBoxOffset); }
    int Current() const { return EmfCurRecordOffset(data, 0); }

    // Page coordinates of row 0's staff.
    CShortRect StaffRect() const { return ReadRect16(Block(), layout::staff::kRect); }
    int Middle() const { return (StaffRect().top + StaffRect().bottom) / 2; }
    std::int32_t At(int staffX) const { return PackStaffPoint(kLeft + staffX, Middle()); }

    // A record just before the "send" of row 0's staff, box from `left` to
    // `right` over the staff's height; its offset.
    int Put(int type, int left = 0, int right = 0, int anchor = 0) {
        const int at = Send();
        CursorRow(data, 0).SetCurrentRecord(at);
        std::uint8_t* record = EmfInsertRecord(data, 0, TypeSize(type), type);
        if (!record) {
            ADD_FAILURE() << "insert of type " << type << " refused";
            return -1;
        }
        if (TypeHasBox(type)) {
            WriteRect16(Record(at), rec::hdr::kBoxOffset,
                        {static_cast<std::int16_t>(left), 0, static_cast<std::int16_t>(right),
                         static_cast<std::int16_t>(kHeight)});
            Set(at, rec::hdr::kAnchor, anchor);
        }
        return at;
    }
    int PutClef(int left, int kind = rec::clef::kTreble) {
        const int at = Put(kTypeClef, left, left + 20);
        Set(at, rec::clef::kKind, kind);
        return at;
    }
    int PutKey(int left, int type, int count, int width = 20) {
        const int at = Put(kTypeKysg, left, left + width);
        Set(at, rec::kysg::kKeyType, type);
        Set(at, rec::kysg::kAccidentalCount, count);
        return at;
    }
    int PutTime(int left, int numerator, int denominator) {
        const int at = Put(kTypeTmsg, left, left + 20);
        Set(at, rec::tmsg::kNumerator, numerator);
        Set(at, rec::tmsg::kDenominator, denominator);
        return at;
    }
    int PutBarline(int left, int kind = rec::barl::kSingle) {
        const int at = Put(kTypeBarl, left, left + 2);
        Set(at, rec::barl::kKind, kind);
        return at;
    }
    // A chord of one stem with `notes` notes (0: a rest).
    int PutChord(int left, int right, int notes = 1, int voice = 0) {
        const int chord = Put(kTypeVrte, left, right);
        Set(chord, rec::vrte::kStemCount, 1);
        const int stem = Put(kTypeStem, left, right);
        Set(stem, rec::stem::kStemBits, notes << 4);
        Set(stem, rec::stem::kVoice, voice);
        Set(stem, rec::stem::kDuration, 4);
        for (int i = 0; i < notes; ++i) Put(kTypeNote);
        return chord;
    }

    // The top-level elements of row 0's staff, and their types.
    std::vector<int> Elements() const {
        const StaffStreamView view(Block());
        std::vector<int> elements;
        for (int at = 0; at >= 0; at = view.NextElement(at)) elements.push_back(at);
        return elements;
    }
    std::vector<int> Types() const {
        const StaffStreamView view(Block());
        std::vector<int> types;
        for (int at : Elements()) types.push_back(view.TypeAt(at));
        return types;
    }
    std::vector<int> OffsetsOf(int type) const {
        const StaffStreamView view(Block());
        std::vector<int> offsets;
        for (int at = 0; at >= 0; at = view.NextRecord(at)) {
            if (view.TypeAt(at) == type) offsets.push_back(at);
        }
        return offsets;
    }

    // Staff-table values of row 0's system (each system has its own table).
    std::span<std::uint8_t> Table() const { return EmfCurrentStaffTable(data, 0); }
    void SetPartNumber(int staff, int part) const {
        fld::SetU8(Table(), layout::stafftable::Entry(staff) + layout::stafftable::kPartNumber,
                   static_cast<std::uint8_t>(part));
    }

private:
    std::unique_ptr<RecordingHooksScope> m_hooks;
};

}  // namespace lyr::test
