// The text and lyric tools' style command in the program: the Text style
// dialog on the score's styles, and the styles deleted there removed from
// the score with their texts renumbered.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFontDialog>

#include <cstring>

#include "app/ColorDlg.h"
#include "app/TextStyleCalls.h"
#include "model/elements/TaggedElements.h"
#include "notation/layout/TextBlock.h"
#include "notation/layout/TextEditHooks.h"
#include "platform/ui/DlgItems.h"
#include "tests/app/ProgramScoreWindow.h"
#include "tests/support/RecordingMessageSink.h"
#include "tools/dialogs/TextFontChooser.h"
#include "tools/dialogs/TextStyleDlg.h"

namespace lyr::test {
namespace {

// Runs the program's text style and font choosers through their real modal dialogs over a score
// window. Each dialog blocks the call that opens it, so its answer is queued with WhenModalShown
// before that call and the results are checked once the call returns. Texts are placed with a
// style number, a style is deleted in the dialog, and the numbers are read back at the saved
// offsets.
class TextStyleWiringTest : public ProgramScoreWindow {
protected:
    // A text on the first system's staff with a style; its offset.
    int Text(int x, int style) {
        const RECT staff = OnStaff(0);
        CTextElement text(&Score(), 0, -1);
        std::string run;
        CTextBlock::WriteStyleRun(&run, 0, nullptr);
        run += "word";
        // The box is 40 wide and 15 high and ends 25 above the staff's top line. With x at 100,
        // 300 and 500 the three texts stand clear of each other.
        const int offset = text.InsertText(RECT{staff.left + x, staff.top - 40, staff.left + x + 40, staff.top - 25},
                                           run.c_str());
        EXPECT_GT(offset, 0);
        text.SetStyle(style);
        return offset;
    }
    int StyleAt(int offset) {
        // The rectangle is dropped: the call is made for its effect on the score before the
        // element at the offset is read, as Text does before inserting.
        OnStaff(0);
        return CTextElement(&Score(), 0, offset).GetStyleIndex(false);
    }
};

TEST_F(TextStyleWiringTest, DeletingAStyleInTheDialogMovesItsTextsToTheDefaultAndRenumbersTheLaterOnes) {
    EXPECT_EQ(TextEditServicesSlot().Installed(), &ProgramTextServiceCalls());
    RecordingMessageSink sink;
    CTextStyleLib& styles = Score().TextStyles();
    // Copies of style 0 bring the count to eight, so indexes 0 to 7 exist and 6 and 7 can be given
    // to texts. The size in the name keeps the copies apart.
    while (styles.GetSize() < 8) {
        TextStyle style = styles.GetAt(0);
        style.SetName("Own " + std::to_string(styles.GetSize()));
        styles.Add(style);
    }
    // One text for each case: 6 is the style that gets deleted, 7 lies after it and 3 before it.
    const int six = Text(100, 6);
    const int seven = Text(300, 7);
    const int three = Text(500, 3);
    bool sawDialog = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* dialog = dynamic_cast<CTextStyleDlg*>(&modal);
        ASSERT_NE(dialog, nullptr);
        sawDialog = true;
        dialog->SelectStyle(6);
        dynamic_cast<QAbstractButton*>(GetDlgItem(dialog, CTextStyleDlg::kDelete))->click();
        // Style 5 lies before the deleted one, so its index has not shifted when the dialog is
        // accepted.
        dialog->SelectStyle(5);
        dialog->accept();
    });
    // The result is the style selected at OK, 5, and not the 6 passed in.
    EXPECT_EQ(TextEditing().ChooseTextStyle(Score(), 6), 5);
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(styles.GetSize(), 7);
    // The text of the deleted style falls to 0, the one after closes the gap from 7 to 6, and the
    // one before stays at 3.
    EXPECT_EQ(StyleAt(six), 0);
    EXPECT_EQ(StyleAt(seven), 6);
    EXPECT_EQ(StyleAt(three), 3);

    QtTestApp::WhenModalShown([](QWidget& modal) { dynamic_cast<CDialog&>(modal).reject(); });
    EXPECT_EQ(TextEditing().ChooseTextStyle(Score(), 0), -1) << "Cancel";
    EXPECT_EQ(styles.GetSize(), 7);
}

// The font step is the font dialog and then the program's colour dialog.
TEST_F(TextStyleWiringTest, TheFontStepIsTheFontDialogAndThenTheProgramsColourDialog) {
    TextFontChoice choice;
    // The height is the first four bytes, lowest first: E0 FF FF FF is -32.
    choice.logFont[0] = 0xE0;  // -32: 24 points
    choice.logFont[1] = choice.logFont[2] = choice.logFont[3] = 0xFF;
    // In a LOGFONT the face name starts at byte 28, after five four-byte numbers and eight single
    // bytes.
    std::memcpy(choice.logFont.data() + 28, "Arial", 5);
    bool sawFont = false, sawColour = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* fonts = dynamic_cast<QFontDialog*>(&modal);
        sawFont = fonts != nullptr;
        // The second answer is queued inside the first, before the font dialog is accepted,
        // because the colour dialog opens only after that.
        QtTestApp::WhenModalShown([&](QWidget& next) {
            auto* colours = dynamic_cast<CColorDlg*>(&next);
            sawColour = colours != nullptr;
            if (colours != nullptr) colours->setCurrentColor(QColor(0, 0, 255));
            dynamic_cast<QDialog&>(next).accept();
        });
        if (fonts != nullptr) {
            QFont font = fonts->currentFont();
            font.setPointSize(30);
            fonts->setCurrentFont(font);
        }
        dynamic_cast<QDialog&>(modal).accept();
    });
    EXPECT_TRUE(ChooseTextFont(choice, nullptr));
    EXPECT_TRUE(sawFont);
    EXPECT_TRUE(sawColour);
    // 30 points at 96 pixels to the inch are 30 * 96 / 72 = 40 pixels, and the low byte of -40 is
    // 256 - 40 = 216, or 0xD8.
    EXPECT_EQ(choice.logFont[0], 0xD8) << "-40 pixels: 30 points";
    // The colour holds red in its lowest byte and blue in the third, so QColor(0, 0, 255) becomes
    // 0xFF0000.
    EXPECT_EQ(choice.colour, 0xFF0000u) << "blue";
}

}  // namespace
}  // namespace lyr::test
