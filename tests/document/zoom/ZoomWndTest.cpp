/*
 * Tests the Zoom Window in two steps: the source list, menu flags and stored rectangle as plain
 * values, then the shared window itself, created, shown and closed. Two Source widgets play the
 * windows being magnified and record the messages they get. The window outlives a single test and
 * writes its flags and rectangle to the profile when destroyed, so the fixture uses a temporary
 * profile and cleans up in a fixed order.
 */
#include "document/zoom/ZoomWnd.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ui/Profile.h"
#include "platform/ui/Wnd.h"
#include "platform/ui/widgets/WorkArea.h"
#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

// A source window of the Zoom Window.
class Source : public CWndOn<QWidget> {
public:
    Source() {
        // Counts the request, then answers 1 to let the painting go ahead.
        MapMessage(kZoomMayPaint, [this](WPARAM, LPARAM) { return ++mayPaint, LRESULT{1}; });
        MapMessage(kZoomPaint, [this](WPARAM wParam, LPARAM value) {
            painted = reinterpret_cast<DeviceContext*>(wParam);
            // Asked while the paint request is running, because the answer changes once it ends.
            // Afterwards the tests just compare the stored pointer and do not use the device
            // context behind it.
            paintedIntoZoom = TheZoomWnd().IsPaintingInto(painted);
            lastValue = static_cast<int>(value);
            return LRESULT{1};
        });
    }
    int mayPaint = 0;
    DeviceContext* painted = nullptr;
    bool paintedIntoZoom = false;
    int lastValue = 0;
};

TEST(ZoomWndRowsTest, SourcesKeepTheMostRecentFirst) {
    std::vector<CWnd*> dead;
    ZoomSourceList list([&dead](const CWnd* w) { return std::find(dead.begin(), dead.end(), w) == dead.end(); });
    CWnd* windows[9];
    // Made-up, distinct addresses: they serve as identities and must not be dereferenced by the
    // list or by the liveness check above.
    for (int i = 0; i < 9; ++i) windows[i] = reinterpret_cast<CWnd*>(static_cast<std::uintptr_t>(0x1000 + 16 * i));
    // Add returns the new count, which stops at 8. After the ninth the order is 8, 7, 6, 5, 4, 3,
    // 2, 1, and window 0 is gone.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(list.Add(windows[i]), i + 1);
    // A ninth source drops the oldest.
    EXPECT_EQ(list.Add(windows[8]), 8);
    EXPECT_EQ(list.At(0), windows[8]);
    EXPECT_EQ(list.At(7), windows[1]);
    // Front-moving an unlisted one changes nothing.
    EXPECT_EQ(list.BringToFront(windows[0]), 8);
    EXPECT_EQ(list.At(0), windows[8]);
    EXPECT_EQ(list.BringToFront(nullptr), 0);
    // A listed one swaps with the first.
    EXPECT_EQ(list.BringToFront(windows[3]), 5);
    EXPECT_EQ(list.At(0), windows[3]);
    EXPECT_EQ(list.At(5), windows[8]);
    // A dead first window is skipped by the search but ends the count.
    dead.push_back(windows[3]);
    EXPECT_EQ(list.FirstLive(), windows[7]);
    EXPECT_EQ(list.CountLeadingLive(), 0);
    // Returns the count that remains; the freed last slot then reads as null.
    EXPECT_EQ(list.Remove(windows[3]), 8 - 1);
    EXPECT_EQ(list.At(7), nullptr);
}

TEST(ZoomWndRowsTest, MenuRowsChangeOneGroupEach) {
    // Zoom 2x keeps the source and follow-mode choices.
    EXPECT_EQ(ApplyZoomRow(zoomflag::kDefault, FindZoomRowBySysCommand(0x400)), 0x10102u);
    // The low bits select the factor: 1 is normal, 2 is 2x and 4 is 3x, so the bit value is not
    // the magnification itself.
    EXPECT_EQ(ZoomMagnification(0x10102), 2);
    EXPECT_EQ(ZoomMagnification(0x10104), 3);
    EXPECT_EQ(ZoomMagnification(0x10101), 1);
    // The source group's mask also holds the skip bit.
    EXPECT_EQ(ApplyZoomRow(0x10104 | zoomflag::kSkipNextUpdate, FindZoomRowByCommand(284)), 0x10204u);
    EXPECT_EQ(ApplyZoomRow(0x10104, FindZoomRowBySysCommand(0x700)), 0x20104u);
    EXPECT_EQ(FindZoomRowByCommand(288), -1);
    EXPECT_EQ(FindZoomRowBySysCommand(0), -1);  // separators are no rows
    EXPECT_EQ(ApplyZoomRow(0x10104, 10), 0x10104u);
}

TEST(ZoomWndRowsTest, StoredRectanglesAndPlacement) {
    const RECT area{0, 0, 1000, 700};
    struct Case {
        RECT in, out;
    } const cases[] = {
        {{900, -20, 1156, 236}, {744, 0, 1000, 256}},    // partly off the area: moved onto it, same size
        {{-50, 600, 206, 856}, {0, 444, 256, 700}},
        {{-100, -100, 1500, 900}, {0, 0, 1600, 1000}},   // larger: top-left on the area's top-left
        {{10, 20, 266, 276}, {10, 20, 266, 276}},
    };
    // In the first case the right edge, 1156, lies 156 beyond 1000, so left becomes 900 - 156 =
    // 744, and top rises from -20 to 0. A rectangle larger than the area keeps its size and runs
    // over the right and bottom edges.
    for (const Case& c : cases) EXPECT_EQ(MoveIntoArea(c.in, area), c.out);

    const auto bytes = ZoomWndRectBytes(RECT{-5, 10, 300, 400});
    EXPECT_EQ(ReadZoomWndRect(bytes), (RECT{-5, 10, 300, 400}));
    // The length must match exactly: seven bytes are too few, and one extra byte is refused as
    // well.
    EXPECT_FALSE(ReadZoomWndRect(std::span(bytes).first(7)).has_value());
    std::vector<std::uint8_t> longer(bytes.begin(), bytes.end());
    longer.push_back(0);
    EXPECT_FALSE(ReadZoomWndRect(longer).has_value());
    EXPECT_FALSE(ReadZoomWndRect(ZoomWndRectBytes(RECT{10, 10, 10, 50})).has_value());  // empty
}

class ZoomWndTest : public ::testing::Test {
protected:
    // The configuration folder is redirected before the profile root is set, so the tests write to
    // the temporary folder and not to the user's settings. mkdtemp fills in the X characters in
    // place, hence the writable string.
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "zoomwnd-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
        setenv("XDG_CONFIG_HOME", m_folder.c_str(), 1);
        SetProfileRoot("Corvant", "ZoomWndTest");
        DeleteProfileTree("");
    }
    void TearDown() override {
        // Destroyed first, since this stores the flags and rectangle; after the profile is deleted
        // it would write them again. The sources are then removed because the window object
        // outlives these fixture members.
        TheZoomWnd().DestroyWindow();
        for (Source* source : {&m_first, &m_second}) TheZoomWnd().RemoveSource(source);
        TheZoomWnd().SetImage(nullptr, 0);
        DeleteProfileTree("");
        std::filesystem::remove_all(m_folder);
    }
    // Declared before the sources: widgets need an application object when they are constructed
    // and must be destroyed before it.
    test::QtTestApp m_app;
    std::string m_folder;
    Source m_first;
    Source m_second;
};

TEST_F(ZoomWndTest, PaintsThroughItsFirstLiveSourceAndSkipsOneUpdateWhenAsked) {
    CZoomWnd& zoom = TheZoomWnd();
    ASSERT_EQ(zoom.Create(), 1);
    EXPECT_FALSE(zoom.IsVisible());
    EXPECT_EQ(zoom.UpdateAt(nullptr, 0, true), 0);  // hidden
    zoom.AddSource(&m_first);
    // Added last, so it stands first in the list and gets the requests; m_first stays at 0 until
    // it is brought to the front.
    zoom.AddSource(&m_second);
    zoom.Show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(zoom.Window()));
    const POINT point{120, 340};
    // Showing the window may already have caused paints, so the later counts are taken relative to
    // this one.
    const int shownPaints = m_second.mayPaint;
    EXPECT_EQ(zoom.UpdateAt(&point, 7, true), 1);
    EXPECT_EQ(m_second.mayPaint, shownPaints + 1);
    EXPECT_NE(m_second.painted, nullptr);
    EXPECT_TRUE(m_second.paintedIntoZoom);  // the request carries the window's own DC
    EXPECT_FALSE(zoom.IsPaintingInto(m_second.painted));  // and only while it paints
    EXPECT_EQ(m_second.lastValue, 7);
    EXPECT_EQ(zoom.Point(), point);
    EXPECT_EQ(m_first.mayPaint, 0);

    // The bit works once: the next update returns 0 and clears it, and the one after paints. Of
    // the three updates so far two reached the source, hence shownPaints + 2.
    zoom.SetFlags(zoom.flags() | zoomflag::kSkipNextUpdate);
    EXPECT_EQ(zoom.UpdateAt(nullptr, 1, true), 0);
    EXPECT_EQ(zoom.flags() & zoomflag::kSkipNextUpdate, 0u);
    EXPECT_EQ(zoom.UpdateAt(nullptr, 1, true), 1);
    EXPECT_EQ(m_second.mayPaint, shownPaints + 2);

    zoom.BringSourceToFront(&m_first);
    zoom.UpdateAt(nullptr, 2, false);
    EXPECT_EQ(m_first.mayPaint, 1);
}

TEST_F(ZoomWndTest, FlagsAndRectangleSurviveARestart) {
    CZoomWnd& zoom = TheZoomWnd();
    ASSERT_EQ(zoom.Create(), 1);
    EXPECT_EQ(zoom.flags(), zoomflag::kDefault);
    RECT area{};
    GetWorkArea(area);
    // The default place: 256 by 256 at the area's top-right corner.
    EXPECT_EQ(zoom.Window()->geometry(), QRect(area.right - 256, area.top, 256, 256));
    EXPECT_EQ(zoom.ApplyMenuRow(4), 4);  // Zoom 2x
    EXPECT_EQ(zoom.GetMagnification(), 2);
    // The result is the row's flag bits, or 0 when it is not checked, rather than a plain true or
    // false.
    EXPECT_EQ(zoom.IsRowChecked(0), zoomflag::kImage);
    EXPECT_EQ(zoom.IsRowChecked(5), 0u);
    zoom.Window()->setGeometry(area.left + 30, area.top + 40, 200, 150);
    zoom.DestroyWindow();
    EXPECT_FALSE(zoom.Exists());

    // Clears the flags in memory, so the 0x10102 found after Create must have come from the
    // profile.
    zoom.SetFlags(0);
    ASSERT_EQ(zoom.Create(), 1);
    EXPECT_EQ(zoom.flags(), 0x10102u);
    EXPECT_EQ(zoom.Window()->geometry(), QRect(area.left + 30, area.top + 40, 200, 150));

    // A stored rectangle that is no rectangle leaves the default.
    zoom.DestroyWindow();
    // Written after DestroyWindow, which would otherwise replace these bytes with the window's
    // current rectangle.
    const std::uint8_t seven[7] = {1, 2, 3, 4, 5, 6, 7};
    WriteProfileBinary("Settings", "ZoomWndRect", seven);
    ASSERT_EQ(zoom.Create(), 1);
    EXPECT_EQ(zoom.Window()->geometry(), QRect(area.right - 256, area.top, 256, 256));
}

TEST_F(ZoomWndTest, ClosingAsksTheSourceOrHides) {
    CZoomWnd& zoom = TheZoomWnd();
    ASSERT_EQ(zoom.Create(), 1);
    zoom.Show();
    zoom.Window()->close();  // no source: it hides itself
    EXPECT_FALSE(zoom.IsVisible());
    int toggles = 0;
    m_first.MapCommand(zoomcmd::kToggle, [&toggles] { ++toggles; });
    zoom.AddSource(&m_first);
    zoom.Show();
    zoom.Window()->close();
    // The source receives the command through the event queue, so the queue is run before
    // counting. This handler just counts, which is why the window is still visible.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(toggles, 1);  // the source's Show/Hide command decides
    EXPECT_TRUE(zoom.IsVisible());
}

}  // namespace
}  // namespace lyr
