#pragma once
// Four beamed stems of the row's staff, two each side of a barline, made one
// beam as note input leaves a beam that runs on: one "beam" on the first
// stem, "bea~" 1 to 3 on the others, the stems at the barline marked.

#include <gtest/gtest.h>

#include <vector>

#include "store/edits/BeamJoins.h"
#include "store/edits/BeamRecords.h"
#include "store/edits/ChordRecords.h"
#include "store/records/RecordTags.h"
#include "store/records/RecordTypeTable.h"
#include "store/records/StaffStream.h"

namespace lyr::test {

// The stems of the row's staff in stream order.
inline std::vector<int> StaffStems(ScoreData data, int row) {
    const StaffStreamView view = EmfStaffStreamView(data, row);
    std::vector<int> stems;
    for (int at = 0; view && at >= 0; at = view.NextRecord(at)) {
        if (view.TagAt(at) == tag::kStem) stems.push_back(at);
    }
    return stems;
}

// The row's staff holds exactly the four stems (each with a beam record).
inline void JoinAcrossTheBarline(ScoreData data, int row) {
    ASSERT_EQ(StaffStems(data, row).size(), 4u);
    auto after = [&](int n) { return StaffStems(data, row)[static_cast<std::size_t>(n)] + TypeSize(kTypeStem); };
    for (int n = 3; n >= 0; --n) {
        const int type = EmfStaffStreamView(data, row).TypeAt(after(n));
        ASSERT_EQ(EmfRemoveBeamOrTuplet(data, row, after(n) - TypeSize(kTypeStem), after(n), type), 1);
    }
    const int id = EmfNextId();
    for (int n = 3; n >= 1; --n) {
        ASSERT_NE(EmfAddBeamOrTuplet(data, row, after(n) - TypeSize(kTypeStem), kTypeBeaMember, id, 4, n, 5),
                  kChordWalkFailed);
    }
    ASSERT_NE(EmfAddBeamOrTuplet(data, row, after(0) - TypeSize(kTypeStem), kTypeBeam, id, 4, 0, 5), kChordWalkFailed);
    ASSERT_EQ(EmfRenumberBeam(data, row, after(0)), 1);
}

// (type, id, member count, member index) of the beam record behind each stem.
struct BeamRecordOf {
    int type = 0;
    int id = 0;
    int count = 0;
    int index = 0;
    bool operator==(const BeamRecordOf&) const = default;
};

inline std::vector<BeamRecordOf> BeamRecords(ScoreData data, int row) {
    std::vector<BeamRecordOf> found;
    const StaffStreamView view = EmfStaffStreamView(data, row);
    const auto stream = view.Stream();
    for (int stem : StaffStems(data, row)) {
        const int at = stem + TypeSize(kTypeStem);
        const auto bytes = stream.subspan(static_cast<std::size_t>(at));
        const int type = view.TypeAt(at);
        if (type == kTypeBeam) {
            found.push_back({type, GetField(bytes, rec::beam::kBeamId), GetField(bytes, rec::beam::kMemberCount), 0});
        } else if (type == kTypeBeaMember) {
            found.push_back({type, GetField(bytes, rec::beaMember::kBeamId), GetField(bytes, rec::beaMember::kMemberCount),
                             GetField(bytes, rec::beaMember::kPosition)});
        } else {
            found.push_back({});
        }
    }
    return found;
}

// One beam over the four: a "beam" with count 4, then members 1 to 3 of its id.
inline void ExpectOneBeamOfFourStems(ScoreData data, int row) {
    const std::vector<BeamRecordOf> found = BeamRecords(data, row);
    ASSERT_EQ(found.size(), 4u);
    ASSERT_EQ(found[0].type, kTypeBeam);
    EXPECT_EQ(found[0].count, 4);
    for (int n = 1; n < 4; ++n) {
        EXPECT_EQ(found[static_cast<std::size_t>(n)], (BeamRecordOf{kTypeBeaMember, found[0].id, 4, n})) << "stem " << n;
    }
}

inline void PrintTo(const BeamRecordOf& r, std::ostream* out) {
    *out << "type " << r.type << " id " << r.id << " count " << r.count << " index " << r.index;
}

}  // namespace lyr::test
