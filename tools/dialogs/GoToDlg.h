#pragma once
// The "Go To ..." dialog: a score part, page or measure number, each held
// to its range, and whether to open the target in a new view. The kind is
// one for the whole program: the next dialog opens on the kind used last
// (a page at first).

#include "platform/ui/Dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;

namespace lyr {

class CGoToDlg : public CDialog {
public:
    static constexpr int kScorePart = 0, kPage = 1, kMeasure = 2;

    explicit CGoToDlg(QWidget* parent = nullptr);

    // The kind the dialogs open on.
    static int& Kind();

    int m_max[3] = {1, 1, 1};
    int m_min[3] = {1, 1, 1};
    int m_value[3] = {1, 1, 1};
    // In: whether "Open target in new view" may be used; out: whether it is ticked.
    int m_newView = 1;

    QLineEdit* NumberEdit() const { return m_number; }
    QRadioButton* Radio(int kind) const { return m_radios[kind]; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The edit into the kind's value, held to its range.
    void ReadNumber();
    void ShowKind();
    void KindChosen(int kind);

    QRadioButton* m_radios[3];
    QLineEdit* m_number;
    QSpinBox* m_spin;
    QLabel* m_numberLabel;
    QLabel* m_range;
    QCheckBox* m_newViewBox;
};

}  // namespace lyr
