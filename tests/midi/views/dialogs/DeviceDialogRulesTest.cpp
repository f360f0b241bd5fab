// The rules the device dialogs keep, without their widgets: which devices
// the Midi devices dialog lists and the outputs' rule, the instrument
// settings' banks, the metronome's switches and the custom names' sheet.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "midi/sequencer/InstrumentNames.h"
#include "midi/views/dialogs/CustomNameSheet.h"
#include "midi/views/dialogs/DeviceChoice.h"
#include "midi/views/dialogs/InstrumentBanks.h"
#include "midi/views/dialogs/MetronomeRules.h"

namespace lyr::test {
namespace {

// Names are numbered from 0, so a name's number equals its device index: "out7" is device 7.
std::vector<std::string> Names(int count, const std::string& stem) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(stem + std::to_string(i));
    return names;
}

TEST(DeviceChoiceTest, OnlyTheDevicesTheEightBitMasksCanEnableAreListed) {
    const std::vector<DeviceItem> outputs = ListedDevices(Names(12, "out"));
    ASSERT_EQ(outputs.size(), 8u);
    EXPECT_EQ(outputs.back().name, "out7");
    EXPECT_EQ(outputs.back().device, 7);
    EXPECT_EQ(ListedDevices(Names(3, "in")).size(), 3u);
    EXPECT_TRUE(ListedDevices({}).empty());
    // A mask bit past the list selects nothing; the selection makes the mask back.
    const std::vector<bool> selected = SelectionOfMask(outputs, 0x1FAu);
    // 0x1FA has bits 1, 3 to 7 and 8 set. Bit 8 has no device among the eight listed and is
    // dropped, so the way back gives 0xFA.
    EXPECT_EQ(selected, (std::vector<bool>{false, true, false, true, true, true, true, true}));
    EXPECT_EQ(MaskOfSelection(outputs, selected), 0xFAu);
    EXPECT_EQ(MaskOfSelection({}, {}), 0u) << "no inputs: mask 0";
}

TEST(DeviceChoiceTest, TheSynthesizerPlaysAloneAndOneOutputIsAlwaysChosen) {
    const std::vector<DeviceItem> outputs = ListedDevices({"Built-in synthesizer", "Port A", "Port B"});
    const struct {
        std::vector<bool> before;
        std::vector<bool> after;
    } cases[] = {
        {{false, false, false}, {true, false, false}},  // the last one deselected
        {{true, true, false}, {true, false, false}},    // a device added to the synthesizer
        {{true, true, true}, {true, false, false}},
        {{false, true, true}, {false, true, true}},     // devices without the synthesizer
        {{true, false, false}, {true, false, false}},
    };
    // The synthesizer is the first item. When it is selected, the other outputs are cleared,
    // whichever was chosen last; when nothing is selected, it is the one switched on.
    for (const auto& c : cases) EXPECT_EQ(ApplyOutputRule(outputs, c.before), c.after);
}

class InstrumentBanksTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A new slot already holds entry 0, its default. The two entries added to slot 1 therefore
        // become banks 1 and 2, and its count is 3.
        slots.resize(3);
        slots[1].AddEntry(MidiBankEntry{2, 8, 0x1});
        slots[1].AddEntry(MidiBankEntry{3, 9, 0x2});
    }
    std::vector<CMidiOutDeviceSettings> slots;
    const BankNaming naming{4, 10, 0x8001};
};

TEST_F(InstrumentBanksTest, TheShownBankIsTheEntryOrTheDefaultAndNothingBeyondTheTable) {
    EXPECT_EQ(ShownBank(slots, 1, 2)->instrumentSystem, 3);
    EXPECT_EQ(ShownBank(slots, 1, 2)->drumChannels, 0x2);
    EXPECT_EQ(ShownBank(slots, 1, kAllBanks)->instrumentSystem, 0) << "all banks show the default entry";
    // A bank without an entry, a slot past the table and a negative slot all give an empty result
    // instead of the default entry.
    EXPECT_FALSE(ShownBank(slots, 1, 3).has_value());
    EXPECT_FALSE(ShownBank(slots, 5, 0).has_value());
    EXPECT_FALSE(ShownBank(slots, -1, 0).has_value());
}

TEST_F(InstrumentBanksTest, AllBanksTouchExistingEntriesOnlyAndABankIsMadeWhenMissing) {
    StoreBank(slots, 1, kAllBanks, naming);
    // Storing to all banks rewrites the default and the two existing entries but adds none, so the
    // count stays at 3.
    ASSERT_EQ(slots[1].EntryCount(), 3);
    for (int n = 0; n < 3; ++n) {
        EXPECT_EQ(slots[1].Entry(n).namingSystem, 4);
        EXPECT_EQ(slots[1].Entry(n).drumSet, 10);
        EXPECT_EQ(slots[1].Entry(n).drumChannels, 0x8001);
    }
    StoreBank(slots, 0, kAllBanks, naming);
    EXPECT_EQ(slots[0].EntryCount(), 1) << "only the default changes";
    EXPECT_EQ(slots[0].Entry(0).namingSystem, 4);

    StoreBank(slots, 2, 5, naming);
    // Bank 5 is entry 5, so a slot that held just its default grows to six entries, 0 to 5. The
    // new naming goes into the last one.
    ASSERT_EQ(slots[2].EntryCount(), 6);
    EXPECT_EQ(slots[2].Entry(5).namingSystem, 4);
    EXPECT_EQ(slots[2].Entry(0).namingSystem, 0) << "the default stays";

    StoreBank(slots, 7, 0, naming);  // no such slot
    StoreBank(slots, 2, kHighestBank + 1, naming);
    // A slot or bank out of range is ignored: neither the table nor the slot grows to make room
    // for it.
    EXPECT_EQ(slots.size(), 3u);
    EXPECT_EQ(slots[2].EntryCount(), 6);
}

TEST_F(InstrumentBanksTest, ATypedBankStopsAtTheHighest) {
    EXPECT_EQ(BankOfText(0), 0);
    EXPECT_EQ(BankOfText(16383), 16383);
    EXPECT_EQ(BankOfText(99999), 16383);
    // As a signed int this value would be -1 and slip under an upper limit, so the cap has to
    // apply to the unsigned number.
    EXPECT_EQ(BankOfText(~0u), 16383);
}

TEST(MetronomeRulesTest, MetronomeAndStepNeverBothSynchroAndCountInNeverBoth) {
    MetronomeFields fields;
    // Each switch turns its counterpart off when it goes on, so whichever was set last wins.
    // Switching off touches nothing else, and both may be off.
    SwitchStep(fields, true);
    SwitchMetronome(fields, true);
    EXPECT_TRUE(fields.metronomeOn);
    EXPECT_FALSE(fields.stepOn);
    SwitchStep(fields, true);
    EXPECT_FALSE(fields.metronomeOn);
    SwitchStep(fields, false);
    EXPECT_FALSE(fields.metronomeOn) << "switching one off leaves the other";

    SetLeadIn(fields, 3);
    // Synchro start and count-in exclude each other in both directions: switching synchro on
    // resets the count-in from 3 to 0, and a count-in above 0 switches synchro off.
    SwitchSynchro(fields, true);
    EXPECT_EQ(fields.leadIn, 0);
    SetLeadIn(fields, 1);
    EXPECT_FALSE(fields.synchroOn);
    SwitchSynchro(fields, true);
    SetLeadIn(fields, 0);
    EXPECT_TRUE(fields.synchroOn) << "no count-in keeps synchro start";
    // The count-in is capped at 127, the limit at which Stepped stops too.
    SetLeadIn(fields, 500);
    EXPECT_EQ(fields.leadIn, 127);
}

TEST(MetronomeRulesTest, StepsStopAtZeroAnd127) {
    EXPECT_EQ(Stepped(0, false), 0);
    EXPECT_EQ(Stepped(0, true), 1);
    EXPECT_EQ(Stepped(127, true), 127);
    EXPECT_EQ(Stepped(127, false), 126);
}

class CustomNameSheetTest : public ::testing::Test {
protected:
    // The custom names are global tables. They are rebuilt before and after each test, so stored
    // names don't leak into the next one.
    void SetUp() override { BuildDefaultCustomNames(); }
    void TearDown() override { BuildDefaultCustomNames(); }
    // Reads the stored table and not a sheet, which lets a test tell an edit still in the sheet
    // from one already stored.
    static std::string CustomDrum(int key) {
        std::string text;
        GetDrumNameText(key, text, kCustomNameSize, kCustomDrumSet);
        return text;
    }
};

TEST_F(CustomNameSheetTest, NumericFillsTheDrumsAndStoreWritesBothTables) {
    CustomNameSheet sheet;
    sheet.Load();
    EXPECT_EQ(sheet.Name(CustomNameSheet::kInstruments, 0), "Acoustic Grand Piano");
    EXPECT_EQ(sheet.Name(CustomNameSheet::kDrums, 35), "Acoustic Bass Drum");
    const std::vector<std::string> sources = CustomNameSheet::Sources(CustomNameSheet::kDrums);
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_EQ(sources.back(), "Numeric");
    EXPECT_EQ(CustomNameSheet::Sources(CustomNameSheet::kInstruments).size(), 5u);

    // Source 3 is the last of the drums' four, "Numeric". It changes the sheet alone; the global
    // table stays as it was until Store.
    sheet.TakeFrom(CustomNameSheet::kDrums, 3);
    for (int key : {0, 35, 127}) {
        std::string numeric;
        GetDrumNameText(key, numeric, kCustomNameSize, 10);
        EXPECT_EQ(sheet.Name(CustomNameSheet::kDrums, key), numeric) << key;
    }
    // Numeric names count from 1, so key 0 is "1" and key 127 is "128".
    EXPECT_EQ(sheet.Name(CustomNameSheet::kDrums, 0), "1");
    EXPECT_EQ(sheet.Name(CustomNameSheet::kInstruments, 0), "Acoustic Grand Piano") << "the other tab stays";
    EXPECT_EQ(CustomDrum(0), "") << "nothing stored yet";

    sheet.Store();
    // Keys 0 and 127 had no custom name before. Their names can be read now because Store widens
    // the range of named keys as well as writing the texts.
    EXPECT_EQ(CustomDrum(0), "1") << "the named keys' range follows the names";
    EXPECT_EQ(CustomDrum(127), "128");
}

TEST_F(CustomNameSheetTest, ANameKeepsAtMost63CharactersAndClearAllEmptiesOneTab) {
    CustomNameSheet sheet;
    sheet.Load();
    sheet.SetName(CustomNameSheet::kInstruments, 4, std::string(80, 'x'));
    EXPECT_EQ(sheet.Name(CustomNameSheet::kInstruments, 4).size(), 63u);
    // A character cut in two is left out whole.
    sheet.SetName(CustomNameSheet::kInstruments, 5, std::string(62, 'x') + "\xC3\xA9");
    // The last character takes two bytes in UTF-8, which makes 62 + 2 = 64, one over the limit.
    // Cutting at 63 would leave half a character, so the name ends at 62.
    EXPECT_EQ(sheet.Name(CustomNameSheet::kInstruments, 5), std::string(62, 'x'));
    sheet.ClearAll(CustomNameSheet::kInstruments);
    EXPECT_EQ(sheet.Name(CustomNameSheet::kInstruments, 0), "");
    EXPECT_EQ(sheet.Name(CustomNameSheet::kDrums, 35), "Acoustic Bass Drum");
}

}  // namespace
}  // namespace lyr::test
