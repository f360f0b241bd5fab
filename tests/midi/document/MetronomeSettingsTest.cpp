// The MIDI document's metronome settings: what the dialog starts with, and
// the timer module's words an OK sends (only the settings that changed,
// then the play flags when a switch changed).

#include <gtest/gtest.h>

#include <functional>

#include "midi/document/MetronomeSounds.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiDeviceDialogs.h"
#include "midi/sequencer/MidiRecording.h"
#include "platform/ui/CmdUI.h"
#include "tests/midi/document/ChannelTableFixture.h"

namespace lyr::test {
namespace {

// Answers with the fields a test sets, keeping what it was opened with.
class ScriptedMetronome : public MidiDeviceDialogs {
public:
    bool Has() override { return true; }
    // The fields are copied before the ok check, so a cancelled run still records what the dialog
    // was opened with. On OK, change edits the document's own fields through the reference.
    bool MetronomeSettings(MetronomeFields& fields) override {
        openedWith = fields;
        if (!ok) return false;
        change(fields);
        return true;
    }
    bool ok = true;
    // Does nothing by default, since calling an empty std::function would throw.
    std::function<void(MetronomeFields&)> change = [](MetronomeFields&) {};
    MetronomeFields openedWith;
};

// The sounds and the lead-in are process-wide, so each test saves them in SetUp and puts them back
// in TearDown; otherwise one test's settings would become the next one's starting values.
class MetronomeSettingsTest : public ChannelTableFixture {
protected:
    void SetUp() override {
        ChannelTableFixture::SetUp();
        savedSounds = ProcessMetronomeSounds();
        savedLeadIn = CMidiPlayer::s_leadInMeasures;
        CMidiPlayer::s_leadInMeasures = 2;
        // Drops the words sent while the fixture was set up, so that a test's first Take holds
        // only what its own calls sent.
        doc->Take();
    }
    void TearDown() override {
        ProcessMetronomeSounds() = savedSounds;
        CMidiPlayer::s_leadInMeasures = savedLeadIn;
        ChannelTableFixture::TearDown();
    }
    MidiRecording& Recorder() { return doc->Transport().Recorder(); }

    ScriptedMetronome dialog;
    // Declared after dialog and so destroyed before it: the slot's hook ends while the object it
    // points to is still alive.
    ScopedHook<MidiDeviceDialogs> installed{MidiDeviceDialogSlot(), &dialog};
    MetronomeSounds savedSounds;
    std::uint8_t savedLeadIn = 0;
};

TEST_F(MetronomeSettingsTest, TheDialogStartsFromTheRecorderAndTheProcessWideSounds) {
    Recorder().m_bMetronome = true;
    Recorder().m_bPrimaryBeat = true;
    Recorder().m_bSecondaryBeat = false;
    ProcessMetronomeSounds().primaryKey = 60;
    dialog.ok = false;
    EXPECT_FALSE(doc->OnMetronomeSettings());
    EXPECT_TRUE(dialog.openedWith.metronomeOn);
    EXPECT_TRUE(dialog.openedWith.primaryOn);
    EXPECT_FALSE(dialog.openedWith.secondaryOn);
    EXPECT_EQ(dialog.openedWith.leadIn, 2);
    // This test sets neither the volume nor the channel, so both checks rely on the sounds the
    // process started with.
    EXPECT_EQ(dialog.openedWith.primaryVolume, 127);
    EXPECT_EQ(dialog.openedWith.channel, 9);
    EXPECT_EQ(dialog.openedWith.primaryKey, 60);
    EXPECT_TRUE(doc->Take().empty()) << "Cancel sends nothing";
}

// The cases share one document and build on each other, so their order matters: each starts from
// the values the one before it stored. In the setting words the value sits in the second-lowest
// byte: lead-in 4 gives 0x90000400, volume 90 (0x5A) gives 0x8C005A00. The words come in the
// document's order, not that of the assignments. A changed switch sends two words, the last being
// 0x92000200 while the metronome is still on and 0x92000000 once it is off.
TEST_F(MetronomeSettingsTest, OkSendsOnlyTheChangedSettingsThenThePlayFlagsOfChangedSwitches) {
    Recorder().m_bMetronome = true;
    const struct {
        const char* name;
        std::function<void(MetronomeFields&)> change;
        std::vector<std::uint32_t> words;
    } cases[] = {
        {"nothing changed", [](MetronomeFields&) {}, {}},
        {"lead-in", [](MetronomeFields& f) { f.leadIn = 4; }, {0x90000400u}},
        {"volumes, channel and keys",
         [](MetronomeFields& f) {
             f.primaryVolume = 90;
             f.secondaryVolume = 45;
             f.channel = 3;
             f.primaryKey = 80;
             f.secondaryKey = 81;
         },
         {0x8C005A00u, 0x8D002D00u, 0x8B000300u, 0x8E005000u, 0x8F005100u}},
        {"port", [](MetronomeFields& f) { f.port = 1; }, {0x8A000100u}},
        {"secondary beat off", [](MetronomeFields& f) { f.secondaryOn = false; }, {0x91000600u, 0x92000200u}},
        {"metronome off", [](MetronomeFields& f) { f.metronomeOn = false; }, {0x91000600u, 0x92000000u}},
    };
    for (const auto& c : cases) {
        dialog.change = c.change;
        EXPECT_TRUE(doc->OnMetronomeSettings()) << c.name;
        // Take also empties the list, so each case is compared with its own words alone.
        EXPECT_EQ(doc->Take(), c.words) << c.name;
    }
    // Values from the earlier cases must have outlived the later ones, which left them alone.
    EXPECT_EQ(CMidiPlayer::s_leadInMeasures, 4);
    EXPECT_EQ(ProcessMetronomeSounds().primaryVolume, 90);
    EXPECT_EQ(ProcessMetronomeSounds().port, 1);
    EXPECT_FALSE(Recorder().m_bMetronome);
    EXPECT_FALSE(Recorder().m_bSecondaryBeat);
    // The same values again send nothing.
    dialog.change = [](MetronomeFields&) {};
    EXPECT_TRUE(doc->OnMetronomeSettings());
    EXPECT_TRUE(doc->Take().empty());
}

// Both runs ask for synchro start: with a lead-in of 1 the OK succeeds but the switch stays off,
// with 0 it is kept.
TEST_F(MetronomeSettingsTest, SynchroStartIsKeptOnlyWithoutACountIn) {
    dialog.change = [](MetronomeFields& f) {
        f.synchroOn = true;
        f.leadIn = 1;
    };
    EXPECT_TRUE(doc->OnMetronomeSettings());
    EXPECT_FALSE(Recorder().m_bSynchroStart);
    dialog.change = [](MetronomeFields& f) {
        f.synchroOn = true;
        f.leadIn = 0;
    };
    EXPECT_TRUE(doc->OnMetronomeSettings());
    EXPECT_TRUE(Recorder().m_bSynchroStart);
}

TEST_F(MetronomeSettingsTest, TheMenuCommandOpensTheDialogAndIsDisabledWithoutIt) {
    const auto enabled = [this] {
        CCmdUI ui(kMetronomeSettingsCommand);
        doc->OnCmdMsg(kMetronomeSettingsCommand, CmdCode::UpdateUI, &ui);
        // A command whose handler never set the enabled state counts as disabled here.
        return ui.Enabled().value_or(false);
    };
    EXPECT_TRUE(enabled());
    dialog.ok = false;
    // A value the document would not pass, so the 2 from SetUp can only appear if the dialog
    // really opened.
    dialog.openedWith.leadIn = -1;
    // The command counts as handled even though the dialog is cancelled.
    EXPECT_TRUE(doc->OnCmdMsg(kMetronomeSettingsCommand, CmdCode::Command, nullptr));
    EXPECT_EQ(dialog.openedWith.leadIn, 2) << "the command opened the dialog";
    // The plain base class stands in for having no dialog; its hook covers the fixture's until the
    // test ends.
    MidiDeviceDialogs none;
    const ScopedHook<MidiDeviceDialogs> without(MidiDeviceDialogSlot(), &none);
    EXPECT_FALSE(enabled());
}

}  // namespace
}  // namespace lyr::test
