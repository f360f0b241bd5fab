/*
 * Fills the combo boxes and handles the mode buttons for time and key signatures, with item
 * positions and button ids serving as the values.
 */
#include "midi/views/dialogs/SignatureLists.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QRadioButton>

namespace lyr {

// The item index is the numerator less one. Adding to an empty combo box makes its first item
// current, so a caller wanting another choice must select it afterwards.
void FillNumerators(QComboBox& list) {
    list.clear();
    for (int n = 1; n <= 32; ++n) list.addItem(QString::number(n));
}

void FillDenominators(QComboBox& list) {
    list.clear();
    for (int power = 0; power <= 6; ++power) list.addItem(QString::number(1 << power));
}

// Makes 15 items with noKey at index 7; 3 flats is item 4, as 4 - 7 = -3.
void FillKeys(QComboBox& list, const QString& noKey) {
    list.clear();
    for (int flats = 7; flats >= 1; --flats)
        list.addItem(flats == 1 ? QStringLiteral("1 flat") : QStringLiteral("%1 flats").arg(flats));
    list.addItem(noKey);
    for (int sharps = 1; sharps <= 7; ++sharps)
        list.addItem(sharps == 1 ? QStringLiteral("1 sharp") : QStringLiteral("%1 sharps").arg(sharps));
}

QButtonGroup* MakeModeButtons(QWidget& parent, QHBoxLayout& row) {
    auto* group = new QButtonGroup(&parent);
    auto* major = new QRadioButton(QStringLiteral("Major"), &parent);
    auto* minor = new QRadioButton(QStringLiteral("Minor"), &parent);
    group->addButton(major, 0);
    group->addButton(minor, 1);
    row.addWidget(major);
    row.addWidget(minor);
    return group;
}

int CheckedMode(const QButtonGroup& group) { return group.checkedId(); }

void CheckMode(QButtonGroup& group, int mode) {
    if (QAbstractButton* button = group.button(mode)) {
        button->setChecked(true);
        return;
    }
    // No choice: neither button checked.
    group.setExclusive(false);
    for (QAbstractButton* each : group.buttons()) each->setChecked(false);
    group.setExclusive(true);
}

void SelectIndex(QComboBox& list, int index) {
    list.setCurrentIndex(index >= 0 && index < list.count() ? index : -1);
}

}  // namespace lyr
