// The About box, its link labels and the credits, driven offscreen with the
// sound, the desktop and the held keys in the test's hands.

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "app/AppDesktop.h"
#include "app/AppStrings.h"
#include "app/SettingsBlocks.h"
#include "app/SettingsStore.h"
#include "app/widgets/AboutDlg.h"
#include "app/widgets/CreditsDlg.h"
#include "app/widgets/HyperlinkStatic.h"
#include "app/widgets/WaveSound.h"
#include "platform/core/KeyState.h"
#include "tests/app/FakeWaveSound.h"
#include "tests/app/QuietFirstStart.h"
#include "tests/support/DoubleClick.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// Stands in for the desktop: targets are recorded instead of opened, and the held keys and the
// success of the beep are set by the test.
struct AboutDesktop : AppDesktop {
    bool Open(const std::string& target) override {
        opened.push_back(target);
        return true;
    }
    bool ShiftAndCtrlHeld() override { return shiftAndCtrl; }
    bool Beep() override { return beeps; }
    std::vector<std::string> opened;
    bool shiftAndCtrl = false;
    bool beeps = true;
};

bool g_shift = false;
// Answers for Shift alone; every other key reads as up, whatever is held on the real keyboard.
int ShiftState(int key) { return key == kVkShiftKey && g_shift ? kKeyDownBit : 0; }

// The order of the members matters: each fake is declared before the scoped object that installs
// it, so on destruction the hook is taken out while the fake still exists.
class AboutBoxTest : public ::testing::Test {
protected:
    // The key flag is a global, since the hook is a plain function, and would otherwise carry over
    // from one test to the next.
    void SetUp() override { g_shift = false; }
    void TearDown() override { g_shift = false; }

    QtTestApp qt;
    FakeWaveSound sound;
    ScopedWaveSound soundInstalled{&sound};
    AboutDesktop desktop;
    ScopedAppDesktop desktopInstalled{&desktop};
    ScopedHook<KeyStateFunction> keys{KeyStateSlot(), &ShiftState};
    KeepStartupAboutBox keep;  // the boxes here are the test's own
};

// Opens the box modelessly as DoModal would prepare it (OnInitDialog through
// Create), so the test can act on it.
struct OpenBox {
    explicit OpenBox(bool autoClose) : box(autoClose, nullptr) { box.Create(); }
    CAboutDlg box;
};

// Covers the four combinations of Shift at opening and at OK. Opening plays the chime unless Shift
// is held; OK with Shift held plays it and keeps the box open, and OK without Shift closes the box
// silently.
TEST_F(AboutBoxTest, ShiftDecidesTheChimeAtOpeningAndAtOk) {
    struct Case {
        bool shiftAtOpening;
        bool shiftAtOk;
        int plays;
        bool stillOpen;
    };
    // The third case counts two plays, one at opening and one at OK; the fourth counts only the
    // one at OK.
    for (const Case& c : {Case{false, false, 1, false}, Case{true, false, 0, false}, Case{false, true, 2, true},
                          Case{true, true, 1, true}}) {
        sound.plays = 0;
        g_shift = c.shiftAtOpening;
        OpenBox open(false);
        EXPECT_GT(sound.playedBytes, 1000u) << "the chime is the program's own WAVE";
        // The key changes between opening and the click, so each moment is tested by itself.
        g_shift = c.shiftAtOk;
        QPushButton* ok = open.box.findChild<QPushButton*>();
        ASSERT_NE(ok, nullptr);
        ok->click();
        EXPECT_EQ(sound.plays, c.plays) << c.shiftAtOpening << c.shiftAtOk;
        EXPECT_EQ(open.box.isVisible(), c.stillOpen) << c.shiftAtOpening << c.shiftAtOk;
    }
}

TEST_F(AboutBoxTest, TheBoxAtStartUpClosesByItselfAfterFifteenSecondsAsOkWould) {
    {
        OpenBox open(true);
        ASSERT_TRUE(open.box.CloseTimer().isActive());
        // The real interval is checked first, because restarting the timer below replaces it with
        // one millisecond.
        EXPECT_EQ(open.box.CloseTimer().interval(), kAboutAutoCloseMs);
        // The clock moved on: the timer fires now.
        open.box.CloseTimer().start(1);
        QTRY_VERIFY_WITH_TIMEOUT(!open.box.isVisible(), 2000);
    }
    {
        // With Shift held when it fires the box stays and the chime starts again.
        OpenBox open(true);
        // Taken after opening, so the chime of the opening itself is not counted.
        const int plays = sound.plays;
        g_shift = true;
        open.box.CloseTimer().start(1);
        QTRY_COMPARE_WITH_TIMEOUT(sound.plays, plays + 1, 2000);
        EXPECT_TRUE(open.box.isVisible());
        EXPECT_FALSE(open.box.CloseTimer().isActive()) << "OK ends the timer";
    }
    // A box opened without the automatic close never has its timer started.
    OpenBox fromHelp(false);
    EXPECT_FALSE(fromHelp.box.CloseTimer().isActive());
}

// Plants known counters, unfolds the panel and looks for them in its text, then folds it again and
// checks the height against the one at the start.
TEST_F(AboutBoxTest, ShiftCtrlDoubleClickUnfoldsAndFoldsTheBuildInformation) {
    ApplicationSettings().SetWord(appblock::kStartCount, 17);
    ApplicationSettings().SetDWord(appblock::kRunningSeconds, 3600);
    const auto before = GetTickCount();
    // StartTick answers a reference, so moving it back by 5000 milliseconds makes the program look
    // five seconds old.
    StartTick() = before - 5000;  // this run: five seconds so far
    DocumentSettings().SetWord(4, 12);
    DocumentSettings().SetWord(6, 3);
    OpenBox open(false);
    const int folded = open.box.height();
    EXPECT_FALSE(open.box.Unfolded());
    EXPECT_EQ(folded, open.box.BuildPanel()->y()) << "the panel lies below the fold";

    desktop.shiftAndCtrl = true;
    DoubleClick(&open.box, QPoint(open.box.width() - 5, 10));
    ASSERT_TRUE(open.box.Unfolded());
    // Measured after the panel was filled, so it covers at least the time that passed before the
    // text was made.
    const int slowSeconds = static_cast<int>((GetTickCount() - before) / 1000);
    const std::string text = open.box.BuildPanel()->toPlainText().toStdString();
    // The values planted above come back here: 17 starts, 12 from word 4 and 3 from word 6 of the
    // document settings.
    for (const char* part : {"Application version:\t", "Registry version:\t93", "Instance version:\t17",
                             "Recognitions cnt:\t12", "MIDI Convs cnt:\t3", "Compilation date:\t"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in " << text;
    // The running time is the stored hour plus this run's five seconds, and whatever a loaded machine
    // took to show the panel.
    const std::string runningTime = "Total running time:\t1:00:";
    const std::size_t at = text.find(runningTime);
    ASSERT_NE(at, std::string::npos) << text;
    // Reads the two digits of the seconds: 3600 + 5 seconds show as 1:00:05.
    const int seconds = std::stoi(text.substr(at + runningTime.size(), 2));
    EXPECT_GE(seconds, 5) << text;
    // On a quick machine slowSeconds is 0 and 5 or 6 is accepted; the last second is slack for
    // rounding.
    EXPECT_LE(seconds, 5 + slowSeconds + 1) << text;

    DoubleClick(&open.box, QPoint(open.box.width() - 5, 10));
    EXPECT_EQ(open.box.height(), folded);

    // A beep that fails makes it an ordinary double click.
    desktop.beeps = false;
    // The keys are still held, so the failed beep alone keeps the panel folded.
    DoubleClick(&open.box, QPoint(open.box.width() - 5, 10));
    EXPECT_FALSE(open.box.Unfolded());
}

TEST_F(AboutBoxTest, ADoubleClickOnTheIconOpensTheCreditsThatPageThroughFiveTexts) {
    OpenBox open(false);
    std::vector<std::string> captions;
    std::vector<std::string> texts;
    std::string lastButton;
    // Has to be set up before the double click, which opens the credits as a modal box; the test
    // can act inside it only through this callback.
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto* credits = dynamic_cast<CCreditsDlg*>(&modal);
        // Another modal box is closed at once, so the comparisons below fail instead of the test
        // waiting for ever.
        if (credits == nullptr) return modal.close(), void();
        for (int page = 0; page < kCreditsPages; ++page) {
            captions.push_back(credits->windowTitle().toStdString());
            texts.push_back(credits->Text()->toPlainText().toStdString());
            // Clicks between pages only, so the loop ends with the last page still showing and its
            // button text can be read.
            if (page < kCreditsPages - 1) credits->NextButton()->click();
        }
        lastButton = credits->NextButton()->text().toStdString();
        credits->NextButton()->click();  // the sixth Next closes
    });
    DoubleClick(&open.box, open.box.Icon()->geometry().center());
    // Checks the order of the pages as well as their number, since a page shown twice or left out
    // would change the list.
    EXPECT_EQ(captions, (std::vector<std::string>{"Publisher", "Publisher", "Developers", "Developers", "Music"}));
    EXPECT_EQ(lastButton, "OK");
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_NE(texts[0].find("Lyrandelle"), std::string::npos) << texts[0];
    for (const std::string& text : texts) EXPECT_FALSE(text.empty());
}

// The same function scrambles and unscrambles, so applying it twice must give the text back. The
// sample holds a backslash, a quote, a tilde and a line break, characters that need care in a
// string literal or lie at the edge of the printable range.
TEST(CreditsTextTest, TheStoredFormUnscramblesBackAndKeepsLineBreaks) {
    const std::string text = "A \\ b\r\nc\"d~";
    const std::string scrambled = UnscrambleCredits(text);
    // The scrambled text may hold no control characters other than the line break pair, which has
    // to stay where it was.
    for (const char c : scrambled) EXPECT_TRUE(static_cast<unsigned char>(c) >= 32 || c == '\r' || c == '\n');
    EXPECT_EQ(scrambled.find("\r\n"), text.find("\r\n"));
    EXPECT_EQ(UnscrambleCredits(scrambled), text);
    const std::string stored = CreditsStoredForm(text);
    EXPECT_EQ(stored.find('\n'), std::string::npos);
    // The stored form spells the line break as four visible characters, so a page fits on one
    // line.
    EXPECT_NE(stored.find("\\r\\n"), std::string::npos);
    // The table's pages are stored that way: unscrambled they read as text.
    const std::string page = UnscrambleCredits(AppStringOrEmpty(ids::kCreditsFirstPage));
    // A result of 0 from rfind with start 0 means that the page begins with this word.
    EXPECT_EQ(page.rfind("Lyrandelle", 0), 0u) << page;
}

// Covers the three ways to a target: a web address used as it stands, a mail address given the
// mailto: prefix, and a separate link that takes precedence over the text shown.
TEST_F(AboutBoxTest, ALinkOpensItsTargetOnlyWhenReleasedOnIt) {
    struct Case {
        const char* text;
        const char* link;
        const char* target;
    };
    for (const Case& c : {Case{"https://www.corvant.example/", "", "https://www.corvant.example/"},
                          Case{"support@corvant.example", "", "mailto:support@corvant.example"},
                          Case{"our page", "https://www.corvant.example/news", "https://www.corvant.example/news"}}) {
        CHyperlinkStatic label(QString::fromLatin1(c.text));
        // An empty link leaves the label's text to supply the target.
        label.SetLink(c.link);
        // The fixed size of 200 by 20 puts the point at 100 inside the label and the one at 300
        // outside.
        label.resize(200, 20);
        label.show();
        desktop.opened.clear();
        QTest::mouseClick(&label, Qt::LeftButton, {}, QPoint(100, 10));
        EXPECT_EQ(desktop.opened, std::vector<std::string>{c.target}) << c.text;
        desktop.opened.clear();
        // Pressing inside and releasing outside must open nothing, so a user can still back out of
        // a click.
        QTest::mousePress(&label, Qt::LeftButton, {}, QPoint(100, 10));
        QTest::mouseRelease(&label, Qt::LeftButton, {}, QPoint(300, 10));
        EXPECT_TRUE(desktop.opened.empty()) << "released outside: " << c.text;
    }
}

}  // namespace
}  // namespace lyr::test
