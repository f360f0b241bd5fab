/*
 * Asks for a score part, page or measure number, keeping a separate range and value for each of
 * the three kinds. The caller sets m_min, m_max and m_value before the dialog runs, and the edit,
 * spin and range text show the entry of the current kind. Choosing another kind first reads the
 * edit into the old kind's value and then shows the new one, so a typed page number survives a
 * look at the measures. OnOK leaves the result in Kind(), m_value and m_newView.
 */
#include "tools/dialogs/GoToDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/DlgItems.h"

namespace lyr {

int& CGoToDlg::Kind() {
    static int kind = kPage;
    return kind;
}

CGoToDlg::CGoToDlg(QWidget* parent)
    : CDialog(parent),
      m_radios{new QRadioButton(QStringLiteral("&Score Part"), this), new QRadioButton(QStringLiteral("&Page"), this),
               new QRadioButton(QStringLiteral("&Measure"), this)},
      m_number(new QLineEdit(this)),
      m_spin(new QSpinBox(this)),
      m_numberLabel(new QLabel(QStringLiteral("&number:"), this)),
      m_range(new QLabel(this)),
      m_newViewBox(new QCheckBox(QStringLiteral("Open &target in new view"), this)) {
    setWindowTitle(QStringLiteral("Go To ..."));
    auto* location = new QGroupBox(QStringLiteral("Location"), this);
    auto* radios = new QVBoxLayout(location);
    for (int kind = 0; kind < 3; ++kind) {
        // The loop index is the kind itself, so the radios must be in the order of the constants:
        // 1056 is the score part, 1057 the page and 1058 the measure.
        SetDlgItemID(m_radios[kind], 1056 + static_cast<UINT>(kind));
        radios->addWidget(m_radios[kind]);
        // clicked is not sent by setChecked, so selecting the initial radio in OnInitDialog does
        // not run KindChosen.
        connect(m_radios[kind], &QRadioButton::clicked, this, [this, kind] { KindChosen(kind); });
    }
    SetDlgItemID(m_number, 1152);
    SetDlgItemID(m_spin, 1168);
    SetDlgItemID(m_numberLabel, 1088);
    SetDlgItemID(m_range, 1089);
    SetDlgItemID(m_newViewBox, 1040);
    m_numberLabel->setBuddy(m_number);
    // The spin steps the number; the edit holds what is read.
    m_spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    m_spin->setMaximumWidth(20);
    connect(m_spin, &QSpinBox::valueChanged, this, [this](int value) { m_number->setText(QString::number(value)); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* grid = new QGridLayout(this);
    grid->addWidget(location, 0, 0, 3, 1);
    grid->setColumnMinimumWidth(1, 24);
    grid->addWidget(m_numberLabel, 0, 2);
    grid->addWidget(m_number, 0, 3);
    grid->addWidget(m_spin, 0, 4);
    grid->addWidget(m_range, 1, 2, 1, 3);
    grid->addWidget(m_newViewBox, 3, 0, 1, 5);
    grid->addWidget(buttons, 4, 0, 1, 5);
}

bool CGoToDlg::OnInitDialog() {
    // Kind() hands out a reference that other code can set to any number, and it indexes the
    // arrays below, so it is held to 0 to 2 first.
    Kind() = std::clamp(Kind(), kScorePart, kMeasure);
    m_newViewBox->setEnabled(m_newView != 0);
    m_newViewBox->setChecked(false);
    m_radios[Kind()]->setChecked(true);
    ShowKind();
    return CDialog::OnInitDialog();
}

void CGoToDlg::ShowKind() {
    const int kind = Kind();
    m_range->setText(QStringLiteral("%1 ... %2").arg(m_min[kind]).arg(m_max[kind]));
    // setRange can move the value by itself and send valueChanged, which would write passing
    // numbers into the edit. The edit is set once at the end instead.
    m_spin->blockSignals(true);
    m_spin->setRange(m_min[kind], m_max[kind]);
    m_spin->setValue(m_value[kind]);
    m_spin->blockSignals(false);
    m_number->setText(QString::number(m_value[kind]));
}

void CGoToDlg::ReadNumber() {
    const int kind = Kind();
    bool ok = false;
    const long long typed = m_number->text().trimmed().toLongLong(&ok);
    // The clamp works on the wide type before narrowing: with a range of 1 to 40, a typed
    // 3000000000 becomes 40 instead of overflowing an int. Text that is no number leaves the
    // earlier value.
    if (ok) m_value[kind] = static_cast<int>(std::clamp<long long>(typed, m_min[kind], m_max[kind]));
    m_value[kind] = std::clamp(m_value[kind], m_min[kind], m_max[kind]);
    m_newView = m_newViewBox->isChecked() ? 1 : 0;
}

void CGoToDlg::KindChosen(int kind) {
    update();
    // ReadNumber stores under the current Kind(), so it has to run before the kind changes;
    // otherwise a typed page number would land in the measure's value.
    ReadNumber();
    Kind() = kind;
    ShowKind();
}

void CGoToDlg::OnOK() {
    for (int kind = 0; kind < 3; ++kind) {
        // Reads the buttons themselves, so a radio that was checked without a click counts too.
        if (m_radios[kind]->isChecked()) Kind() = kind;
    }
    ReadNumber();
    EndDialog(IDOK);
}

void CGoToDlg::paintEvent(QPaintEvent* event) {
    CDialog::paintEvent(event);
    // A line from the chosen location to the number it asks for.
    const QRadioButton* radio = m_radios[std::clamp(Kind(), kScorePart, kMeasure)];
    // The radio sits inside the group box, so its right-hand middle point has to be mapped up to
    // the dialog's coordinates before the line can be drawn there.
    const QPoint from = radio->mapTo(this, QPoint(radio->width(), radio->height() / 2));
    const QPoint to = m_numberLabel->mapTo(this, QPoint(0, m_numberLabel->height() / 2));
    QPainter painter(this);
    painter.drawLine(from, to);
}

}  // namespace lyr
