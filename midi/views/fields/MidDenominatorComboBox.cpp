/*
 * Fills the field combo with seven powers of two once the base has placed it, so that a
 * denominator of 8 is row 3.
 */
#include "midi/views/fields/MidDenominatorComboBox.h"

namespace lyr {

bool CMidDenominatorComboBox::Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner,
                                     int track) {
    if (!CMidFieldComboBox::Create(rect, parent, event, field, owner, track)) return false;
    QStringList values;
    for (int value = 1; value <= 64; value *= 2) values << QString::number(value);
    AddItems(values);
    return true;
}

}  // namespace lyr
