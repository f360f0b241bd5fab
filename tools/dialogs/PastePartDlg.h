#pragma once
// The placement of a pasted score part: above or below the current one
// (nothing chosen at first), its voices added or overlapped. The run ends
// with 0 for Above or 0x1000 for Below, plus 0x2000 for Overlap, or
// Cancel (2).

#include "document/ScoreToolDialogs.h"
#include "platform/ui/Dialog.h"

class QRadioButton;

namespace lyr {

inline constexpr int kPasteBelow = 0x1000;
inline constexpr int kPasteOverlap = 0x2000;

class CPastePartDlg : public CDialog {
public:
    explicit CPastePartDlg(QWidget* parent = nullptr);

    QRadioButton* AboveButton() const { return m_above; }
    QRadioButton* BelowButton() const { return m_below; }
    QRadioButton* AddButton() const { return m_add; }
    QRadioButton* OverlapButton() const { return m_overlap; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    QRadioButton* m_above;
    QRadioButton* m_below;
    QRadioButton* m_add;
    QRadioButton* m_overlap;
};

// Runs the dialog; its end code.
int RunPastePartDialog(QWidget* parent = nullptr);
// Where the paste goes for an end code: only the Below bit counts (the
// paste has no use for the voices' choice).
ScoreToolDialogs::PastePlace PastePlaceOf(int endCode);

}  // namespace lyr
