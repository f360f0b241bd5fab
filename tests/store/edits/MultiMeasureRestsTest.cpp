/*
 * Checks that a multi-measure rest goes into a measure on all three staves together or on none of
 * them. The fixture gives each staff a measure between barlines at 200 and 400 that holds no
 * chords, and the tests click at x 300 on the first staff. One test follows the rest into each
 * staff's records, the layout and MIDI hooks and the measure numbers. The other puts a blocking
 * record on one staff at a time and compares the bytes of the whole system before and after the
 * refusal.
 */
#include <gtest/gtest.h>

#include <vector>

#include "store/edits/MeasureNumbers.h"
#include "store/edits/NotesAtPoint.h"
#include "store/edits/RecordsAtX.h"
#include "tests/store/edits/NoteInputFixture.h"

namespace lyr::test {
namespace {

using namespace layout;

class MultiMeasureRestsTest : public NoteInputFixture {
protected:
    void SetUp() override {
        NoteInputFixture::SetUp();
        if (HasFatalFailure()) return;
        // Every staff: barlines at 200 and 400; the third staff a clef change
        // at 210; the second a dynamic and a text in the measure.
        for (int staff = 0; staff < 3; ++staff) {
            ASSERT_TRUE(OnStaff(staff));
            PutBarline(200);
            if (staff == 2) PutClef(210);
            if (staff == 1) {
                Put(kTypeDyns, 250, 260);
                Put(kTypeText, 350, 370);
            }
            // The offsets are relative to each staff's own stream and go stale once records are
            // inserted in front of them. The measure number is zeroed so that the value read later
            // comes from EmfNumberMeasures.
            m_later.push_back(PutBarline(400));
            Set(m_later.back(), rec::barl::kMeasure.field, 0);
        }
        ASSERT_TRUE(OnStaff(0));
    }
    // Returns the used bytes of each staff in staff order. It moves row 0 through the staves and
    // leaves it on the first, whichever staff it started on.
    std::vector<std::vector<std::uint8_t>> AllBytes() {
        std::vector<std::vector<std::uint8_t>> all;
        for (int staff = 0; staff < 3; ++staff) {
            EmfSeekStaff(data, 0, staff);
            all.push_back(Bytes());
        }
        EmfSeekStaff(data, 0, 0);
        return all;
    }

    std::vector<int> m_later;  // the barline at 400 of each staff
};

TEST_F(MultiMeasureRestsTest, ARestInTheMiddleOfTheEmptyMeasureOnEveryStaff) {
    ASSERT_EQ(EmfNumberMeasures(data, 0), 1);
    // Read before the rest goes in, because the insertion moves the barline and makes m_later[0]
    // stale.
    const int measure = Field(m_later[0], rec::barl::kMeasure.field);
    RecordingHooksScope& hooks = Hooks();
    const int chord = EmfPutNoteAtPoint(data, Pt(300, 20), rec::stem::kMultiMeasureRest | 4, 10, 0, 0, 0, -1, 0);
    ASSERT_NE(chord, kFailed);
    EXPECT_EQ(EmfCurStaff(data, 0), 0) << "row 0 is back on its staff";
    EXPECT_EQ(CursorRow(data, 0).CurEntry(cursor::kCurElement), chord);
    // Between the clef's right edge (230) and the next barline (400).
    const int xMid = (230 + 400) / 2;
    std::vector<int> chords;
    for (int staff = 0; staff < 3; ++staff) {
        SCOPED_TRACE(staff);
        ASSERT_TRUE(OnStaff(staff));
        const std::vector<int> rests = OffsetsOf(kTypeVrte);
        ASSERT_EQ(rests.size(), 1u);
        const int rest = rests.front();
        chords.push_back(rest);
        // The box keeps the page height of the click, so its y depends on the staff: 20 on the
        // first, -60 on the second and -140 on the third, the staves being 80 apart.
        const auto y = static_cast<std::int16_t>(20 - 80 * staff);
        // The box is a single point 10 left of the position, the 10 being the value passed with
        // the click: 315 - 10 = 305.
        const CShortRect box{static_cast<std::int16_t>(xMid - 10), y, static_cast<std::int16_t>(xMid - 10), y};
        EXPECT_EQ(Box(rest), box);
        EXPECT_EQ(StaffStreamView(Block()).PositionAt(rest), xMid);
        EXPECT_EQ(Field(rest, rec::vrte::kStemCount), 1);
        const int stem = rest + 24;
        EXPECT_EQ(Field(stem, rec::stem::kDuration), 0x84);
        EXPECT_EQ(Box(stem), box);
        EXPECT_EQ(VoiceCount(0), 1);
        EXPECT_LT(rest, m_later[static_cast<std::size_t>(staff)] + 60) << "in front of the barline";
    }
    EXPECT_EQ(chords.front(), chord);
    EXPECT_EQ(hooks.layout.chords, chords);
    EXPECT_EQ(hooks.midi.renderedFrom, chords);
    ASSERT_TRUE(OnStaff(0));
    const int barline = OffsetsOf(kTypeBarl).back();
    // Before the insertion the measure counted as one; now it counts as four, so the next
    // barline's number rises by 3.
    EXPECT_EQ(Field(barline, rec::barl::kMeasure.field), measure + 3) << "numbered again: the rest counts four measures";
}

TEST_F(MultiMeasureRestsTest, ANoteOnOneStaffRefusesItOnAll) {
    struct Case {
        const char* name;
        int staff;
        int type;
        int x;
    } const cases[] = {
        {"a chord after the point", 2, kTypeVrte, 350},
        {"a chord before the point", 1, kTypeVrte, 250},
        {"a tempo mark before the point", 0, kTypeTemk, 250},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OnStaff(c.staff));
        // The dynamic and text from SetUp do not block the rest, so this record alone causes the
        // refusal.
        const int at = EmfNewRecordAtX(data, 0, c.x, TypeSize(c.type), c.type);
        ASSERT_GT(at, 0);
        ASSERT_TRUE(OnStaff(0));
        const auto before = AllBytes();
        RecordingHooksScope& hooks = Hooks();
        EXPECT_EQ(EmfPutMultiRest(data, Pt(300, 20), 3, 10), kFailed);
        EXPECT_EQ(AllBytes(), before);
        EXPECT_TRUE(hooks.layout.chords.empty());
        ASSERT_TRUE(OnStaff(c.staff));
        // The deletion works at the current record, so the cursor must be set first. Without this
        // cleanup the next case, and the successful insertion after the loop, would still meet the
        // blocking record.
        CursorRow(data, 0).SetCurrentRecord(at);
        ASSERT_NE(EmfDeleteRecordBytes(data, 0, Record(at).size()), nullptr);
        ASSERT_TRUE(OnStaff(0));
    }
    EXPECT_NE(EmfPutMultiRest(data, Pt(300, 20), 3, 10), kFailed) << "the measure is empty again";
    EXPECT_EQ(Note(300, 20, kUp), kFailed) << "no note where a multi-measure rest stands";
}

}  // namespace
}  // namespace lyr::test
