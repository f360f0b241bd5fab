/*
 * Offers the event kinds that m_offered allows and, for a controller or meta event, a second list
 * of subtypes. Each row carries its string id as user data, so preselection and reading back go by
 * id and do not depend on which rows are present. FillSubtypes rebuilds the second list whenever
 * the current row of the first changes, and OnOK stores the ids of both.
 */
#include "midi/views/dialogs/NewEventDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include <cstring>

#include "midi/views/dialogs/NewEventKinds.h"

namespace lyr {
namespace {

constexpr int kIdRole = Qt::UserRole;

void AddItem(QListWidget& list, int id) {
    auto* item = new QListWidgetItem(QString::fromLatin1(NewEventText(id)), &list);
    item->setData(kIdRole, id);
}

// A list can have a current item that is not selected, so both are checked. The ids start at
// 20484, which leaves 0 free to mean no choice.
int SelectedId(const QListWidget& list) {
    const QListWidgetItem* item = list.currentItem();
    return item && item->isSelected() ? item->data(kIdRole).toInt() : 0;
}

}  // namespace

CNewEventDlg::CNewEventDlg(CWnd* parent) : CDialog(parent ? parent->GetWidget() : nullptr) {
    setWindowTitle("Create New Event");
    auto* layout = new QVBoxLayout(this);
    auto* kindLabel = new QLabel("Event &Type:", this);
    m_kinds = new QListWidget(this);
    kindLabel->setBuddy(m_kinds);
    m_subtypeLabel = new QLabel("Event &Subtype:", this);
    m_subtypes = new QListWidget(this);
    m_subtypeLabel->setBuddy(m_subtypes);
    m_subtypeLabel->setEnabled(false);
    m_subtypes->setEnabled(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    layout->addWidget(kindLabel);
    layout->addWidget(m_kinds);
    layout->addWidget(m_subtypeLabel);
    layout->addWidget(m_subtypes);
    layout->addWidget(buttons);
    connect(m_kinds, &QListWidget::currentRowChanged, this, [this] { FillSubtypes(); });
    resize(290, 380);
}

bool CNewEventDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    FillKinds();
    // Row 0 stays the choice when m_kind is 0 or the filter has left its kind out.
    int row = 0;
    for (int i = 0; i < m_kinds->count(); ++i) {
        if (m_kinds->item(i)->data(kIdRole).toInt() == m_kind) row = i;
    }
    if (m_kinds->count() > 0) m_kinds->setCurrentRow(row);
    // An empty kind list signals no row change; this call then still clears and disables the
    // subtypes.
    FillSubtypes();
    return true;
}

void CNewEventDlg::FillKinds() {
    m_kinds->clear();
    if (m_offered & 0x1) AddItem(*m_kinds, newevent::kNoteOn);
    if (m_offered & 0x2) AddItem(*m_kinds, newevent::kNoteOff);
    // Any one of the bits 0x4, 0x20, 0x40, 0x80 and 0x100 brings in all five kinds. Bit 0x4 is
    // also in the meta mask below, so m_offered = 0x4 lists these five and the meta event.
    if (m_offered & 0x1E4) {
        for (const int id : {newevent::kPolyPressure, newevent::kControlChange, newevent::kProgramChange,
                             newevent::kChannelPressure, newevent::kPitchBend})
            AddItem(*m_kinds, id);
    }
    if (m_offered & 0x500C) AddItem(*m_kinds, newevent::kMetaEvent);
}

void CNewEventDlg::FillSubtypes() {
    m_subtypes->clear();
    const int kind = SelectedId(*m_kinds);
    const bool controllers = kind == newevent::kControlChange;
    const bool metas = kind == newevent::kMetaEvent;
    m_subtypeLabel->setEnabled(controllers || metas);
    m_subtypes->setEnabled(controllers || metas);
    if (controllers) {
        // Only the controllers with a name of their own.
        const char* undefined = NewEventText(newevent::kUndefinedController);
        // Compares texts, not pointers, so a controller is dropped whenever its name reads the
        // same as that of id 20583.
        for (int id = newevent::kFirstController; id <= newevent::kLastController; ++id) {
            if (std::strcmp(NewEventText(id), undefined) != 0) AddItem(*m_subtypes, id);
        }
    } else if (metas) {
        for (int id = newevent::kFirstMeta; id <= newevent::kLastOfferedMeta; ++id) AddItem(*m_subtypes, id);
    }
    if (m_subtypes->count() > 0) m_subtypes->setCurrentRow(0);
}

// With no kind selected the dialog still ends with IDOK and m_kind is 0, so a caller has to check
// for that. Kinds without subtypes leave m_subtype at 0.
void CNewEventDlg::OnOK() {
    m_kind = SelectedId(*m_kinds);
    m_subtype = m_kind == newevent::kControlChange || m_kind == newevent::kMetaEvent ? SelectedId(*m_subtypes) : 0;
    EndDialog(IDOK);
}

}  // namespace lyr
