#pragma once
// The Automatic Drum Track dialog: the drum styles found in the style
// folders, and the score's drum plan (a copy, taken back on OK) with the
// commands that edit it: insert the chosen style or silence from a measure
// on, delete a segment or all, swap a segment with its neighbour, move a
// segment's first and last measure. Measures show 1-based.

#include "model/vov/DrumPlan.h"
#include "platform/ui/Dialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace lyr {

class CSpinBar;

class CDrumTrackDlg : public CDialog {
public:
    explicit CDrumTrackDlg(const DrumSegmentList& plan, QWidget* parent = nullptr);

    DrumSegmentList m_plan;
    int m_nFrom = 1;  // "from measure no."

    QTreeWidget* Styles() const { return m_styles; }
    QListWidget* PlanList() const { return m_planList; }
    QLineEdit* FromEdit() const { return m_from; }
    QLineEdit* BeginEdit() const { return m_begin; }
    QLineEdit* EndEdit() const { return m_end; }
    CSpinBar* BeginSpin() const { return m_beginSpin; }
    CSpinBar* EndSpin() const { return m_endSpin; }
    QPushButton* InsertButton() const { return m_insert; }
    QPushButton* InsertSilentsButton() const { return m_insertSilents; }
    QPushButton* DeleteButton() const { return m_delete; }
    QPushButton* DeleteAllButton() const { return m_deleteAll; }
    QPushButton* SwapPreviousButton() const { return m_swapPrevious; }
    QPushButton* SwapNextButton() const { return m_swapNext; }
    // Selects the style row of that name; false when none.
    bool SelectStyle(const QString& name);

    // The range of a spin, 1-based measures; its up arrow counts toward
    // `upper`, down toward `lower`, whichever is the greater.
    struct SpinBounds {
        int lower = 1;
        int upper = 999;
    };
    // Sorts the style rows by a column as its header click does.
    void SortStyles(int column);

protected:
    bool OnInitDialog() override;

private:
    void InsertFrom(bool silence);
    void ShowPlan();
    void UpdateControls();
    void BeginChanged();
    void EndChanged();
    int FromValue();

    QTreeWidget* m_styles;
    QLineEdit* m_from;
    CSpinBar* m_fromSpin;
    QPushButton* m_insert;
    QListWidget* m_planList;
    QPushButton* m_delete;
    QLineEdit* m_begin;
    CSpinBar* m_beginSpin;
    QLineEdit* m_end;
    CSpinBar* m_endSpin;
    QPushButton* m_deleteAll;
    QPushButton* m_insertSilents;
    QPushButton* m_swapPrevious;
    QPushButton* m_swapNext;
    SpinBounds m_beginBounds;
    SpinBounds m_endBounds;
    bool m_bReady = false;  // edit notifications wait for the end of initialisation
};

// Runs the dialog on a copy of the plan; true on OK with the plan edited.
bool RunDrumTrackDialog(DrumSegmentList& plan, QWidget* parent = nullptr);

}  // namespace lyr
