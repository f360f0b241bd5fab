// Define Voice Colors and Define Hidden Symbols Color over the view
// settings: standard colours select their item and others "Other...", the
// colour dialog answers "Other...", "&Reset" with and without Shift and Ctrl,
// and OK writes the colours in their places of the block.

#include "tools/dialogs/VoiceColorsDlg.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <array>
#include <vector>

#include "document/view/ViewDialogs.h"
#include "model/score/ViewSettings.h"
#include "platform/core/HookSlot.h"
#include "platform/core/KeyState.h"
#include "store/blocks/BlockFields.h"
#include "tests/support/QtTestApp.h"
#include "tools/dialogs/ColorComboBox.h"

namespace lyr {
namespace {

// Answers in place of the colour dialog, with a fixed colour or, when ok is false, as if
// cancelled.
class PickedColour final : public ViewDialogs {
public:
    bool ChooseColour(COLORREF& colour) override {
        // Noted before the check of ok, so a cancelled call also shows which colour it was
        // offered.
        offered = colour;
        if (!ok) return false;
        colour = 0x123456;
        return true;
    }
    bool ok = true;
    COLORREF offered = 0;
};

// Reports Shift and Ctrl as held down. A pressed key is told by the high bit, which makes the
// value negative, hence -128; other keys read as up.
int ShiftAndControl(int key) { return key == kVkShiftKey || key == kVkControlKey ? -128 : 0; }

// The view settings are shared by the whole program, so their bytes are copied on construction and
// written back by the destructor.
class VoiceColorsDlgTest : public ::testing::Test {
protected:
    VoiceColorsDlgTest() : builtin(vovviewblock::kSize), saved(ViewSettings().bytes) {
        // Each entry gets a grey made from its own number, such as 0x151515 for entry 21, so a
        // colour taken from the wrong entry is noticed.
        for (int entry = 0; entry < vovviewblock::kColourCount; ++entry)
            fld::SetU32(builtin, vovviewblock::ColourAt(entry), 0x010101U * static_cast<COLORREF>(entry));
    }
    ~VoiceColorsDlgTest() override { ViewSettings().bytes = saved; }
    static QPushButton* ResetButton(QWidget& dialog) {
        // The button is found by its label, where the ampersand marks the shortcut letter and is
        // part of the text Qt returns.
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (button->text() == "&Reset") return button;
        return nullptr;
    }
    static void SetColour(std::size_t at, COLORREF colour) { ViewSettings().SetDWord(at, colour); }
    static COLORREF Colour(std::size_t at) { return ViewSettings().DWord(at); }

    test::QtTestApp qt;
    PickedColour colours;
    // Declared after colours, so the hook is released before the object it points to is destroyed.
    ScopedHook<ViewDialogs> colourHook{ViewDialogsSlot(), &colours};
    std::vector<std::uint8_t> builtin;
    decltype(ViewSettings().bytes) saved;
};

// Combos 0 to 3 stand for voices 1 to 4 at bytes 72, 76, 80 and 84, and combo 4 for all voices at
// byte 68. A COLORREF holds red in its lowest byte, so 0x0000FF is red.
TEST_F(VoiceColorsDlgTest, StandardColoursSelectTheirItemOthersAreOtherAndOkWritesThem) {
    SetColour(72, 0x0000FF);   // voice 1 red
    SetColour(76, 0x123456);   // voice 2 no standard colour
    SetColour(68, 0x00C000);   // all voices green
    test::QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CVoiceColorsDlg&>(modal);
        EXPECT_EQ(dialog.Combo(0)->currentIndex(), 1);
        EXPECT_EQ(dialog.Combo(1)->currentIndex(), kOtherColourItem);
        EXPECT_EQ(dialog.Combo(1)->SelectedColour(), 0x123456U) << "drawn as its swatch";
        EXPECT_EQ(dialog.Combo(4)->currentIndex(), 2);
        // Voice 3 to "Other...": the colour dialog's answer; Cancel there keeps the old colour.
        dialog.Combo(2)->setCurrentIndex(kOtherColourItem);
        // The index alone does not open the colour dialog: Qt emits activated only for a user's
        // choice, so the test sends it.
        Q_EMIT dialog.Combo(2)->activated(kOtherColourItem);
        // From here on the colour dialog answers Cancel, so voice 4 must keep its colour although
        // "Other..." was picked.
        colours.ok = false;
        dialog.Combo(3)->setCurrentIndex(kOtherColourItem);
        Q_EMIT dialog.Combo(3)->activated(kOtherColourItem);
        EXPECT_EQ(colours.offered, Colour(84));
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    // The test gives voice 4 no colour of its own, so its present one is read here. The steps
    // above have not run yet; they run inside the call below.
    const COLORREF voice4 = Colour(84);
    EXPECT_TRUE(RunVoiceColorsDialog(false, builtin));
    EXPECT_EQ(Colour(72), 0x0000FFU);
    EXPECT_EQ(Colour(76), 0x123456U);
    EXPECT_EQ(Colour(80), 0x123456U);
    EXPECT_EQ(Colour(84), voice4);
    EXPECT_EQ(Colour(68), 0x00C000U);
}

TEST_F(VoiceColorsDlgTest, ResetPutsTheBuiltInColoursBackOrWithShiftCtrlVoiceOnesEverywhere) {
    const auto before = ViewSettings().bytes;
    // Set after the copy was taken. This grey differs from the built-in colours, so it can be told
    // from them after the first reset.
    SetColour(88, 0x808080);
    test::QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CVoiceColorsDlg&>(modal);
        {
            // The hook lasts only to the end of this block, so the second click on the button
            // finds no key held.
            ScopedHook<KeyStateFunction> keys(KeyStateSlot(), &ShiftAndControl);
            ResetButton(dialog)->click();
        }
        // With both keys held, the grey from byte 88 reaches all five combos. The plain reset that
        // follows must replace it everywhere.
        for (int i = 0; i < 5; ++i) EXPECT_EQ(dialog.Combo(i)->SelectedColour(), 0x808080U) << i;
        ResetButton(dialog)->click();
        QTest::keyClick(&dialog, Qt::Key_Return);
    });
    EXPECT_TRUE(RunVoiceColorsDialog(true, builtin));
    // The hidden symbols' colours: entries 21 to 24 at bytes 88 to 100, the general one 14 at byte 60.
    for (const int entry : {21, 22, 23, 24, 14})
        EXPECT_EQ(Colour(vovviewblock::ColourAt(entry)), 0x010101U * static_cast<COLORREF>(entry)) << entry;
    // The five colours, four bytes each, are overwritten with their old values in this copy, so
    // that any difference left lies elsewhere in the block.
    auto after = ViewSettings().bytes;
    for (const std::size_t at : {60, 88, 92, 96, 100})
        for (std::size_t i = 0; i < 4; ++i) after[at + i] = before[at + i];
    EXPECT_EQ(after, before) << "nothing else in the block changes";
}

}  // namespace
}  // namespace lyr
