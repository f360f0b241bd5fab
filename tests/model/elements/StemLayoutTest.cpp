#include <gtest/gtest.h>

#include "model/elements/ChordElements.h"
#include "model/elements/VoiceColumns.h"
#include "notation/layout/ElementGeometry.h"
#include "store/records/RecordTags.h"
#include "tests/model/support/HandleFixture.h"

namespace lyr {
namespace {

using namespace layout;

class StemLayoutTest : public test::HandleFixture {
protected:
    void SetUp() override {
        HandleFixture::SetUp();
        if (HasFatalFailure()) return;
        Build({2});
        MakeScore(2);
        ASSERT_TRUE(ElementLayout().RowStaff(score.get(), 0, &staff));
    }
    GlyphExtent Size(int glyph) { return ElementLayout().GlyphSize(staff, glyph); }
    // A one-stem chord whose notes stand at the steps (stem bits below the count).
    int Chord(int left, int right, std::initializer_list<int> steps, int bits = 0, int code = 4) {
        const int chord = PutChord(left, right, static_cast<int>(steps.size()));
        Set(StemOf(chord), rec::stem::kStemBits, static_cast<int>(steps.size()) << 4 | bits);
        Set(StemOf(chord), rec::stem::kDuration, code);
        int n = 0;
        for (int step : steps) Set(NoteOf(chord, n++), rec::note::kStep, step);
        return chord;
    }

    StaffFrame staff;
};

TEST_F(StemLayoutTest, TheNoteUnderAPoint) {
    EXPECT_EQ(staff.height, 40);
    const int chord = Chord(100, 120, {136, 128});
    const GlyphExtent head = Size(13);
    const int left = kLeft + 100;  // stem down: the heads start at the stem's x
    const int top = StaffRect().top;

    // Step 136 is centred on the top line, 128 on the bottom line.
    CStemElement stem(score.get(), 0, -1);
    EXPECT_EQ(stem.HitTestNote(left + 1, top + head.cy / 2 - 1), NoteOf(chord, 0));
    EXPECT_EQ(Entry(cursor::kCurNote), NoteOf(chord, 0));
    EXPECT_EQ(Entry(cursor::kCurStem), StemOf(chord));
    EXPECT_EQ(Entry(cursor::kCurElement), chord);
    EXPECT_EQ(stem.HitTestNote(left + 1, top + 40), NoteOf(chord, 1));
    EXPECT_EQ(stem.HitTestNoteStep(left + 1, top + 40), 128);
    EXPECT_EQ(stem.HitTestNoteStep(left + 1, top - 20), -1);

    // A miss leaves row 0's entry alone; the right edge is out.
    CursorRow(data, 0).SetCurEntry(cursor::kCurNote, 0);
    EXPECT_EQ(stem.HitTestNote(left + head.cx, top + 40), -1);
    EXPECT_EQ(stem.HitTestNote(left + 1, top + 20), -1);  // between the heads
    EXPECT_EQ(Entry(cursor::kCurNote), 0);
}

TEST_F(StemLayoutTest, CrossStaffHeadsAndPointsOnTies) {
    const int chord = Chord(100, 120, {136});
    WriteRect16(Record(chord), rec::hdr::kBoxOffset, CShortRect{100, 0, 120, 120});
    Set(NoteOf(chord, 0), rec::note::kHead, rec::note::kOnStaffBelow);
    const int tie = Put(kTypeTieb, 140, 160);
    const int top = StaffRect().top;
    CStemElement stem(score.get(), 0, -1);
    // The head stands on the staff below (80 lower), not on its own.
    EXPECT_EQ(stem.HitTestNote(kLeft + 101, top + 80), NoteOf(chord, 0));
    EXPECT_EQ(stem.HitTestNote(kLeft + 101, top), -1);
    EXPECT_EQ(EmfCurStaff(data, 0), 0);

    // A point on a tie resolves to the chord of the cursor entry: inside its
    // box it finds the head, right of it the next chord.
    Set(NoteOf(chord, 0), rec::note::kHead, 0);
    WriteRect16(Record(tie), rec::hdr::kBoxOffset, CShortRect{90, -10, 160, 10});
    SetCurrent(0);
    CursorRow(data, 0).SetCurEntry(cursor::kCurElement, chord);
    EXPECT_EQ(stem.HitTestNote(kLeft + 101, top), NoteOf(chord, 0));
    CursorRow(data, 0).SetCurEntry(cursor::kCurElement, chord);
    EXPECT_EQ(stem.HitTestNote(kLeft + 150, top), -1);
    EXPECT_EQ(Entry(cursor::kCurElement), chord);
}

TEST_F(StemLayoutTest, RestBoxes) {
    const int s = staff.spacing;
    struct Case {
        int code;
        int top;       // the box top before
        int expected;  // after
    } cases[] = {
        {2, 20, s},                                    // whole rest in the staff: hangs from the second line
        {2, -30, -30},                                 // above the staff: stays
        {3, 20, 2 * s + staff.unit - Size(45).cy},     // half rest sits on the middle line
        {3, 50, 50},
        {0x84, 20, -2 * s},                            // a four-measure rest
    };
    for (const Case& c : cases) {
        const int chord = Put(kTypeVrte, 300, 340);
        Set(chord, rec::vrte::kStemCount, 1);
        const int stem = Put(kTypeStem, 300, 340);
        Set(stem, rec::stem::kDuration, c.code);
        WriteRect16(Record(stem), rec::hdr::kBoxOffset, CShortRect{300, static_cast<std::int16_t>(c.top), 340, 0});
        CStemElement handle(score.get(), 0, stem);
        EXPECT_EQ(handle.LayoutStemBox(310, 0, -1, 132), stem);
        const int glyph = ElementLayout().RestGlyph(c.code & 0x80 ? 128 : c.code);
        const CShortRect box = Box(stem);
        EXPECT_EQ(box.top, c.expected) << c.code << " at " << c.top;
        EXPECT_EQ(box.left, 310);
        EXPECT_EQ(box.right, 310 + Size(glyph).cx);
        EXPECT_EQ(box.bottom, (c.code & 0x80) ? (Size(glyph).cy + staff.height) / 2 : box.top + Size(glyph).cy);
        EXPECT_EQ(Field(stem, rec::hdr::kAnchor), 0);
    }
}

TEST_F(StemLayoutTest, StemLengthGrowsWithTheFlags) {
    const GlyphExtent head = Size(13);
    const int base = (90 * staff.height + 50) / 100 - head.cy / 2;
    for (int code : {5, 6, 7, 8}) {
        const int chord = Chord(300, 320, {132}, rec::stem::kStemUp | rec::stem::kOwnFlags, code);
        CStemElement stem(score.get(), 0, StemOf(chord));
        ASSERT_EQ(stem.LayoutStemBox(300, 0, chord, 132), StemOf(chord));
        const int flag = ElementLayout().NoteGlyphs(code, false).flag;
        const int extra = flag > 15 ? (flag - 15) * (staff.spacing / 2) : 0;
        const int headTop = staff.top - staff.top + (4 * staff.height + staff.spaces) / (2 * staff.spaces) - head.cy / 2;
        EXPECT_EQ(Box(StemOf(chord)).top, headTop - base - extra) << code;
        // The reference step equals the last note's: the right edge is the stem's x plus a unit.
        EXPECT_EQ(Box(StemOf(chord)).right, 300 + head.cx + staff.unit) << code;
    }
}

TEST_F(StemLayoutTest, ColumnOffsets) {
    const int W = staff.unit;
    constexpr int up = rec::stem::kStemUp;
    constexpr int down = rec::stem::kStemDown;
    constexpr int right = rec::note::kHeadRight;
    // The earlier voice's stem box runs from 400 to 412.
    struct Case {
        const char* what;
        std::initializer_list<int> first, second;  // steps of the earlier and the later voice
        int firstBits, secondBits;
        int secondCode, secondHead;
        bool overlap;
        int expected;
    } cases[] = {
        {"a third apart, stems away: shared x", {136}, {130}, up, down, 4, 0, false, 400},
        {"the lower voice up, stems toward each other: beside", {130}, {136}, up, down, 4, 0, false, 412},
        {"both up, far apart", {136}, {128}, up, up, 4, 0, false, 400 + 2 * W},
        {"a whole note of another voice above a stem down", {128}, {136}, down, 0, 2, 0, false, 400},
        {"a shared run with Overlap Notes on", {132, 130}, {132, 130}, down, up, 4, right, true, 400 - W},
        {"the same run with Overlap Notes off", {132, 130}, {132, 130}, down, up, 4, right, false, 412 + W},
    };
    for (const Case& c : cases) {
        const int chord = Put(kTypeVrte, 400, 440);
        Set(chord, rec::vrte::kStemCount, 2);
        int stems[2];
        for (int n = 0; n < 2; ++n) {
            const auto& steps = n ? c.second : c.first;
            const int stem = Put(kTypeStem, 400, 412);
            stems[n] = stem;
            Set(stem, rec::stem::kDuration, n ? c.secondCode : 4);
            Set(stem, rec::stem::kVoice, n);
            Set(stem, rec::stem::kStemBits, static_cast<int>(steps.size()) << 4 | (n ? c.secondBits : c.firstBits));
            WriteRect16(Record(stem), rec::hdr::kBoxOffset, CShortRect{400, -20, 412, 60});
            for (int step : steps) {
                const int note = Put(kTypeNote);
                Set(note, rec::note::kStep, step);
                Set(note, rec::note::kHead, n ? c.secondHead : 0);
            }
        }
        CVrteElement handle(score.get(), 0, chord);
        CVoiceColumns columns;
        ASSERT_TRUE(columns.Init(handle, 0, 132, c.overlap));
        columns.Add(stems[0]);
        columns.Add(stems[1]);
        EXPECT_EQ(columns.ColumnOffset(1, 0), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace lyr
