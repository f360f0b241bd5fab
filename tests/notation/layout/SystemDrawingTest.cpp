/*
 * Drives the system drawing functions against a recording device and compares the logged calls
 * with literal coordinates, colours and fonts, so a changed rounding or drawing order shows up as
 * a different string. The base fixture supplies a score with two systems of two staves; each test
 * positions the cursor rows with SeekTo, sets the view block or staff flags, draws, and then reads
 * the log. Rows and view settings must be set before drawing, because the drawing reads them at
 * that moment. Controller lanes go to a fake manager that writes to a second log, reached through
 * a factory hook.
 */
#include "notation/layout/SystemDrawing.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/score/ScoreCompanions.h"
#include "notation/layout/GlyphTables.h"
#include "notation/layout/MusicFontDC.h"
#include "notation/layout/StaffGeometry.h"
#include "platform/gfx/RecordingDC.h"
#include "store/blocks/BlockFields.h"
#include "store/cursor/CursorRow.h"
#include "tests/notation/layout/SystemScoreFixture.h"

namespace lyr {
namespace {

// Logs the lanes it is asked to draw.
class RecordingLanes : public CGrCtManager {
public:
    // The log belongs to the factory and is only borrowed here, so the factory must outlive the
    // managers it makes.
    explicit RecordingLanes(std::vector<std::string>* log) : m_log(log) {}
    // The low byte of the packed position is logged as the staff number, which lets the
    // expectations tell "lanes 0" from "lanes 1".
    void DrawStaffLanes(std::uint32_t packed, const RECT& r, DeviceContext*, bool modeThree, int, int) override {
        m_log->push_back("lanes " + std::to_string(packed & 0xFF) + " " + std::to_string(r.top) + ".." +
                         std::to_string(r.bottom) + (modeThree ? " mode 3" : ""));
    }
    void DrawStaffLane(std::uint32_t packed, const RECT& r, DeviceContext*, int, int) override {
        m_log->push_back("lane " + std::to_string(packed & 0xFF) + " " + std::to_string(r.top) + ".." +
                         std::to_string(r.bottom));
    }

private:
    std::vector<std::string>* m_log;
};

class RecordingLaneFactory : public ControllerFactory {
public:
    // Each manager gets a pointer to the same log, so calls from several managers end up in one
    // list in the order they were made.
    std::unique_ptr<CGrCtManager> MakeManager(CEMFScore&) override { return std::make_unique<RecordingLanes>(&log); }
    std::vector<std::string> log;
};

class SystemDrawingTest : public test::SystemScoreFixture {
protected:
    // The hook goes in before the base fixture builds the score, so a manager made from then on
    // comes from this factory.
    void SetUp() override {
        factoryHook.emplace(ControllerFactorySlot(), &factory);
        test::SystemScoreFixture::SetUp();
    }
    // The reverse order of SetUp: the score goes first, while the factory and its log still exist,
    // and then the previous factory is put back.
    void TearDown() override {
        test::SystemScoreFixture::TearDown();
        factoryHook.reset();
    }
    std::vector<std::string> Rectangles(const RecordingDC& dc) const { return dc.CallsStartingWith("Rectangle("); }

    // Declared before the hook that points to it, so it is also destroyed after that hook.
    RecordingLaneFactory factory;
    std::optional<ScopedHook<ControllerFactory>> factoryHook;
    // Left at its default, at which page units reach the device unscaled: a staff at page y 100 is
    // drawn at 100.
    ZoomRatio zoom;
};

TEST_F(SystemDrawingTest, FiveAndThreeLineStavesHaveTheirLinesOneSpacingApart) {
    SetStaves(0, 1, 0, 0);
    RecordingDC dc(RECT{0, 0, 2500, 3300});
    SeekTo(1, 0, 0, 0);
    EXPECT_EQ(DrawSystem(*score, 1, &dc, zoom, false), 1);
    EXPECT_EQ(Rectangles(dc), (std::vector<std::string>{
                                  "Rectangle(50,100,2400,101)", "Rectangle(50,110,2400,111)",
                                  "Rectangle(50,120,2400,121)", "Rectangle(50,130,2400,131)",
                                  "Rectangle(50,140,2400,141)",
                                  // three lines over the same height: 20 apart
                                  "Rectangle(50,180,2400,181)", "Rectangle(50,200,2400,201)",
                                  "Rectangle(50,220,2400,221)"}));
    // Two selections for eight lines: the pen is not selected again for each line.
    EXPECT_EQ(dc.CountCalls("SelectPen(solid,0,0x000001)"), 2);
    // No group flags: no bracket, no brace.
    EXPECT_EQ(dc.CountCalls("TextOut("), 0);
}

TEST_F(SystemDrawingTest, ABraceJoinsTwoStavesFromTheFirstTopToTheSecondBottomLine) {
    SetStaves(0, 0, 0x303, 0x505);
    RecordingDC dc(RECT{0, 0, 2500, 3300});
    // The black box is 20 by 120, with its left edge 2 right of the origin and its top 100 above
    // it; the expected text position depends on these numbers.
    dc.SetGlyphMetrics(kBraceChar, GlyphMetrics{20, 120, POINT{2, 100}, 22, 0});
    SeekTo(1, 0, 0, 0);
    DrawSystem(*score, 1, &dc, zoom, false);
    // Brace rectangle (30, 100, 51, 221): the music font 10/9 of its height
    // (the staves' own records come after, in their own size).
    EXPECT_EQ(dc.CallsStartingWith("SelectFont(\"" + MusicFontFace() + "\"").front(),
              "SelectFont(\"" + MusicFontFace() + "\",-134,400,0)");
    // The origin is shifted so that the black box starts at the rectangle's corner: 30 - 2 = 28
    // across and 100 + 100 = 200 down.
    EXPECT_EQ(dc.CallsStartingWith("TextOut(").front(), "TextOut(28,200,\"\\xC5\")");
    // The bar of a bracket is a filled rectangle, so no fill means that no bracket was drawn
    // beside the brace.
    EXPECT_EQ(dc.CountCalls("FillRect("), 0);
}

TEST_F(SystemDrawingTest, ABracketHasHooksAtBothEndsAndABarBetween) {
    SetStaves(0, 0, 0x20 | 0x10, 0x40 | 0x10);
    RecordingDC dc(RECT{0, 0, 2500, 3300});
    dc.SetGlyphMetrics(GlyphChar(0x5C), GlyphMetrics{8, 12, POINT{1, 12}, 9, 0});
    dc.SetGlyphMetrics(GlyphChar(0x5D), GlyphMetrics{8, 12, POINT{1, 0}, 9, 0});
    SeekTo(1, 0, 0, 0);
    // Called directly rather than through DrawSystem, so the log holds the group marks without the
    // staves' own output.
    DrawGroupMarks(*score, 1, &dc, zoom);
    // x = 50 - s; the top hook half its height below the first staff's top,
    // the bottom one half its height above the last staff's bottom line + u.
    EXPECT_EQ(dc.CallsStartingWith("TextOut("), (std::vector<std::string>{"TextOut(39,106,\"$\")", "TextOut(39,215,\"%\")"}));
    // The bar overlaps each hook by one unit and leaves no gap: the top hook ends at 106 and the
    // bar starts at 105, the bottom hook starts at 215 and the bar ends at 216.
    EXPECT_EQ(dc.CallsStartingWith("FillRect("), (std::vector<std::string>{"FillRect(40,105,42,216,solid,0x000001)"}));
}

TEST_F(SystemDrawingTest, LineColoursFollowTheRules) {
    struct Case {
        const char* what;
        int row;
        int flags;
        int mode;
        bool preview;
        bool selected;
        COLORREF colour;
    };
    // Several cases set competing conditions to pin down which wins: mode 2 beats the selection,
    // row 3's black beats both mode 3 and the selection, and a preview beats row 3's black.
    const std::vector<Case> cases = {
        {"ink on row 0's staff", 1, 0x40, 1, false, false, kInk},
        {"grey elsewhere with flag 0x40", 2, 0x40, 1, false, false, 0xC0C0C0},
        {"ink elsewhere without it", 2, 0, 1, false, false, kInk},
        {"selected system", 2, 0x40, 1, false, true, 0xFF00FF},
        {"system view mode", 1, 0, 2, false, true, kAlternate},
        {"row 3 always black", 3, 0x40, 3, false, true, 0},
        {"preview", 3, 0, 1, true, false, kAlternate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ViewSettings().SetWord(vovviewblock::kFlags, static_cast<std::uint16_t>(c.flags));
        SetViewMode(c.mode, 0);
        score->m_nPreview = c.preview ? 1 : 0;
        // Row 0 stays on staff 0, where the fixture left it. Row 1 joins it there, while the other
        // rows go to staff 1 and so count as elsewhere.
        SeekTo(c.row, 0, 0, 0, c.row == 1 ? 0 : 1);
        // Taken after SeekTo, because the row's position decides which system record these bytes
        // belong to. Bit 0x80 of the first byte marks the system as selected.
        auto system = CursorRow(data, c.row).LevelBytes(layout::kLevelSystem);
        system[0] = static_cast<std::uint8_t>(c.selected ? system[0] | 0x80 : system[0] & 0x7F);
        RecordingDC dc(RECT{0, 0, 2500, 3300});
        EXPECT_EQ(DrawStaffLines(*score, c.row, &dc, zoom, 0, false, false, 0, 0), 1);
        char pen[40];
        std::snprintf(pen, sizeof pen, "SelectPen(solid,0,0x%06X)", c.colour);
        EXPECT_EQ(dc.CallsStartingWith("SelectPen(").front(), pen);
        // The record belongs to the score and outlives this pass, so the bit is cleared before the
        // next case.
        system[0] &= 0x7F;
    }
    score->m_nPreview = 0;
}

TEST_F(SystemDrawingTest, AtAnOffsetTheLinesMoveAndAnInvisibleBandDrawsNothing) {
    // The second staff of system 1 starts at y 480, far below a device that is only 50 high.
    SeekTo(1, 0, 0, 1, 1);
    RecordingDC offscreen(RECT{0, 0, 2500, 50});
    EXPECT_EQ(DrawStaffLines(*score, 1, &offscreen, zoom, 0, false, false, 0, 0), 0);
    EXPECT_TRUE(offscreen.CallsStartingWith("Rectangle(").empty());
    // The offset replaces the staff's page position instead of being added to it: the first line
    // starts at (5, 7) and keeps its length, 2400 - 50 = 2350, ending at 2355. That brings the
    // same staff into the band.
    EXPECT_EQ(DrawStaffLines(*score, 1, &offscreen, zoom, 0, false, true, 5, 7), 1);
    EXPECT_EQ(offscreen.CallsStartingWith("Rectangle(").front(), "Rectangle(5,7,2355,8)");
}

TEST_F(SystemDrawingTest, SystemViewModesGiveLanesToTheStavesOrToTheFirstOnly) {
    struct Case {
        int mode, kind;
        std::vector<std::string> log;
    };
    // Staves 40 high grown by (40 x 2 + 4) / 8 = 10 above and below.
    const std::vector<Case> cases = {
        {2, 0x10, {"lanes 0 90..150", "lanes 1 170..230"}},
        {3, 0x20, {"lanes 0 90..150 mode 3"}},
        {1, 0x20, {"lane 0 90..150"}},
        {1, 0x10, {"lane 0 90..150", "lane 1 170..230"}},
    };
    for (const Case& c : cases) {
        // Mode and kind share one number, printed in decimal: mode 3 with kind 0x20 appears as
        // 800.
        SCOPED_TRACE(c.mode * 0x100 + c.kind);
        SetViewMode(c.mode, c.kind, 0x22);
        // The log is shared by the whole test, so entries of the previous case would otherwise be
        // compared again.
        factory.log.clear();
        RecordingDC dc(RECT{0, 0, 2500, 3300});
        SeekTo(1, 0, 0, 0);
        DrawSystem(*score, 1, &dc, zoom, false);
        EXPECT_EQ(factory.log, c.log);
    }
    // Drawn through row 3, a system view with lanes asks for none at all.
    SetViewMode(2, 0x20, 0x22);
    factory.log.clear();
    RecordingDC dc(RECT{0, 0, 2500, 3300});
    SeekTo(3, 0, 0, 0);
    DrawSystem(*score, 3, &dc, zoom, false);
    EXPECT_TRUE(factory.log.empty());
}

TEST_F(SystemDrawingTest, TheHighlightAndTheFrameOfTheSystem) {
    ViewSettings().SetWord(vovviewblock::kFlags, vovviewblock::kDrawFrames);
    RecordingDC dc(RECT{0, 0, 2500, 3300});
    // The highlight marks the system row 0 stands on, so row 0 and the drawn row 1 are both put on
    // system 1.
    SeekTo(0, 0, 0, 1, 0);
    SeekTo(1, 0, 0, 1);
    DrawSystem(*score, 1, &dc, zoom, true);
    const std::vector<std::string> fills = dc.CallsStartingWith("FillRect(");
    // One fill for the highlight and four for the edges of the frame. The highlight comes first,
    // or it would cover the frame.
    ASSERT_EQ(fills.size(), 5u);
    EXPECT_EQ(fills[0], "FillRect(50,400,2400,650,solid,0x00FFFF)");
    EXPECT_EQ(fills[1], "FillRect(50,400,2400,401,solid,0x808080)");

    RecordingDC other(RECT{0, 0, 2500, 3300});
    // Row 1 moves to system 0 while row 0 stays on system 1, so the drawn system is no longer the
    // current one and gets no highlight.
    SeekTo(1, 0, 0, 0);
    DrawSystem(*score, 1, &other, zoom, true);
    EXPECT_EQ(other.CountCalls("FillRect(50,100,2400,350,solid,0x00FFFF)"), 0);
}

TEST_F(SystemDrawingTest, TheScoreTempoStandsAboveAStaffLowEnoughOnThePage) {
    const auto scoreData = data.Bytes();
    struct Case {
        int tempo, top;
        bool drawn;
    };
    // The limit is strict: a staff top of 150 is too high for the mark and 151 is enough. A tempo
    // of zero or below draws nothing even with plenty of room.
    for (const Case& c : {Case{0, 400, false}, Case{120, 150, false}, Case{120, 151, true}, Case{-5, 400, false}}) {
        SCOPED_TRACE(c.tempo * 1000 + c.top);
        fld::SetI16(scoreData, layout::data::kTempo, static_cast<std::int16_t>(c.tempo));
        fld::SetU16(scoreData, layout::data::kTempoUnit, 4);
        SeekTo(1, 0, 0, 1, 0);
        const RECT staff{50, c.top, 2400, c.top + 40};
        // Set after SeekTo, so that this rectangle and not the fixture's is the one the tempo is
        // placed by.
        score->SetStaffRect(1, &staff);
        RecordingDC dc(RECT{0, 0, 2500, 3300});
        DrawScoreTempo(*score, 1, &dc, zoom, 0, 0);
        EXPECT_EQ(dc.CountCalls("TextOut(") > 0, c.drawn);
        if (c.drawn) {
            EXPECT_EQ(dc.CallsStartingWith("SetBkColor(").front(), "SetBkColor(0xFFFFFE)");
        }
    }
}

TEST_F(SystemDrawingTest, LaneMarginsFollowTheLaneStep) {
    struct Case {
        int kind, steps, height, margin, staff;
    };
    // Kind 0x10 reads the low digit of 0x42 and kind 0x20 the high one, in eighths of the height:
    // 80 x 2 / 8 = 20 and 80 x 4 / 8 = 40. The staff height goes the other way, finding the staff
    // that fits into 80 with both margins: 80 x 8 / (8 + 2 x 2) = 53 and 80 x 8 / (8 + 2 x 4) =
    // 40.
    for (const Case& c : {Case{0x10, 0x42, 80, 20, 53}, Case{0x20, 0x42, 80, 40, 40}, Case{0, 0x42, 80, 0, 80}}) {
        SetViewMode(1, c.kind, c.steps);
        EXPECT_EQ(LaneMargin(c.height), c.margin);
        EXPECT_EQ(LaneStaffHeight(c.height), c.staff);
    }
}

TEST_F(SystemDrawingTest, APreviewDrawsOneStaffCentredInItsRectangle) {
    SeekTo(0, 0, 0, 0, 0);
    RecordingDC dc(RECT{0, 0, 500, 500});
    const RECT box{10, 20, 410, 100};
    // The previewed staff is the second one of system 1, deliberately not where row 0 stands, so
    // the checks at the end can show that the row was put back.
    DrawStaffPreview(*score, &dc, box, CEMFScore::PackStaffPosition(0, 0, 1, 1), zoom);
    // Lane step 0: the staff's band takes the whole height.
    EXPECT_EQ(dc.CallsStartingWith("FillRect(").front(), "FillRect(10,20,410,100,solid,0xFFFFFE)");
    // The line keeps the staff's own length of 2350 and runs past the box's right edge at 410.
    EXPECT_EQ(Rectangles(dc).front(), "Rectangle(10,20,2360,21)");
    EXPECT_EQ(dc.CountCalls("SelectPen(solid,0,0x0000A0)"), 1);
    // The preview flag and row 0's position are changed only during the call; later drawing would
    // use the wrong colours or staff if they stayed changed.
    EXPECT_EQ(score->m_nPreview, 0);
    EXPECT_EQ(score->GetCurSystem(0), 0);
    EXPECT_EQ(score->GetCurStaff(0), 0);
}

}  // namespace
}  // namespace lyr
