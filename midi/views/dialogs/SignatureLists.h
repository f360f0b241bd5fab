#pragma once
// The lists the MIDI dialogs share for a time and key signature: numerators
// 1 to 32, denominators 1 to 64 (item i is 2 to the i), and the keys from 7
// flats to 7 sharps (item i has i - 7 sharps), with their major and minor
// buttons.

#include <QString>

class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QWidget;

namespace lyr {

void FillNumerators(QComboBox& list);
void FillDenominators(QComboBox& list);
// `noKey` names the item without sharps or flats.
void FillKeys(QComboBox& list, const QString& noKey);
// "Major" (id 0) and "Minor" (id 1) side by side.
QButtonGroup* MakeModeButtons(QWidget& parent, QHBoxLayout& row);
// The checked button's id; -1 when none.
int CheckedMode(const QButtonGroup& group);
void CheckMode(QButtonGroup& group, int mode);
// Selects item `index`; none for an index the list does not have.
void SelectIndex(QComboBox& list, int index);

}  // namespace lyr
