// Each item cursor index shows its Qt cursor: the hit codes of the edges and
// corners size in their direction, the body moves.

#include <gtest/gtest.h>

#include "midi/document/MidiItemCursors.h"
#include "midi/sequencer/items/MidItem.h"
#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

TEST(MidiItemCursorsTest, EveryHitCodeHasTheShapeOfItsDirection) {
    struct Case {
        int code;
        Qt::CursorShape shape;
    };
    const Case cases[] = {
        {kHitNone, Qt::ArrowCursor},         {kHitBody, Qt::SizeAllCursor},
        {kHitLeft, Qt::SizeHorCursor},       {kHitRight, Qt::SizeHorCursor},
        {kHitTop, Qt::SizeVerCursor},        {kHitBottom, Qt::SizeVerCursor},
        {kHitTopLeft, Qt::SizeFDiagCursor},  {kHitBottomRight, Qt::SizeFDiagCursor},
        {kHitTopRight, Qt::SizeBDiagCursor}, {kHitBottomLeft, Qt::SizeBDiagCursor},
        {-1, Qt::ArrowCursor},               {10, Qt::ArrowCursor},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MidiItemCursorShape(ItemCursorOfCode(c.code)), c.shape) << c.code;
    }
    test::QtTestApp qt;  // cursors need the application
    EXPECT_EQ(MidiItemCursor(kCursorSizeNS).shape(), Qt::SizeVerCursor);
}

}  // namespace
}  // namespace lyr
