#pragma once
// A dialog's edit of an unsigned number: the checked edit of the MIDI
// dialogs whose check is digits only, never empty (a refused change is
// taken back with the beep and the whole text selected); leaving the field
// hands its value on.

#include <QString>

#include <functional>

#include "midi/views/dialogs/CheckedEdit.h"

namespace lyr {

class DigitsEdit : public CCheckedEdit {
public:
    explicit DigitsEdit(QWidget* parent = nullptr);

    // The text as a number (0 when it holds none).
    unsigned Value() const;
    // Shown as the text a refused change goes back to.
    void SetValue(unsigned value) { Show(QString::number(value)); }
    // Called with the value when the field loses the focus holding digits.
    void OnValueLeft(std::function<void(unsigned)> handler);

    static bool IsDigits(const QString& text);
};

}  // namespace lyr
