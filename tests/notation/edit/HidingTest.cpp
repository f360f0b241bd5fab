// Hiding on the editing fixture: each kind of record hides with its whole
// notation object, toggling twice gives the bytes back, and the rule that
// decides whether a hidden record is drawn.

#include <gtest/gtest.h>

#include <functional>

#include "notation/edit/records/Hiding.h"
#include "platform/gfx/RecordingDC.h"
#include "tests/notation/support/EditingFixture.h"
#include "tests/notation/support/TextEditFixture.h"

namespace lyr::test {
namespace {

// Hides, shows and toggles records through SetRecordHidden and looks at the outcome in two ways:
// the sorted names of the records that carry the hidden bit, and the raw bytes of the staff. The
// names show how far one call spreads, the bytes that showing again restores the staff exactly.
// The last test needs no score: it passes flag bytes to ShouldDrawRecord with a screen and a
// printing DC, under a faked tool state.
class HidingTest : public EditingFixture {
protected:
    bool Hidden(std::uint32_t tag, int n = 0) { return (Flags(At(0, 0, tag, n)) & rec::hdr::kRecordHidden) != 0; }
    // The records of system 0, staff 0 that are hidden, as (tag, index) pairs.
    std::vector<std::string> HiddenRecords() {
        std::vector<std::string> hidden;
        // The marks come with their system and staff, but the names built from them carry neither,
        // so a bit set on a wrong staff appears as an extra entry and fails the comparison.
        for (const Marked& m : RecordsWithFlag(rec::hdr::kRecordHidden)) {
            // Reading goes through row 2, which leaves row 0, the one being edited, where it is.
            OnStaff(m.system, m.staff, 2);
            const std::uint8_t* record = RecordAt(m.offset, 2);
            const std::string tag(reinterpret_cast<const char*>(record), 4);
            const std::vector<int> same = AllOf(m.system, m.staff, RecordTag(record));
            const auto index = std::find(same.begin(), same.end(), m.offset) - same.begin();
            hidden.push_back(tag + std::to_string(index));
        }
        // Character codes decide the order: '-' and '^' sort before lowercase letters and '~'
        // after them, so an expected list has cre^0 before cres0 but beam0 before bea~0.
        std::sort(hidden.begin(), hidden.end());
        return hidden;
    }
};

TEST_F(HidingTest, EachKindHidesItsWholeObject) {
    // A pedal with its end mark under E.
    const POINT from = PagePoint(0, 0, 500, 80), to = PagePoint(0, 0, 600, 90);
    ASSERT_GE(CPedalGroup::CPedalGroupForScore(score.get(), 0).Insert(RECT{from.x, from.y, to.x, to.y}, 32), 0);
    // Hiding through the chord record marks its stem and note and leaves the chord record itself
    // out of the list. The three beam cases expect one and the same list, whichever member the
    // call starts from.
    struct Case {
        const char* name;
        std::uint32_t tag;
        int n;
        std::vector<std::string> hidden;
    } const cases[] = {
        {"a line symbol with its end", tag::kCres, 0, {"cre^0", "cres0"}},
        {"a tie with its partner", tag::kTieb, 0, {"tie-0", "tieb0"}},
        {"a slur with its partner", tag::kSlur, 0, {"slu-0", "slur0"}},
        {"a pedal with its mark", tag::kPedd, 0, {"ped^0", "pedd0"}},
        {"a chord: its stems and notes", tag::kVrte, 0, {"not~0", "stem0"}},
        {"a beam: its stems, notes and records", tag::kBeam, 0,
         {"beam0", "bea~0", "not~2", "not~3", "stem2", "stem3"}},
        {"a beamed stem: the whole beam", tag::kStem, 3, {"beam0", "bea~0", "not~2", "not~3", "stem2", "stem3"}},
        {"a note of a beamed stem: the whole beam", tag::kNote, 2,
         {"beam0", "bea~0", "not~2", "not~3", "stem2", "stem3"}},
        {"a stem alone: with its note", tag::kStem, 4, {"not~4", "stem4"}},
        {"a barline: itself", tag::kBarl, 0, {"barl0"}},
    };
    for (const Case& c : cases) {
        const std::vector<std::uint8_t> before = StaffBytes(0, 0);
        const int at = At(0, 0, c.tag, c.n);
        const int answer = SetRecordHidden(*score, 0, at, kHideRecord);
        // A call that finds no record answers -1 as well, so for objects of several records the
        // list checked next is what proves the hiding.
        EXPECT_EQ(answer, c.tag == tag::kBarl ? 0 : -1) << c.name;
        EXPECT_EQ(HiddenRecords(), c.hidden) << c.name;
        if (c.tag == tag::kBarl) {
            EXPECT_EQ(SetRecordHidden(*score, 0, at, kHideRecord), 1) << "its previous bit";
        }
        SetRecordHidden(*score, 0, at, kShowRecord);
        EXPECT_EQ(StaffBytes(0, 0), before) << c.name << ": shown again";
        SetRecordHidden(*score, 0, at, kToggleHidden);
        EXPECT_EQ(HiddenRecords(), c.hidden) << c.name << ": toggled";
        SetRecordHidden(*score, 0, at, kToggleHidden);
        EXPECT_EQ(StaffBytes(0, 0), before) << c.name << ": toggled twice";
    }
}

// A beam whose stems differ ends alike: toggling follows the stem clicked.
TEST_F(HidingTest, ToggleOnABeamedStemFollowsThatStem) {
    const int stemC = At(0, 0, tag::kStem, 2), stemD = At(0, 0, tag::kStem, 3);
    // D starts hidden and C shown. Toggling C hides both; toggling D, hidden by then, shows both.
    // Flipping each stem by its own bit would leave C hidden and D shown after the first call.
    RecordAt(stemD)[5] |= rec::hdr::kRecordHidden;
    SetRecordHidden(*score, 0, stemC, kToggleHidden);
    EXPECT_TRUE(Hidden(tag::kStem, 2));
    EXPECT_TRUE(Hidden(tag::kStem, 3));
    SetRecordHidden(*score, 0, stemD, kToggleHidden);
    EXPECT_FALSE(Hidden(tag::kStem, 2));
    EXPECT_FALSE(Hidden(tag::kStem, 3));
}

TEST_F(HidingTest, WithoutARecordNothingChanges) {
    const std::vector<std::uint8_t> before = StaffBytes(0, 0);
    EXPECT_EQ(SetRecordHidden(*score, 0, -1, kHideRecord), -1);
    EmfResetCursor(data, 1);
    // The offset is that of a real barline, so the row is what makes this call fail.
    EXPECT_EQ(SetRecordHidden(*score, 1, At(0, 0, tag::kBarl), kHideRecord), -1) << "a row without a staff";
    EXPECT_EQ(StaffBytes(0, 0), before);
}

TEST(DrawFilterTest, AHiddenRecordNeedsTheScreenAndHideModeOrTheSelection) {
    FakeToolState tools;
    const ScopedHook<ToolStateHooks> toolHook{ToolStateSlot(), &tools};
    RecordingDC screen;
    RecordingDC printer;
    printer.SetPrinting(true);
    constexpr std::uint8_t kHidden = rec::hdr::kRecordHidden, kSelected = rec::hdr::kRecordSelected;
    struct Case {
        std::uint8_t flags;
        bool hideMode;
        bool onScreen, printed;
    } const cases[] = {
        {0, false, true, true},
        {kSelected, false, true, true},
        {kHidden, false, false, false},
        {kHidden, true, true, false},
        {kHidden | kSelected, false, true, false},
    };
    for (const Case& c : cases) {
        // The mode counts just for a hidden, unselected record on the screen: state 0 suppresses
        // it, kHiddenSymbols draws it. The printer leaves hidden records out in both modes, even a
        // selected one.
        tools.state = c.hideMode ? editmode::kHiddenSymbols : 0;
        EXPECT_EQ(ShouldDrawRecord(screen, c.flags), c.onScreen) << int(c.flags) << " " << c.hideMode;
        EXPECT_EQ(ShouldDrawRecord(printer, c.flags), c.printed) << int(c.flags) << " " << c.hideMode;
    }
}

}  // namespace
}  // namespace lyr::test
