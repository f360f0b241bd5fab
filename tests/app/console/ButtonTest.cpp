/*
 * Checks the console's picture buttons: which picture is shown, what a click tells the parent and
 * how the picture is drawn. Enabled, pushed and state together choose a slot, and the slot gives a
 * bitmap from the shared picture cache. Drawing is checked once as a list of recorded calls and
 * once as real pixels. The toggle button adds a lasting pushed look, and a button can also stand
 * in for one that a dialog already has.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>

#include <memory>

#include "app/console/GdiCache.h"
#include "app/console/MCButton.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/DlgItems.h"
#include "tests/app/console/ConsoleTestKit.h"

namespace lyr::test {
namespace {

// Six pictures of the same size for states 0 to 2 (normal, pushed), two
// disabled ones (none for state 2).
constexpr UINT kNormal[3] = {152, 154, 148};
// Index for index the partner of the normal picture for the same state.
constexpr UINT kPushed[3] = {151, 153, 150};
constexpr UINT kDisabled[2] = {155, 156};

class ButtonTest : public ConsoleFixture {
protected:
    template <class Button>
    std::unique_ptr<Button> MakeButton(UINT nID = 40) {
        // The pictures go in as pairs, normal then pushed, for states 0, 1 and 2.
        auto button = std::make_unique<Button>("", 10, 10, 110, 22, &m_parent, nID, kNormal[0], kPushed[0],
                                               kNormal[1], kPushed[1], kNormal[2], kPushed[2]);
        button->show();
        return button;
    }
    // Asks the same cache as the button does, so the tests can compare pointers and need not
    // compare pixels.
    static Bitmap* PictureOf(UINT nID) { return CGdiCache::Instance().GetBitmap(nID); }
};

TEST_F(ButtonTest, PictureFollowsEnabledPushedAndState) {
    auto button = MakeButton<CMCButton>();
    EXPECT_TRUE(button->LoadDisabledImages(kDisabled[0], kDisabled[1]));
    const struct {
        bool bEnabled;
        bool bPushed;
        int state;
        UINT picture;
    } cases[] = {
        {true, false, 0, kNormal[0]},  {true, false, 1, kNormal[1]},  {true, false, 2, kNormal[2]},
        {true, true, 0, kPushed[0]},   {true, true, 1, kPushed[1]},   {true, true, 2, kPushed[2]},
        {false, false, 0, kDisabled[0]}, {false, true, 1, kDisabled[1]},
        // No disabled picture of state 2: the one of state 0.
        {false, false, 2, kDisabled[0]},
    };
    // One button goes through all the cases, so each also shows that nothing is left over from the
    // one before. Disabled wins over pushed: disabled, pushed and state 1 gives the disabled
    // picture of state 1.
    for (const auto& c : cases) {
        button->setEnabled(c.bEnabled);
        button->SetState(c.state);
        const int slot = button->PictureSlot(c.bPushed);
        EXPECT_EQ(button->Picture(slot), PictureOf(c.picture))
            << "enabled " << c.bEnabled << " pushed " << c.bPushed << " state " << c.state;
    }
}

TEST_F(ButtonTest, StateOutsideZeroToTwoChangesNothing) {
    auto button = MakeButton<CMCButton>();
    button->SetState(1);
    // Starting from state 1 tells a refused value from one that falls back to 0.
    button->SetState(3);
    EXPECT_EQ(button->GetState(), 1);
    button->SetState(-1);
    EXPECT_EQ(button->GetState(), 1);
}

TEST_F(ButtonTest, LoadingAnswersWhetherEveryPictureWasFound) {
    CMCButton button;
    EXPECT_TRUE(button.LoadImages(152, 151));
    // The third picture is not found, which makes the whole answer false and leaves slot 1 empty.
    EXPECT_FALSE(button.LoadImages(152, 151, 4242));
    EXPECT_EQ(button.Picture(1), nullptr);
    EXPECT_TRUE(button.SetMask(149));
    EXPECT_FALSE(button.SetMask(4242));
    // The failed call also drops the mask that was set just before; the old one does not stay.
    EXPECT_EQ(button.Picture(CMCButton::kMask), nullptr);
}

TEST_F(ButtonTest, ClickTellsTheParentAndADoubleClickCountsAsASecondPress) {
    auto button = MakeButton<CMCButton>(41);
    Click(button.get(), QPoint(5, 5));
    ASSERT_EQ(m_parent.Of(WM_COMMAND).size(), 1U);
    const SentMessage click = m_parent.Of(WM_COMMAND)[0];
    EXPECT_EQ(click.wParam, MAKEWPARAM(41, BN_CLICKED));
    EXPECT_EQ(WindowFromParam(click.lParam), static_cast<CWnd*>(button.get()));

    // Cleared so that the two messages counted next come from the double click alone.
    m_parent.messages.clear();
    SendDoubleClick(button.get(), QPoint(50, 5));
    EXPECT_EQ(m_parent.Of(WM_COMMAND).size(), 2U);
}

// The toggle changes when pressed, not when released. Starting from off, the click turns it on,
// the press dragged outside turns it off, and the double click flips it twice and so leaves it
// off.
TEST_F(ButtonTest, ToggleFlipsAtEveryPressAlsoWhenReleasedOutside) {
    auto toggle = MakeButton<CMCToggleButton>();
    Click(toggle.get(), QPoint(5, 5));
    EXPECT_TRUE(toggle->GetToggle());
    // Not pushed at the moment, yet the pushed picture is shown, because the toggle is on.
    EXPECT_EQ(toggle->Picture(toggle->PictureSlot(false)), PictureOf(kPushed[0]));

    Press(toggle.get(), QPoint(5, 5));
    Drag(toggle.get(), QPoint(300, 5));
    Release(toggle.get(), QPoint(300, 5));
    EXPECT_FALSE(toggle->GetToggle());

    SendDoubleClick(toggle.get(), QPoint(5, 5));  // two presses
    EXPECT_FALSE(toggle->GetToggle());
    toggle->SetState(1);
    toggle->SetToggle(true);
    EXPECT_EQ(toggle->Picture(toggle->PictureSlot(false)), PictureOf(kPushed[1]));
    // A toggle has no disabled pictures.
    toggle->setEnabled(false);
    // Disabled but still on, it keeps the pushed picture of its state.
    EXPECT_EQ(toggle->Picture(toggle->PictureSlot(false)), PictureOf(kPushed[1]));
}

// The pictures are 14 by 14. A rectangle of the same size is a plain copy; the one from (2,3) to
// (30,31) is 28 by 28, so the picture is stretched to twice its size.
TEST_F(ButtonTest, PictureIsCopiedOrStretchedIntoTheButton) {
    CMCButton button;
    button.LoadImages(148, 150);
    const struct {
        RECT rect;
        const char* call;
    } cases[] = {
        {{0, 0, 14, 14}, "BitBlt(0,0,14,14,dc.memory,0,0,0xCC0020)"},
        {{2, 3, 30, 31}, "StretchBlt(2,3,28,28,dc.memory,0,0,14,14,0xCC0020)"},
    };
    for (const auto& c : cases) {
        RecordingDC dc;
        button.DrawItem(dc, c.rect, false);
        EXPECT_EQ(dc.Calls(), (std::vector<std::string>{"CreateCompatibleDC()", c.call}));
    }
}

TEST_F(ButtonTest, MaskLetsTheBackgroundShowWhereItIsWhite) {
    CMCButton button;
    button.LoadImages(148, 150);
    button.SetMask(149);
    RecordingDC dc;
    button.DrawItem(dc, RECT{0, 0, 14, 14}, false);
    // With a mask there are two copies in a fixed order: first the mask onto the background, then
    // the picture over the result.
    EXPECT_EQ(dc.Calls(), (std::vector<std::string>{"CreateCompatibleDC()", "BitBlt(0,0,14,14,dc.memory,0,0,0x8800C6)",
                                                    "BitBlt(0,0,14,14,dc.memory,0,0,0xEE0086)"}));

    const COLORREF background = Rgb(40, 160, 90);
    QImage image(14, 14, QImage::Format_RGB32);
    image.fill(QColor(40, 160, 90));
    {
        // The device context ends with this block, before the pixels of the image are read.
        QtImageDC imageDC(&image);
        button.DrawItem(imageDC, RECT{0, 0, 14, 14}, false);
    }
    const Bitmap* picture = button.Picture(0);
    const Bitmap* mask = button.Picture(CMCButton::kMask);
    int shown = 0;
    for (int y = 0; y < 14; ++y) {
        for (int x = 0; x < 14; ++x) {
            // Where the mask is white, the AND keeps the background, and a black picture pixel
            // adds nothing to it. Where the mask is black, the AND gives 0 and the OR leaves the
            // picture's own colour.
            const COLORREF expected = (background & mask->Pixel(x, y)) | picture->Pixel(x, y);
            const QRgb got = image.pixel(x, y);
            ASSERT_EQ(Rgb(qRed(got), qGreen(got), qBlue(got)), expected) << x << "," << y;
            if (expected == background) ++shown;
        }
    }
    // Without this the test would also pass with a mask that lets nothing through.
    EXPECT_GT(shown, 0);  // the corners are the background's
}

TEST_F(ButtonTest, TakesThePlaceOfADialogButtonAndClicksIt) {
    CDialog dialog;
    auto* original = new QPushButton(QStringLiteral("Play"), &dialog);
    original->setGeometry(20, 30, 60, 20);
    SetDlgItemID(original, 1200);
    int originalClicks = 0;
    QObject::connect(original, &QPushButton::clicked, [&originalClicks] { ++originalClicks; });
    dialog.show();

    // Declared after the dialog so that it is destroyed first. It becomes the dialog's child, and
    // a Qt parent deletes the children it still has, which must not happen to an object on the
    // stack.
    CMCButton button;
    // An id that the dialog does not have is refused, and the button can still be used for the
    // next try.
    EXPECT_FALSE(button.SubclassDlgItem(1201, &dialog));
    ASSERT_TRUE(button.SubclassDlgItem(1200, &dialog));
    EXPECT_EQ(button.parentWidget(), &dialog);
    EXPECT_EQ(button.geometry(), QRect(20, 30, 60, 20));
    EXPECT_EQ(button.text(), QStringLiteral("Play"));
    EXPECT_EQ(GetDlgItem(&dialog, 1200), &button);
    // The old button is hidden, not deleted: its connections are still needed for the click below.
    EXPECT_TRUE(original->isHidden());

    // The dialog's own handling of its button stays.
    Click(&button, QPoint(3, 3));
    EXPECT_EQ(originalClicks, 1);
}

}  // namespace
}  // namespace lyr::test
