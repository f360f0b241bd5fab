#pragma once
// The dialogs of the tools that need values: Multiple-measure Rest (count),
// Time Signature (numerator, denominator) and Rhythmic Groups (divisions,
// value). Each holds one or two spin boxes; OK hands the values back.

#include <array>
#include <string>

#include "document/palettes/PaletteManager.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/WinDefs.h"

class QSpinBox;

namespace lyr {

// A dialog of one or two spin boxes with their labels and range.
class ToolSpinDialog : public CDialog {
public:
    struct Field {
        const char* label;
        int* value;
        int low, high;
    };
    ToolSpinDialog(const char* title, Field first, Field second, QWidget* parent);
    QSpinBox* SpinBox(int index) const { return m_spins[static_cast<std::size_t>(index)]; }

protected:
    void OnOK() override;

private:
    std::array<Field, 2> m_fields;
    std::array<QSpinBox*, 2> m_spins{};
};

class CMultiRestDlg : public ToolSpinDialog {
public:
    CMultiRestDlg(int& count, QWidget* parent = nullptr);
};

class CTimeSignatureDlg : public ToolSpinDialog {
public:
    CTimeSignatureDlg(int& numerator, int& denominator, QWidget* parent = nullptr);
};

class CRhythmicGroupDlg : public ToolSpinDialog {
public:
    CRhythmicGroupDlg(int& divisions, int& value, QWidget* parent = nullptr);
};

// One modal run of a dialog made on the values it edits; true for OK.
template <class Dialog, class... Values>
bool RunToolDialog(Values&... values) {
    Dialog dialog(values...);
    return dialog.DoModal() == IDOK;
}

// The palette's tool dialogs as these modal dialogs.
class QtPaletteToolDialogs : public PaletteToolDialogs {
public:
    bool MultiRest(int& count) override;
    bool TimeSignature(int& numerator, int& denominator) override;
    bool RhythmicGroup(int& divisions, int& value) override;
};
QtPaletteToolDialogs& PaletteToolDialogBoxes();

}  // namespace lyr
