// Barline edits renumber only from the edited system on; after any sequence
// of edits the numbers must be those a full numbering of the score part gives.

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "store/edits/Barlines.h"
#include "store/edits/MeasureNumbers.h"
#include "tests/store/edits/SystemFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

constexpr int kRenumberPages = 3;
constexpr int kRenumberSystems = 3;
constexpr int kRenumberStaves = 2;

// Every barline of the score part: staff by staff, its number and key.
struct NumberedBarline {
    int number;
    int key;
    friend bool operator==(const NumberedBarline&, const NumberedBarline&) = default;
};

class MeasureRenumberTest : public SystemFixture {
protected:
    // Random opening signatures, chords, multi-measure rests and barlines
    // (some opening no measure) on one staff; sometimes nothing at all.
    void LayRandomStaff(std::mt19937& random) {
        std::uniform_int_distribution<int> pick(0, 9);
        if (pick(random) == 0) return;
        int x = 4;
        bool signatures = false;
        if (pick(random) < 5) {
            PutClef(x);
            x += 26;
            signatures = true;
        }
        if (pick(random) < 4) {
            PutKey(x, rec::kysg::kSharps, 1);
            x += 26;
            signatures = true;
        }
        if (pick(random) < 3) {
            PutTime(x, 3, 4);
            x += 26;
            signatures = true;
        }
        if (signatures && pick(random) < 5) {
            PutBarline(x, pick(random) < 5 ? rec::barl::kLeftRepeat : 136);
            x += 10;
        }
        while (x < 2250) {
            const int what = pick(random);
            if (what < 5) {
                PutChord(x, x + 20);
                x += 40 + 20 * pick(random);
            } else if (what < 6) {
                const int chord = PutChord(x, x + 20, 0);
                Set(chord + TypeSize(kTypeVrte), rec::stem::kDuration,
                    rec::stem::kMultiMeasureRest | (2 + pick(random)));
                x += 60;
            } else if (what < 9) {
                PutBarline(x, pick(random) < 8 ? rec::barl::kSingle : rec::barl::kLeftRepeat);
                x += 30 + 30 * pick(random);
            } else {
                PutKey(x, rec::kysg::kFlats, 2);
                x += 30;
            }
        }
        if (pick(random) < 6) PutBarline(2330);
        if (pick(random) < 3) PutClef(2360);
    }

    std::vector<NumberedBarline> AllNumbers() {
        std::vector<NumberedBarline> all;
        for (int page = 0; page < kRenumberPages; ++page) {
            for (int system = 0; system < kRenumberSystems; ++system) {
                for (int staff = 0; staff < kRenumberStaves; ++staff) {
                    if (!On(page, system, staff)) continue;
                    for (int at : OffsetsOf(kTypeBarl)) {
                        all.push_back({Field(at, rec::barl::kMeasure), Field(at, rec::barl::kKey)});
                    }
                }
            }
        }
        return all;
    }

    // One random barline edit through the store's routines on a random system.
    void RandomEdit(std::mt19937& random) {
        std::uniform_int_distribution<int> page(0, kRenumberPages - 1), system(0, kRenumberSystems - 1), x(20, 2380), what(0, 3);
        ASSERT_TRUE(On(page(random), system(random), 0));
        const int kinds[] = {rec::barl::kSingle, rec::barl::kLeftRepeat, 136, 135};
        const std::vector<int> barlines = OffsetsOf(kTypeBarl);
        const int action = what(random);
        if (action <= 1 || barlines.empty()) {
            EmfInsertBarlineAtPoint(data, At(x(random)), kinds[what(random)]);
            return;
        }
        const int at = barlines[std::uniform_int_distribution<std::size_t>(0, barlines.size() - 1)(random)];
        const std::int32_t point = At(Box(at).left + 1);
        if (action == 2) {
            EmfDeleteBarlineAtPoint(data, point);
        } else {
            EmfSetBarlineKindAtPoint(data, point, kinds[what(random)]);
        }
    }
};

TEST_F(MeasureRenumberTest, EditedNumbersEqualAFullNumberingOnRandomEdits) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        std::mt19937 random(seed);
        ScoreFixture::FreeVersion(header, data);
        Build(std::vector<int>(kRenumberSystems, kRenumberStaves), kRenumberPages);
        for (int page = 0; page < kRenumberPages; ++page) {
            for (int system = 0; system < kRenumberSystems; ++system) {
                for (int staff = 0; staff < kRenumberStaves; ++staff) {
                    ASSERT_TRUE(On(page, system, staff));
                    LayRandomStaff(random);
                }
            }
        }
        ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
        for (int edit = 0; edit < 40; ++edit) {
            RandomEdit(random);
            if (HasFatalFailure()) return;
            const std::vector<NumberedBarline> edited = AllNumbers();
            ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
            ASSERT_EQ(edited, AllNumbers()) << "after edit " << edit;
        }
    }
}

TEST_F(MeasureRenumberTest, NumberingFromASystemStartsFromTheNumberCarriedIntoIt) {
    Build({1, 1, 1}, 2);
    // Page 0: a system without barlines between two with some.
    ASSERT_TRUE(On(0, 0, 0));
    PutChord(100, 120);
    PutBarline(500);
    PutChord(600, 620);
    PutBarline(2330);
    ASSERT_TRUE(On(0, 1, 0));
    PutChord(100, 120);
    ASSERT_TRUE(On(1, 0, 0));
    PutChord(100, 120);
    PutBarline(500);
    ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
    const std::vector<NumberedBarline> full = AllNumbers();
    ASSERT_TRUE(On(1, 0, 0));
    Set(OffsetsOf(kTypeBarl)[0], rec::barl::kMeasure, 0);
    EXPECT_EQ(EmfNumberMeasuresFrom(data, 0, 1, 0), 1);
    EXPECT_EQ(AllNumbers(), full);
    EXPECT_EQ(EmfNumberMeasuresFrom(data, 3, 0, 0), kFailed) << "no such score part";
}

}  // namespace
}  // namespace lyr::test
