#pragma once
// The combo boxes of a key signature's sharps or flats and mode and of a
// time signature's numerator. The row of each is tied to the stored byte:
// sharps + 7 (flats negative), the mode (0 major, 1 minor), numerator - 1.

#include "midi/views/fields/MidFieldComboBox.h"

namespace lyr {

class CMidAccidentalsComboBox : public CMidFieldComboBox {
public:
    bool Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track) override;
};

class CMidModeComboBox : public CMidFieldComboBox {
public:
    bool Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track) override;
};

class CMidNumeratorComboBox : public CMidFieldComboBox {
public:
    bool Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner, int track) override;
};

}  // namespace lyr
