// The Recognition Options dialog on the offscreen platform: it shows the
// stored options, keeps Implied, Lyrics and the language in step with
// Triplets and Text, and stores the options only when the recognition begins.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

#include "document/recognition/RecognitionOptionControls.h"
#include "document/recognition/RecognitionOptionsDlg.h"
#include "model/score/DocumentSettings.h"
#include "platform/ui/WinDefs.h"
#include "recognition/analysis/RecognitionOptions.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

namespace rs = recognitionsettings;

// Each test starts from the built-in settings, whatever an earlier test stored. The process-wide
// settings are copied into m_saved when the fixture is constructed, which is before SetUp
// overwrites them, so TearDown can put back what was there.
class RecognitionOptionsDlgTest : public ::testing::Test {
protected:
    void SetUp() override { DocumentSettings() = VovDocumentSettings::BuiltIn(); }
    void TearDown() override { DocumentSettings() = m_saved; }

    // Runs the dialog, `act` on it while it shows; the dialog's answer.
    int Run(const std::function<void(CRecognitionOptionsDlg&)>& act) {
        // The dialog lives only for this call, so no test may keep a pointer to its controls after
        // Run returns. The action has to be registered before DoModal, which does not return until
        // the dialog is closed. For that reason each action in these tests ends with accept or
        // reject.
        CRecognitionOptionsDlg dialog;
        QtTestApp::WhenModalShown([&](QWidget&) { act(dialog); });
        return dialog.DoModal();
    }

    QtTestApp m_qt;
    VovDocumentSettings m_saved = DocumentSettings();
};

TEST_F(RecognitionOptionsDlgTest, TheBuiltInOptionsShowTextTripletsAndPedals) {
    // The states are copied out as plain values because the dialog and its controls are gone by
    // the time the expectations run.
    struct Shown {
        bool text, triplets, pedals, endings, bowings, implied, lyrics, hymnal, heavy;
        bool impliedEnabled, lyricsEnabled;
        int language, join, linking;
        QString strings;
        // In Qt, isHidden tells whether the widget itself was hidden, while isVisible also depends
        // on its parents being shown.
        bool stringsHidden;
    } shown{};
    // Checked before the dialog opens, so that a changed default is reported here and not only as
    // a wrong box further down.
    EXPECT_EQ(DocumentSettings().Word(rs::kOptions), 0x04B0);
    Run([&](CRecognitionOptionsDlg& d) {
        RecognitionOptionControls& o = *d.Options();
        shown = {o.Text()->isChecked(),      o.Triplets()->isChecked(),   o.Pedals()->isChecked(),
                 o.Endings()->isChecked(),   o.Bowings()->isChecked(),    o.Implied()->isChecked(),
                 o.Lyrics()->isChecked(),    o.Hymnal()->isChecked(),     o.HeavyBeams()->isChecked(),
                 o.Implied()->isEnabled(),   o.Lyrics()->isEnabled(),     o.Language()->currentIndex(),
                 o.JoinVoices()->currentIndex(), o.PartLinking()->currentIndex(), o.Strings()->currentText(),
                 o.Strings()->isHidden()};
        d.reject();
    });
    EXPECT_TRUE(shown.text && shown.triplets && shown.pedals);
    EXPECT_FALSE(shown.endings || shown.bowings || shown.implied || shown.lyrics || shown.hymnal || shown.heavy);
    EXPECT_TRUE(shown.impliedEnabled);
    EXPECT_TRUE(shown.lyricsEnabled);
    EXPECT_EQ(shown.language, 1);
    EXPECT_EQ(shown.join, 2);
    EXPECT_EQ(shown.linking, 0);
    EXPECT_EQ(shown.strings, QStringLiteral("6"));
    EXPECT_FALSE(shown.stringsHidden);
}

TEST_F(RecognitionOptionsDlgTest, TextOffDisablesLyricsAndLanguageAndBothAreStillStored) {
    // The start word holds Text (part of 0x04B0), Lyrics, the bit that storing clears and 0x4000,
    // which no control of the dialog stands for. One accept thus shows what happens to each sort
    // of bit.
    DocumentSettings().SetWord(rs::kOptions, 0x04B0 | kRecognizeLyrics | kRecognizeClearedOnStore | 0x4000);
    bool lyricsEnabled = true, languageEnabled = true;
    const int answer = Run([&](CRecognitionOptionsDlg& d) {
        RecognitionOptionControls& o = *d.Options();
        // The language is changed first, while its box is still enabled. Turning Text off
        // afterwards must not lose the choice, so 3 is expected in the stored byte.
        o.Language()->setCurrentIndex(3);
        // Text is on at the start, so one click turns it off. A click also takes the path a user
        // takes, as it emits the button's signals and does nothing on a disabled box.
        o.Text()->click();
        lyricsEnabled = o.Lyrics()->isEnabled();
        languageEnabled = o.Language()->isEnabled();
        o.Hymnal()->click();
        o.HeavyBeams()->click();
        d.accept();
    });
    EXPECT_EQ(answer, IDOK);
    EXPECT_FALSE(lyricsEnabled);
    EXPECT_FALSE(languageEnabled);
    const VovDocumentSettings& s = DocumentSettings();
    // Text off and Hymnal on; Lyrics kept, bit 0x0004 cleared, bits that are no option kept.
    EXPECT_EQ(s.Word(rs::kOptions),
              (0x04B0 & ~kRecognizeText) | kRecognizeLyrics | kRecognizeHymnal | 0x4000);
    EXPECT_EQ(s.Byte(rs::kLanguage), 3);
    EXPECT_EQ(s.Byte(rs::kHeavyBeams), 1);
    EXPECT_EQ(s.Byte(rs::kRunKind), 0);
}

TEST_F(RecognitionOptionsDlgTest, HymnalOpensUncheckedAndConfirmingAgainClearsIt) {
    // The first run only brings the Hymnal bit into the settings. Without it the second run could
    // not show that the bit is cleared.
    Run([](CRecognitionOptionsDlg& d) {
        d.Options()->Hymnal()->click();
        d.accept();
    });
    ASSERT_NE(DocumentSettings().Word(rs::kOptions) & kRecognizeHymnal, 0);
    // Starts as true so that the check fails if the action never runs.
    bool hymnalShown = true;
    // Hymnal is not touched in this run. The box opens unchecked although the bit is stored, and
    // accepting writes that unchecked state back.
    Run([&](CRecognitionOptionsDlg& d) {
        hymnalShown = d.Options()->Hymnal()->isChecked();
        d.accept();
    });
    EXPECT_FALSE(hymnalShown);
    EXPECT_EQ(DocumentSettings().Word(rs::kOptions) & kRecognizeHymnal, 0);
}

TEST_F(RecognitionOptionsDlgTest, CancelStoresNothing) {
    // A copy of the whole block, so the comparison of all bytes at the end notices a change
    // outside the two options altered here too.
    const VovDocumentSettings before = DocumentSettings();
    const int answer = Run([](CRecognitionOptionsDlg& d) {
        d.Options()->Pedals()->click();
        d.Options()->PartLinking()->setCurrentIndex(1);
        d.reject();
    });
    EXPECT_EQ(answer, IDCANCEL);
    EXPECT_EQ(DocumentSettings().bytes, before.bytes);
}

TEST_F(RecognitionOptionsDlgTest, NoStringCountHidesFretboardStringsAndKeepsTheCountZero) {
    // A count of 0 hides both the box and its label. Accepting must then keep the 0 and not store
    // whatever entry the hidden box has selected.
    DocumentSettings().SetByte(rs::kStrings, 0);
    bool hidden = false, labelHidden = false;
    Run([&](CRecognitionOptionsDlg& d) {
        hidden = d.Options()->Strings()->isHidden();
        labelHidden = d.Options()->StringsLabel()->isHidden();
        d.accept();
    });
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(labelHidden);
    EXPECT_EQ(DocumentSettings().Byte(rs::kStrings), 0);

    // The same test goes on with a count of 10, for which the box shows its entry. The entry's
    // text ends with a space, so the comparison below includes it. Choosing index 4 replaces the
    // 10 with 4.
    DocumentSettings().SetByte(rs::kStrings, 10);
    QString shown;
    Run([&](CRecognitionOptionsDlg& d) {
        shown = d.Options()->Strings()->currentText();
        d.Options()->Strings()->setCurrentIndex(4);
        d.accept();
    });
    EXPECT_EQ(shown, QStringLiteral("10 "));
    EXPECT_EQ(DocumentSettings().Byte(rs::kStrings), 4);
}

}  // namespace
}  // namespace lyr::test
