#pragma once
// The choice of a MIDI port: the input or output devices enabled in the
// device tables (only indices 0 to 7 can be enabled: the masks hold 8
// bits), optionally led by "All devices" (item data 255) when more than one
// is enabled. Each item's data is its device index.

#include <cstdint>

#include "midi/views/fields/MidFieldComboBox.h"

namespace lyr {

class CMidPortComboBox : public CMidFieldComboBox {
public:
    static constexpr int kAllDevices = 255;

    enum class LabelStyle { Number = 0, Letter = 1, Name = 2 };

    // Stores the choice and refills, creating the control first when it has
    // no window yet; false when it could not be created.
    bool Setup(const RECT& rect, CWnd* parent, int current, bool input, UINT id, bool allItem, bool visible);
    // The enabled devices of the direction; false, the entries left as they
    // were, when none can be listed.
    bool Fill();
    int GetSelectedData() const;
    // Selects the first entry with that data; false (selection kept) when none has it.
    bool SelectByData(int value);
    // Selects the device of a port number (the n-th enabled device; past
    // the last, the last enabled one).
    bool SelectPort(int port);

    void SetLabelStyle(LabelStyle style) { m_labelStyle = style; }

private:
    int m_current = 0;
    bool m_input = false;
    bool m_allItem = false;
    bool m_created = false;
    LabelStyle m_labelStyle = LabelStyle::Letter;
};

}  // namespace lyr
