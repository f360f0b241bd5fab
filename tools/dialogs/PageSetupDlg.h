#pragma once
// Page Setup: one page frame's paper type, orientation, size and margins,
// shown in inches (one decimal) with arrows in tenths of an inch, and a
// picture of the page whose margin lines the mouse drags. Every change is
// clamped to a page at once. From the File menu (keep-width mode) the
// arrows of the size and of the left margin and a new paper or orientation
// keep the printed width and centre it; from the New Score dialog they do
// not. With a score, Page Back and Page Forward step the edit row through
// the score's pages (across score parts) and load each page's frame.

#include <array>
#include <cstdint>

#include "platform/ui/Dialog.h"
#include "tools/setup/PageFrame.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace lyr {

class CEMFScore;
class CPageLayoutPreview;

class CPageSetupDlg : public CDialog {
public:
    // The six numbers, in the order of their controls.
    enum Field { kTop, kRight, kBottom, kLeft, kWidth, kHeight, kFieldCount };

    explicit CPageSetupDlg(bool keepSystemWidth, QWidget* parent = nullptr);

    // In before DoModal, out after OK (the frame only then).
    std::array<std::uint8_t, layout::frame::kSize> frame{};
    CEMFScore* score = nullptr;  // the pages to step through, or none
    int scope = 0;               // 0 "Score", 1 "Part", 2 "Page"; negative: the combo is disabled
    int indent = 0;              // 0 "Do not change", n: n - 1 inches
    bool printInBlack = false;

    // What opening does (OnInitDialog), for the dialog's own tests.
    void Open();
    const PageFrame& Work() const { return m_work; }
    QLineEdit* Edit(Field field) const { return m_edits[field]; }
    QSpinBox* Spin(Field field) const { return m_spins[field]; }
    QComboBox* PaperType() const { return m_paper; }
    QComboBox* Orientation() const { return m_orientation; }
    QComboBox* Indent() const { return m_indent; }
    QComboBox* Scope() const { return m_scope; }
    QPushButton* PageBack() const { return m_back; }
    QPushButton* PageForward() const { return m_forward; }
    QPushButton* Restore() const { return m_restore; }
    QCheckBox* PrintInBlack() const { return m_black; }
    CPageLayoutPreview* Picture() const { return m_picture; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    // `frame` into the working copy and every control.
    void LoadFrame();
    // The working copy clamped; the fields that changed are rewritten,
    // except the one being typed in.
    void Normalize(int typing = -1);
    void WriteField(int field);
    void WriteFields();
    void Typed(int field, const QString& text);
    void Arrowed(int field, int position);
    void PaperChosen(int line);
    void OrientationChosen(int line);
    void ChangedSize();
    void StepPage(int direction);
    void EnablePageButtons();
    int& ValueOf(int field);

    bool m_keepSystemWidth;
    PageFrame m_work;
    PageFrame m_original;
    std::array<QLineEdit*, kFieldCount> m_edits{};
    std::array<QSpinBox*, kFieldCount> m_spins{};
    QComboBox* m_paper;
    QComboBox* m_orientation;
    QComboBox* m_indent;
    QComboBox* m_scope;
    QCheckBox* m_black;
    QPushButton* m_back;
    QPushButton* m_forward;
    QPushButton* m_restore;
    CPageLayoutPreview* m_picture;
};

}  // namespace lyr
