#include "platform/ui/widgets/RectTracker.h"

#include <gtest/gtest.h>

#include <QImage>

#include "platform/gfx/qt/QtImageDC.h"

namespace lyr {
namespace {

TEST(RectTrackerTest, HitTestFindsTheGripBands) {
    const RECT rect{100, 100, 200, 180};
    RectTracker tracker(&rect);
    struct Case {
        int x, y, hit;
    } const cases[] = {
        {50, 50, RectTracker::kNone},          // outside the outer rectangle
        {150, 140, RectTracker::kMove},         // inside the inner one
        {200 - 16, 140, RectTracker::kRight},   // x = inner.right counts as the right band
        {100 + 16, 140, RectTracker::kLeft},    // x = inner.left counts as the left band
        {90, 90, RectTracker::kTopLeft},       {210, 190, RectTracker::kBottomRight},
        {210, 90, RectTracker::kTopRight},     {90, 190, RectTracker::kBottomLeft},
        {150, 90, RectTracker::kTop},          {150, 190, RectTracker::kBottom},
        {216, 140, RectTracker::kNone},         // right edge of the outer rectangle is outside
    };
    for (const Case& c : cases) EXPECT_EQ(tracker.HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;

    RectTracker empty;
    for (const Case& c : cases) EXPECT_EQ(empty.HitTest(c.x, c.y), 0);
    // While tracking the grip in force answers, wherever the point is.
    tracker.Begin(150, 140, nullptr, RectTracker::kLeft, 0);
    EXPECT_EQ(tracker.HitTest(0, 0), RectTracker::kLeft);
}

TEST(RectTrackerTest, ANewRectangleGrowsFromItsStartAndEndsOrdered) {
    RectTracker tracker;
    EXPECT_EQ(tracker.Begin(5, 7, nullptr, 0, 0), RectTracker::kBottomRight);
    EXPECT_EQ(tracker.rect, (RECT{5, 7, 5, 7}));
    tracker.Track(20, 30);
    EXPECT_EQ(tracker.rect, (RECT{5, 7, 20, 30}));
    EXPECT_EQ(tracker.EndTrack(true), 1);
    EXPECT_EQ(tracker.hitCode, 0);

    // A corner dragged past the opposite side is ordered at the end.
    tracker.Begin(0, 0, nullptr, RectTracker::kBottomRight, 0);
    tracker.Track(-10, -20);
    EXPECT_EQ(tracker.rect, (RECT{5, 7, -10, -20}));
    EXPECT_EQ(tracker.EndTrack(true), 1);
    EXPECT_EQ(tracker.rect, (RECT{-10, -20, 5, 7}));

    // Zero width after ordering: collapsed onto the top-left corner, reported as 0.
    tracker.Begin(3, 4, nullptr, 0, 0);
    tracker.Track(3, 40);
    EXPECT_EQ(tracker.EndTrack(true), 0);
    EXPECT_EQ(tracker.rect, (RECT{3, 4, 3, 4}));
    // A code above 9 collapses onto the point and keeps the code.
    EXPECT_EQ(tracker.Begin(8, 9, nullptr, RectTracker::kNew, 0), RectTracker::kNew);
    tracker.Track(18, 19);
    EXPECT_EQ(tracker.rect, (RECT{8, 9, 18, 19}));
    EXPECT_EQ(tracker.EndTrack(false), 1);
}

TEST(RectTrackerTest, MovesAccumulateThePointersTotalMovement) {
    const RECT rect{10, 10, 50, 40};
    RectTracker tracker(&rect);
    tracker.Begin(30, 25, nullptr, RectTracker::kMove, 0);
    tracker.Track(33, 21);
    tracker.Track(40, 30);
    tracker.Track(38, 31);
    EXPECT_EQ(tracker.rect, (RECT{18, 16, 58, 46}));
    EXPECT_EQ(tracker.anchorX, 38);
    EXPECT_EQ(tracker.anchorY, 31);
}

QImage Stripes() {
    QImage image(80, 60, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 3, y * 4, (x + y) % 256));
    return image;
}

TEST(RectTrackerTest, DrawingTwiceRestoresThePixels) {
    const QImage before = Stripes();
    const RECT rect{10, 8, 60, 50};
    const RECT clip{20, 0, 40, 30};
    const RectTracker tracker(&rect);
    struct Case {
        const char* name;
        const RECT* clip;
        bool frame;
    } const cases[] = {{"outline", nullptr, false}, {"clipped outline", &clip, false}, {"drag frame", nullptr, true}};
    for (const Case& c : cases) {
        QImage image = before;
        {
            QtImageDC dc(&image);
            dc.SetViewportOrg(3, 2);
            c.frame ? tracker.DrawDragFrame(&dc, nullptr) : tracker.DrawXor(&dc, c.clip, false);
        }
        EXPECT_NE(image, before) << c.name;
        {
            QtImageDC dc(&image);
            dc.SetViewportOrg(3, 2);
            c.frame ? tracker.DrawDragFrame(&dc, nullptr) : tracker.DrawXor(&dc, c.clip, false);
            EXPECT_EQ(dc.GetROP2(), gdi::R2_COPYPEN) << c.name;  // the mix is put back
            EXPECT_EQ(dc.GetViewportOrg(), (POINT{3, 2})) << c.name;
        }
        EXPECT_EQ(image, before) << c.name;
    }
    // The drag frame of a moved rectangle erases the last one in the same call.
    QImage image = before;
    const RECT moved{20, 10, 70, 55};
    {
        QtImageDC dc(&image);
        tracker.DrawDragFrame(&dc, nullptr);
        RectTracker(&moved).DrawDragFrame(&dc, &rect);
        RectTracker(&moved).DrawDragFrame(&dc, nullptr);
    }
    EXPECT_EQ(image, before);
}

}  // namespace
}  // namespace lyr
