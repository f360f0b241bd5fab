/*
 * Lays out a fixed grid of blank cells once, then covers the cells with editors that the event
 * makes each time the dialog opens. The caller sets the public members before opening, since
 * OnInitDialog reads the event, its document and the owner view from them. The cells' geometry
 * gives the editors their places. OnOK hands every editor back to the event in array order and
 * destroys it before the dialog closes.
 */
#include "midi/views/eventlist/MidiEventDlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include <string>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiEvent.h"

namespace lyr {
namespace {

constexpr int kLabelLeft = 10;
constexpr int kLabelWidth = 90;
constexpr int kCellLeft = 106;
constexpr int kCellWidth = 200;
constexpr int kRowTop = 12;
constexpr int kRowHeight = 28;
constexpr int kCellHeight = 24;

}  // namespace

CMidiEventDlg::CMidiEventDlg() {
    setWindowTitle("Event");
    // Field 0 gets no row because its text becomes the window title. Field 1 therefore sits at the
    // top, 12, and field 3 at 12 + 2 * 28 = 68.
    for (int field = 1; field < kFields; ++field) {
        const int top = kRowTop + (field - 1) * kRowHeight;
        auto* label = new QLabel("  ", this);
        label->setGeometry(kLabelLeft, top, kLabelWidth, kCellHeight);
        auto* cell = new QLabel(this);
        cell->setGeometry(kCellLeft, top, kCellWidth, kCellHeight);
        m_labels[static_cast<std::size_t>(field)] = label;
        m_cells[static_cast<std::size_t>(field)] = cell;
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    const int buttonsTop = kRowTop + (kFields - 1) * kRowHeight + 8;
    buttons->setGeometry(kLabelLeft, buttonsTop, kCellLeft + kCellWidth - kLabelLeft, 30);
    // Enter in a field belongs to the field: no button is the default.
    for (QAbstractButton* button : buttons->buttons()) {
        if (auto* push = qobject_cast<QPushButton*>(button)) push->setAutoDefault(false);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    setFixedSize(kCellLeft + kCellWidth + 12, buttonsTop + 40);
}

CMidiEventDlg::~CMidiEventDlg() = default;

QLabel* CMidiEventDlg::Label(int field) const {
    return field > 0 && field < kFields ? m_labels[static_cast<std::size_t>(field)] : nullptr;
}

bool CMidiEventDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (auto& editor : m_editors) editor.reset();
    // Without an event the dialog still opens, with blank cells and no editors.
    if (!m_event) return true;
    // The document must be current before editors are made: a field combo's Create takes its
    // document from CMidDoc::GetCurrent().
    if (m_document) m_document->MakeCurrent();
    std::string text;
    m_event->GetColumnText(text, 0);
    setWindowTitle(QString::fromStdString(text));
    const int last = std::min(m_event->GetLastColumn(), kFields - 1);
    for (int field = 1; field <= last; ++field) {
        const QRect cell = m_cells[static_cast<std::size_t>(field)]->geometry();
        // QRect's right() and bottom() are the last pixel inside, while a RECT ends one past it. A
        // cell at 106 of width 200 has right() 305, so the edge is 306 and the width stays 200.
        const RECT rect{cell.left(), cell.top(), cell.right() + 1, cell.bottom() + 1};
        auto& slot = m_editors[static_cast<std::size_t>(field)];
        slot = m_event->CreateColumnEditor(field, m_owner, rect, this, m_event);
        if (!slot) continue;
        if (auto* widget = dynamic_cast<QWidget*>(slot.get())) widget->setFont(font());
        std::string label;
        m_event->GetColumnTitle(label, field);
        m_labels[static_cast<std::size_t>(field)]->setText(QString::fromStdString(label));
    }
    return true;
}

void CMidiEventDlg::OnOK() {
    if (m_document) m_document->MakeCurrent();
    for (auto& slot : m_editors) {
        if (!slot) continue;
        if (m_event) m_event->ApplyColumnEditor(slot->column, *slot);
        slot.reset();
    }
    CDialog::OnOK();
}

}  // namespace lyr
