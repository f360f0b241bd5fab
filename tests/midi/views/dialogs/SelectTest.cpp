// SELECT: the range rules headless, then the dialog over a document's
// Select command: bad times refused, the voices' "All", "&All", and the
// chosen voices being what stays selected.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "midi/sequencer/MidiTimeText.h"
#include "midi/views/controls/ChanListBox.h"
#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/ProgramMidiDialogs.h"
#include "midi/views/dialogs/SelectDlg.h"
#include "midi/views/dialogs/SpinBar.h"
#include "tests/midi/views/roll/RollFixture.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// A song of 1000 ticks on a grid of 96 (snapping on).
SelectRange SongRange(std::int32_t step = 96) {
    SelectGrid grid;
    // Integer division does the rounding: nearest turns 140 into 188 / 96 * 96 = 96, while up
    // turns 250 into 345 / 96 * 96 = 288. The song's end at 1000 is off this grid, so a bound held
    // there stays unsnapped.
    grid.nearest = [](std::int32_t tick) { return (tick + 48) / 96 * 96; };
    grid.up = [](std::int32_t tick) { return (tick + 95) / 96 * 96; };
    grid.step = step;
    return SelectRange(0, 1000, grid);
}

// The returned flags name the bounds that changed, which tells a caller what to show anew. A call
// that pulls the other bound along returns both flags.
TEST(SelectRangeTest, BoundsSnapStayInTheSongAndPullEachOther) {
    SelectRange range = SongRange();
    EXPECT_TRUE(range.Empty());
    EXPECT_EQ(range.SetFull(true), SelectRange::kTo);
    EXPECT_TRUE(range.Full());
    // Full off: an empty range at the start.
    range.SetFull(false);
    EXPECT_EQ(range.from, 0);
    EXPECT_EQ(range.to, 0);

    // A start past the song's end is held at the end, and the end follows.
    EXPECT_EQ(range.TakeFrom(5000), SelectRange::kFrom | SelectRange::kTo);
    EXPECT_EQ(range.from, 1000);
    EXPECT_EQ(range.to, 1000);
    // An end before the start pulls the start down to it (snapped upward).
    EXPECT_EQ(range.TakeTo(250), SelectRange::kFrom | SelectRange::kTo);
    // 250 goes up to 288, below the start at 1000, so the start drops to 288 as well.
    EXPECT_EQ(range.to, 288);
    EXPECT_EQ(range.from, 288);
    // A start to its nearest grid point.
    range.TakeTo(960);
    // 96 is still below the end at 960, so only the start is reported.
    EXPECT_EQ(range.TakeFrom(140), SelectRange::kFrom);
    EXPECT_EQ(range.from, 96);
}

TEST(SelectRangeTest, SpinsStepByTheSnapStepAndAStepOfZeroStays) {
    SelectRange range = SongRange();
    // A full range gives the start room to move; in an empty one it would push the end along.
    range.SetFull(true);
    EXPECT_EQ(range.Spin(false, 0, +1), SelectRange::kFrom);
    EXPECT_EQ(range.from, 96);
    // The first step goes from 96 to 0, the second would reach -96.
    range.Spin(false, range.from, -1);
    range.Spin(false, range.from, -1);
    EXPECT_EQ(range.from, 0);  // held at the start
    EXPECT_EQ(range.Spin(true, 1000, -1), SelectRange::kTo);
    EXPECT_EQ(range.to, 960);  // 904 upward to the grid

    // With a step of 0 the spin has nowhere to go and reports no change.
    SelectRange still = SongRange(0);
    still.SetFull(true);
    EXPECT_EQ(still.Spin(false, 0, +1), SelectRange::kNone);
    EXPECT_EQ(still.from, 0);
}

// Choosing tracks fills the range only while it is empty, so the second call changes nothing.
// Choosing none pulls the end back to the start, here 96, and keeps the start where it was.
TEST(SelectRangeTest, ChoosingTracksFillsAnEmptyRangeAndChoosingNoneEmptiesIt) {
    SelectRange range = SongRange();
    EXPECT_EQ(range.TracksChosen(true), SelectRange::kTo);
    EXPECT_TRUE(range.Full());
    EXPECT_EQ(range.TracksChosen(true), SelectRange::kNone);
    range.TakeFrom(96);
    EXPECT_EQ(range.TracksChosen(false), SelectRange::kTo);
    EXPECT_TRUE(range.Empty());
    EXPECT_EQ(range.from, 96);
}

// Opens the dialog through the document's own Select command, so the tests cover the selection it
// leaves in the song as well as the controls.
class SelectDlgTest : public RollFixture {
protected:
    void SetUp() override {
        RollFixture::SetUp();
        ASSERT_NE(OpenRoll(), nullptr);
        // Track 1 holds pitch 60 in the first voice and 62 in the second, track 2 holds 64 in the
        // first. The differing pitches let a test tell from SelectedPitches which notes were
        // chosen.
        AddNote(1, 0, 96, 60, 0);
        AddNote(1, 384, 480, 62, 1);
        AddNote(2, 768, 1536, 64, 0);
        doc->RebuildMeasures();
        view->ShowTrack(1);
    }
    void Run(const std::function<void(CSelectDlg&)>& act) {
        // The callback must be set before OnSelect, which blocks while the dialog is open. Some
        // other modal window is closed and reported as a failure, since otherwise the call would
        // wait on it.
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CSelectDlg*>(&modal);
            if (!dialog) {
                ADD_FAILURE() << "no Select dialog";
                modal.close();
                return;
            }
            act(*dialog);
        });
        doc->OnSelect(view, 1);
    }
    // The pitches of the selected note-ons.
    std::vector<int> SelectedPitches() const {
        std::vector<int> pitches;
        for (int number : {1, 2}) {
            const CMidiTrack& track = *doc->m_Song.GetTrack(number);
            MidiNode pos = track.m_objects.Head();
            // StepEvent moves pos on and returns null after the last event, which ends the loop.
            // Pitches therefore come out in track order, then in event order.
            while (const CMidiEvent* event = track.StepEvent(pos, true)) {
                const auto* note = dynamic_cast<const CNoteEvent*>(event);
                if (note && !note->GetNoteOff() && note->IsSelected()) pitches.push_back(note->m_byPitch);
            }
        }
        return pitches;
    }

    // install holds the address of dialogs, so it is declared second and destroyed first.
    ProgramMidiDialogs dialogs;
    ScopedMidiDialogs install{&dialogs};
};

TEST_F(SelectDlgTest, ATextThatIsNoTimeIsRefusedWithABeep) {
    QString kept;
    int refusals = 0;
    Run([&](CSelectDlg& dialog) {
        CCheckedEdit* from = dialog.From();
        from->setFocus();
        const QString before = from->text();
        from->selectAll();
        QTest::keyClicks(from, QStringLiteral("x"));
        // The starting text is not fixed here, so an unchanged one is reduced to a marker; a
        // failure then prints the text found instead.
        kept = from->text() == before ? QStringLiteral("kept") : from->text();
        refusals = from->Refusals();
        dialog.reject();
    });
    EXPECT_EQ(kept, QStringLiteral("kept"));
    EXPECT_EQ(refusals, 1);
}

TEST_F(SelectDlgTest, FullOffEmptiesTheRangeAndDeselectsTheTracksAndATrackChosenRestoresIt) {
    // Both flags start at the value that fails, so the test cannot pass if the callback never
    // runs.
    bool tracksAfterFullOff = true;
    bool fullAfterTrack = false;
    Run([&](CSelectDlg& dialog) {
        dialog.Full()->click();  // on: the whole song, the view's track chosen
        EXPECT_TRUE(dialog.Range().Full());
        EXPECT_EQ(dialog.Tracks()->selectedItems().size(), 1);
        dialog.Full()->click();  // off
        EXPECT_TRUE(dialog.Range().Empty());
        tracksAfterFullOff = !dialog.Tracks()->selectedItems().isEmpty();
        // The range is empty at this point, so choosing a track fills it again and ticks the Full
        // box with it.
        dialog.Tracks()->item(0)->setSelected(true);
        fullAfterTrack = dialog.Range().Full() && dialog.Full()->isChecked();
        dialog.reject();
    });
    EXPECT_FALSE(tracksAfterFullOff);
    EXPECT_TRUE(fullAfterTrack);
}

TEST_F(SelectDlgTest, WithEveryVoiceDeselectedAllChecksItselfAgain) {
    Run([&](CSelectDlg& dialog) {
        EXPECT_TRUE(dialog.AllVoices()->isChecked());
        // isHidden tells whether the list itself was hidden, whatever the state of its parents.
        EXPECT_TRUE(dialog.Voices()->isHidden());
        dialog.AllVoices()->click();
        EXPECT_FALSE(dialog.Voices()->isHidden());
        EXPECT_EQ(dialog.Voices()->selectedItems().size(), 1);
        dialog.Voices()->clearSelection();
        EXPECT_TRUE(dialog.AllVoices()->isChecked());
        EXPECT_TRUE(dialog.Voices()->isHidden());
        dialog.reject();
    });
}

TEST_F(SelectDlgTest, TheSpinsStepByTheSnapStep) {
    doc->SetSnap(96);
    std::vector<std::int32_t> ticks;
    Run([&](CSelectDlg& dialog) {
        // A full range puts the start at 0 with room above it. The bar's step back is the up
        // arrow, so it adds 96.
        dialog.Full()->click();
        dialog.FromSpin()->triggerAction(QAbstractSlider::SliderSingleStepSub);  // up
        ticks.push_back(ParseMidiTime(dialog.From()->text().toStdString(), false));
        dialog.FromSpin()->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // down
        ticks.push_back(ParseMidiTime(dialog.From()->text().toStdString(), false));
        dialog.reject();
    });
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{96, 0}));
}

TEST_F(SelectDlgTest, AllSelectsEveryTrackOverTheWholeSong) {
    // The button closes the dialog by itself; no accept is needed for Run to return.
    Run([&](CSelectDlg& dialog) { dialog.SelectAll()->click(); });
    for (int number : {0, 1, 2})
        EXPECT_NE(doc->m_Song.GetTrack(number)->m_wFlags & CMidiTrack::kSelected, 0) << number;
    EXPECT_EQ(SelectedPitches(), (std::vector<int>{60, 62, 64}));
}

TEST_F(SelectDlgTest, OnlyTheChosenVoicesStaySelected) {
    Run([&](CSelectDlg& dialog) {
        dialog.AllTracks()->click();  // the whole song with them
        EXPECT_TRUE(dialog.Full()->isChecked());
        dialog.AllVoices()->click();
        // The second voice alone.
        dialog.Voices()->item(1)->setSelected(true);
        dialog.Voices()->item(0)->setSelected(false);
        dialog.accept();
    });
    // The tracks and the range take in all three notes, and the voice alone rules out 60 and 64.
    EXPECT_EQ(SelectedPitches(), std::vector<int>{62});
}

}  // namespace
}  // namespace lyr::test
