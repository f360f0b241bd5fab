#pragma once
// A score part of systems of staves (tests/store/edits/SystemFixture.h), a
// registered document score object over it, and the staff geometry of
// notation layout installed for the element handles.

#include <memory>

#include "model/elements/ElementLayoutHooks.h"
#include "model/score/EditScore.h"
#include "notation/layout/ElementGeometry.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {

class HandleFixture : public SystemFixture {
protected:
    // The score object, after every staff of the score part's table has been
    // given the part of its index (the level inserts leave the table empty).
    void MakeScore(int staves = 1) {
        auto fill = [&](std::span<std::uint8_t> table) {
            fld::SetU16(table, layout::stafftable::kCount, static_cast<std::uint16_t>(staves));
            for (int i = 0; i < staves; ++i) {
                fld::SetU8(table, layout::stafftable::Entry(i) + layout::stafftable::kPartNumber,
                           static_cast<std::uint8_t>(i));
            }
        };
        SeekTo(0, 0);
        fill(EmfCurrentStaffTable(data, 0));
        for (int page = 0; page < EmfPageCount(data, 0); ++page) {
            for (int system = 0; SeekTo(0, 0, page, system) != 0; ++system) fill(EmfCurrentStaffTable(data, 0));
        }
        On(0, 0, 0);
        score = std::make_unique<CEMFEditScore>(header, data);
    }
    void TearDown() override {
        score.reset();
        SystemFixture::TearDown();
    }

    int Entry(std::size_t field, int row = 0) const { return CursorRow(data, row).CurEntry(field); }
    void SetCurrent(int offset, int row = 0) const { CursorRow(data, row).SetCurrentRecord(offset); }

    // Stem of the chord PutChord made.
    static int StemOf(int chord) { return chord + 24; }
    // The n-th note of that chord's first stem.
    static int NoteOf(int chord, int n = 0) { return chord + 24 + 36 + 18 * n; }

    ScopedHook<ElementLayoutHooks> geometry{ElementLayoutSlot(), &ElementGeometryHooks()};
    std::unique_ptr<CEMFEditScore> score;
};

// One system of one staff with its score object.
class OneStaffFixture : public HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({1});
        MakeScore();
    }
};

}  // namespace lyr::test
