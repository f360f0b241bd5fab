/*
 * Runs small modal dialogs over the caller's integers. The shared base copies each value into a
 * spin box and only its OnOK writes back, through the same pointers, so the integers must outlive
 * the dialog. The derived dialogs supply just titles, labels and ranges, and the palette's hooks
 * run one per call and report whether it ended in OK.
 */
#include "document/palettes/ToolDialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include "platform/ui/WinDefs.h"

namespace lyr {

ToolSpinDialog::ToolSpinDialog(const char* title, Field first, Field second, QWidget* parent)
    : CDialog(parent), m_fields{first, second} {
    setWindowTitle(QString::fromUtf8(title));
    auto* form = new QFormLayout(this);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
        const Field& field = m_fields[i];
        // A null value pointer marks an unused field; its spin box entry stays null, which OnOK
        // relies on to skip it.
        if (field.value == nullptr) continue;
        auto* spin = new QSpinBox(this);
        // The range must precede the value: under QSpinBox's default maximum of 99, a count of 120
        // would be cut to 99. A starting value outside the range is clamped too, so 0 shows as 1.
        spin->setRange(field.low, field.high);
        spin->setValue(*field.value);
        form->addRow(QString::fromUtf8(field.label), spin);
        m_spins[i] = spin;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    form->addRow(buttons);
}

void ToolSpinDialog::OnOK() {
    // The spin boxes keep their values inside the ranges.
    for (std::size_t i = 0; i < m_fields.size(); ++i)
        if (m_spins[i] != nullptr) *m_fields[i].value = m_spins[i]->value();
    // The values are written before the dialog ends, so they are in place when the modal run
    // returns.
    EndDialog(IDOK);
}

CMultiRestDlg::CMultiRestDlg(int& count, QWidget* parent)
    : ToolSpinDialog("Multiple-measure Rest", {"Measures:", &count, 1, 127}, {nullptr, nullptr, 0, 0}, parent) {}

CTimeSignatureDlg::CTimeSignatureDlg(int& numerator, int& denominator, QWidget* parent)
    : ToolSpinDialog("Time Signature", {"Numerator:", &numerator, 1, 64}, {"Denominator:", &denominator, 1, 64},
                     parent) {}

CRhythmicGroupDlg::CRhythmicGroupDlg(int& divisions, int& value, QWidget* parent)
    : ToolSpinDialog("Rhythmic Groups", {"Divisions:", &divisions, 1, 64}, {"Value:", &value, 1, 64}, parent) {}

bool QtPaletteToolDialogs::MultiRest(int& count) { return RunToolDialog<CMultiRestDlg>(count); }
bool QtPaletteToolDialogs::TimeSignature(int& numerator, int& denominator) {
    return RunToolDialog<CTimeSignatureDlg>(numerator, denominator);
}
bool QtPaletteToolDialogs::RhythmicGroup(int& divisions, int& value) {
    return RunToolDialog<CRhythmicGroupDlg>(divisions, value);
}

QtPaletteToolDialogs& PaletteToolDialogBoxes() {
    static QtPaletteToolDialogs boxes;
    return boxes;
}

}  // namespace lyr
