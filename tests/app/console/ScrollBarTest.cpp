/*
 * Checks a picture-drawn scroll bar that keeps its range and position in a hidden QScrollBar.
 * Mouse input makes the bar notify its parent, and the parent answers with SetScrollPos, which
 * moves the thumb. Timer ticks are delivered by hand, so the repeat rate is counted in ticks. Most
 * expected numbers come from the thumb's travel, the track's length less the 13 pixels of the
 * thumb.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QScrollBar>

#include <memory>
#include <utility>
#include <vector>

#include "app/console/GdiCache.h"
#include "app/console/MCScrollBar.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/ui/DlgItems.h"
#include "tests/app/console/ConsoleTestKit.h"

namespace lyr::test {
namespace {

constexpr UINT kBarId = 60;
constexpr UINT kTrackPicture = 20817;
constexpr UINT kThumbPicture = 20819;  // 13 x 13

// A horizontal bar 200 x 13 whose track is the whole control: the thumb
// starts from 0 to 187. Range 0 to 100.
class ScrollBarTest : public ConsoleFixture {
protected:
    void SetUp() override {
        ConsoleFixture::SetUp();
        m_bar = std::make_unique<CMCScrollBar>(WS_CHILD | WS_VISIBLE, 10, 10, 210, 23, &m_parent, kBarId);
        ASSERT_TRUE(m_bar->SetBitmaps(kTrackPicture, kThumbPicture, 0, 0, 200, 13));
        m_bar->SetScrollRange(0, 100);
    }
    // The parent moves the bar by 10 for every line.
    void ParentScrollsByLines() {
        // Runs inside the bar's own notification, after the message is recorded, so the position
        // has changed by the time the press or tick returns.
        m_parent.onMessage = [this](const SentMessage& sent) {
            if (LOWORD(sent.wParam) == SB_LINEUP) m_bar->SetScrollPos(m_bar->GetScrollPos() - 10);
            if (LOWORD(sent.wParam) == SB_LINEDOWN) m_bar->SetScrollPos(m_bar->GetScrollPos() + 10);
        };
    }
    // The high word is read as a signed 16-bit number, so a negative position would not show up as
    // a large positive one.
    std::vector<std::pair<UINT, int>> Scrolls(UINT message = WM_HSCROLL) const {
        std::vector<std::pair<UINT, int>> scrolls;
        for (const SentMessage& sent : m_parent.Of(message)) {
            EXPECT_EQ(WindowFromParam(sent.lParam), static_cast<CWnd*>(m_bar.get()));
            scrolls.emplace_back(LOWORD(sent.wParam), static_cast<std::int16_t>(HIWORD(sent.wParam)));
        }
        return scrolls;
    }

    std::unique_ptr<CMCScrollBar> m_bar;
};

// SetScrollPos answers the previous position and cuts 500 to the maximum of 100. The thumb is
// placed by that call and not by SetScrollRange: at 100 of a new range of 200 it still stands at
// 187, the end of its travel.
TEST_F(ScrollBarTest, CreationMakesAHiddenInnerBarWithTheIdDoubled) {
    QScrollBar* inner = m_bar->InnerBar();
    ASSERT_NE(inner, nullptr);
    EXPECT_TRUE(inner->isHidden());
    EXPECT_EQ(GetDlgItemID(inner), 2 * kBarId);
    EXPECT_EQ(inner->orientation(), Qt::Horizontal);
    EXPECT_TRUE(m_bar->IsHorizontal());
    EXPECT_EQ(m_bar->ThumbRect(), (RECT{0, 0, 13, 13}));

    EXPECT_EQ(m_bar->SetScrollPos(50), 0);
    EXPECT_EQ(inner->value(), 50);
    EXPECT_EQ(m_bar->ThumbRect(), (RECT{94, 0, 107, 13}));  // 93.5 rounds up
    EXPECT_EQ(m_bar->SetScrollPos(500), 50);
    EXPECT_EQ(m_bar->GetScrollPos(), 100);
    EXPECT_EQ(m_bar->ThumbRect().left, 187);

    // The range alone does not move the thumb.
    m_bar->SetScrollRange(0, 200);
    EXPECT_EQ(m_bar->ThumbRect().left, 187);
    m_bar->SetScrollRange(0, 0);
    m_bar->SetScrollPos(0);
    EXPECT_EQ(m_bar->ThumbRect().left, 187 / 2);  // empty range: the middle
}

// The press sends one line up at once, then ticks 7, 10, 11 and 12 send the rest, taking the
// position from 100 over 90, 80, 70 and 60 to 50. At 60 the thumb starts at 112, still beyond the
// mouse at 100; at 50 it covers 94 to 107 and the repeat stops, although ticks go on to 20.
TEST_F(ScrollBarTest, ClickBeforeTheThumbRepeatsLineUpUntilTheThumbReachesTheMouse) {
    ParentScrollsByLines();
    m_bar->SetScrollPos(100);
    Press(m_bar.get(), QPoint(100, 6));
    EXPECT_EQ(Scrolls(), (std::vector<std::pair<UINT, int>>{{SB_LINEUP, 100}}));  // at once

    std::vector<int> lineUpsAfter;
    for (int tick = 1; tick <= 20; ++tick) {
        const std::size_t before = m_parent.messages.size();
        Tick(*m_bar);
        if (m_parent.messages.size() != before) lineUpsAfter.push_back(tick);
    }
    EXPECT_EQ(lineUpsAfter, (std::vector<int>{7, 10, 11, 12}));
    EXPECT_EQ(m_bar->GetScrollPos(), 50);
    EXPECT_LE(m_bar->ThumbRect().left, 100);  // under the mouse now
    for (const auto& [code, pos] : Scrolls()) EXPECT_EQ(code, SB_LINEUP);

    Release(m_bar.get(), QPoint(100, 6));
    EXPECT_FALSE(m_bar->IsRepeating());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, ClickBeyondTheThumbSendsLineDown) {
    ParentScrollsByLines();
    Press(m_bar.get(), QPoint(150, 6));
    Release(m_bar.get(), QPoint(150, 6));
    EXPECT_EQ(Scrolls(), (std::vector<std::pair<UINT, int>>{{SB_LINEDOWN, 0}}));
    EXPECT_EQ(m_bar->GetScrollPos(), 10);
}

// The thumb is held 6 pixels from its edge, so the mouse at 100 puts it at 94, and 94 * 100 / 187
// gives 50. The move to y = 8 and the one from 500 to 600 change no position and report nothing.
// That leaves three track messages and the final SB_THUMBPOSITION.
TEST_F(ScrollBarTest, DragReportsEveryNewPositionAndTheMaximumPastTheEnd) {
    Press(m_bar.get(), QPoint(6, 6));
    EXPECT_TRUE(m_bar->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), m_bar.get());
    Drag(m_bar.get(), QPoint(6, 6));  // the first move reports, unchanged or not
    Drag(m_bar.get(), QPoint(6, 8));
    Drag(m_bar.get(), QPoint(100, 6));
    Drag(m_bar.get(), QPoint(500, 6));
    EXPECT_EQ(m_bar->ThumbRect().left, 187);  // kept at the end of the track
    Drag(m_bar.get(), QPoint(600, 6));
    Release(m_bar.get(), QPoint(600, 6));
    EXPECT_EQ(Scrolls(), (std::vector<std::pair<UINT, int>>{
                             {SB_THUMBTRACK, 0}, {SB_THUMBTRACK, 50}, {SB_THUMBTRACK, 100}, {SB_THUMBPOSITION, 100}}));
    EXPECT_FALSE(m_bar->IsDragging());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    // The position is the parent's to set.
    EXPECT_EQ(m_bar->GetScrollPos(), 0);
}

// The distances to the control's edges are kept, here 5 at both sides and 2 above and below, so
// 300 x 20 gives a track from 5 to 295 and 2 to 18. The thumb takes the control's full height, not
// the track's.
TEST_F(ScrollBarTest, ResizingKeepsTheTrackMargins) {
    m_bar->SetBitmaps(kTrackPicture, kThumbPicture, 5, 2, 195, 11);
    m_bar->resize(300, 20);
    EXPECT_EQ(m_bar->TrackRect(), (RECT{5, 2, 295, 18}));
    EXPECT_EQ(m_bar->ThumbRect().top, 0);
    EXPECT_EQ(m_bar->ThumbRect().bottom, 20);
    m_bar->resize(100, 13);
    EXPECT_EQ(m_bar->TrackRect(), (RECT{5, 2, 95, 11}));
}

// The range is halved until it fits 32767: 100000 becomes 50000, then 25000, a shift of 2. Callers
// of the bar see full values, but the parent's message carries the shifted one, so it has to ask
// GetScrollPos to get 50000 instead of 12500.
TEST_F(ScrollBarTest, LargeBarShiftsWhatReachesTheInnerBar) {
    CMCLargeScrollBar bar(WS_CHILD | WS_VISIBLE, 10, 40, 210, 53, &m_parent, 61);
    bar.SetBitmaps(kTrackPicture, kThumbPicture, 0, 0, 200, 13);
    bar.SetScrollRange(0, 100000);
    EXPECT_EQ(bar.GetShift(), 2);
    EXPECT_EQ(bar.InnerBar()->maximum(), 25000);
    EXPECT_EQ(bar.SetScrollPos(50000), 0);
    EXPECT_EQ(bar.InnerBar()->value(), 12500);
    EXPECT_EQ(bar.GetScrollPos(), 50000);
    int nMin = -1;
    int nMax = -1;
    bar.GetScrollRange(&nMin, &nMax);
    EXPECT_EQ(nMin, 0);
    EXPECT_EQ(nMax, 100000);
    EXPECT_EQ(bar.ThumbRect().left, 94);
    // Its notifications carry the inner bar's 16-bit position.
    Click(&bar, QPoint(150, 6));
    ASSERT_EQ(m_parent.Of(WM_HSCROLL).size(), 1U);
    EXPECT_EQ(m_parent.Of(WM_HSCROLL)[0].wParam, MAKEWPARAM(SB_LINEDOWN, 12500));

    bar.SetScrollRange(0, 32767);
    EXPECT_EQ(bar.GetShift(), 0);
    // 32768 is the first maximum that no longer fits, so it is halved once.
    bar.SetScrollRange(0, 32768);
    EXPECT_EQ(bar.GetShift(), 1);
}

TEST_F(ScrollBarTest, PlainBarKeepsItsRangeInSixteenBits) {
    m_bar->SetScrollRange(0, 40000);
    int nMax = 0;
    // The minimum's pointer may be null when just the maximum is wanted.
    m_bar->GetScrollRange(nullptr, &nMax);
    EXPECT_EQ(nMax, 32767);
}

TEST_F(ScrollBarTest, ScrollInfoAndLimitComeFromTheInnerBar) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = 50;
    info.nPage = 10;
    info.nPos = 20;
    EXPECT_TRUE(m_bar->SetScrollInfo(&info));
    SCROLLINFO read;
    EXPECT_TRUE(m_bar->GetScrollInfo(&read));
    EXPECT_EQ(read.nMax, 50);
    EXPECT_EQ(read.nPage, 10U);
    EXPECT_EQ(read.nPos, 20);
    // The last position that still shows a full page: 50 - (10 - 1) = 41.
    EXPECT_EQ(m_bar->GetScrollLimit(), 41);
    EXPECT_EQ(m_bar->ThumbRect().left, 0);  // not moved: SetScrollPos moves it

    // Without an inner bar the position reads 0 and GetScrollInfo reports failure.
    CMCScrollBar uncreated;
    EXPECT_EQ(uncreated.SetScrollPos(5), 0);
    EXPECT_EQ(uncreated.GetScrollPos(), 0);
    EXPECT_FALSE(uncreated.GetScrollInfo(&read));
}

TEST_F(ScrollBarTest, PaintsTheThumbOverTheStretchedTrack) {
    m_bar->SetScrollPos(50);
    m_bar->SetBackgroundColor(Rgb(1, 2, 3));
    RecordingDC dc;
    m_bar->Paint(dc);
    // The target receives a single copy from a memory DC, so the track is never seen there without
    // the thumb.
    EXPECT_EQ(dc.Calls(), (std::vector<std::string>{"CreateCompatibleDC()", "BitBlt(0,0,200,13,dc.memory,0,0,0xCC0020)"}));

    QImage image(200, 13, QImage::Format_RGB32);
    {
        // The block ends the DC, and with it the drawing, before the image's pixels are read.
        QtImageDC imageDC(&image);
        m_bar->Paint(imageDC);
    }
    const Bitmap* thumb = CGdiCache::Instance().GetBitmap(kThumbPicture);
    const Bitmap* track = CGdiCache::Instance().GetBitmap(kTrackPicture);
    const auto colourAt = [&image](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        return Rgb(qRed(pixel), qGreen(pixel), qBlue(pixel));
    };
    // At position 50 the thumb starts at 93.5, rounded to 94. ASSERT stops at the first wrong
    // pixel instead of reporting up to 169.
    for (int y = 0; y < 13; ++y) {
        for (int x = 0; x < 13; ++x) ASSERT_EQ(colourAt(94 + x, y), thumb->Pixel(x, y)) << x << "," << y;
    }
    // The track's first column stretched over the left of the control.
    EXPECT_EQ(colourAt(3, 0), track->Pixel(0, 0));

    // Disabled, the disabled thumb (here the track's top) replaces the thumb.
    m_bar->SetBitmaps(kTrackPicture, kThumbPicture, 0, 0, 200, 13, 0, 0, 0, kTrackPicture);
    m_bar->SetScrollPos(50);
    m_bar->setEnabled(false);
    {
        QtImageDC imageDC(&image);
        m_bar->Paint(imageDC);
    }
    // The track picture is also 13 wide, so drawn as the thumb it appears unscaled and its row 5
    // can be compared column by column.
    for (int x = 0; x < 13; ++x) EXPECT_EQ(colourAt(94 + x, 5), track->Pixel(x, 5)) << x;
}

// The new bar takes the number 70 and the place of the old one, which is hidden under 2 * 70 = 140
// and goes on holding the range and position. The orientation comes from it too, so notifications
// arrive as WM_VSCROLL.
TEST_F(ScrollBarTest, TakesThePlaceOfAnExistingBarWhichKeepsTheRange) {
    // A QPointer turns null when its object is deleted, which lets the end of the test see whether
    // the bar is still there.
    QPointer<QScrollBar> existing = new QScrollBar(Qt::Vertical, &m_parent);
    existing->setGeometry(300, 10, 13, 150);
    existing->setRange(0, 30);
    SetDlgItemID(existing.data(), 70);

    CMCScrollBar bar;
    ASSERT_TRUE(bar.ReplaceScrollBar(existing.data()));
    EXPECT_EQ(bar.GetDlgCtrlID(), 70U);
    EXPECT_EQ(GetDlgItemID(existing.data()), 140U);
    EXPECT_TRUE(existing->isHidden());
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.geometry(), QRect(300, 10, 13, 150));
    EXPECT_FALSE(bar.IsHorizontal());
    EXPECT_EQ(bar.InnerBar(), existing.data());

    bar.SetBitmaps(kTrackPicture, kThumbPicture, 0, 0, 13, 150);
    bar.SetScrollPos(30);
    EXPECT_EQ(existing->value(), 30);
    // At the maximum the thumb ends the track: 150 - 13 = 137.
    EXPECT_EQ(bar.ThumbRect(), (RECT{0, 137, 13, 150}));
    // Row 20 lies above the thumb, so the click asks for a line up.
    Click(&bar, QPoint(6, 20));
    ASSERT_EQ(m_parent.Of(WM_VSCROLL).size(), 1U);
    EXPECT_EQ(LOWORD(m_parent.Of(WM_VSCROLL)[0].wParam), SB_LINEUP);

    // The bar it took over is not its to delete.
    bar.DestroyWindow();
    EXPECT_FALSE(existing.isNull());
}

}  // namespace
}  // namespace lyr::test
