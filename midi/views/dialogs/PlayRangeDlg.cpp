/*
 * Lets the user choose between the whole song and a span of measures, with a loop flag. A "from"
 * below the first measure is the signal for the whole song: RunPlayRangeDialog passes it and the
 * constructor turns it into m_nPlayAll and full-range fields. The arrow buttons, the spins and
 * typing all change the edits, and DoDataExchange reads and checks these. The fields are written
 * back only after OK.
 */
#include "midi/views/dialogs/PlayRangeDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

#include "midi/views/dialogs/SpinBar.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DlgItems.h"
#include "platform/ui/WinDefs.h"

namespace lyr {

// With measures 1 to 32, a from of 0 gives 1 to 32 and m_nPlayAll 1, whatever "to" says; a from of
// 5 keeps both numbers and selects the range. The initializers use the parameters because m_nFirst
// and m_nLast are declared, and so set, after m_nFrom and m_nTo.
CPlayRangeDlg::CPlayRangeDlg(int first, int last, int from, int to, QWidget* parent)
    : CDialog(parent),
      m_nFrom(from < first ? first : from),
      m_nTo(from < first ? last : to),
      m_nPlayAll(from < first ? 1 : 0),
      m_nFirst(first),
      m_nLast(last),
      m_from(new QLineEdit(this)),
      m_to(new QLineEdit(this)),
      m_fromSpin(new CSpinBar(this)),
      m_toSpin(new CSpinBar(this)),
      m_toFirst(new QPushButton(QStringLiteral("|<"), this)),
      m_toLast(new QPushButton(QStringLiteral(">|"), this)),
      m_range(new QRadioButton(QStringLiteral("Play &Range"), this)),
      m_all(new QRadioButton(QStringLiteral("Play &All"), this)),
      m_loop(new QCheckBox(QStringLiteral("&Loop"), this)) {
    setWindowTitle(QStringLiteral("Set MIDI Play Range"));
    SetDlgItemID(m_from, 1152);
    SetDlgItemID(m_to, 1153);
    SetDlgItemID(m_fromSpin, 1168);
    SetDlgItemID(m_toSpin, 1169);
    SetDlgItemID(m_toFirst, 1024);
    SetDlgItemID(m_toLast, 1025);
    SetDlgItemID(m_range, 1056);
    SetDlgItemID(m_all, 1057);
    SetDlgItemID(m_loop, 1040);
    // Enter can press an auto-default button in a Qt dialog; with this off, Enter in an edit does
    // not jump to an end of the song.
    for (QPushButton* button : {m_toFirst, m_toLast}) button->setAutoDefault(false);
    auto* group = new QButtonGroup(this);
    group->addButton(m_range, 0);
    group->addButton(m_all, 1);

    auto* fromLabel = new QLabel(QStringLiteral("&From"), this);
    fromLabel->setBuddy(m_from);
    auto* toLabel = new QLabel(QStringLiteral("&to"), this);
    toLabel->setBuddy(m_to);
    auto* grid = new QGridLayout(this);
    grid->addWidget(m_range, 0, 0, 1, 3);
    grid->addWidget(m_all, 0, 3, 1, 3);
    grid->addWidget(m_toFirst, 1, 0);
    grid->addWidget(fromLabel, 1, 1);
    grid->addWidget(m_from, 1, 2);
    grid->addWidget(m_fromSpin, 1, 3);
    grid->addWidget(toLabel, 1, 4);
    grid->addWidget(m_to, 1, 5);
    grid->addWidget(m_toSpin, 1, 6);
    grid->addWidget(m_toLast, 1, 7);
    grid->addWidget(m_loop, 2, 0, 1, 4);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    grid->addWidget(buttons, 3, 0, 1, 8);

    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    QObject::connect(m_toFirst, &QPushButton::clicked, this, [this] {
        m_nFrom = m_nFirst;
        m_from->setText(QString::number(m_nFrom));
    });
    QObject::connect(m_toLast, &QPushButton::clicked, this, [this] {
        m_nTo = m_nLast;
        m_to->setText(QString::number(m_nTo));
    });
    // idClicked comes from user clicks and not from setChecked, so OnInitDialog has to call
    // EnableRange itself. EnableRange looks at the radio button and not at m_nPlayAll.
    QObject::connect(group, &QButtonGroup::idClicked, this, [this](int) {
        UpdateData(true);
        EnableRange();
    });
    m_fromSpin->SetOnStep([this](int direction) { Step(m_from, direction); });
    m_toSpin->SetOnStep([this](int direction) { Step(m_to, direction); });
}

// Works on the edit's text alone; the member follows at the next exchange. In 1 to 32, a step up
// from 32 stays at 32 and a step down from 50 gives 32. Text that is not a whole number goes to
// the first measure, in either edit. std::clamp needs m_nFirst not above m_nLast.
void CPlayRangeDlg::Step(QLineEdit* edit, int direction) {
    bool ok = false;
    const int now = edit->text().trimmed().toInt(&ok);
    const int next = ok ? std::clamp(now + direction, m_nFirst, m_nLast) : m_nFirst;
    edit->setText(QString::number(next));
}

bool CPlayRangeDlg::OnInitDialog() {
    // The base call comes first, since EnableRange reads the radio buttons that the exchange sets.
    CDialog::OnInitDialog();
    EnableRange();
    return true;
}

void CPlayRangeDlg::EnableRange() {
    const bool range = m_range->isChecked();
    for (QWidget* control : std::initializer_list<QWidget*>{m_from, m_to, m_fromSpin, m_toSpin, m_toFirst, m_toLast})
        control->setEnabled(range);
}

void CPlayRangeDlg::DoDataExchange(CDataExchange& dx) {
    DDX_Text(dx, m_from, m_nFrom);
    DDV_MinMaxInt(dx, m_nFrom, m_nFirst, m_nLast);
    DDX_Text(dx, m_to, m_nTo);
    // The lower limit is the "from" just exchanged, so the order of these calls matters: after a
    // from of 10, a to of 9 is out of range and 10 is allowed.
    DDV_MinMaxInt(dx, m_nTo, m_nFrom, m_nLast);
    if (dx.m_bSaveAndValidate) {
        m_nPlayAll = m_all->isChecked() ? 1 : 0;
    } else {
        m_range->setChecked(m_nPlayAll == 0);
        m_all->setChecked(m_nPlayAll != 0);
    }
    DDX_Check(dx, m_loop, m_nLoop);
}

bool RunPlayRangeDialog(PlayRangeFields& fields, QWidget* parent) {
    // One below the first measure is how the constructor is told to open on the whole song;
    // fields.to is then not used.
    CPlayRangeDlg dialog(fields.first, fields.last, fields.wholeSong ? fields.first - 1 : fields.from, fields.to, parent);
    dialog.m_nLoop = fields.loop ? 1 : 0;
    if (dialog.DoModal() != IDOK) return false;
    fields.wholeSong = dialog.m_nPlayAll != 0;
    // The range is handed back even when the whole song is chosen, so a caller must look at
    // wholeSong first.
    fields.from = dialog.m_nFrom;
    fields.to = dialog.m_nTo;
    fields.loop = dialog.m_nLoop != 0;
    return true;
}

}  // namespace lyr
