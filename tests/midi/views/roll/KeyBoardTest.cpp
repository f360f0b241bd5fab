// The views' mapping shared along linked views, and the keyboard: the rows
// it draws, its label font, and its keys drawn for each track.

#include <gtest/gtest.h>

#include <QImage>

#include "midi/views/roll/KeyBoard.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "tests/midi/views/roll/RollFixture.h"

namespace lyr::test {
namespace {

using KeyBoardTest = RollFixture;

// Saved settings reach the view and every view linked behind it, but for
// the ruler's height, which stays the view's own.
TEST_F(KeyBoardTest, ViewSettingsReachEveryLinkedViewButTheRulerHeight) {
    CMidView first, second, third;
    first.SetLinkedView(&second);
    second.SetLinkedView(&third);
    TrackViewSettings settings;
    settings.WindXOrg = 1;
    settings.WindXExt = 2;
    settings.WindYOrg = 3;
    settings.WindYExt = 4;
    settings.ViewXOrg = 5;
    settings.ViewXExt = 6;
    settings.ViewYOrg = 7;
    settings.ViewYExt = 8;
    settings.KeybWidth = 9;
    settings.AxesWidth = 10;
    ApplyViewSettings(settings, first);
    for (const CMidView* view : {&first, &second, &third}) {
        EXPECT_EQ(view->WindXOrg, 1);
        EXPECT_EQ(view->WindXExt, 2);
        EXPECT_EQ(view->WindYOrg, 3);
        EXPECT_EQ(view->WindYExt, 4);
        EXPECT_EQ(view->ViewXOrg, 5);
        EXPECT_EQ(view->ViewXExt, 6);
        EXPECT_EQ(view->ViewYOrg, 7);
        EXPECT_EQ(view->ViewYExt, 8);
        EXPECT_EQ(view->KeybWidth, 9);
    }
    EXPECT_EQ(first.AxesWidth, 10);
    EXPECT_EQ(second.AxesWidth, 20);
    EXPECT_EQ(third.AxesWidth, 20);
    const TrackViewSettings kept = first.CurrentSettings();
    EXPECT_EQ(kept.WindYExt, 4);
    EXPECT_EQ(kept.AxesWidth, 10);
}

// The rows drawn for an area: one more on each side, within the 96 rows.
TEST_F(KeyBoardTest, RowsDrawnReachOneBeyondTheArea) {
    struct Case {
        std::int32_t top, bottom;
        int first, last;
    };
    const Case cases[] = {
        {127, 0, 47, 49},          // note 60's row alone
        {-1, -128, 46, 48},        // note 59's row
        {-6144 + 10, -6144, 0, 1}, // the lowest row: none below it
        {6143, 6100, 94, 95},      // the highest row: none above it
        {90000, -90000, 0, 95},
    };
    for (const Case& c : cases) {
        int first = -1, last = -1;
        CKeyBoard::RowRange(RECT{0, c.top, 100, c.bottom}, first, last);
        EXPECT_EQ(first, c.first) << c.top;
        EXPECT_EQ(last, c.last) << c.top;
    }
}

// The label font follows the row height and the column width, whichever
// is smaller.
TEST_F(KeyBoardTest, TheLabelFontShrinksWithRowsAndColumn) {
    struct Case {
        std::int32_t rowPixels;  // a key row's height
        std::int32_t column;
        std::int32_t height;
    };
    const Case cases[] = {
        {16, 100, 11},  // 85/128 of 16 pixels
        {16, 30, 6},    // a narrow column: a fifth of it
        {4, 100, 3},    // zoomed out
        {1, 100, 1},    // never below a pixel
    };
    for (const Case& c : cases) {
        CCoordMap map;
        map.SetMapWindowExt(16000, kKeyRowHeight);
        map.SetMapViewportExt(1000, -c.rowPixels);
        EXPECT_EQ(CKeyBoard::LabelHeight(map, c.column), c.height) << c.rowPixels << " " << c.column;
    }
}

// Each track has a keyboard of its own, made when first drawn and gone with
// the track; the document has one more.
TEST_F(KeyBoardTest, EveryTrackHoldsItsOwnKeyboard) {
    RollKeyBoards keyboards;
    CMidiTrack one, two;
    CKeyBoard& first = keyboards.KeyBoardOf(&one);
    EXPECT_EQ(&keyboards.KeyBoardOf(&one), &first);
    EXPECT_NE(&keyboards.KeyBoardOf(&two), &first);
    EXPECT_NE(&keyboards.KeyBoardOf(nullptr), &first);
    EXPECT_EQ(one.m_keyboard.get(), &first);
    EXPECT_EQ(first.Key(0).m_key, 12);
    EXPECT_EQ(first.Key(95).m_key, 107);
}

// Drawn through the seam, the keys fill the view's keyboard lane where the
// clip meets it, each with an item; black keys lie over white ones.
TEST_F(KeyBoardTest, KeysAreDrawnInTheLaneWithTheirItems) {
    ASSERT_NE(OpenRoll(), nullptr);
    AddNote(1, 0, 96, 60);
    view->ShowTrack(1);
    QImage image(view->KeybWidth, 400, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    QtImageDC dc(&image);
    CCoordMap& map = view->GetMappedDC();
    CCoordMap onImage(&dc);
    view->ApplyMapping(onImage);
    view->ReleaseMappedDC(map);
    RollKeyBoards keyboards;
    CMidItemList items;
    const RECT clip{0, RowMiddleY(62), view->KeybWidth, RowMiddleY(60)};
    EXPECT_EQ(keyboards.DrawKeyboard(doc->m_Song.GetTrack(1), *view, onImage, &items, clip, {}, 0), 1);
    EXPECT_EQ(image.pixel(10, RowMiddleY(61)), qRgb(0, 0, 0));
    EXPECT_EQ(image.pixel(10, RowMiddleY(60) - 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(view->KeybWidth - 5, RowMiddleY(61) - 2), qRgb(255, 255, 255));
    // Outside the clip nothing is drawn.
    EXPECT_EQ(image.pixel(10, RowMiddleY(64)), qRgb(1, 2, 3));
    // The keys the clip meets, 60 to 62, can be clicked.
    EXPECT_EQ(items.Count(), 3u);
    items.RemoveAll();
}

}  // namespace
}  // namespace lyr::test
