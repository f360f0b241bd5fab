/*
 * Fills three combo boxes whose row number stands for the stored value, so the order in which rows
 * are added must not change. Each Create lets the base class build the box first and gives up when
 * that fails, then replaces the box's rows with its own.
 */
#include "midi/views/roll/MetaPickers.h"

namespace lyr {

bool CMidAccidentalsComboBox::Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner,
                                     int track) {
    if (!CMidFieldComboBox::Create(rect, parent, event, field, owner, track)) return false;
    QStringList items;
    // Minus 7 gives "7 b" in row 0, 0 gives "C" in row 7 and 2 gives "2 #" in row 9.
    for (int sharps = -7; sharps <= 7; ++sharps) {
        if (sharps == 0) items << QStringLiteral("C");
        else items << QStringLiteral("%1 %2").arg(sharps < 0 ? -sharps : sharps).arg(sharps < 0 ? "b" : "#");
    }
    clear();
    AddItems(items);
    return true;
}

bool CMidModeComboBox::Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner,
                              int track) {
    if (!CMidFieldComboBox::Create(rect, parent, event, field, owner, track)) return false;
    clear();
    AddItems({QStringLiteral("major"), QStringLiteral("minor")});
    return true;
}

bool CMidNumeratorComboBox::Create(const RECT& rect, CWnd* parent, CMidiEvent* event, int field, MidiView* owner,
                                   int track) {
    if (!CMidFieldComboBox::Create(rect, parent, event, field, owner, track)) return false;
    QStringList items;
    // Numerator 4 lands in row 3.
    for (int numerator = 1; numerator <= 32; ++numerator) items << QString::number(numerator);
    clear();
    AddItems(items);
    return true;
}

}  // namespace lyr
