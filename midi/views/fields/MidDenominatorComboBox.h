#pragma once
// The choice of a time signature's denominator: 1, 2, 4 ... 64, the row
// being the power of two the signature stores.

#include "midi/views/fields/MidFieldComboBox.h"

namespace lyr {

class CMidDenominatorComboBox : public CMidFieldComboBox {
public:
    bool Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track) override;
};

}  // namespace lyr
