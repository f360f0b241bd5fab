// The main frame's toolbars: the glyphs the bars draw themselves (on the
// recording DC), every bar by its id with its View item, the score
// toolbar's voice buttons, the Mini Console's enabling and the splash; the
// buttons' pictures, drawn anew with twice the pixels on a 2x screen (not a
// 1x picture scaled up), one per command, and the windows' program icon.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCryptographicHash>
#include <QImage>
#include <QPixmap>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/MainFrame.h"
#include "app/console/MCButton.h"
#include "app/program/BarGlyphs.h"
#include "app/program/BarLayouts.h"
#include "app/program/ShellToolBars.h"
#include "app/program/SplashScreen.h"
#include "document/view/EMFView.h"
#include "document/view/ViewShellHooks.h"
#include "model/score/ViewSettings.h"
#include "notation/layout/MusicFontDC.h"
#include "platform/gfx/RecordingDC.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/Menus.h"
#include "platform/ui/WinApp.h"
#include "tests/app/AppTestFolders.h"
#include "tests/support/QtTestApp.h"

namespace lyr {
namespace {

// Starts the whole program through RunApplication, hands the main frame to the body and then
// closes it. The tests below copy what they need into locals captured by the body and make their
// expectations once this has returned, when the frame must no longer be touched.
void RunWithFrame(const std::function<void(CMainFrame&)>& body) {
    // The arguments are laid out as main would get them: a writable program name and a closing
    // null pointer, with a count of 1.
    char arg0[] = "lyrandelle";
    char* argv[] = {arg0, nullptr};
    RunApplication(1, argv, [&](CMainFrame& frame) {
        body(frame);
        frame.close();
    });
}

// The drawing calls of a glyph, without the fill's colour (the desktop's button face).
std::vector<std::string> GlyphCalls(const std::function<void(DeviceContext&, const RECT&)>& draw) {
    RecordingDC dc;
    // The cell starts at x = 32 rather than 0, so a glyph that ignored the cell's left edge would
    // show it in its coordinates. It is 16 wide and 15 high, which puts its middle at x = 40.
    draw(dc, RECT{32, 0, 48, 15});
    std::vector<std::string> calls;
    // A fill is cut at the first ",s", which leaves "FillRect(32,0,48,15" without a closing
    // bracket, the form the expected lists use. Where ",s" is not found the whole call is kept.
    for (const std::string& call : dc.Calls()) calls.push_back(call.rfind("FillRect", 0) == 0 ? call.substr(0, call.find(",s")) : call);
    return calls;
}

TEST(BarGlyphsTest, TheVoiceButtonsDrawTheMusicFontsGlyphsInTheVoiceColours) {
    test::QtTestApp qt;
    // MusicFontFace gives access to a setting that outlives this test, so the old face is put back
    // in the last line. The checks in between are EXPECTs, which let the test run on to that line
    // when they fail.
    const std::string before = MusicFontFace();
    MusicFontFace() = "Vireli05";
    const std::string font = "SelectFont(\"Vireli05\",-32,400,0)";
    const std::string restore = "SelectFont(\"\",0,400,0)";
    // The whole sequence counts, not only the text: the music font is given back before the
    // voice's digit is written, and alignment and text colour are reset at the end. The digit
    // stands at the cell's middle, 32 + 8 = 40, and two pixels above its bottom edge, 15 - 2 = 13.
    EXPECT_EQ(GlyphCalls([](DeviceContext& dc, const RECT& cell) { DrawVoiceColourGlyph(dc, cell, 3, 0x00FF00); }),
              (std::vector<std::string>{"FillRect(32,0,48,15", "SetTextColor(0x00FF00)", "SetTextAlign(24)", font,
                                        "TextOut(32,15,\">\")", restore, "TextOut(40,13,\"3\")", "SetTextAlign(0)",
                                        "SetTextColor(0x000000)"}));
    // Asked for voice 5, the button writes "A" instead of a digit. Entry 6 is that text: the fill,
    // colour, alignment, font, first glyph and font restore take entries 0 to 5.
    const auto allVoices = GlyphCalls([](DeviceContext& dc, const RECT& cell) { DrawVoiceColourGlyph(dc, cell, 5, 0x123456); });
    EXPECT_EQ(allVoices.at(6), "TextOut(40,13,\"A\")");
    // The flag changes just one call, the colour set before the second glyph. A COLORREF keeps red
    // in its low byte, so 0x0000FF is red.
    for (const bool coloured : {false, true}) {
        EXPECT_EQ(GlyphCalls([coloured](DeviceContext& dc, const RECT& cell) { DrawVoiceVisibilityGlyph(dc, cell, coloured); }),
                  (std::vector<std::string>{"FillRect(32,0,48,15", "SetTextColor(0x000000)", "SetTextAlign(24)", font,
                                            "TextOut(32,15,\">\")", restore,
                                            coloured ? "SetTextColor(0x0000FF)" : "SetTextColor(0x000000)", font,
                                            "TextOut(40,21,\"?\")", restore, "SetTextAlign(0)", "SetTextColor(0x000000)"}))
            << coloured;
    }
    // The stroke runs from two pixels inside the right edge and one below the top (46,1) to one
    // inside the left edge and one above the bottom (33,14). The pen is selected first and
    // replaced after the line.
    EXPECT_EQ(GlyphCalls([](DeviceContext& dc, const RECT& cell) { DrawPenGlyph(dc, cell, 0x0000FF); }),
              (std::vector<std::string>{"FillRect(32,0,48,15", "SelectPen(solid,2,0x0000FF)", "MoveTo(46,1)",
                                        "LineTo(33,14)", "SelectPen(solid,0,0x000000)"}));
    MusicFontFace() = before;
}

TEST(BarGlyphsTest, ThePenButtonIsCrossedInThePenColour) {
    test::QtTestApp qt;
    // Black and white are both tried because the corner must differ from each of them: the face
    // behind the stroke can then be neither.
    for (const COLORREF pen : {COLORREF{0x000000}, COLORREF{0xFFFFFF}, COLORREF{0x0000FF}}) {
        const QImage image = PenButtonIcon(pen).pixmap(kButtonImageWidth, kButtonImageHeight).toImage();
        // Unpacks the COLORREF from its low byte upwards: 0x0000FF becomes QColor(255, 0, 0).
        const QColor expected(pen & 0xFF, (pen >> 8) & 0xFF, (pen >> 16) & 0xFF);
        // The middle of the diagonal, and a corner of the face it does not touch.
        EXPECT_EQ(image.pixelColor(8, 7), expected) << std::hex << pen;
        // Relative to its cell, the pen stroke of the test above runs from (14,1) to (1,14), where
        // x + y is 15. The point (8,7) lies on that line and (1,1) is far from it.
        EXPECT_NE(image.pixelColor(1, 1), expected) << std::hex << pen;
    }
}

// Asks whether the bar would be visible if the frame were, so the answer does not depend on the
// frame itself being on screen. The id must belong to an existing bar, as the pointer is used
// unchecked.
bool BarShown(CMainFrame& frame, UINT bar) { return frame.GetControlBar(bar)->isVisibleTo(&frame); }

TEST(ShellToolBarsTest, EveryBarIsThereByItsIdAndItsViewItemShowsAndHidesIt) {
    // Declared before the run, so it stays in force until the frame has closed.
    test::ScopedXdgFolders folders;
    struct Item {
        UINT bar;
        UINT command;
    };
    const std::vector<Item> items = {{kNavigatorBarId, ID_VIEW_NAVIGATOR},   {kScoreToolBarId, ID_VIEW_SCORE_TOOLBAR},
                                     {kTextToolBarId, ID_VIEW_TEXT_TOOLBAR}, {133, ID_VIEW_IMAGE_TOOLBAR},
                                     {kMidiToolBarId, ID_VIEW_MIDI_TOOLBAR}, {kTransportBarId, ID_VIEW_MINI_CONSOLE}};
    std::vector<std::string> faults;
    // Both flags start at the value that fails, so a body that never ran cannot pass for a good
    // result.
    bool previewItemEnabledOutsidePreview = true;
    bool previewToggledInPreview = false;
    RunWithFrame([&](CMainFrame& frame) {
        for (const UINT id : {kMainToolBarId, kTextToolBarId, 133u, kScoreToolBarId, kMidiToolBarId, kPreviewToolBarId,
                              kTransportBarId, kNavigatorBarId, 59393u}) {
            if (frame.GetControlBar(id) == nullptr) faults.push_back("no bar " + std::to_string(id));
        }
        for (const Item& item : items) {
            // The comparison is with the state found, as a bar may start out shown or hidden. The
            // second trigger toggles the bar back before the next item is tried.
            const bool before = BarShown(frame, item.bar);
            frame.CommandAction(item.command)->trigger();
            if (BarShown(frame, item.bar) == before) faults.push_back("not toggled " + std::to_string(item.bar));
            frame.CommandAction(item.command)->trigger();
        }
        CCmdUI previewItem(ID_VIEW_PREVIEW_TOOLBAR);
        previewItem.DoUpdate(&frame, false);
        // An item that no handler enabled or disabled counts as enabled here, which fails the
        // test: the frame has to disable it explicitly.
        previewItemEnabledOutsidePreview = previewItem.Enabled().value_or(true);
        frame.CommandAction(ID_VIEW_PREVIEW_TOOLBAR)->trigger();  // outside print preview: nothing
        if (BarShown(frame, kPreviewToolBarId)) faults.push_back("preview bar shown outside preview");
        frame.SetToolbarMode(kModePreview, false);
        frame.CommandAction(ID_VIEW_PREVIEW_TOOLBAR)->trigger();
        // In preview mode the same item does act, and a single trigger has to leave the bar
        // hidden.
        previewToggledInPreview = !BarShown(frame, kPreviewToolBarId);
    });
    EXPECT_EQ(faults, std::vector<std::string>{});
    EXPECT_FALSE(previewItemEnabledOutsidePreview);
    EXPECT_TRUE(previewToggledInPreview);
}

TEST(ShellToolBarsTest, TheVoiceButtonsShowTheVoiceAskedForInItsColour) {
    test::ScopedXdgFolders folders;
    std::vector<QColor> glyphColours;
    bool sameAfterMissingButtons = false;
    RunWithFrame([&](CMainFrame& frame) {
        // The cast is unchecked, so the id has to be the score toolbar's.
        auto* bar = static_cast<CScoreToolBar*>(frame.GetControlBar(kScoreToolBarId));
        QAction* colourButton = bar->GetButtonAction(bar->CommandToIndex(viewcmd::kVoiceColour));
        // Voice 2 in pure green, all voices in pure blue.
        ViewSettings().SetDWord(vovviewblock::ColourAt(vovviewblock::kNoVoiceColour + 2), 0x00FF00);
        // 0xFF0000 is blue because a COLORREF has blue in its third byte; the pixel looked for
        // below is QColor(0, 0, 255). Both colours are stored before the buttons are updated,
        // since the update draws the pictures.
        ViewSettings().SetDWord(vovviewblock::ColourAt(vovviewblock::kNoVoiceColour), 0xFF0000);
        for (const int voice : {2, kAllVoicesButton}) {
            // As the score view asks, through the seam the program installs.
            ViewShell().UpdateVoiceButtons(voice, true);
            const QImage image = colourButton->icon().pixmap(kButtonImageWidth, kButtonImageHeight).toImage();
            // Starts as an invalid colour, which equals neither expected one, so a picture without
            // the voice's colour fails. The match is exact: blended edge pixels are passed over
            // and at least one pixel must have the full colour.
            QColor found;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel == QColor(0, 255, 0) || pixel == QColor(0, 0, 255)) found = pixel;
                }
            }
            glyphColours.push_back(found);
        }
        // A bar without the buttons keeps its images.
        CScoreToolBar empty;
        // A toolbar built without any buttons has to take the call without failing and without
        // gaining actions.
        empty.UpdateVoiceButtons(1, false);
        sameAfterMissingButtons = empty.actions().isEmpty();
    });
    EXPECT_EQ(glyphColours, (std::vector<QColor>{QColor(0, 255, 0), QColor(0, 0, 255)}));
    EXPECT_TRUE(sameAfterMissingButtons);
}

// The score view finds the score toolbar's place and shows the text and
// controllers bar through its seam.
TEST(ShellToolBarsTest, TheScoreViewFindsTheScoreBarAndShowsTheControllersBar) {
    test::ScopedXdgFolders folders;
    bool rectFound = false;
    bool rectMatches = false;
    bool shownAfter = false;
    RunWithFrame([&](CMainFrame& frame) {
        QWidget* scoreBar = frame.GetControlBar(kScoreToolBarId);
        scoreBar->show();
        RECT rect{};
        rectFound = ViewShell().ScoreToolBarRect(&rect);
        const QPoint corner = scoreBar->mapToGlobal(QPoint(0, 0));
        // The rectangle is in screen coordinates, hence the mapped corner. Left, top and width are
        // compared; the height is not.
        rectMatches = rect.left == corner.x() && rect.top == corner.y() && rect.right - rect.left == scoreBar->width();
        QWidget* controllersBar = frame.GetControlBar(131);
        // Hidden first, so that being shown afterwards can only come from the call through the
        // seam.
        controllersBar->hide();
        ViewShell().ShowControllerBar();
        // isHidden looks at the bar's own state, whereas isVisible would also need its parents to
        // be on screen.
        shownAfter = !controllersBar->isHidden();
    });
    EXPECT_TRUE(rectFound);
    EXPECT_TRUE(rectMatches);
    EXPECT_TRUE(shownAfter);
}

TEST(ShellToolBarsTest, TheMiniConsolesButtonsFollowItsEnableFlagAndTheSplashIsGoneWhenTheWindowShows) {
    test::ScopedXdgFolders folders;
    std::vector<bool> enabled;
    bool splashVisible = true;
    bool splashMade = false;
    RunWithFrame([&](CMainFrame& frame) {
        // The splash still exists as a hidden top-level window at this point and is found by its
        // object name. The cast below relies on that name being used by CSplashDlg alone.
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (window->objectName() != "Splash") continue;
            splashMade = true;
            splashVisible = window->isVisible() || static_cast<CSplashDlg*>(window)->IsTimerActive();
        }
        CMiniConsoleBar& console = frame.MiniConsole();
        enabled.push_back(console.IsEnabled());
        console.EnableAll(true);
        // Runs the idle update by hand, so the button's state is brought up to date before it is
        // read. The three entries are the flag at the start, the button after the update and the
        // flag after EnableAll.
        frame.OnIdleUpdateCmdUI();
        // No MIDI document is current: the buttons stay off.
        enabled.push_back(console.Button(ID_TRANSPORT_FIRST + 2)->isEnabled());
        enabled.push_back(console.IsEnabled());
    });
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(splashMade);
    EXPECT_FALSE(splashVisible);
}

// How far a picture's pixels are from its top left pixel (its ground), in whole pixels.
double InkOf(const QImage& picture) {
    // One common format makes the channel values comparable whatever format the picture came in.
    // The picture must not be empty, as its first pixel is read as the ground.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const QRgb ground = image.pixel(0, 0);
    double ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // The largest difference among the four channels counts, so a full contrast adds 1 and
            // a difference of 51 adds 0.2. Alpha has to be included: black lines on a transparent
            // black ground differ in nothing else.
            const int difference = std::max({std::abs(qRed(pixel) - qRed(ground)), std::abs(qGreen(pixel) - qGreen(ground)),
                                             std::abs(qBlue(pixel) - qBlue(ground)), std::abs(qAlpha(pixel) - qAlpha(ground))});
            ink += difference / 255.0;
        }
    }
    return ink;
}

// What the buttons of every bar show, and the main window's icon, taken
// from one start of the program (the images outlive it).
struct ButtonPictures {
    // Bar id, command id and tip, as in "133/command tip", to name the button in a fault.
    std::string name;
    UINT command = 0;
    bool hasIcon = false;
    bool hasTips = false;
    bool picturesOnly = false;  // the bar shows 16-pixel pictures without text
    // In order: 16 pixels at ratio 1, 32 pixels at ratio 1, 16 units at ratio 2 (so 32 pixels
    // again), and the disabled look at 16 pixels.
    QImage one, large, twice, disabled;
    qreal twiceRatio = 0;
};

class BarIconsTest : public ::testing::Test {
protected:
    // Runs once before the first test of the suite. Pixmaps need a running application, so each is
    // turned into a QImage while the frame is alive; the tests then read only the stored copies.
    static void SetUpTestSuite() {
        test::ScopedXdgFolders folders;
        RunWithFrame([](CMainFrame& frame) {
            for (const UINT bar : {kMainToolBarId, kNavigatorBarId, kScoreToolBarId, kTextToolBarId, 133u,
                                   kMidiToolBarId, kPreviewToolBarId, kTransportBarId}) {
                auto* toolBar = qobject_cast<QToolBar*>(frame.GetControlBar(bar));
                // Covers a missing bar as well as one that is not a QToolBar, since the cast gives
                // null for both.
                if (toolBar == nullptr) continue;
                for (QAction* action : toolBar->actions()) {
                    // Actions without a command id are not command buttons and are left out of the
                    // checks.
                    if (CommandIdOf(action) == 0) continue;
                    ButtonPictures button;
                    button.command = CommandIdOf(action);
                    button.name = std::to_string(bar) + "/" + std::to_string(button.command) + " " +
                                  action->toolTip().toStdString();
                    button.hasTips = !action->toolTip().isEmpty() && !action->statusTip().isEmpty();
                    button.picturesOnly =
                        toolBar->toolButtonStyle() == Qt::ToolButtonIconOnly && toolBar->iconSize() == QSize(16, 16);
                    const QIcon icon = action->icon();
                    button.hasIcon = !icon.isNull();
                    button.one = icon.pixmap(QSize(16, 16), 1.0).toImage();
                    button.large = icon.pixmap(QSize(32, 32), 1.0).toImage();
                    const QPixmap twice = icon.pixmap(QSize(16, 16), 2.0);
                    button.twice = twice.toImage();
                    button.twiceRatio = twice.devicePixelRatio();
                    button.disabled = icon.pixmap(QSize(16, 16), 1.0, QIcon::Disabled).toImage();
                    s_buttons.push_back(button);
                }
            }
            s_windowIcon = frame.windowIcon().pixmap(QSize(48, 48), 1.0).toImage();
            s_applicationIcon = !QApplication::windowIcon().isNull();
        });
    }
    // Emptied because the setup appends: a repeated run of the suite would otherwise hold each
    // button twice.
    static void TearDownTestSuite() { s_buttons.clear(); }

    static inline std::vector<ButtonPictures> s_buttons;
    static inline QImage s_windowIcon;
    static inline bool s_applicationIcon = false;
};

TEST_F(BarIconsTest, EveryButtonOfEveryBarShowsAPictureDrawnForItsSizeAndKeepsItsTextAsTip) {
    std::vector<std::string> faults;
    std::size_t drawnAnew = 0;
    for (const ButtonPictures& button : s_buttons) {
        if (!button.hasIcon) {
            faults.push_back(button.name + ": no picture");
            continue;
        }
        if (!button.hasTips) faults.push_back(button.name + ": no tip");
        if (!button.picturesOnly) faults.push_back(button.name + ": not 16-pixel pictures only");
        if (button.one.size() != QSize(16, 16) || button.large.size() != QSize(32, 32) ||
            button.twice.size() != QSize(32, 32) || button.twiceRatio != 2.0) {
            faults.push_back(button.name + ": sizes");
            // The ink ratio below means something only for a 16-pixel and a 32-pixel picture, so a
            // button with wrong sizes stops here.
            continue;
        }
        if (InkOf(button.one) < 4) faults.push_back(button.name + ": blank");
        // The same drawing at twice the size has about four times the ink.
        const double ratio = InkOf(button.twice) / InkOf(button.one);
        // Ink of 30 at 1x and 120 at 2x gives 4. Lines that merely grew longer but not thicker
        // would give about 2 and are refused; the range leaves room for smoothed edges.
        if (ratio < 2.5 || ratio > 5.5) faults.push_back(button.name + ": 2x ink ratio " + std::to_string(ratio));
        // Only pictures made of whole-pixel rectangles come out as the 1x
        // picture with each pixel doubled; the others are drawn anew.
        const QImage doubled = button.one.scaled(32, 32, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        // Converted first, because QImage's comparison should turn on the pixels and not on the
        // storage format.
        if (button.twice.convertToFormat(doubled.format()) != doubled) ++drawnAnew;
        if (button.disabled == button.one) faults.push_back(button.name + ": disabled looks enabled");
    }
    // Without a lower bound an empty list would pass, as the loop would then find no faults.
    EXPECT_GE(s_buttons.size(), 60u);
    // Whole-number arithmetic: with 62 buttons, 62 * 3 / 4 is 46, so at least 47 must be drawn
    // anew.
    EXPECT_GT(drawnAnew, s_buttons.size() * 3 / 4);
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(BarIconsTest, DistinctCommandsShowDistinctPictures) {
    // From a picture's hash to the name of the first button that showed it.
    std::map<QByteArray, std::string> seen;
    std::map<UINT, QByteArray> pictureOf;
    std::vector<std::string> faults;
    for (const ButtonPictures& button : s_buttons) {
        const QByteArray hash = QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(button.large.constBits()), button.large.sizeInBytes()),
            QCryptographicHash::Sha1);
        // Skipped before the hash is entered in the map, or a command that sits on two bars would
        // be reported as looking like itself.
        if (pictureOf.contains(button.command)) continue;  // a command on two bars
        pictureOf[button.command] = hash;
        const auto [same, fresh] = seen.emplace(hash, button.name);
        // emplace leaves an existing entry alone, so on a clash the iterator points to the button
        // that had the picture first, and the fault names both.
        if (!fresh) faults.push_back(button.name + " looks like " + same->second);
    }
    EXPECT_EQ(faults, std::vector<std::string>{});
}

TEST_F(BarIconsTest, TheWindowsShowTheProgramsOwnIcon) {
    EXPECT_TRUE(s_applicationIcon);
    // Stops the test on a wrong size, because the position read next is meant for a picture of 48
    // by 48.
    ASSERT_EQ(s_windowIcon.size(), QSize(48, 48));
    EXPECT_EQ(s_windowIcon.pixelColor(24, 6), QColor(0x1f, 0x4e, 0x8c));
}

}  // namespace
}  // namespace lyr
