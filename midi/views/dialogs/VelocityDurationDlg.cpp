/*
 * Lets the user pick two percents and a fixed point, and keeps the edit and scroll bar of each
 * percent in step. Both ways of input end in Commit: the bar through its valueChanged signal, the
 * edit through OnLeave once its text reads as a number. Commit asks the row's PercentScale which
 * value to keep and writes that to both controls. RunVelocityDurationDialog carries the caller's
 * fields in, and back out after OK.
 */
#include "midi/views/dialogs/VelocityDurationDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "midi/views/dialogs/CheckedEdit.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"

namespace lyr {
namespace {

constexpr UINT kVelocityBarId = 21018;
constexpr UINT kDurationBarId = 21020;
constexpr UINT kVelocityEditId = 21017;
constexpr UINT kDurationEditId = 20903;
constexpr UINT kFirstPointId = 21021;

}  // namespace

CVelocityDurationDlg::CVelocityDurationDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("Velocity and Duration"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(MakePercentRow(m_velocity, QStringLiteral("&Velocity")));
    layout->addWidget(MakePercentRow(m_duration, QStringLiteral("&Duration")));
    SetDlgItemID(m_velocity.bar, kVelocityBarId);
    SetDlgItemID(m_duration.bar, kDurationBarId);
    SetDlgItemID(m_velocity.edit, kVelocityEditId);
    SetDlgItemID(m_duration.edit, kDurationEditId);

    auto* points = new QGroupBox(QStringLiteral("Fixed point"), this);
    auto* pointRow = new QHBoxLayout(points);
    auto* group = new QButtonGroup(this);
    const QString names[3] = {QStringLiteral("&Left"), QStringLiteral("&Center"), QStringLiteral("&Right")};
    for (int point = 0; point < 3; ++point) {
        m_points[point] = new QRadioButton(names[point], points);
        // The ids run on from kFirstPointId in button order: 21021 for left, 21022 for centre and
        // 21023 for right.
        SetDlgItemID(m_points[point], kFirstPointId + static_cast<UINT>(point));
        group->addButton(m_points[point], point);
        pointRow->addWidget(m_points[point]);
    }
    layout->addWidget(points);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addWidget(buttons);
}

// The handlers connected below hold a reference to percent, so it has to live as long as the row.
// Both calls pass members of the dialog, which meets this.
QWidget* CVelocityDurationDlg::MakePercentRow(Percent& percent, const QString& label) {
    auto* row = new QWidget(this);
    auto* grid = new QGridLayout(row);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(label, row);
    percent.edit = new CCheckedEdit(row);
    percent.edit->setMaxLength(5);
    percent.edit->setFixedWidth(percent.edit->fontMetrics().horizontalAdvance(QStringLiteral("00000")) + 12);
    name->setBuddy(percent.edit);
    percent.bar = new QScrollBar(Qt::Horizontal, row);
    percent.bar->setRange(0, 200);
    percent.bar->setSingleStep(1);
    percent.bar->setPageStep(10);
    percent.bar->setMinimumWidth(260);
    grid->addWidget(name, 0, 0);
    grid->addWidget(percent.edit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("%"), row), 0, 2);
    grid->addWidget(percent.bar, 0, 3);
    // The scale under the bar.
    auto* marks = new QHBoxLayout;
    for (const char* mark : {"1", "50", "100", "150", "200"}) {
        marks->addWidget(new QLabel(QString::fromLatin1(mark), row));
        // Only 200 begins with a 2, so each mark before it is followed by a stretch. That puts 1
        // at the left end of the bar and 200 at the right.
        if (mark[0] != '2') marks->addStretch();
    }
    grid->addLayout(marks, 1, 3);

    percent.edit->SetCheck([](const std::string& text) { return IsPercentTyping(text); });
    percent.edit->SetOnLeave([this, &percent] { OnLeave(percent); });
    // Arrows, pages, the thumb, Home and End of the bar all end here: the bar
    // keeps its range, so only 0 needs mending.
    QObject::connect(percent.bar, &QAbstractSlider::valueChanged, this,
                     [this, &percent](int value) { Commit(percent, value); });
    return row;
}

QRadioButton* CVelocityDurationDlg::FixedPointButton(int point) const {
    return point >= 0 && point < 3 ? m_points[point] : nullptr;
}

void CVelocityDurationDlg::Commit(Percent& percent, int value) {
    const int committed = percent.scale.Commit(value);
    {
        // setRange and setValue can both emit valueChanged, which is connected to Commit. Blocking
        // the bar's signals keeps this method from re-entering itself.
        const QSignalBlocker quiet(percent.bar);
        // The range has to go first because a scroll bar clamps its value to the range: with 0 to
        // 200 still in force, a typed 350 would land on 200.
        percent.bar->setRange(percent.scale.low, percent.scale.high);
        percent.bar->setValue(committed);
    }
    // The edit gets the committed number, not the text as typed, so 00120 turns into 120.
    percent.edit->Show(QString::number(committed));
}

void CVelocityDurationDlg::OnLeave(Percent& percent) {
    const QString text = percent.edit->text();
    // An empty edit, or one starting with something other than a digit, is not committed, and the
    // bar keeps its value.
    if (text.isEmpty() || !text.at(0).isDigit()) {
        percent.edit->TakeBackLastChange();
        return;
    }
    bool ok = false;
    const int value = text.toInt(&ok);
    // A leading digit does not make a number: text like 12x gets past the first test and is
    // stopped here.
    if (!ok) {
        percent.edit->TakeBackLastChange();
        return;
    }
    Commit(percent, value);
}

bool CVelocityDurationDlg::OnInitDialog() {
    // Fresh scales drop any range that was widened in an earlier run of the same dialog object.
    m_velocity.scale = PercentScale{};
    m_duration.scale = PercentScale{};
    CDialog::OnInitDialog();
    // Committing the starting values brings bar, range and edit into agreement before the user
    // touches them.
    Commit(m_velocity, m_nVelocity);
    Commit(m_duration, m_nDuration);
    m_velocity.edit->setFocus(Qt::OtherFocusReason);
    return true;
}

void CVelocityDurationDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, m_duration.edit, m_nDuration);
    DDX_Text(dx, m_velocity.edit, m_nVelocity);
    for (int point = 0; point < 3; ++point) {
        if (dx.m_bSaveAndValidate) {
            // With no button checked the member keeps its value, so a starting -1 is still -1
            // after OK.
            if (m_points[point]->isChecked()) m_nFixedPoint = point;
        } else {
            m_points[point]->setChecked(point == m_nFixedPoint);
        }
    }
}

bool RunVelocityDurationDialog(VelocityDurationFields& fields, QWidget* parent) {
    CVelocityDurationDlg dialog(parent);
    dialog.m_nVelocity = fields.velocity;
    dialog.m_nDuration = fields.duration;
    dialog.m_nFixedPoint = fields.anchor;
    // Leaving here on any other result keeps the caller's fields as they were.
    if (dialog.DoModal() != IDOK) return false;
    fields.velocity = dialog.m_nVelocity;
    fields.duration = dialog.m_nDuration;
    // When no fixed point was chosen, the remaining -1 becomes 0, the left point.
    fields.anchor = dialog.m_nFixedPoint < 0 ? 0 : dialog.m_nFixedPoint;
    return true;
}

}  // namespace lyr
