#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "store/edits/SignatureCarry.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class SignatureCarryTest : public SystemFixture {
protected:
    std::vector<int> Numerators() const {
        std::vector<int> numerators;
        for (int at : OffsetsOf(kTypeTmsg)) numerators.push_back(Field(at, rec::tmsg::kNumerator));
        return numerators;
    }
    std::vector<std::pair<int, int>> KeysHere() const {
        std::vector<std::pair<int, int>> keys;
        for (int at : OffsetsOf(kTypeKysg)) {
            keys.emplace_back(Field(at, rec::kysg::kKeyType), Field(at, rec::kysg::kAccidentalCount));
        }
        return keys;
    }
    std::vector<int> ClefKinds() const {
        std::vector<int> kinds;
        for (int at : OffsetsOf(kTypeClef)) kinds.push_back(Field(at, rec::clef::kKind) & rec::clef::kKindMask);
        return kinds;
    }
};

TEST_F(SignatureCarryTest, ATimeSignatureAtASystemsEndIsCarriedToTheNextSystem) {
    Build({2, 2, 2});
    for (int system = 0; system < 3; ++system) {
        for (int staff = 0; staff < 2; ++staff) {
            ASSERT_TRUE(On(0, system, staff));
            PutClef(4);
            PutTime(30, 4, 4);
            PutChord(100, 120);
            PutBarline(500);
            PutChord(600, 620);
            if (system == 0) {
                PutBarline(2300);
                PutTime(2310, 3, 4);
            }
        }
    }
    ASSERT_TRUE(On(0, 1, 1));
    EXPECT_EQ(EmfRederiveTimeSignatures(data, false), 0);
    EXPECT_EQ(EmfCurSystem(data, 0), 1) << "the row's position is restored";
    EXPECT_EQ(EmfCurStaff(data, 0), 1);

    const std::vector<int> expected[] = {{4, 3}, {3}, {}};
    for (int system = 0; system < 3; ++system) {
        for (int staff = 0; staff < 2; ++staff) {
            ASSERT_TRUE(On(0, system, staff));
            EXPECT_EQ(Numerators(), expected[system]) << "system " << system << " staff " << staff;
        }
    }
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(Types().back(), kTypeSend);
    EXPECT_EQ(Types()[Types().size() - 2], kTypeTmsg) << "the change stays at the end of its system";
}

// Pages read from print: a later system starts with the time it changes to,
// with no announcement behind the system before (abcm2ps prints none, and
// recognition may miss one). That start keeps its change; a start equal to
// the time in force still goes, and the system after the change gets none.
TEST_F(SignatureCarryTest, ReadPagesKeepATimeChangeAtASystemsStart) {
    const std::pair<int, int> starts[] = {{3, 8}, {0, 2}, {0, 2}, {9, 8}};
    Build({2, 2, 2, 2});
    for (int system = 0; system < 4; ++system) {
        for (int staff = 0; staff < 2; ++staff) {
            ASSERT_TRUE(On(0, system, staff));
            PutClef(4);
            PutTime(30, starts[system].first, starts[system].second);
            PutChord(100, 120);
            PutBarline(500);
            PutChord(600, 620);
        }
    }
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(EmfRederiveReadTimeSignatures(data), 0);
    const std::vector<std::pair<int, int>> expected[] = {{{3, 8}}, {{0, 2}}, {}, {{9, 8}}};
    for (int system = 0; system < 4; ++system) {
        for (int staff = 0; staff < 2; ++staff) {
            ASSERT_TRUE(On(0, system, staff));
            std::vector<std::pair<int, int>> times;
            for (int at : OffsetsOf(kTypeTmsg))
                times.emplace_back(Field(at, rec::tmsg::kNumerator), Field(at, rec::tmsg::kDenominator));
            EXPECT_EQ(times, expected[system]) << "system " << system << " staff " << staff;
        }
    }
}

// A time change read behind a wide key on the upper staff only (recognition
// writes staff by staff and may miss it on another): at its place the lower
// staff's first chord already stands, so no column can go there. The change
// the upper staff was read with stays; the lower staff gets none.
TEST_F(SignatureCarryTest, ATimeChangeThatFindsNoColumnKeepsItsSignatures) {
    Build({2});
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(On(0, 0, staff));
        PutClef(4);
        PutTime(30, 4, 4);
        PutChord(100, 120);
        PutBarline(500);
        if (staff == 0) {
            PutKey(505, rec::kysg::kSharps, 4, 140);
            PutTime(650, 3, 4);
            PutChord(700, 720);
        } else {
            PutKey(505, rec::kysg::kSharps, 4, 15);
            PutChord(560, 580);
        }
    }
    EXPECT_EQ(EmfRederiveTimeSignatures(data, false), 0);
    ASSERT_TRUE(On(0, 0, 0));
    ASSERT_EQ(Numerators(), (std::vector<int>{4, 3}));
    const CShortRect change = Box(OffsetsOf(kTypeTmsg)[1]);
    EXPECT_GE(change.left, Box(OffsetsOf(kTypeKysg)[0]).right) << "behind the key";
    EXPECT_LE(change.right, 700) << "before the chord";
    ASSERT_TRUE(On(0, 0, 1));
    EXPECT_EQ(Numerators(), (std::vector<int>{4}));
}

// A recognised page with a second clef read just after the time signature
// on the upper staff: the start time signature finds no place on that staff
// when put in again as a column. The one the system was read with stays.
TEST_F(SignatureCarryTest, AStartTimeSignatureThatFindsNoPlaceAgainStays) {
    Build({2});
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(On(0, 0, staff));
        PutClef(4);
        PutTime(30, 4, 4);
        if (staff == 0) PutClef(55);
        PutChord(100, 120);
    }
    EXPECT_EQ(EmfRederiveTimeSignatures(data, false), 0);
    for (int staff = 0; staff < 2; ++staff) {
        ASSERT_TRUE(On(0, 0, staff));
        EXPECT_EQ(Numerators(), (std::vector<int>{4})) << "staff " << staff;
    }
}

TEST_F(SignatureCarryTest, AFirstSystemWithoutATimeSignatureGetsCommonTime) {
    Build({1, 1});
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(On(0, system, 0));
        PutClef(4);
        PutChord(100, 120);
    }
    EmfRederiveTimeSignatures(data, false);
    ASSERT_TRUE(On(0, 0, 0));
    ASSERT_EQ(OffsetsOf(kTypeTmsg).size(), 1u);
    EXPECT_EQ(Field(OffsetsOf(kTypeTmsg)[0], rec::tmsg::kNumerator), 0);
    EXPECT_EQ(Field(OffsetsOf(kTypeTmsg)[0], rec::tmsg::kDenominator), 4);
    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_TRUE(OffsetsOf(kTypeTmsg).empty());
}

TEST_F(SignatureCarryTest, StaffStartsTakeTheKeyOfStaffZerosPart) {
    Build({2, 2});
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(On(0, system, 0));
        SetPartNumber(1, 1);
        for (int staff = 0; staff < 2; ++staff) {
            ASSERT_TRUE(On(0, system, staff));
            PutClef(4);
            if (staff == 0) {
                PutKey(26, rec::kysg::kFlats, 1);  // F major
            } else {
                PutKey(26, rec::kysg::kSharps, 2);  // D major
            }
            PutChord(200, 220);
        }
    }
    EXPECT_EQ(EmfRederiveStaffStarts(data, false), 0);
    for (int system = 0; system < 2; ++system) {
        for (int staff = 0; staff < 2; ++staff) {
            ASSERT_TRUE(On(0, system, staff));
            EXPECT_EQ(KeysHere(), (std::vector<std::pair<int, int>>{{rec::kysg::kFlats, 1}}))
                << "system " << system << " staff " << staff;
        }
    }

    // With their own keys each part keeps its key.
    ASSERT_TRUE(On(0, 0, 1));
    Set(OffsetsOf(kTypeKysg)[0], rec::kysg::kKeyType, rec::kysg::kSharps);
    Set(OffsetsOf(kTypeKysg)[0], rec::kysg::kAccidentalCount, 2);
    EXPECT_EQ(EmfRederiveStaffStarts(data, true), 0);
    ASSERT_TRUE(On(0, 1, 1));
    EXPECT_EQ(KeysHere(), (std::vector<std::pair<int, int>>{{rec::kysg::kSharps, 2}}));
    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_EQ(KeysHere(), (std::vector<std::pair<int, int>>{{rec::kysg::kFlats, 1}}));
}

// Recognition can read a chord into the clef of a scanned page: it stands
// before the key signature, still inside the staff start. The key is the
// staff's start key all the same, and the next system takes it.
class StartKeyAfterAChordTest : public SignatureCarryTest, public ::testing::WithParamInterface<int> {};

TEST_P(StartKeyAfterAChordTest, StaysTheStartKeyOfBothSystems) {
    const int chordLeft = GetParam();
    Build({1, 1});
    ASSERT_TRUE(On(0, 0, 0));
    PutClef(4);
    PutChord(chordLeft, chordLeft + 12);
    PutKey(chordLeft + 20, rec::kysg::kFlats, 1);
    PutChord(200, 220);
    ASSERT_TRUE(On(0, 1, 0));
    PutClef(4);
    PutChord(200, 220);

    EXPECT_EQ(EmfRederiveStaffStarts(data, true), 0);
    for (int system = 0; system < 2; ++system) {
        ASSERT_TRUE(On(0, system, 0));
        EXPECT_EQ(KeysHere(), (std::vector<std::pair<int, int>>{{rec::kysg::kFlats, 1}})) << "system " << system;
    }
}

// In the clef, and beyond a staff height (the fixture's staves are 40 high)
// into the staff start, where the key finds no place to be put again and
// stays where it was read.
INSTANTIATE_TEST_SUITE_P(ChordPlaces, StartKeyAfterAChordTest, ::testing::Values(8, 50));

TEST_F(SignatureCarryTest, AClefChangeCarriesIntoTheNextSystemsStartClef) {
    Build({1, 1, 1});
    ASSERT_TRUE(On(0, 0, 0));
    PutClef(4);
    PutChord(100, 120);
    PutClef(500, rec::clef::kBass | rec::clef::kNotAtStaffStart);
    PutChord(600, 620);
    ASSERT_TRUE(On(0, 1, 0));
    PutClef(4);
    PutChord(100, 120);
    ASSERT_TRUE(On(0, 2, 0));
    PutChord(100, 120);

    EXPECT_EQ(EmfCarryClefsAllSystems(data, true), 0);
    const std::vector<int> expected[] = {{1, 2}, {2}, {2}};
    for (int system = 0; system < 3; ++system) {
        ASSERT_TRUE(On(0, system, 0));
        EXPECT_EQ(ClefKinds(), expected[system]) << "system " << system;
    }
    ASSERT_TRUE(On(0, 2, 0));
    const CShortRect box = Box(OffsetsOf(kTypeClef)[0]);
    EXPECT_EQ(box.right - box.left, (kHeight + 1) / 2) << "a new start clef";

    // Clearing from the first system deletes clef changes.
    ASSERT_TRUE(On(0, 0, 0));
    EXPECT_EQ(EmfCarryClefsAllSystems(data, false), 0);
    EXPECT_EQ(ClefKinds(), (std::vector<int>{1}));
    EmfReleaseSystem(data, 0);
    EXPECT_EQ(EmfCarryClefsAllSystems(data, false), kFailed) << "no system held";
}

}  // namespace
}  // namespace lyr::test
