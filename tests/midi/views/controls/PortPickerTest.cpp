// The port picker over the device tables: which devices it lists, with
// which labels, when it offers "All devices", and what it keeps when there
// is nothing to list.

#include <QApplication>
#include <QWidget>

#include "midi/document/MidiDeviceTables.h"
#include "midi/views/controls/PortComboBox.h"
#include "tests/platform/ui/UiTestKinds.h"

namespace lyr::test {
namespace {

class PortPickerTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        parentWindow = std::make_unique<CWndOn<QWidget>>();
        portPicker = std::make_unique<CMidPortComboBox>();
        saved = GetMidiDeviceTables();
        MidiDeviceTables& tables = MutableMidiDeviceTables();
        tables.outputs = {"Synth", "Port B", "Port C", "Port D"};
        // Device 1 is left out on purpose: with a gap in the mask, a device's number and its place
        // in the list differ, which the tests below rely on.
        tables.outputMask = 0b1101;  // devices 0, 2 and 3
        tables.inputs = {"Keys"};
        tables.inputMask = 1;
        parentWindow->show();
    }
    void TearDown() override {
        MutableMidiDeviceTables() = saved;
        // Qt deletes a widget's children along with it. The picker is set up inside this parent
        // but owned by its own pointer, so it has to go first or it would be deleted twice.
        portPicker.reset();
        parentWindow.reset();
        UiFixture::TearDown();
    }
    QStringList Items() const {
        QStringList items;
        for (int i = 0; i < picker().count(); ++i) items << picker().itemText(i);
        return items;
    }
    bool Setup(int current, bool input, bool allItem) {
        return picker().Setup(RECT{0, 0, 80, 20}, parentWindow.get(), current, input, 300, allItem, true);
    }

    CMidPortComboBox& picker() const { return *portPicker; }

    MidiDeviceTables saved;
    std::unique_ptr<CWndOn<QWidget>> parentWindow;
    std::unique_ptr<CMidPortComboBox> portPicker;
};

TEST_F(PortPickerTest, ListsTheEnabledDevicesInEachLabelStyle) {
    const struct {
        CMidPortComboBox::LabelStyle style;
        QStringList items;
    } cases[] = {
        {CMidPortComboBox::LabelStyle::Number, {"All devices", "0", "2", "3"}},
        {CMidPortComboBox::LabelStyle::Letter, {"All devices", "A", "C", "D"}},
        {CMidPortComboBox::LabelStyle::Name, {"All devices", "Synth", "Port C", "Port D"}},
    };
    // The style is set before Setup, which fills the list anew on each pass. Labels follow the
    // device's number and not its row: device 2 is "2" or "C" although it is the second device
    // listed.
    for (const auto& c : cases) {
        picker().SetLabelStyle(c.style);
        ASSERT_TRUE(Setup(2, false, true));
        EXPECT_EQ(Items(), c.items);
        EXPECT_EQ(picker().GetSelectedData(), 2);
    }
    ASSERT_TRUE(Setup(CMidPortComboBox::kAllDevices, false, true));
    EXPECT_EQ(picker().GetSelectedData(), CMidPortComboBox::kAllDevices);
    EXPECT_EQ(picker().GetDlgCtrlID(), 300u);
}

TEST_F(PortPickerTest, OneEnabledDeviceGetsNoAllDevicesEntry) {
    // All devices is asked for here, yet with the single input "Keys" it would mean the same as
    // that device, so it is left out.
    ASSERT_TRUE(Setup(0, true, true));
    EXPECT_EQ(Items(), QStringList{"A"});
}

TEST_F(PortPickerTest, NothingToListKeepsTheEntriesAndAnswersFalse) {
    ASSERT_TRUE(Setup(0, false, false));
    const QStringList before = Items();
    // Four outputs exist, devices 0 to 3. The second mask sets bits 4 and 5, so it is not zero but
    // still enables nothing that can be listed.
    for (const std::uint8_t mask : {std::uint8_t{0}, std::uint8_t{0b110000}}) {
        MutableMidiDeviceTables().outputMask = mask;  // none, or only devices the table lacks
        EXPECT_FALSE(picker().Fill());
        EXPECT_EQ(Items(), before);
    }
}

TEST_F(PortPickerTest, DevicesAboveTheEightBitMaskNeverShow) {
    MidiDeviceTables& tables = MutableMidiDeviceTables();
    tables.outputs.assign(12, "Out");
    // Eight mask bits can enable devices 0 to 7 at most, so four of the twelve outputs have no bit
    // and are left out.
    tables.outputMask = 0xFF;
    picker().SetLabelStyle(CMidPortComboBox::LabelStyle::Number);
    ASSERT_TRUE(Setup(0, false, false));
    EXPECT_EQ(picker().count(), 8);
    EXPECT_EQ(picker().itemText(7), "7");
}

TEST_F(PortPickerTest, APortPastTheEnabledDevicesShowsTheLastOne) {
    ASSERT_TRUE(Setup(0, false, false));
    // With devices 0, 2 and 3 enabled, SelectPort(1) shows device 2, and 9 falls back to the last,
    // device 3. SelectByData is strict: it wants the exact device number, and 1 is not in the
    // list.
    EXPECT_TRUE(picker().SelectPort(1));
    EXPECT_EQ(picker().GetSelectedData(), 2);
    EXPECT_TRUE(picker().SelectPort(9));
    EXPECT_EQ(picker().GetSelectedData(), 3);
    EXPECT_FALSE(picker().SelectByData(1));  // disabled: the selection stays
    EXPECT_EQ(picker().GetSelectedData(), 3);
}

}  // namespace
}  // namespace lyr::test
