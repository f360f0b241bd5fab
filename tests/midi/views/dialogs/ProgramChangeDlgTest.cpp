// The Program Change dialog and the instrument picker over a MIDI document
// in a piano roll (offscreen): each voice remembers its program, the time
// spin stays within the song and snaps up to the grid, a bad time keeps the
// dialog open, and the picker names programs as a track's channel does or
// by General MIDI without a track.

#include <gtest/gtest.h>

#include <QTest>

#include <string>

#include "midi/sequencer/InstrumentNames.h"
#include "midi/sequencer/MidiTimeText.h"
#include "midi/views/controls/ChanComboBox.h"
#include "midi/views/dialogs/CheckedEdit.h"
#include "midi/views/dialogs/InstrumentComboBox.h"
#include "midi/views/dialogs/ProgramChangeDlg.h"
#include "midi/views/dialogs/SpinBar.h"
#include "tests/midi/views/dialogs/DialogKeys.h"
#include "tests/midi/views/roll/RollFixture.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RecordingMessageSink.h"

namespace lyr::test {
namespace {

std::string GeneralMidiName(int program) {
    std::string text;
    GetInstrumentNameText(program, text, 41, kGeneralMidiSystem);
    return text;
}

class ProgramChangeDlgTest : public RollFixture {
protected:
    void SetUp() override {
        RollFixture::SetUp();
        ASSERT_TRUE(OpenRoll());
        AddNote(1, 0, 96, 60, 0);
        AddNote(1, 96, 192, 62, 1);
        AddNote(1, 1440, 1536, 64, 0);  // the song ends at 1536
        doc->m_bSnap = true;
        doc->m_nSnap = 96;
    }
    RecordingMessageSink sink;
};

TEST_F(ProgramChangeDlgTest, EachVoiceRemembersItsProgram) {
    ProgramChangeFields fields;
    fields.track = 1;
    fields.slot = 0;
    fields.program = 5;
    QList<int> shown;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CProgramChangeDlg&>(modal);
        shown << dialog.InstrumentPicker()->currentIndex() << dialog.VoicePicker()->currentIndex();
        dialog.InstrumentPicker()->setCurrentIndex(40);
        dialog.VoicePicker()->setCurrentIndex(1);
        shown << dialog.InstrumentPicker()->currentIndex();  // voice 2 has none chosen: 0
        dialog.InstrumentPicker()->setCurrentIndex(73);
        dialog.VoicePicker()->setCurrentIndex(0);
        shown << dialog.InstrumentPicker()->currentIndex();
        dialog.VoicePicker()->setCurrentIndex(1);
        shown << dialog.InstrumentPicker()->currentIndex();
        dialog.accept();
    });
    EXPECT_TRUE(RunProgramChangeDialog(*doc, 1, fields));
    EXPECT_EQ(shown, (QList<int>{5, 0, 0, 40, 73}));
    EXPECT_EQ(fields.slot, 1);
    EXPECT_EQ(fields.program, 73);
}

TEST_F(ProgramChangeDlgTest, AFixedVoiceKeepsTheProgramChosen) {
    ProgramChangeFields fields;
    fields.track = 1;
    fields.channelMemory = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CProgramChangeDlg&>(modal);
        dialog.InstrumentPicker()->setCurrentIndex(12);
        dialog.VoicePicker()->setCurrentIndex(3);
        dialog.accept();
    });
    EXPECT_TRUE(RunProgramChangeDialog(*doc, 1, fields));
    EXPECT_EQ(fields.slot, 3);
    EXPECT_EQ(fields.program, 12);
}

TEST_F(ProgramChangeDlgTest, TheTimeSpinStaysInTheSongAndABadTimeKeepsTheDialogOpen) {
    ProgramChangeFields fields;
    fields.track = 1;
    fields.time = 1400;
    std::vector<std::int32_t> ticks;
    bool stayed = false;
    QtTestApp::WhenModalShown([&](QWidget& modal) {
        auto& dialog = static_cast<CProgramChangeDlg&>(modal);
        modal.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&modal));
        const auto shownTick = [&] { return ParseMidiTime(dialog.TimeEdit()->text().toStdString(), false); };
        ticks.push_back(shownTick());
        dialog.TimeSpin()->triggerAction(QAbstractSlider::SliderSingleStepSub);  // up: 1496 snapped up
        ticks.push_back(shownTick());
        dialog.TimeSpin()->triggerAction(QAbstractSlider::SliderSingleStepSub);  // past the end: held there
        ticks.push_back(shownTick());
        Retype(dialog.TimeEdit(), "x");
        dialog.accept();
        stayed = dialog.isVisible();
        // A time past the song's end typed is taken as it stands.
        std::string late;
        FormatMidiTime(3072, late, kMidiTimeTextCapacity, 0, false);
        dialog.TimeEdit()->setText(QString::fromStdString(late));
        dialog.accept();
    });
    EXPECT_TRUE(RunProgramChangeDialog(*doc, 1, fields));
    EXPECT_EQ(ticks, (std::vector<std::int32_t>{1400, 1536, 1536}));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(fields.time, 3072);
}

TEST_F(ProgramChangeDlgTest, ThePickerNamesByTheTracksChannelOrByGeneralMidi) {
    auto* host = new CWndOn<QWidget>;
    host->resize(300, 200);
    doc->MakeCurrent();
    auto& combo = *new CInstrumentComboBox;  // the host's child
    ASSERT_TRUE(combo.Create(RECT{0, 0, 200, 22}, host, nullptr, 0, nullptr, 1));
    ASSERT_EQ(combo.count(), 128);
    std::string named;
    doc->m_Song.GetTrack(1)->GetProgramName(named, 41, 0, 24);
    EXPECT_EQ(combo.itemText(24).toStdString(), named);
    EXPECT_EQ(combo.ListedChannel(), 0);

    // A track the song does not have: the General MIDI names.
    combo.Fill(9);
    ASSERT_EQ(combo.count(), 128);
    for (int program : {0, 40, 127}) EXPECT_EQ(combo.itemText(program).toStdString(), GeneralMidiName(program));
    delete host;
}

}  // namespace
}  // namespace lyr::test
