#pragma once
// The "Guitar Chord" dialog: a chord symbol's label (the chord label panel)
// and its diagram, browsed and picked from the guitar-chord library, which
// is maintained here too (Add, Change, Delete, Reorder, Primary and File),
// and the scale of every chord symbol of the score. The dialog owns a copy
// of the library while it is open and writes the program's library file
// when it closes after any change, on Cancel too; the chord changes only
// on OK.

#include <QSpinBox>

#include "model/elements/GuitarChordDialogHooks.h"
#include "model/elements/GuitarChordElement.h"
#include "platform/ui/Dialog.h"
#include "tools/libraries/GuchLibrary.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSlider;

namespace lyr {

class CChordLabelPanel;
class CChordPreview;

// The library index: its up arrow moves toward entry 1.
class CIndexSpin : public QSpinBox {
public:
    using QSpinBox::QSpinBox;
    void stepBy(int steps) override { QSpinBox::stepBy(-steps); }

protected:
    StepEnabled stepEnabled() const override;
};

class CGuitarChordDlg : public CDialog {
public:
    static constexpr int kOpenToChange = 1024;
    static constexpr UINT kAdd = 1029, kChange = 1024, kDelete = 1025, kReorder = 1027, kPrimary = 1045, kFile = 1026;

    // `openMode` -1, or kOpenToChange to start with the Change command.
    explicit CGuitarChordDlg(int openMode = -1, QWidget* parent = nullptr);
    ~CGuitarChordDlg() override;

    // The chord to edit: its record, display flags and size percent.
    bool Load(const GuitarChordEdit& edit);
    // After OK: the dialog's record (the caller keeps its own box and anchor),
    // flags, size and the library index shown.
    void Store(GuitarChordEdit& edit) const;

    CGuitarChordElement& Chord() { return m_chord; }
    CGuchLibrary& Library() { return m_library; }
    int Current() const { return m_current; }
    int OpenMode() const { return m_openMode; }
    bool LibraryChanged() const { return m_changed; }

    QSlider* Slider() const { return m_slider; }
    CIndexSpin* IndexSpin() const { return m_index; }
    QSpinBox* ScaleSpin() const { return m_scale; }
    CChordPreview* Preview() const { return m_preview; }
    CChordLabelPanel* LabelPanel() const { return m_label; }
    QLabel* CountDisplay() const { return m_count; }
    QLabel* IndexLabel() const { return m_indexLabel; }

    // The commands, as their buttons run them.
    void Add();
    void Change();
    void Delete();
    void Reorder();
    void SetPrimary(bool primary);
    void File();

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    void LabelChanged();
    void RefreshDisplays();
    void UpdateButtons();
    void RefreshAll();
    // Entry `current` into the chord; a bad index leaves an empty chord.
    void LoadCurrent();
    void Browse(int index);
    void IndexTyped(int number);
    void ScaleChanged(int position);
    bool CopyEntry(int index);
    void SaveLibrary();

    int m_openMode;
    CGuitarChordElement m_chord;
    CGuchLibrary m_library;
    int m_current = -1;
    bool m_changed = false;
    bool m_updating = false;
    QSlider* m_slider;
    CIndexSpin* m_index;
    QSpinBox* m_scale;
    CChordPreview* m_preview;
    CChordLabelPanel* m_label;
    QLabel* m_indexLabel;
    QLabel* m_count;
    QPushButton* m_add;
    QPushButton* m_change;
    QPushButton* m_delete;
    QPushButton* m_reorder;
    QCheckBox* m_primary;
    QPushButton* m_file;
};

// Runs the dialog on `edit` (`lookup`: opening to Change); true on OK, with
// `edit` then holding the result.
bool RunGuitarChordDialog(GuitarChordEdit& edit, bool lookup, QWidget* parent = nullptr);

}  // namespace lyr
