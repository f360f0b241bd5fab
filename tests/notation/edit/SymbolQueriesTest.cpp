// The default stem direction of a new note, time signatures as the renderer
// draws them, trill and ornament styles, and whether an insertion lies
// before the last record of a tag.

#include <gtest/gtest.h>

#include "notation/edit/layout/SymbolLayout.h"
#include "notation/edit/records/SymbolStyles.h"
#include "notation/layout/StaffGeometry.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/core/KeyState.h"
#include "platform/gfx/RecordingDC.h"
#include "store/records/RecordTags.h"
#include "tests/notation/edit/BeamedChordsFixture.h"
#include "tests/notation/layout/GlyphLog.h"

namespace lyr::test {
namespace {

// Tests the free functions that answer questions about symbols or restyle them: stem direction,
// time signature drawing, style codes and the position of a tag. Records are placed in staff
// coordinates, while the functions take page coordinates, so the tests add kTallLeft to x and 100,
// the first staff's top, to y. Where input comes from the user's tool or mouse button, the stem
// test supplies it through hooks that hold for its scope. The style tests then read the record
// fields back to see which bits changed and which stayed.
class StemToolState : public ToolStateHooks {
public:
    int ToolState() override { return state; }
    int state = 0;
};

// The right button as the key-state hook reports it.
bool rightHeld = false;
// Other keys read as not pressed, so a query for the wrong key shows up as a failed case. The
// state sits in a namespace variable because the hook takes a plain function, which can carry no
// object.
int RightButtonState(int key) { return key == kVkRButton && rightHeld ? kKeyDownBit : 0; }

class SymbolQueriesTest : public BeamedChordsFixture {
protected:
    void SetUp() override {
        BeamedChordsFixture::SetUp();
        // A failed ASSERT in the base SetUp returns from that function only, so without this check
        // the build would go on over a half-made fixture.
        if (HasFatalFailure()) return;
        // Two systems of one staff each: the last test needs a system that isn't the part's last
        // as well as one that is.
        BuildTall({1, 1});
        ASSERT_TRUE(On(0, 0, 0));
        ASSERT_TRUE(geometry.Init(score.get(), 0, nullptr));
    }
    CStaffGeometry geometry;
};

// At or above the middle line the stem points down; the right button and
// bit 0 of the tool state each turn it; a one-line staff asks the button only.
TEST_F(SymbolQueriesTest, TheDefaultStemDirection) {
    StemToolState tools;
    ScopedHook<ToolStateHooks> guard{ToolStateSlot(), &tools};
    ScopedHook<KeyStateFunction> keys{KeyStateSlot(), &RightButtonState};
    // The staff's top is at page y 100, so the middle line lies at 140. Half a spacing lower, at
    // 150, is the next step down and the first place where the stem points up by default.
    const int middle = 100 + kTall / 2;     // step 132
    const int below = 100 + kTall / 2 + 10;  // step 131
    struct Case {
        int y;
        bool right;
        int state;
        bool down;
    };
    // The two switches cancel each other: with the button held and state 1 the middle line points
    // down again. State 0x11 turns the stem because its bit 0 is set, while 0x10 leaves it alone.
    const Case cases[] = {{middle, false, 0, true},  {below, false, 0, false}, {middle, true, 0, false},
                          {below, true, 0, true},    {middle, false, 1, false}, {below, false, 0x11, true},
                          {middle, true, 1, true},   {100, false, 0x10, true}};
    for (const Case& c : cases) {
        rightHeld = c.right;
        tools.state = c.state;
        EXPECT_EQ(DefaultStemDown(geometry, c.y), c.down)
            << "y " << c.y << (c.right ? " right button" : "") << " state " << c.state;
    }
    CStaffGeometry oneLine = geometry;
    oneLine.m_bOneLine = 1;
    // State 1 would turn the stem on a full staff. Here the result equals the button alone, and y
    // 400, far below the staff, makes no difference.
    tools.state = 1;
    rightHeld = false;
    EXPECT_FALSE(DefaultStemDown(oneLine, middle));
    rightHeld = true;
    EXPECT_TRUE(DefaultStemDown(oneLine, 400));
}

TEST_F(SymbolQueriesTest, TimeSignaturesDrawTheirSymbolOrTheirNumbers) {
    // A zero upper number asks for the single symbol, and the lower number picks it: 4 gives glyph
    // 41 and 2 gives glyph 42.
    const int common = PutTime(200, 0, 4);
    const int cut = PutTime(300, 0, 2);
    const int threeFour = PutTime(400, 3, 4);
    // The box fixes where the numbers go: its centre is (400 + 440) / 2 = 420, which is page x 520
    // for both of them.
    SetBox(threeFour, 400, 0, 440, kTall);
    RecordingDC dc;
    // Set beforehand so that the check at the end can tell a restored alignment from one left
    // changed by the drawing.
    dc.SetTextAlign(gdi::TA_BASELINE);
    EXPECT_EQ(DrawTimeSignature(*score, 0, dc, common, geometry), 1);
    EXPECT_EQ(GlyphsDrawn(dc, 41), 1);
    EXPECT_EQ(DrawTimeSignature(*score, 0, dc, cut, geometry), 1);
    EXPECT_EQ(GlyphsDrawn(dc, 42), 1);

    dc.ClearLog();
    EXPECT_EQ(DrawTimeSignature(*score, 0, dc, threeFour, geometry), 1);
    const std::vector<std::string> texts = dc.CallsStartingWith("TextOut(");
    ASSERT_EQ(texts.size(), 2u);
    const std::string x = std::to_string(kTallLeft + 420);
    EXPECT_TRUE(texts[0].starts_with("TextOut(" + x + ",") && texts[0].ends_with("\"3\")")) << texts[0];
    EXPECT_TRUE(texts[1].starts_with("TextOut(" + x + ",") && texts[1].ends_with("\"4\")")) << texts[1];
    EXPECT_EQ(dc.GetTextAlign(), gdi::TA_BASELINE) << "the alignment is put back";

    // Outside the device nothing is drawn.
    RecordingDC small(RECT{0, 0, 50, 50});
    // The result is still 1, so it doesn't tell a caller that anything reached the device.
    EXPECT_EQ(DrawTimeSignature(*score, 0, small, threeFour, geometry), 1);
    EXPECT_EQ(small.CountCalls("TextOut("), 0);
}

TEST_F(SymbolQueriesTest, StyleCodesOfTrillsAndOrnaments) {
    struct Case {
        int mode, key, trill, ornament;
    };
    // Mode 0x40 overrides the key, so 128 falls back to the same defaults as the unknown key 77: 1
    // for a trill, 0 for an ornament. Key 8 is the one where the two codes differ.
    const Case cases[] = {{0, 128, 2, 2}, {0, 32, 4, 4}, {0, 8, 6, 8}, {0x40, 128, 1, 0}, {0, 77, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " key " << c.key);
        EXPECT_EQ(TrillStyleCode(c.mode, c.key), c.trill);
        EXPECT_EQ(OrnamentStyleCode(c.mode, c.key), c.ornament);
    }
    // Only bits 1 to 3 hold the style. From 0xFF they are cleared, leaving 0xF1, and code 4 is put
    // in, which gives 0xF5.
    EXPECT_EQ(OrnamentStyleByte(0xFF, 0, 32), 0xF1 | 4);
}

TEST_F(SymbolQueriesTest, ATrillAndItsEndTakeTheStyle) {
    const int start = Put(kTypeTril, 300, 400);
    Set(start, rec::tril::kLinkId, 5);
    Set(start, rec::tril::kValue, 0xF9);
    const int end = Put(kTypeTriEnd, 300, 400);
    // The shared link id makes this the end of the first trill. The trill with id 6 gets no
    // partner, so restyling it must fail and leave its value at 3.
    Set(end, rec::tril::kLinkId, 5);
    const int lone = Put(kTypeTril, 600, 700);
    Set(lone, rec::tril::kLinkId, 6);
    Set(lone, rec::tril::kValue, 3);
    RecordingMidi midi;
    ScopedHook<ScoreMidiHooks> midiGuard{ScoreMidiSlot(), &midi};

    EXPECT_EQ(SetTrillStyle(*score, 0, 32, kTallLeft + 350, 120), end << 16 | start);
    // The low three bits are replaced and the upper five kept: 0xF9 becomes 0xF8 | 4 = 0xFC. The
    // end was given no value here, yet it must show the same upper bits, so it takes the start's
    // whole value.
    EXPECT_EQ(Field(start, rec::tril::kValue), 0xF8 | 4);
    EXPECT_EQ(Field(end, rec::tril::kValue), 0xF8 | 4);
    EXPECT_EQ(midi.renderedStaves.size(), 1u);

    EXPECT_EQ(SetTrillStyle(*score, 0, 32, kTallLeft + 650, 120), -1) << "its end is missing";
    EXPECT_EQ(Field(lone, rec::tril::kValue), 3);
    EXPECT_EQ(SetTrillStyle(*score, 0, 32, kTallLeft + 1500, 120), -1) << "no trill there";
}

// The stem of the chord under the point that is nearest it takes the style
// on its first ornament: turn, then mordent, then inverted mordent.
TEST_F(SymbolQueriesTest, TheNearestStemsOrnamentTakesTheStyle) {
    // The records follow each other as chord, stem, note, stem, note, so each stem stands directly
    // before its own note. The chord's box spans both stems, which leaves the choice between them
    // to the point's height.
    const int chord = Put(kTypeVrte, 500, 540);
    SetBox(chord, 500, -20, 540, 100);
    Set(chord, rec::vrte::kStemCount, 2);
    const int high = Put(kTypeStem, 500, 540);
    SetBox(high, 500, -20, 510, 20);
    Set(high, rec::stem::kStemBits, 0x10);
    Set(high, rec::stem::kMordent, 0x80);
    Set(Put(kTypeNote), rec::note::kStep, 136);
    const int low = Put(kTypeStem, 500, 540);
    SetBox(low, 500, 60, 510, 100);
    Set(low, rec::stem::kStemBits, 0x10);
    Set(low, rec::stem::kTurn, 0x80);
    Set(low, rec::stem::kMordent, 0x80);
    Set(Put(kTypeNote), rec::note::kStep, 128);

    // Page y 190 is staff y 90, inside the lower stem's box from 60 to 100. In the second call,
    // page y 90 is staff y -10, inside the upper stem's box from -20 to 20.
    EXPECT_EQ(SetOrnamentStyle(*score, 0, 128, kTallLeft + 520, 100 + 90), low);
    EXPECT_EQ(Field(low, rec::stem::kTurn), 0x80 | 2);
    EXPECT_EQ(Field(low, rec::stem::kMordent), 0x80) << "only the first ornament";
    EXPECT_EQ(SetOrnamentStyle(*score, 0, 8, kTallLeft + 520, 100 - 10), high);
    EXPECT_EQ(Field(high, rec::stem::kMordent), 0x80 | 8);
    EXPECT_EQ(SetOrnamentStyle(*score, 0, 8, kTallLeft + 900, 100), -1) << "no chord there";
}

TEST_F(SymbolQueriesTest, BeforeTheLastRecordOfATag) {
    PutBarline(800);
    EXPECT_EQ(IsBeforeLastOfTag(*score, 0, kTallLeft + 700, tag::kBarl), 1);
    EXPECT_EQ(IsBeforeLastOfTag(*score, 0, kTallLeft + 900, tag::kBarl), 0);
    EXPECT_EQ(IsBeforeLastOfTag(*score, 0, kTallLeft + 100, tag::kTmsg), 0) << "none of the tag";
    // With no record of the tag the answer depends on the system: 0 on the first, 1 on the last.
    // The row has to be moved before the same question is asked again.
    ASSERT_TRUE(On(0, 1, 0));
    EXPECT_EQ(IsBeforeLastOfTag(*score, 0, kTallLeft + 100, tag::kTmsg), 1) << "the part's last system";
}

}  // namespace
}  // namespace lyr::test
