/*
 * Small factories that create a control, give it its dialog id and return it for the caller to
 * place and connect. The parent passed in owns the control, and no signal is connected here.
 */
#include "tools/dialogs/PropertyDialogControls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "platform/ui/DlgItems.h"

namespace lyr::propertyctl {

namespace {
// Returns the control's own type, so creation and numbering fit in one expression without a cast.
template <class Control>
Control* Named(Control* control, UINT id) {
    SetDlgItemID(control, id);
    return control;
}
}  // namespace

QSlider* MakeSlider(QWidget* parent, UINT id, int low, int high) {
    auto* slider = Named(new QSlider(Qt::Horizontal, parent), id);
    slider->setRange(low, high);
    slider->setTickPosition(QSlider::NoTicks);
    return slider;
}

QLineEdit* MakeMirror(QWidget* parent, UINT id) {
    auto* edit = Named(new QLineEdit(parent), id);
    // The user cannot type here; the dialog must set the text whenever its slider moves.
    edit->setReadOnly(true);
    edit->setMaximumWidth(60);
    return edit;
}

QCheckBox* MakeCheck(QWidget* parent, UINT id, const QString& text) { return Named(new QCheckBox(text, parent), id); }

QPushButton* MakeButton(QWidget* parent, UINT id, const QString& text) {
    auto* button = Named(new QPushButton(text, parent), id);
    // Push buttons in a QDialog are auto-default, so Enter could press one of these while it has
    // the focus.
    button->setAutoDefault(false);
    return button;
}

QRadioButton* MakeRadio(QWidget* parent, UINT id, const QString& text) { return Named(new QRadioButton(text, parent), id); }

QLabel* MakeLabel(QWidget* parent, UINT id, const QString& text) { return Named(new QLabel(text, parent), id); }

DefaultsFoot AddDefaultsFoot(QWidget* parent, QBoxLayout* layout) {
    auto* row = new QHBoxLayout;
    // Braced values are evaluated left to right, so the buttons are created, and by default tabbed
    // through, in the order shown.
    DefaultsFoot foot{MakeButton(parent, kBackToDefault, QStringLiteral("Back to default")),
                      MakeButton(parent, kResetDefaults, QStringLiteral("Reset Defaults")),
                      new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, parent)};
    row->addWidget(foot.back);
    row->addWidget(foot.reset);
    layout->addLayout(row);
    layout->addWidget(foot.buttons);
    return foot;
}

}  // namespace lyr::propertyctl
