// Track Properties: which commands it offers, the transposition it takes
// while typed, and what the track's properties command does with its
// choice (in one undo step); deleting the track of the document's only
// window keeps the document open.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/ProgramMidiDialogs.h"
#include "midi/views/dialogs/SpinBar.h"
#include "midi/views/dialogs/TrackPropertiesDlg.h"
#include "midi/views/roll/RollCommandIds.h"
#include "tests/midi/views/roll/RollFixture.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// EnablingOf is called directly here, with no window or dialog. The first row is the baseline, and
// each later row changes what it is named after, so a failure points to the condition that broke.
// Only the new-track command survives on the tempo track.
TEST(TrackPropertiesEnablingTest, TrackZeroTheTempoTrackAndPlayingGreyTheirCommands) {
    struct Case {
        const char* name;
        bool tempoTrack;
        bool trackZero;  // the song marks one
        int track;
        bool playing;
        TrackPropertiesEnabling expected;  // transposition, delete, duplicate, new
    };
    // Track 0 loses delete and duplicate but can still be transposed, while playback takes away
    // delete alone. A song that marks no track 0 leaves just the transposition, even for track 2,
    // which has every command in the first row.
    const Case cases[] = {
        {"a track", false, true, 2, false, {true, true, true, true}},
        {"track 0", false, true, 0, false, {true, false, false, true}},
        {"playing", false, true, 2, true, {true, false, true, true}},
        {"the tempo track", true, true, 0, false, {false, false, false, true}},
        {"no track 0 in the song", false, false, 2, false, {true, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TrackPropertiesEnabling got = EnablingOf(c.tempoTrack, c.trackZero, c.track, c.playing);
        EXPECT_EQ(got.transposition, c.expected.transposition);
        EXPECT_EQ(got.deleteTrack, c.expected.deleteTrack);
        EXPECT_EQ(got.duplicateTrack, c.expected.duplicateTrack);
        EXPECT_EQ(got.newTrack, c.expected.newTrack);
    }
}

// Collects the pitches in track order. Notes that answer true to GetNoteOff() are passed over, so
// a note with both its sides in the track counts once: the fixture's single note gives {60}, not
// {60, 60}.
std::vector<int> PitchesOf(const CMidiTrack& track) {
    std::vector<int> pitches;
    MidiNode pos = track.m_objects.Head();
    // StepEvent moves pos on as it hands back an event, and its null ends the loop. Events that
    // are not notes fail the cast and are skipped.
    while (const CMidiEvent* event = track.StepEvent(pos, true)) {
        if (const auto* note = dynamic_cast<const CNoteEvent*>(event); note && !note->GetNoteOff())
            pitches.push_back(note->m_byPitch);
    }
    return pitches;
}

std::string NameOf(const CMidiTrack& track) {
    std::string name;
    track.FormatTrackName(name, 128, CMidiTrack::kLabelName);
    return name;
}

// Each test works on a song whose track 1 is named "Piano" and holds one note of pitch 60. Run
// opens the dialog through the view's command, so the tests cover the command handler as well as
// the dialog.
class TrackPropertiesTest : public RollFixture {
protected:
    void SetUp() override {
        RollFixture::SetUp();
        // The piano roll the document opens itself (its template's mask 4).
        for (int i = 0; i < 2; ++i) {
            m_pApp->AddDocTemplate(std::make_unique<CDocTemplate>(
                20483, "\nMIDI\nMIDI", [] { return new CMidDoc; }, [] { return new TestChildFrame; },
                [] { return new RecordingRoll; }));
        }
        // A fatal failure in SetUp keeps the test body from running, so the tests may use doc and
        // view without checking them. The rename must follow the opening because doc does not
        // exist before it.
        ASSERT_NE(OpenOnOneNote(), nullptr);
        doc->m_Song.GetTrack(1)->SetTrackName("Piano", false);
    }
    // Runs the view's Options > Track with `act` on the dialog.
    void Run(const std::function<void(CTrackPropertiesDlg&)>& act) {
        // The callback has to be registered before the command is sent, because the command
        // returns only once the modal dialog has closed. For the same reason act must end the
        // dialog itself, by accept, reject or a button that closes it.
        QtTestApp::WhenModalShown([&](QWidget& modal) {
            auto* dialog = dynamic_cast<CTrackPropertiesDlg*>(&modal);
            // Any other modal window is closed as well as reported; left open, it would keep the
            // command below from returning.
            if (!dialog) {
                ADD_FAILURE() << "no Track Properties dialog";
                modal.close();
                return;
            }
            act(*dialog);
        });
        view->OnCmdMsg(kTrackPropertiesCommand, CmdCode::Command, nullptr);
        Settle();
    }

    // Declaration order matters: the two scoped installers hold pointers to seams and dialogs, so
    // those are built first and destroyed last.
    RollSeams seams;
    ScopedMidiDocumentSeams installSeams{&seams};
    ProgramMidiDialogs dialogs;
    ScopedMidiDialogs install{&dialogs};
};

// Goes through the real dialog to confirm that its buttons follow the "track 0" row of the
// enabling table above.
TEST_F(TrackPropertiesTest, TheFirstTrackGreysDeleteAndDuplicate) {
    view->SetTrackIndex(0);
    // The starting values are the opposite of what is expected, so the test fails if the callback
    // never runs.
    bool deletes = true, duplicates = true, adds = false;
    Run([&](CTrackPropertiesDlg& dialog) {
        deletes = dialog.Button(CTrackPropertiesDlg::kDelete)->isEnabled();
        duplicates = dialog.Button(CTrackPropertiesDlg::kDuplicate)->isEnabled();
        adds = dialog.Button(CTrackPropertiesDlg::kNewTrack)->isEnabled();
        dialog.reject();
    });
    EXPECT_FALSE(deletes);
    EXPECT_FALSE(duplicates);
    EXPECT_TRUE(adds);
}

// The edit judges its text after every key. Typing "65" over the selection gives "6", which is
// accepted, then "65", which is over 64 and is put back to "6". A lone "-" is no number yet, so it
// is refused too.
TEST_F(TrackPropertiesTest, TheTranspositionRefusesWhatIsNoNumberWithinSixtyFourWhileTyped) {
    std::vector<QString> seen;
    int refusals = 0;
    Run([&](CTrackPropertiesDlg& dialog) {
        CCheckedEdit* edit = dialog.Transposition();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("65"));
        seen.push_back(edit->text());  // "6": the 5 is refused
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("-"));
        seen.push_back(edit->text());
        edit->selectAll();
        // insert() delivers the whole text in one change. Typed key by key, "-12" would already
        // fail at its minus sign, as the step before shows.
        edit->insert(QStringLiteral("-12"));
        seen.push_back(edit->text());
        // The spin steps from there, and stops at the ends.
        dialog.Spin()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        seen.push_back(edit->text());
        edit->Show(QStringLiteral("64"));
        // The same raising step at the upper end would give 65; the text has to stay at "64".
        dialog.Spin()->triggerAction(QAbstractSlider::SliderSingleStepSub);
        seen.push_back(edit->text());
        refusals = edit->Refusals();
        dialog.reject();
    });
    EXPECT_EQ(seen, (std::vector<QString>{"6", "6", "-12", "-11", "64"}));
    EXPECT_EQ(refusals, 3);
}

// The note at 60 moves to 60 - 12 = 48, and a single undo brings it back to 60.
TEST_F(TrackPropertiesTest, MinusTwelveTransposesTheTrackAndUndoes) {
    Run([&](CTrackPropertiesDlg& dialog) {
        dialog.Transposition()->Show(QStringLiteral("-12"));
        dialog.accept();
    });
    EXPECT_EQ(PitchesOf(*doc->m_Song.GetTrack(1)), std::vector<int>{48});
    doc->OnEditUndo();
    EXPECT_EQ(PitchesOf(*doc->m_Song.GetTrack(1)), std::vector<int>{60});
}

// The typed name goes to the copy alone: the source track is still "Piano" afterwards, and the
// copy has the same one note.
TEST_F(TrackPropertiesTest, DuplicateGivesTheCopyTheNameTyped) {
    const int before = doc->m_Song.CountTracks();
    Run([&](CTrackPropertiesDlg& dialog) {
        dialog.Name()->setText(QStringLiteral("Piano copy"));
        // The click also closes the dialog, which is why no accept() follows.
        dialog.Button(CTrackPropertiesDlg::kDuplicate)->click();
    });
    ASSERT_EQ(doc->m_Song.CountTracks(), before + 1);
    // The copy is looked up as the song's last track, so the test also fixes where a duplicate is
    // placed.
    const CMidiTrack* copy = doc->m_Song.GetTrack(doc->m_Song.GetLastTrack());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(NameOf(*copy), "Piano copy");
    EXPECT_EQ(PitchesOf(*copy), std::vector<int>{60});
    EXPECT_EQ(NameOf(*doc->m_Song.GetTrack(1)), "Piano");
}

// Both edits hold valid changes when Delete is clicked. After one undo the track has to come back
// as "Piano" with pitch 60; "Gone" or 48 would mean that the typed values had been applied on the
// way.
TEST_F(TrackPropertiesTest, DeleteIgnoresTheNameAndTranspositionTyped) {
    Run([&](CTrackPropertiesDlg& dialog) {
        dialog.Name()->setText(QStringLiteral("Gone"));
        dialog.Transposition()->Show(QStringLiteral("-12"));
        dialog.Button(CTrackPropertiesDlg::kDelete)->click();
    });
    EXPECT_EQ(doc->m_Song.GetTrack(1), nullptr);
    doc->OnEditUndo();
    Settle();
    ASSERT_NE(doc->m_Song.GetTrack(1), nullptr);
    EXPECT_EQ(NameOf(*doc->m_Song.GetTrack(1)), "Piano");
    EXPECT_EQ(PitchesOf(*doc->m_Song.GetTrack(1)), std::vector<int>{60});
}

// The window the command came from shows the deleted track, and it is the
// document's only one: the document stays, with a piano roll on a track left.
TEST_F(TrackPropertiesTest, DeletingTheOnlyWindowsTrackKeepsTheDocumentOpen) {
    // The case depends on there being exactly one view; with a second one, the document would have
    // another window to stay open for.
    ASSERT_EQ(doc->GetViews().size(), 1u);
    Run([&](CTrackPropertiesDlg& dialog) { dialog.Button(CTrackPropertiesDlg::kDelete)->click(); });
    EXPECT_EQ(doc->m_Song.GetTrack(1), nullptr);
    ASSERT_EQ(doc->GetViews().size(), 1u);
    // The roll is fetched from the document's list and not through the fixture's view, so the test
    // holds whether the window was kept or replaced.
    const auto* roll = dynamic_cast<const CMidView*>(doc->GetViews().front());
    ASSERT_NE(roll, nullptr);
    EXPECT_NE(roll->m_track, 1);
    doc->OnEditUndo();
    EXPECT_NE(doc->m_Song.GetTrack(1), nullptr);
}

// Both values are valid and would show if they were applied: the name as "Other" and the pitch as
// 65.
TEST_F(TrackPropertiesTest, CancelChangesNothing) {
    Run([&](CTrackPropertiesDlg& dialog) {
        dialog.Name()->setText(QStringLiteral("Other"));
        dialog.Transposition()->Show(QStringLiteral("5"));
        dialog.reject();
    });
    EXPECT_EQ(NameOf(*doc->m_Song.GetTrack(1)), "Piano");
    EXPECT_EQ(PitchesOf(*doc->m_Song.GetTrack(1)), std::vector<int>{60});
}

}  // namespace
}  // namespace lyr::test
