/*
 * Draws pages of a small score into a RecordingDC and compares the recorded texts: title line,
 * page number and staff labels, plus the width of the label column. The fixture fills in part
 * names and a title, a test then changes view settings, page frame or staff rectangles, and
 * DrawPageTexts moves a cursor to the page and returns the strings drawn. View and application
 * settings are reached through global accessors, while font and measuring hooks are installed for
 * one test at a time. Pages, systems and staves count from 0 in the calls, but printed numbers
 * start at 1.
 */
#include "notation/layout/PageDrawing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/score/TextStyleLib.h"
#include "notation/layout/ElementGeometry.h"
#include "notation/layout/MusicFontDC.h"
#include "platform/gfx/RecordingDC.h"
#include "store/blocks/ScoreBlocks.h"
#include "store/cursor/CursorRow.h"
#include "store/parts/PartNames.h"
#include "tests/notation/layout/SystemScoreFixture.h"

namespace lyr {
namespace {

// Every label font 20 units high, whatever the style and zoom.
class FixedFonts : public ScoreFontHooks {
public:
    // Takes effect once a test installs it in ScoreFontSlot(). The face still comes from the
    // style, while the fixed height makes label widths and positions predictable.
    FontDesc ScaleLogFont(CEMFScore&, int, const TextStyle& style, const ZoomRatio&) override {
        return FontDesc{std::string(style.FaceName()), -20, 400, false};
    }
};

class PageDrawingTest : public test::SystemScoreFixture {
protected:
    int Pages() const override { return 3; }
    void SetUp() override {
        test::SystemScoreFixture::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // test the lines below would run on a score that was not set up.
        if (HasFatalFailure()) return;
        SeekTo(3, 0);
        const auto parts = score->GetRowVoiceTable(3);
        EmfSetPartNameOf(parts, score->GetInstrumentTable(), 0, "Flute", "Fl.");
        EmfSetPartNameOf(parts, score->GetInstrumentTable(), 1, "Oboe", "Ob.");
        SetTitle("Sonata", 1);
    }
    void SetTitle(const char* title, int show) const {
        const auto bytes = data.Bytes().subspan(layout::data::kTitle, layout::data::kTitleSize);
        StoreFixedText(bytes, title);
        // Overwrites the whole flag byte, so show replaces earlier flags rather than adding to
        // them.
        CursorRow(data, 0).LevelBytes(layout::kLevelPart)[layout::part::kShowFlags] = static_cast<std::uint8_t>(show);
    }
    // Sets one bit and leaves the other flags of the byte alone.
    void HideTitleBlock() const { CursorRow(data, 0).LevelBytes(layout::kLevelPart)[layout::part::kFlags] |= 0x08; }
    static void SetLabels(int mode) {
        // The mode sits above the two lowest bits, so mode 3 is stored as 12. The other bits of
        // the byte become 0.
        ViewSettings().SetByte(vovviewblock::kFlags, static_cast<std::uint8_t>(mode << 2));
    }
    // The texts drawn, without the calls' positions.
    static std::vector<std::string> Texts(const RecordingDC& dc) {
        std::vector<std::string> texts;
        for (const std::string& call : dc.CallsStartingWith("TextOut(")) {
            // Takes what stands between the quotes: the 3 covers both quotes and the closing
            // parenthesis. TextOut(1,2,"Fl.") has 18 characters with the first quote at 12, so 18
            // - 12 - 3 = 3 characters are kept.
            texts.push_back(call.substr(call.find('"') + 1, call.size() - call.find('"') - 3));
        }
        return texts;
    }
    // A page number as recorded: the music font's dash on either side (its
    // '-' is a small figure).
    static std::string PageNumber(int page) { return "\\xC4 " + std::to_string(page) + " \\xC4"; }
    std::vector<std::string> DrawPageTexts(int page) {
        // The page is chosen through cursor 1, which DrawPage then reads, so the seek has to come
        // first.
        SeekTo(1, 0, page);
        RecordingDC dc(RECT{0, 0, 2500, 3600});
        EXPECT_EQ(DrawPage(*score, 1, &dc, ZoomRatio{}, false), 1);
        return Texts(dc);
    }

    FixedFonts fonts;
};

TEST_F(PageDrawingTest, TheTitleLineByItsFlags) {
    struct Case {
        int flags;
        const char* line;
    };
    // Bit 1 is needed for any text. With it, 8 adds the part number and 8 with 4 adds the name
    // instead, while 4 alone changes nothing. The part index 1 prints as "Part 2".
    for (const Case& c : {Case{1, "Sonata"}, Case{5, "Sonata"}, Case{9, "Sonata - Part 2"}, Case{13, "Sonata - Allegro"},
                          Case{8, ""}, Case{12, ""}}) {
        SCOPED_TRACE(c.flags);
        EXPECT_EQ(TitleLine(c.flags, "Sonata", "Allegro", 1), c.line);
    }
}

TEST_F(PageDrawingTest, TheFirstPageCarriesTheTitleAndEveryPageItsNumber) {
    EXPECT_EQ(DrawPageTexts(0), (std::vector<std::string>{"Sonata", PageNumber(1)}));
    EXPECT_EQ(DrawPageTexts(2), (std::vector<std::string>{PageNumber(3)}));
    // Option 1 drops the number from the first page only, option 2 from the later page as well.
    ViewSettings().SetWord(vovviewblock::kPageNumbers, 1);
    EXPECT_EQ(DrawPageTexts(0), (std::vector<std::string>{"Sonata"}));
    EXPECT_EQ(DrawPageTexts(1), (std::vector<std::string>{PageNumber(2)}));
    ViewSettings().SetWord(vovviewblock::kPageNumbers, 2);
    EXPECT_TRUE(DrawPageTexts(1).empty());
}

TEST_F(PageDrawingTest, AScorePartWithoutTitleBlockDrawsNoTitleAndReservesNoColumn) {
    HideTitleBlock();
    EXPECT_EQ(DrawPageTexts(0), (std::vector<std::string>{PageNumber(1)}));
    RecordingDC dc;
    SeekTo(1, 0, 0, 0);
    EXPECT_EQ(SystemHeaderWidth(*score, 1, &dc), 0);
}

TEST_F(PageDrawingTest, ThePageNumberKeepsClearOfTheBottomAndTakesItsPlace) {
    // The last system ends at 650: a page of 890 leaves less than 240 below it.
    SetFrame(890, kLeftMargin);
    EXPECT_EQ(DrawPageTexts(1), (std::vector<std::string>{}));
    // One unit more of page height brings the number back, so the two calls fix the limit from
    // both sides.
    SetFrame(891, kLeftMargin);
    EXPECT_EQ(DrawPageTexts(1), (std::vector<std::string>{PageNumber(2)}));

    SetFrame(kPageHeight, kLeftMargin);
    RecordingDC probe;
    TextMetrics metrics{};
    {
        // The right-aligned position depends on the average character width, so it is measured in
        // the music font first rather than written as a number.
        MusicFontDC font(&probe, 0, 25, 0, gdi::TRANSPARENT);
        probe.GetTextMetrics(&metrics);
    }
    struct Case {
        int option, x;
    };
    // Option 0 centres the number, (100 + 2480 - 80) / 2 = 1250, option 4 puts it at the left
    // margin, and option 8 ends it at 2400. The 5 counts dash, space, digit, space and dash.
    for (const Case& c : {Case{0, (100 + 2480 - 80) / 2}, Case{4, 100}, Case{8, 2400 - 5 * metrics.aveCharWidth}}) {
        SCOPED_TRACE(c.option);
        ViewSettings().SetWord(vovviewblock::kPageNumbers, static_cast<std::uint16_t>(c.option));
        SeekTo(1, 0, 1);
        RecordingDC dc(RECT{0, 0, 2500, 3600});
        DrawPage(*score, 1, &dc, ZoomRatio{}, false);
        EXPECT_EQ(dc.CallsStartingWith("TextOut("),
                  (std::vector<std::string>{"TextOut(" + std::to_string(c.x) + ",3348,\"" + PageNumber(2) + "\")"}));
    }
}

TEST_F(PageDrawingTest, StaffLabelsByMode) {
    // The fixture owns the fonts, so they outlive this hook.
    const ScopedHook<ScoreFontHooks> hook(ScoreFontSlot(), &fonts);
    SetTitle("", 0);
    // Part numbers label the staves of later systems; y a quarter of the staff above its bottom line.
    SetLabels(1);
    SeekTo(1, 0, 0, 1);
    RecordingDC numbers;
    DrawStaffLabels(*score, 1, &numbers, ZoomRatio{});
    const std::vector<std::string> calls = numbers.CallsStartingWith("TextOut(");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].find(",430,\"1.\")"), std::string::npos);
    EXPECT_NE(calls[1].find(",510,\"2.\")"), std::string::npos);

    // Names on the first system only, when they fit left of the first staff.
    SetLabels(2);
    SeekTo(3, 0, 0, 0);
    for (int staff = 0; staff < 2; ++staff) {
        score->SeekStaff(3, staff);
        // Moves the staves of the first system far to the right, at tops 100 and 180, which leaves
        // room for the full names.
        const RECT rect{1000, 100 + 80 * staff, 2400, 140 + 80 * staff};
        score->SetStaffRect(3, &rect);
    }
    EXPECT_EQ(DrawPageTexts(0), (std::vector<std::string>{"Flute", "Oboe", PageNumber(1)}));
    // At the page's left edge they do not: abbreviations instead.
    for (int staff = 0; staff < 2; ++staff) {
        score->SeekStaff(3, staff);
        const RECT rect{50, 100 + 80 * staff, 2400, 140 + 80 * staff};
        score->SetStaffRect(3, &rect);
    }
    EXPECT_EQ(DrawPageTexts(0), (std::vector<std::string>{"Fl.", "Ob.", PageNumber(1)}));
    SetLabels(3);
    // This page has two systems of two staves, and mode 3 labels both systems, hence each
    // abbreviation twice.
    EXPECT_EQ(DrawPageTexts(1), (std::vector<std::string>{"Fl.", "Ob.", "Fl.", "Ob.", PageNumber(2)}));
}

TEST_F(PageDrawingTest, TheLabelColumnWidth) {
    const ScopedHook<ScoreFontHooks> hook(ScoreFontSlot(), &fonts);
    // Bracket allowance 40 / 4 + 12 = 22. First system: "Flute" at 10 a
    // character. Later systems: abbreviations at 8 a character (three
    // quarters of the font), cut to 3 or, when that does not fit the
    // margin, to 2.
    struct Case {
        int system, margin, width;
    };
    for (const Case& c : {Case{0, 100, 72}, Case{1, 100, 0}, Case{1, 40, 10}, Case{1, 8, 38}}) {
        // Packs both inputs into one number for the failure message: 1040 is system 1 with margin
        // 40.
        SCOPED_TRACE(c.system * 1000 + c.margin);
        SetFrame(kPageHeight, c.margin);
        SeekTo(1, 0, 0, c.system);
        RecordingDC dc;
        // For the first system five characters of 10 plus the allowance of 22 give 72. A later
        // system whose labels fit a margin of 100 needs no column.
        EXPECT_EQ(SystemHeaderWidth(*score, 1, &dc), c.width);
    }
}

DeviceContext* RecordingMeasure() {
    // Static, because the caller gets a pointer that must stay valid after the return.
    static RecordingDC dc;
    return &dc;
}

TEST_F(PageDrawingTest, TheElementHandlesMeasureTheLabelColumnOnTheMeasuringDc) {
    const ScopedHook<ScoreFontHooks> hook(ScoreFontSlot(), &fonts);
    SetFrame(kPageHeight, 100);
    SeekTo(1, 0, 0, 0);
    // Without a measuring context the width is 0. Once the hook supplies one, it equals the 72 of
    // a direct SystemHeaderWidth call.
    EXPECT_EQ(ElementGeometryHooks().SystemHeaderWidth(score.get(), 1), 0);
    const ScopedHook<MeasuringDcFunction> measuring(MeasuringDcSlot(), &RecordingMeasure);
    EXPECT_EQ(ElementGeometryHooks().SystemHeaderWidth(score.get(), 1), 72);
}

TEST_F(PageDrawingTest, AShortStyleTableFallsBackToTheDefaultStyles) {
    // Two styles are too few for a page with labels, and drawing has to go on without throwing.
    score->TextStyles().SetSize(2);
    SetLabels(3);
    std::vector<std::string> texts;
    EXPECT_NO_THROW(texts = DrawPageTexts(0));
    EXPECT_EQ(texts.front(), "Sonata");
}

TEST_F(PageDrawingTest, TheOneCallFlagLeavesOutTitlesAndSystemsOnce) {
    AppSettingsBlock().SetDWord(0, kAppSkipPageContentOnce | 1);
    EXPECT_TRUE(DrawPageTexts(0).empty());
    // Drawing clears the flag but keeps the other bit, so the next call draws the page in full.
    EXPECT_EQ(AppSettingsBlock().DWord(0), 1u);
    EXPECT_EQ(DrawPageTexts(0), (std::vector<std::string>{"Sonata", PageNumber(1)}));
    // The settings block is shared, so the bit left over is cleared for later tests.
    AppSettingsBlock().SetDWord(0, 0);
}

}  // namespace
}  // namespace lyr
