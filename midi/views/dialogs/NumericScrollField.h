#pragma once
// A number field with a horizontal scroll bar beside it, as the MIDI
// dialogs show a tempo: the edit takes digits with at least one that is not
// 0, its value is taken when it loses the focus, and the scroll bar steps it
// (1 an arrow, 10 a page). A value outside the bar's range widens the range.

#include <QWidget>

#include "midi/views/dialogs/NumericText.h"

class QScrollBar;

namespace lyr {

class CCheckedEdit;

// A tempo's scroll range until a typed tempo widens it.
inline constexpr IntRange kTempoRange{20, 300};

class NumericScrollField : public QWidget {
public:
    NumericScrollField(IntRange range, QWidget* parent = nullptr);
    ~NumericScrollField() override;

    int Value() const { return m_value; }
    // Shows the value: one below 1 becomes 1, the bar's range takes it in,
    // the thumb goes to it and the edit shows it.
    void SetValue(int value);
    IntRange Range() const;

    CCheckedEdit* Edit() const { return m_edit; }
    QScrollBar* Bar() const { return m_bar; }

private:
    void TakeText();

    CCheckedEdit* m_edit;
    QScrollBar* m_bar;
    int m_value = 0;
    bool m_showing = false;
};

}  // namespace lyr
