// The New View dialog's track list for each view type, and the windows the
// document opens with it: New MIDI View, and the window recording goes into
// before it is armed.

#include <QComboBox>
#include <QListWidget>

#include "midi/document/MidiCommandIds.h"
#include "midi/views/dialogs/NewViewDlg.h"
#include "tests/midi/views/roll/RollFixture.h"
#include "tests/support/QtTestApp.h"

namespace lyr::test {
namespace {

// The dialog shown without its modal loop.
class ShownNewViewDlg : public CNewViewDlg {
public:
    using CNewViewDlg::CNewViewDlg;
    void Open() {
        show();
        OnInitDialog();
    }
    std::vector<std::string> Items() const {
        std::vector<std::string> items;
        for (int row = 0; row < m_trackList->count(); ++row) items.push_back(m_trackList->item(row)->text().toStdString());
        return items;
    }
    int SelectedRow() const { return m_trackList->selectedItems().isEmpty() ? -1 : m_trackList->currentRow(); }
};

// The document's seams with the program's dialog.
class DialogSeams : public RollSeams {
public:
    bool RunNewViewDialog(CMidDoc& document, NewViewChoice& choice) override {
        ++runs;
        asked = choice;
        return RunNewViewChoice(document, choice);
    }
    bool HasNewViewDialog() override { return true; }
    int runs = 0;
    NewViewChoice asked;
};

class NewViewDlgTest : public RollFixture {
protected:
    void SetUp() override {
        RollFixture::SetUp();
        // The document opens its windows by the templates' kind bits: the
        // third template registered is the piano roll's.
        for (int n = 0; n < 2; ++n) {
            m_pApp->AddDocTemplate(std::make_unique<CDocTemplate>(
                20483, "\nMIDI\nMIDI", [] { return new CMidDoc; }, [] { return new TestChildFrame; },
                [] { return new RecordingRoll; }));
        }
        ASSERT_NE(OpenRoll(), nullptr);
    }
    std::string Label(int track) const { return doc->TrackLabel(track); }
    std::vector<std::string> Tracks(std::initializer_list<int> numbers) const {
        std::vector<std::string> labels;
        for (int number : numbers) labels.push_back(Label(number));
        return labels;
    }
};

TEST_F(NewViewDlgTest, TrackZeroIsListedOnlyForTheEventListAndANewTrackEndsTheList) {
    ShownNewViewDlg dialog(nullptr, *doc);
    dialog.Open();
    std::vector<std::string> expected = Tracks({1, 2});
    expected.push_back("Track  3 : <new track>");
    EXPECT_EQ(dialog.Items(), expected);
    EXPECT_EQ(dialog.m_firstTrackOffset, 1);
    EXPECT_TRUE(dialog.m_trackList->isEnabled());

    dialog.m_typeList->setCurrentIndex(CNewViewDlg::kEventList);
    expected = Tracks({0, 1, 2});
    expected.push_back("Track  3 : <new track>");
    EXPECT_EQ(dialog.Items(), expected);
    EXPECT_EQ(dialog.m_firstTrackOffset, 0);
    // The track chosen stays chosen across the change.
    dialog.m_trackList->setCurrentRow(2);
    dialog.m_typeList->setCurrentIndex(CNewViewDlg::kPianoRoll);
    EXPECT_EQ(dialog.SelectedRow(), 1);
    dialog.accept();
    EXPECT_EQ(dialog.m_type, CNewViewDlg::kPianoRoll);
    EXPECT_EQ(dialog.m_track, 2);
}

TEST_F(NewViewDlgTest, OverviewAndKaraokeGreyTheListAndAnswerTrackZero) {
    for (const int type : {CNewViewDlg::kOverview, CNewViewDlg::kKaraoke}) {
        SCOPED_TRACE(type);
        ShownNewViewDlg dialog(nullptr, *doc);
        dialog.m_track = 2;
        dialog.Open();
        dialog.m_typeList->setCurrentIndex(type);
        EXPECT_FALSE(dialog.m_trackList->isEnabled());
        EXPECT_EQ(dialog.SelectedRow(), -1);
        dialog.accept();
        EXPECT_EQ(dialog.m_type, type);
        EXPECT_EQ(dialog.m_track, 0);
    }
}

TEST_F(NewViewDlgTest, WithoutATrackZeroTheSecondItemIsTheDefault) {
    doc->m_Song.m_header.m_wFormat = 2;
    ShownNewViewDlg dialog(nullptr, *doc);
    dialog.Open();
    ASSERT_EQ(dialog.Items().size(), 4u);
    EXPECT_EQ(dialog.Items().back(), "Track  3 : <new track>");
    EXPECT_EQ(dialog.SelectedRow(), 1);
    EXPECT_EQ(dialog.m_firstTrackOffset, 0);

    // In new-track mode the type is fixed.
    ShownNewViewDlg fixed(nullptr, *doc);
    fixed.m_newTrackMode = true;
    fixed.Open();
    EXPECT_FALSE(fixed.m_typeList->isEnabled());
}

// New MIDI View opens the piano roll chosen; the Window menu's Piano Roll
// preselects the active view's track.
TEST_F(NewViewDlgTest, NewMidiViewOpensTheChosenTracksPianoRoll) {
    DialogSeams seams;
    ScopedMidiDocumentSeams install(&seams);
    view->ShowTrack(1);
    EXPECT_EQ(CMidDoc::GetActiveMidiView(), view);

    QtTestApp::WhenModalShown([](QWidget& modal) {
        auto* dialog = dynamic_cast<CNewViewDlg*>(&modal);
        if (!dialog) return modal.close(), void();
        dialog->m_trackList->setCurrentRow(1);  // track 2
        dialog->accept();
    });
    EXPECT_TRUE(doc->NewMidiView(false, 0, CMidiSong::kNoTrack));
    EXPECT_EQ(seams.asked.kind, 1);
    EXPECT_EQ(seams.asked.track, 1) << "the active view's track";
    ASSERT_EQ(doc->GetViews().size(), 2u);
    auto* opened = dynamic_cast<CMidView*>(doc->GetViews().back());
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->m_track, 2);

    // Cancel opens nothing.
    QtTestApp::WhenModalShown([](QWidget& modal) { modal.close(); });
    EXPECT_FALSE(doc->NewMidiView(false, 0, CMidiSong::kNoTrack));
    EXPECT_EQ(doc->GetViews().size(), 2u);
}

// Arming asks where recording goes, unless the active piano roll's track is
// still empty; a cancelled choice arms nothing.
TEST_F(NewViewDlgTest, RecordAsksForItsWindowBeforeArming) {
    DialogSeams seams;
    ScopedMidiDocumentSeams install(&seams);
    MidiTransport& transport = doc->Transport();

    view->ShowTrack(2);
    ASSERT_EQ(CMidDoc::GetActiveMidiView(), view);
    transport.OnRecord();
    EXPECT_EQ(seams.runs, 0) << "an empty track takes the recording";
    EXPECT_TRUE(transport.IsRecordArmed());
    transport.OnRecord();
    EXPECT_FALSE(transport.IsRecordArmed());

    AddNote(2, 0, 96, 64);
    QtTestApp::WhenModalShown([](QWidget& modal) { modal.close(); });
    transport.OnRecord();
    EXPECT_EQ(seams.runs, 1);
    EXPECT_TRUE(seams.asked.newTrack);
    EXPECT_EQ(seams.asked.track, 3) << "a new track";
    EXPECT_FALSE(transport.IsRecordArmed());

    QtTestApp::WhenModalShown([](QWidget& modal) {
        if (auto* dialog = dynamic_cast<CNewViewDlg*>(&modal)) dialog->accept();
        else modal.close();
    });
    transport.OnRecord();
    EXPECT_EQ(seams.runs, 2);
    EXPECT_TRUE(transport.IsRecordArmed());
    ASSERT_NE(doc->m_Song.GetTrack(3), nullptr) << "the new track was made";
    EXPECT_NE(doc->FindView(1, 3), nullptr);
    transport.OnRecord();
}

}  // namespace
}  // namespace lyr::test
