/*
 * Lists the enabled MIDI devices of one direction and translates between rows, device indices and
 * port numbers. Setup stores the choice and has Fill rebuild the rows from the device tables.
 * Disabled devices get no row, so a row number is not a device index and lookups go by item data.
 */
#include "midi/views/controls/PortComboBox.h"

#include <bit>

#include "midi/document/MidiDeviceTables.h"
#include "midi/sequencer/MidiPortMapping.h"

namespace lyr {

bool CMidPortComboBox::Setup(const RECT& rect, CWnd* parent, int current, bool input, UINT id, bool allItem,
                             bool visible) {
    m_current = current;
    m_input = input;
    m_allItem = allItem;
    // Parent, rectangle, id and visibility count only until the control exists; later calls just
    // refill. The choices above are stored even when a null parent makes this return false.
    if (!m_created) {
        if (!parent) return false;
        setParent(parent->GetWidget());
        SetDlgCtrlID(id);
        setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        setVisible(visible);
        m_created = true;
    }
    Fill();
    return true;
}

bool CMidPortComboBox::Fill() {
    const MidiDeviceTables& tables = GetMidiDeviceTables();
    const std::vector<std::string>& devices = m_input ? tables.inputs : tables.outputs;
    const std::uint8_t mask = m_input ? tables.inputMask : tables.outputMask;
    const int count = static_cast<int>(devices.size());
    // An enabled bit below the device count: otherwise there is nothing to list.
    const unsigned listable = count >= 8 ? mask : mask & ((1u << count) - 1u);
    // With 3 devices and mask 0b1010, listable is 0b010: only device 1 counts, so "All devices" is
    // not offered.
    if (count == 0 || listable == 0) return false;

    setUpdatesEnabled(false);
    clear();
    int remembered = -1;
    if (m_allItem && std::popcount(listable) > 1) {
        addItem(QStringLiteral("All devices"), kAllDevices);
        if (m_current == kAllDevices) remembered = 0;
    }
    bool added = false;
    // The shifted mask ends the loop once no enabled bit is left.
    for (int i = 0; i < count && (mask >> i) != 0; ++i) {
        if ((mask & (1u << i)) == 0) continue;
        QString label;
        switch (m_labelStyle) {
        case LabelStyle::Number: label = QString::number(i); break;
        case LabelStyle::Letter: label = QString(QChar('A' + i)); break;
        case LabelStyle::Name: label = QString::fromStdString(devices[static_cast<std::size_t>(i)]); break;
        }
        addItem(label, i);
        if (i == m_current) remembered = this->count() - 1;
        added = true;
    }
    setUpdatesEnabled(true);
    // When the stored choice has no row the first row is selected, while m_current keeps the old
    // value for the next Fill.
    SelectRow(remembered >= 0 ? remembered : 0);
    return added;
}

int CMidPortComboBox::GetSelectedData() const {
    const int row = currentIndex();
    return row >= 0 ? itemData(row).toInt() : -1;
}

bool CMidPortComboBox::SelectByData(int value) {
    const int row = findData(value);
    if (row < 0) return false;
    SelectRow(row);
    return true;
}

bool CMidPortComboBox::SelectPort(int port) {
    const MidiDeviceTables& tables = GetMidiDeviceTables();
    const std::uint8_t mask = m_input ? tables.inputMask : tables.outputMask;
    int device = MidiPortToDevice(mask, port);
    // A port past the enabled devices shows the last of them.
    if (device == kNoMidiPort && mask != 0) device = std::bit_width(static_cast<unsigned>(mask)) - 1;
    return SelectByData(device);
}

}  // namespace lyr
