/*
 * Checks that a MusicFontDC selects one of eight fonts into a device context, sets background
 * mode, alignment and text colour with it, and puts all four back when it goes out of scope. The
 * tests work on a RecordingDC, which keeps the state and logs the calls, so both the result and
 * the order of the calls can be compared. The inner braces in the tests matter: the state is
 * restored at the closing brace, and the checks after it depend on that.
 */
#include "notation/layout/MusicFontDC.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gfx/RecordingDC.h"

namespace lyr {
namespace {

using ::testing::ElementsAre;

struct DCState {
    FontDesc font;
    int bkMode;
    unsigned align;
    COLORREF colour;
    friend bool operator==(const DCState&, const DCState&) = default;
};

DCState StateOf(const DeviceContext& dc) {
    return DCState{dc.GetFont(), dc.GetBkMode(), dc.GetTextAlign(), dc.GetTextColor()};
}

TEST(MusicFontDCTest, SelectsTheFontAndPutsTheContextBack) {
    RecordingDC dc;
    dc.SelectFont(FontDesc{"Arial", -12, 400, false}, nullptr);
    dc.SetTextAlign(gdi::TA_RIGHT);
    dc.SetTextColor(0x112233);
    const DCState before = StateOf(dc);
    dc.ClearLog();
    {
        // Font, alignment and colour were given unusual values above, so a restore that merely
        // reset defaults would fail the comparison after the block.
        MusicFontDC scope(&dc, 0, 10, 0x0000FF, gdi::TRANSPARENT);
        EXPECT_TRUE(scope.IsSelected());
        EXPECT_EQ(StateOf(dc), (DCState{FontDesc{"Vireli05", -62, 400, false}, gdi::TRANSPARENT, gdi::TA_BASELINE, 0x0000FF}));
    }
    EXPECT_EQ(StateOf(dc), before);
    // Four calls set the state and four undo it in reverse order, the font first in and last out.
    // ClearLog above keeps the setup calls out of this list.
    EXPECT_THAT(dc.Calls(), ElementsAre("SelectFont(\"Vireli05\",-62,400,0)", "SetBkMode(1)", "SetTextAlign(24)",
                                        "SetTextColor(0x0000FF)", "SetTextColor(0x112233)", "SetTextAlign(2)",
                                        "SetBkMode(2)", "SelectFont(\"Arial\",-12,400,0)"));
}

TEST(MusicFontDCTest, TheEightFonts) {
    struct Case {
        int index;
        FontDesc font;
        unsigned align;
    };
    // Size 10: (4 x 10 x factor) / 10 tenths of a point at 96 pixels per inch.
    const Case cases[] = {
        {0, FontDesc{"Vireli05", -62, 400, false}, gdi::TA_BASELINE},
        {1, FontDesc{"Times New Roman", -21, 700, true}, gdi::TA_LEFT | gdi::TA_TOP},
        {2, FontDesc{"Arial", -16, 400, false}, gdi::TA_CENTER},
        {3, FontDesc{"Times New Roman", -38, 700, false}, gdi::TA_CENTER},
        {4, FontDesc{"Times New Roman", -26, 400, true}, gdi::TA_RIGHT},
        {5, FontDesc{"Vireli05", -38, 400, false}, gdi::TA_CENTER},
        {6, FontDesc{"Arial", -16, 700, false}, gdi::TA_LEFT | gdi::TA_TOP},
        {7, FontDesc{"Times New Roman", -17, 700, true}, gdi::TA_BASELINE},
    };
    for (const Case& c : cases) {
        RecordingDC dc;
        dc.SetLogPixelsY(600);  // a printer: the size is already in its pixels
        // A new context for each case keeps one case's restore from touching the next. The heights
        // stay those for 96 pixels per inch although the context reports 600.
        MusicFontDC scope(&dc, c.index, 10, 0, gdi::OPAQUE);
        EXPECT_EQ(dc.GetFont(), c.font) << c.index;
        EXPECT_EQ(dc.GetTextAlign(), c.align) << c.index;
    }
}

TEST(MusicFontDCTest, TheMusicFontIsTheInstalledOne) {
    const std::string saved = MusicFontFace();
    // MusicFontFace() returns a reference to shared state, so the old name must be written back at
    // the end or later tests would see this one.
    MusicFontFace() = "Vireli03";
    RecordingDC dc;
    {
        MusicFontDC scope(&dc, 5, 10, 0, gdi::OPAQUE);
        EXPECT_EQ(dc.GetFont().face, "Vireli03");
    }
    MusicFontFace() = saved;
}

TEST(MusicFontDCTest, NothingChangesWhenTheFontCannotBeSelected) {
    RecordingDC dc;
    dc.SetFontSelectable(false);
    const DCState before = StateOf(dc);
    {
        MusicFontDC scope(&dc, 0, 10, 0x0000FF, gdi::TRANSPARENT);
        EXPECT_FALSE(scope.IsSelected());
        EXPECT_EQ(StateOf(dc), before);
    }
    // A failed selection must stop before the first setter, and the destructor must not restore
    // what was never changed.
    EXPECT_EQ(dc.CountCalls("Set"), 0);
    dc.SetFontSelectable(true);
    // Fonts can be selected again here, so the failure comes from the index alone: 0 to 7 exist, 8
    // does not.
    MusicFontDC outside(&dc, 8, 10, 0, gdi::OPAQUE);
    EXPECT_FALSE(outside.IsSelected());
    MusicFontDC noDC(nullptr, 0, 10, 0, gdi::OPAQUE);
    // With a null context both the constructor and Select do nothing, and Select reports 0.
    EXPECT_EQ(noDC.Select(0, 10, 0, gdi::OPAQUE), 0);
}

TEST(MusicFontDCTest, SelectingAgainStillRestoresTheFirstState) {
    RecordingDC dc;
    const DCState before = StateOf(dc);
    {
        MusicFontDC scope(&dc, 0, 10, 0x0000FF, gdi::TRANSPARENT);
        // The second Select must not save the state again, or the destructor would bring back the
        // first selection's font and red colour instead of what stood before the scope.
        EXPECT_EQ(scope.Select(2, 12, 0x00FF00, gdi::OPAQUE), 1);
        EXPECT_EQ(dc.GetFont().face, "Arial");
        EXPECT_EQ(dc.GetTextColor(), 0x00FF00u);
    }
    EXPECT_EQ(StateOf(dc), before);
}

}  // namespace
}  // namespace lyr
