/*
 * Checks the program's message box by what a caller and a user notice: the code each button
 * returns, the captions and controls on show, and the state of the do-not-show-again check box. A
 * shown box holds its caller, so most tests pass Answer two parts, a call that shows the box and
 * an action that inspects it and then closes it. Closing it is what lets the code come back for
 * comparison. Further tests cover arming, the default button and the layout, and the last one
 * sends an engine message through the sink into the same box.
 */
#include "app/AppMessageBox.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include <functional>

#include "app/AppMessageSink.h"
#include "app/AppServices.h"
#include "app/AppStrings.h"
#include "app/SettingsBlocks.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// The static helpers drive one box at a time. An action given to Answer has to close the box, or
// the call that shows it does not return.
class AppMessageBoxTest : public ::testing::Test {
protected:
    // Runs `show` and acts on the box once it is up.
    static int Answer(const std::function<int()>& show, std::function<void(CMessageBoxDlg&)> act) {
        // Set before show() runs, because show() comes back only when the box is closed. The cast
        // is to a reference, so a modal of another type throws std::bad_cast instead of being
        // taken for the message box.
        QtTestApp::WhenModalShown(
            [act = std::move(act)](QWidget& modal) { act(dynamic_cast<CMessageBoxDlg&>(modal)); });
        return show();
    }
    static std::function<void(CMessageBoxDlg&)> Click(int nPosition) {
        // The position is captured by value, since the returned action runs after Click has
        // returned.
        return [nPosition](CMessageBoxDlg& box) { box.Button(nPosition)->click(); };
    }
    static void PressEscape(QWidget& box) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // Delivered synchronously and straight to the box, so the result does not depend on which
        // control has the focus.
        QApplication::sendEvent(&box, &press);
    }
    static std::string Caption(const CMessageBoxDlg& box, int i) { return box.Button(i)->text().toStdString(); }

    // Built before each test body and destroyed after it, so it outlives the widgets the body
    // creates.
    QtTestApp m_qt;
};

TEST_F(AppMessageBoxTest, EveryButtonAnswersItsCodeByButtonSetAndPosition) {
    struct Case {
        UINT nStyle;
        std::vector<std::string> captions;
        std::vector<int> codes;
    };
    // The low four bits of the style choose the button set and the icon bits lie above them, so
    // adding an icon must leave captions and codes alone. Captions and codes are listed by
    // position, and the two lists have the same length.
    const Case cases[] = {
        {MB_OK, {"OK"}, {IDOK}},
        {MB_OKCANCEL, {"OK", "Cancel"}, {IDOK, IDCANCEL}},
        {MB_ABORTRETRYIGNORE, {"Abort", "Retry", "Ignore"}, {IDABORT, IDRETRY, IDIGNORE}},
        {MB_YESNOCANCEL | MB_ICONQUESTION, {"Yes", "No", "Cancel"}, {IDYES, IDNO, IDCANCEL}},
        {MB_YESNO | MB_ICONHAND, {"Yes", "No"}, {IDYES, IDNO}},
        {MB_RETRYCANCEL, {"Retry", "Cancel"}, {IDRETRY, IDCANCEL}},
        {0x9 | MB_ICONASTERISK, {"OK"}, {IDOK}},  // sets 6 to 15 behave as 0
    };
    for (const Case& c : cases) {
        // A box is used up by one answer, so it is shown once per button. Abort/Retry/Ignore, for
        // example, opens three times and is answered at positions 0, 1 and 2.
        for (std::size_t i = 0; i < c.codes.size(); ++i) {
            std::vector<std::string> shown;
            std::vector<bool> visible;
            const int code = Answer([&] { return AppMessageBoxStrings("Title", "Text", nullptr, c.nStyle, nullptr); },
                                    [&](CMessageBoxDlg& box) {
                                        // All three button widgets exist whatever the set, and
                                        // those the set does not use are hidden. Collecting only
                                        // the visible captions checks the number of buttons as
                                        // well as their text.
                                        for (int b = 0; b < 3; ++b) {
                                            visible.push_back(box.Button(b)->isVisible());
                                            if (box.Button(b)->isVisible()) shown.push_back(Caption(box, b));
                                        }
                                        box.Button(static_cast<int>(i))->click();
                                    });
            EXPECT_EQ(code, c.codes[i]) << "style " << c.nStyle << " button " << i;
            EXPECT_EQ(shown, c.captions) << "style " << c.nStyle;
        }
    }
}

TEST_F(AppMessageBoxTest, EscapeAndTheCloseBoxAnswerLikeTheSecondButton) {
    struct Case {
        UINT nStyle;
        int code;
    };
    // The expected codes belong to position 1, which is not the cancelling button in every set:
    // Abort/Retry/Ignore gives IDRETRY, and Yes/No/Cancel gives IDNO rather than IDCANCEL.
    const Case cases[] = {{MB_OKCANCEL, IDCANCEL}, {MB_ABORTRETRYIGNORE, IDRETRY}, {MB_YESNOCANCEL, IDNO},
                          {MB_YESNO, IDNO},        {MB_RETRYCANCEL, IDCANCEL}};
    for (const Case& c : cases) {
        EXPECT_EQ(Answer([&] { return AppMessageBoxStrings("T", "x", nullptr, c.nStyle, nullptr); },
                         [](CMessageBoxDlg& box) { PressEscape(box); }),
                  c.code)
            << c.nStyle;
        EXPECT_EQ(Answer([&] { return AppMessageBoxStrings("T", "x", nullptr, c.nStyle, nullptr); },
                         [](CMessageBoxDlg& box) { box.close(); }),
                  c.code)
            << c.nStyle;
    }

    // A one-button box ignores both: only its button closes it.
    bool stillOpen = false;
    // Escape and close are both tried before visibility is read, and the read comes before the
    // click because the click closes the box.
    EXPECT_EQ(Answer([] { return AppMessageBoxStrings("T", "x", nullptr, MB_OK, nullptr); },
                     [&](CMessageBoxDlg& box) {
                         PressEscape(box);
                         box.close();
                         stillOpen = box.isVisible();
                         box.Button(0)->click();
                     }),
              IDOK);
    EXPECT_TRUE(stillOpen);
}

TEST_F(AppMessageBoxTest, CustomCaptionsChooseTheButtonSetAndKeepTheCodesOfThePosition) {
    std::vector<std::string> captions;
    // Builds an action that records the visible captions and then clicks one position. The list is
    // cleared on each run, so it describes the latest box only. The position is captured by value
    // because it is a parameter of the outer lambda and is gone when the action runs.
    auto collect = [&](int nPosition) {
        return [&, nPosition](CMessageBoxDlg& box) {
            captions.clear();
            for (int b = 0; b < 3; ++b) {
                if (box.Button(b)->isVisible()) captions.push_back(Caption(box, b));
            }
            box.Button(nPosition)->click();
        };
    };
    int dontShow = 0;
    // Three captions select the Yes/No/Cancel set, so position 2 answers IDCANCEL. Two captions
    // select Yes/No, where position 1 answers IDNO. The wording of a caption has no influence on
    // the code.
    EXPECT_EQ(Answer([&] {
                  return AppMessageBoxCustomButtons(0, 0, 0, "Keep MIDI", "Save as MIDI", "Refresh", &dontShow);
              },
                     collect(2)),
              IDCANCEL);
    EXPECT_EQ(captions, (std::vector<std::string>{"Keep MIDI", "Save as MIDI", "Refresh"}));
    EXPECT_EQ(Answer([&] { return AppMessageBoxCustomButtons(0, 0, 0, "Keep", "Drop", nullptr, &dontShow); },
                     collect(1)),
              IDNO);
    EXPECT_EQ(captions, (std::vector<std::string>{"Keep", "Drop"}));
    // Without a second caption one button, whatever the third.
    EXPECT_EQ(Answer([&] { return AppMessageBoxCustomButtons(0, 0, 0, "Fine", nullptr, "Third", &dontShow); },
                     collect(0)),
              IDOK);
    EXPECT_EQ(captions, (std::vector<std::string>{"Fine"}));

    // By string number, with extra style bits OR-ed in.
    UINT style = 0;
    // Two captions alone would give the Yes/No set and IDNO at position 1. The extra MB_OKCANCEL
    // bit changes the set number, and with it the code, while the captions stay as given.
    EXPECT_EQ(Answer([&] {
                  return AppMessageBoxButtonIds(0, 0, 0, ids::kCaptionReset, ids::kCaptionIgnore, 0,
                                                MB_ICONHAND | MB_OKCANCEL, &dontShow, -1);
              },
                     [&](CMessageBoxDlg& box) {
                         style = box.m_nStyle;
                         collect(1)(box);
                     }),
              IDCANCEL);  // set 4 | 1 = 5: Retry/Cancel codes
    EXPECT_EQ(style, MB_ICONHAND | MB_RETRYCANCEL);
    EXPECT_EQ(captions, (std::vector<std::string>{"Reset", "Ignore"}));

    // The scanning code's box without parent.
    CMessageBoxDlg own(nullptr);
    // Here the test owns the dialog object and shows it directly. The two captions again bring the
    // Yes/No codes, so position 0 answers IDYES.
    EXPECT_EQ(Answer([&] {
                  return own.ShowTwoButtons(0, "The scanner stopped.", ids::kCaptionReset, ids::kCaptionIgnore);
              },
                     [&](CMessageBoxDlg& box) {
                         // This way of showing the box offers no do-not-show-again choice, so the
                         // check box must stay hidden.
                         EXPECT_FALSE(box.CheckBox()->isVisible());
                         EXPECT_EQ(box.TextLabel()->text().toStdString(), "The scanner stopped.");
                         collect(0)(box);
                     }),
              IDYES);
    EXPECT_EQ(captions, (std::vector<std::string>{"Reset", "Ignore"}));
}

TEST_F(AppMessageBoxTest, TheDoNotShowAgainAnswerGoesBackToTheCallerWhoKeepsItInTheApplicationFlags) {
    // A null pointer opens the box checked.
    bool checkedOnOpen = false;
    Answer([] { return AppMessageBox(0, 0, 0, MB_YESNO, nullptr); },
           [&](CMessageBoxDlg& box) {
               checkedOnOpen = box.CheckBox()->isChecked();
               box.Button(0)->click();
           });
    EXPECT_TRUE(checkedOnOpen);

    // The caller's pattern: ask while its bit is set, clear it when the box comes back checked.
    SetApplicationFlags(0x067DFDB7);
    // The flags just set contain this bit, 0x40000 being part of the digit D in 0x067DFDB7, so the
    // first call of ask really opens a box.
    const std::uint32_t bit = 0x40000;  // the articulation question before a MIDI save
    // Returns 0 when the question is suppressed, a value none of the buttons answers with, so a
    // skipped question can be told from an answered one.
    auto ask = [&](bool bCheck) {
        if (!IsWarningShown(bit)) return 0;
        // The variable works both ways: its 0 opens the box unchecked, and when the box closes it
        // holds the state of the check box.
        int dontShow = 0;
        const int code = Answer([&] { return AppMessageBox(0, 0, 0, MB_YESNO | MB_ICONQUESTION, &dontShow); },
                                [&](CMessageBoxDlg& box) {
                                    EXPECT_FALSE(box.CheckBox()->isChecked());
                                    EXPECT_TRUE(box.CheckBox()->isVisible());
                                    box.CheckBox()->setChecked(bCheck);
                                    box.Button(1)->click();
                                });
        // The box only reports the choice. Clearing the bit is left to the caller, and without
        // this line the question would come back each time.
        if (dontShow != 0) SuppressWarning(bit);
        return code;
    };
    EXPECT_EQ(ask(false), IDNO);
    EXPECT_TRUE(IsWarningShown(bit));
    EXPECT_EQ(ask(true), IDNO);  // Escape and the buttons take the check box's state too
    EXPECT_FALSE(IsWarningShown(bit));
    EXPECT_EQ(ask(false), 0);    // not asked any more
    ResetWarnings();
    EXPECT_TRUE(IsWarningShown(bit));
}

TEST_F(AppMessageBoxTest, TheDefaultButtonMustBeEnabledAndDisabledButtonsCannotBePressed) {
    struct Case {
        int nDefault;
        int nMask;
        int expectedDefault;
        std::vector<bool> enabled;
    };
    // The default is a position counted from 1, while the expected index counts from 0. The mask
    // reads from the left: 4 enables the first button, 2 the second and 1 the third. Mask 6 is 4 +
    // 2, so the third is disabled and a wish for default 3 falls back to index 0. The value -1
    // names no position and also leaves index 0.
    const Case cases[] = {
        {3, 7, 2, {true, true, true}},
        {3, 6, 0, {true, true, false}},  // third disabled: the first stays the default
        {2, 5, 0, {true, false, true}},
        {2, 7, 1, {true, true, true}},
        {-1, 3, 0, {false, true, true}},
    };
    for (const Case& c : cases) {
        int defaultButton = -1;
        std::vector<bool> enabled;
        Answer([&] {
                   return AppMessageBoxThreeButtons(0, 0, ids::kCaptionYes, ids::kCaptionNo, ids::kCaptionCancel,
                                                    c.nDefault, c.nMask);
               },
               [&](CMessageBoxDlg& box) {
                   for (int b = 0; b < 3; ++b) {
                       enabled.push_back(box.Button(b)->isEnabled());
                       if (box.Button(b)->isDefault()) defaultButton = b;
                   }
                   EXPECT_FALSE(box.CheckBox()->isVisible());
                   // Has to hit an enabled button, since click() does nothing on a disabled one
                   // and the box would stay open. Bit 1 of the mask stands for the third button;
                   // where it is missing, as in mask 6, the second is enabled.
                   box.Button(c.nMask & 1 ? 2 : 1)->click();
               });
        EXPECT_EQ(defaultButton, c.expectedDefault) << c.nDefault << " " << c.nMask;
        EXPECT_EQ(enabled, c.enabled) << c.nMask;
    }
}

TEST_F(AppMessageBoxTest, ABoxRunsOnlyWhenAShowOperationArmedIt) {
    CMessageBoxDlg box(nullptr);
    // Without a show operation first, DoModal answers -1 at once and nothing appears. No handler
    // is set here, so a box that did open would have nobody to close it.
    EXPECT_EQ(box.DoModal(), -1);
    EXPECT_FALSE(box.isVisible());

    EXPECT_EQ(Answer([&] { return box.Show("Caption", "Line one\nLine two", "Check", MB_OK, 0); }, Click(0)), IDOK);
    EXPECT_EQ(box.windowTitle().toStdString(), "Caption");
    // One newline in the text makes two lines, and the layout is still readable after the box has
    // closed.
    EXPECT_EQ(box.Layout().nTextLines, 2);
    // Shown once: disarmed again, custom captions forgotten.
    EXPECT_EQ(box.m_bArmed, 0);
    // The arming served for that one showing, so a second direct call is turned away like the
    // first.
    EXPECT_EQ(box.DoModal(), -1);
}

TEST_F(AppMessageBoxTest, TheControlsTakeTheComputedLayout) {
    Answer([] {
        return AppMessageBoxStrings("Layout", "A & B\nsecond line", "Do not show again", MB_OKCANCEL, nullptr);
    },
           [](CMessageBoxDlg& box) {
               const MessageBoxLayout& layout = box.Layout();
               // RECT stores its right and bottom edges, while QRect takes a width and a height.
               // Edges 10 and 60, for example, become a width of 50.
               const auto rect = [](const RECT& rc) {
                   return QRect(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
               };
               // Compared while the box is open, because the geometry asked about is that of the
               // controls on show.
               EXPECT_EQ(box.size(), QSize(layout.client.cx, layout.client.cy));
               EXPECT_EQ(box.TextLabel()->geometry(), rect(layout.text));
               EXPECT_EQ(box.TextLabel()->text().toStdString(), "A & B\nsecond line");  // "&" as is
               EXPECT_EQ(box.IconLabel()->geometry(), rect(layout.icon));
               EXPECT_FALSE(box.IconLabel()->pixmap().isNull());  // always an icon
               EXPECT_EQ(box.CheckBox()->geometry(), rect(layout.check));
               EXPECT_EQ(box.Button(0)->geometry(), rect(layout.buttons[0]));
               EXPECT_EQ(box.Button(1)->geometry(), rect(layout.buttons[1]));
               EXPECT_FALSE(box.Button(2)->isVisible());
               box.Button(0)->click();
           });
}

TEST_F(AppMessageBoxTest, EngineMessagesShowInTheMessageBox) {
    AppMessageSink sink;
    // Engine messages go to the sink installed here, which turns them into a box. The installation
    // lasts until the end of the test.
    ScopedMessageSink install(&sink);
    std::string caption;
    std::string text;
    // Starts as true so that the later EXPECT_FALSE shows the handler really looked at the check
    // box.
    bool checkShown = true;
    UINT style = 0;
    // The lambda is called on the spot, so the handler is set first and the answer can still be a
    // constant.
    const MsgAnswer answer = [&] {
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto& box = dynamic_cast<CMessageBoxDlg&>(modal);
            caption = box.windowTitle().toStdString();
            text = box.TextLabel()->text().toStdString();
            checkShown = box.CheckBox()->isVisible();
            style = box.m_nStyle;
            box.Button(1)->click();
        });
        return EngineMessageBox("Overwrite the file?", kCaptionWarning, MsgIcon::Question, MsgButtons::YesNoCancel);
    }();
    EXPECT_EQ(answer, MsgAnswer::No);
    EXPECT_EQ(caption, "WARNING");
    EXPECT_EQ(text, "Overwrite the file?");
    EXPECT_FALSE(checkShown);
    EXPECT_EQ(style, MB_YESNOCANCEL | MB_ICONQUESTION);

    // A message without an icon of its own gets the exclamation icon, in line with the layout
    // test, where the box has an icon although none was asked for.
    EXPECT_EQ(MessageBoxStyleOf(MsgButtons::Ok, MsgIcon::None), MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(MessageBoxStyleOf(MsgButtons::AbortRetryIgnore, MsgIcon::Stop), MB_ABORTRETRYIGNORE | MB_ICONHAND);
    // A box that could not run answers as if closed unanswered.
    EXPECT_EQ(MessageAnswerOf(-1, MsgButtons::YesNo), MsgAnswer::No);
    // The value -1 is what DoModal gives for a box that did not run. It maps to the second button
    // where there is one, as Escape does: Cancel for OK/Cancel and No for Yes/No. A lone OK button
    // leaves only Ok.
    EXPECT_EQ(MessageAnswerOf(-1, MsgButtons::OkCancel), MsgAnswer::Cancel);
    EXPECT_EQ(MessageAnswerOf(-1, MsgButtons::Ok), MsgAnswer::Ok);
    EXPECT_EQ(MessageAnswerOf(IDRETRY, MsgButtons::RetryCancel), MsgAnswer::Retry);
}

}  // namespace
}  // namespace lyr::test
