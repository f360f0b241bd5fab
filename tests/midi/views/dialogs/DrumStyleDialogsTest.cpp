// The drum style definition dialog and the Automatic Drum Track dialog
// driven offscreen: a style is refused without a name, asked about when it
// exists, refused over a region without drums, and saved from the drum
// notes; the plan dialog inserts a listed style from a measure on and
// hands the edited plan back on OK only.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>

#include "midi/playback/drums/DrumData.h"
#include "midi/views/dialogs/DrumStyleFromTrackDlg.h"
#include "midi/views/dialogs/DrumTrackDlg.h"
#include "tests/midi/document/SongEditFixture.h"
#include "tests/midi/playback/drums/StyleFolderFixture.h"
#include "tests/midi/views/dialogs/DialogKeys.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

// Builds on the song fixture and adds a style folder for the test and a sink that records each
// message box and supplies the answer to a question.
class DrumStyleDialogsTest : public SongEditFixture {
protected:
    QtTestApp qt;
    ScopedStyleFolder folder;
    RecordingMessageSink sink;
};

// Generate is pressed four times in one run of the dialog. The first three attempts each meet a
// different obstacle and must leave it open; the fourth saves and closes it.
TEST_F(DrumStyleDialogsTest, AStyleNeedsANameAnAnswerAndDrumNotes) {
    const std::int32_t measure = doc->MeasureTable()->GetMeasureLength(0);
    // Channel 9 makes a note a drum note; the third one, on channel 0, does not count. With four
    // beats to the measure, measure / 8 is half a beat, saved below as length 500, and the second
    // note starts on beat 2 of measure 1, both counted from 0.
    AddNote(Track(), 36, 0, measure / 8, 9, 100);
    AddNote(Track(), 38, measure + measure / 2, measure + measure / 2 + 10, 9, 70);
    AddNote(Track(), 60, 2 * measure, 3 * measure, 0);  // the song's third measure: no drums
    // Key 42 occurs nowhere in the song, so finding it in "Taken" afterwards proves that the style
    // was not overwritten.
    StyleFolderTest::SaveStyle("Taken", {StyleFolderTest::Hit(0, 0, 0, 42)});
    doc->RebuildMeasureTable();

    QStringList tracks;
    int styles = 0;
    std::vector<bool> stayed;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CDrumStyleFromTrackDlg&>(modal);
        for (int i = 0; i < dialog.TrackCombo()->count(); ++i) tracks << dialog.TrackCombo()->itemText(i);
        styles = dialog.StyleCombo()->count();
        const auto generate = [&] {
            dialog.GenerateButton()->click();
            stayed.push_back(dialog.isVisible());
        };
        generate();  // no name
        Retype(dialog.NameEdit(), "Taken");
        // The answer has to be set before the click, because the question is asked and answered
        // inside it.
        sink.Answer(MsgAnswer::No);
        generate();  // exists: not overwritten
        Retype(dialog.NameEdit(), "Groove");
        // The field counts measures from 1, so "3" is the measure that holds only the note on
        // channel 0.
        Retype(dialog.BeginningEdit(), "3");
        generate();  // measure 3 has no drums
        Retype(dialog.BeginningEdit(), "1");
        Retype(dialog.LengthEdit(), "9");  // kept to the measures left
        dialog.StyleCombo()->setCurrentIndex(16);
        generate();
    });
    EXPECT_TRUE(RunDrumStyleFromTrackDialog(*doc));
    EXPECT_EQ(tracks.back(), "All");
    // The list has one row for each track and "All" as an extra last row.
    EXPECT_EQ(tracks.size(), Song().CountTracks() + 1);
    EXPECT_EQ(styles, kDrumStyleCount);
    EXPECT_EQ(stayed, (std::vector<bool>{true, true, true, false}));

    // Three messages for four attempts: the successful one says nothing.
    ASSERT_EQ(sink.Messages().size(), 3u);
    EXPECT_EQ(sink.Messages()[0].text, "Please enter name for new style.");
    EXPECT_EQ(sink.Messages()[0].icon, MsgIcon::Stop);
    EXPECT_EQ(sink.Messages()[1].text, "Style exist!\nOverwrite previous style definition?");
    EXPECT_EQ(sink.Messages()[1].buttons, MsgButtons::YesNo);
    EXPECT_EQ(sink.Messages()[2].text,
              "There aren't drum events in selected region. Please correct your selection.");

    CDrumData taken;
    taken.SetName("Taken");
    ASSERT_TRUE(taken.Load(true));
    EXPECT_EQ(taken.hits.front().key, 42) << "not overwritten";
    CDrumData saved;
    saved.SetName("Groove");
    ASSERT_TRUE(saved.Load(true)) << saved.LastError();
    ASSERT_EQ(saved.hits.size(), 2u);
    EXPECT_EQ(saved.hits[0], (DrumHit{0, 0, 0, 36, 500, 100}));
    EXPECT_EQ(saved.hits[1].measure, 1);
    EXPECT_EQ(saved.hits[1].beat, 2);
    EXPECT_EQ(saved.hits[1].velocity, 70);
    EXPECT_EQ(saved.style, 16);
    // Nine measures were asked for, but the style has two, the ones that hold the drum hits.
    EXPECT_EQ(saved.measureCount, 2);
}

TEST_F(DrumStyleDialogsTest, ThePlanDialogInsertsAListedStyleFromAMeasure) {
    // The number of measures follows from the hits: Rock has one in measure 1 and is listed with
    // 2, while Bossa has a hit in measure 0 only and is listed with 1.
    StyleFolderTest::SaveStyle("Rock", {StyleFolderTest::Hit(0, 0, 0, 36), StyleFolderTest::Hit(1, 3, 0, 38)}, 0);
    StyleFolderTest::SaveStyle("Bossa", {StyleFolderTest::Hit(0, 1, 0, 36)}, 9);
    DrumSegmentList plan;
    QStringList rows;
    QStringList lines;
    bool swapNext = true;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CDrumTrackDlg&>(modal);
        for (int i = 0; i < dialog.Styles()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = dialog.Styles()->topLevelItem(i);
            rows << row->text(0) + "/" + row->text(1) + "/" + row->text(2) + "/" + row->text(3);
        }
        EXPECT_TRUE(dialog.SelectStyle("Rock"));
        // Typed from 1, stored from 0: "2" makes Rock start at measure 1 in the plan.
        Retype(dialog.FromEdit(), "2");
        dialog.InsertButton()->click();
        for (int i = 0; i < dialog.PlanList()->count(); ++i) lines << dialog.PlanList()->item(i)->text();
        dialog.PlanList()->setCurrentRow(1);
        swapNext = dialog.SwapNextButton()->isEnabled();
        dialog.accept();
    });
    ASSERT_TRUE(RunDrumTrackDialog(plan));
    // The rows are in order of name and include Pop, Swing and Waltz, which the test did not save.
    EXPECT_EQ(rows, (QStringList{"Bossa/Latin/2/1", "Pop/Pop/4/2", "Rock/Rock/4/2", "Swing/Swing/4/1",
                                 "Waltz/Waltz/3/1"}));
    EXPECT_EQ(lines, (QStringList{"  1 - 1  \t", "  2 - ...\tRock"}));
    EXPECT_FALSE(swapNext) << "the last segment has no next";
    // The measure before the insertion becomes a segment with an empty name from 0 to 0, its end
    // included, and Rock runs on to the open end.
    const std::vector<DrumSegment> expected = {{"", 0, 0}, {"Rock", 1, DrumSegmentList::kOpenEnd}};
    EXPECT_EQ(plan.Entries(), expected);

    // Runs again on the plan just filled. Delete All empties only the dialog's own copy, so after
    // reject the caller still has both segments.
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CDrumTrackDlg&>(modal);
        dialog.DeleteAllButton()->click();
        dialog.reject();
    });
    EXPECT_FALSE(RunDrumTrackDialog(plan));
    EXPECT_EQ(plan.Entries(), expected) << "Cancel keeps the plan";
}

}  // namespace
}  // namespace lyr::test
