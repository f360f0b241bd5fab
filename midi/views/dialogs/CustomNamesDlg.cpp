/*
 * Edits the names in a working sheet shown as a list, with a single line edit laid over the
 * selected row. BeginEditing places and fills that edit and disables the list; EndEditing copies
 * the text into the sheet or drops it, then gives the list back. While m_bEditing is set, OK and
 * Cancel end the edit instead of the dialog, and the arrow keys carry it to the next line. The
 * sheet is loaded when the dialog opens and stored only by an OK outside an edit.
 */
#include "midi/views/dialogs/CustomNamesDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "midi/sequencer/InstrumentNames.h"
#include "platform/ui/DlgItems.h"

namespace lyr {

CCustomNamesDlg::CCustomNamesDlg(QWidget* parent) : CDialog(parent) {
    setWindowTitle(QStringLiteral("Custom Instrument Names"));
    m_pSource = new QComboBox(this);
    SetDlgItemID(m_pSource, 1136);
    m_pTake = new QPushButton(QStringLiteral("&Take names from:"), this);
    m_pClearAll = new QPushButton(QStringLiteral("Clear &All"), this);
    m_pClear = new QPushButton(QStringLiteral("&Clear"), this);
    m_pEdit = new QPushButton(QStringLiteral("&Edit"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and one of these could then
    // take the Enter meant for OK or for the list.
    for (QPushButton* button : {m_pTake, m_pClearAll, m_pClear, m_pEdit}) button->setAutoDefault(false);
    m_pTabs = new QTabBar(this);
    m_pList = new QTreeWidget(this);
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({QStringLiteral("No"), QStringLiteral("Name")});
    m_pList->setRootIsDecorated(false);
    m_pList->setUniformRowHeights(true);
    m_pList->header()->setStretchLastSection(true);
    m_pList->setColumnWidth(0, 48);
    SetDlgItemID(m_pList, 1120);
    m_pName = new QLineEdit(this);
    // This limit counts UTF-16 units, the sheet's counts UTF-8 bytes, so a name with non-ASCII
    // characters may be shortened further when it is committed.
    m_pName->setMaxLength(kCustomNameSize - 1);
    m_pName->hide();
    SetDlgItemID(m_pName, 1152);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* take = new QHBoxLayout;
    take->addWidget(m_pTake);
    take->addWidget(m_pSource, 1);
    auto* side = new QVBoxLayout;
    side->addWidget(m_pEdit);
    side->addWidget(m_pClear);
    side->addWidget(m_pClearAll);
    side->addStretch(1);
    side->addWidget(buttons);
    auto* body = new QGridLayout;
    body->addWidget(m_pTabs, 0, 0);
    body->addWidget(m_pList, 1, 0);
    body->addLayout(take, 2, 0);
    body->addLayout(side, 1, 1, 2, 1);
    setLayout(body);
    resize(440, 460);
    buttons->setOrientation(Qt::Vertical);

    QObject::connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    QObject::connect(m_pEdit, &QPushButton::clicked, this, [this] { BeginEditing(); });
    QObject::connect(m_pClear, &QPushButton::clicked, this, [this] {
        const int line = SelectedLine();
        if (line < 0) return;
        m_sheet.SetName(m_tab, line, {});
        UpdateLine(line, true);
    });
    QObject::connect(m_pClearAll, &QPushButton::clicked, this, [this] {
        m_sheet.ClearAll(m_tab);
        Refill();
    });
    QObject::connect(m_pTake, &QPushButton::clicked, this, [this] {
        m_sheet.TakeFrom(m_tab, m_pSource->currentIndex());
        Refill();
    });
    QObject::connect(m_pTabs, &QTabBar::currentChanged, this, [this](int tab) {
        // The tab bar reports -1 when it has no current tab; m_tab must stay a valid tab.
        if (tab < 0) return;
        m_tab = tab;
        Refill();
    });
    QObject::connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateEnabling(); });
    QObject::connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (!item) return;
        if (m_bEditing) EndEditing(true);
        BeginEditing();
    });
    // The filter sees the keys of both widgets before they do, which lets it give Enter and the
    // arrows their own meaning.
    m_pList->installEventFilter(this);
    m_pName->installEventFilter(this);
}

bool CCustomNamesDlg::OnInitDialog() {
    const bool result = CDialog::OnInitDialog();
    m_sheet.Load();
    m_bEditing = false;
    m_tab = 0;
    Refill();
    // Adding the first tab makes it current and would emit currentChanged, filling the list a
    // second time.
    const QSignalBlocker quiet(m_pTabs);
    m_pTabs->addTab(QStringLiteral("Instruments"));
    m_pTabs->addTab(QStringLiteral("Drums"));
    m_pTabs->setCurrentIndex(0);
    UpdateEnabling();
    return result;
}

int CCustomNamesDlg::SelectedLine() const {
    const QList<QTreeWidgetItem*> selected = m_pList->selectedItems();
    return selected.isEmpty() ? -1 : m_pList->indexOfTopLevelItem(selected.front());
}

void CCustomNamesDlg::SelectLine(int line) {
    QTreeWidgetItem* item = m_pList->topLevelItem(line);
    if (!item) return;
    m_pList->setCurrentItem(item);
    item->setSelected(true);
}

// Rebuilds the list and the sources for the current tab, carrying over the selected line, the
// scroll position and the source. Switching tabs therefore keeps the same line number selected.
void CCustomNamesDlg::Refill() {
    const int selected = SelectedLine();
    const int top = m_pList->verticalScrollBar() ? m_pList->verticalScrollBar()->value() : 0;
    {
        // Clearing and reselecting would run UpdateEnabling on a half-built list; it runs once at
        // the end instead.
        const QSignalBlocker quiet(m_pList);
        m_pList->clear();
        for (int line = 0; line < CustomNameSheet::kLines; ++line)
            new QTreeWidgetItem(m_pList, {QString::number(line + 1), QString::fromStdString(m_sheet.Name(m_tab, line))});
        if (selected >= 0) SelectLine(selected);
    }
    // Comes after the selection, which may itself scroll the list, and after the lines exist,
    // since a scroll bar clamps values to its range.
    m_pList->verticalScrollBar()->setValue(top);
    const int source = m_pSource->currentIndex();
    m_pSource->clear();
    for (const std::string& name : CustomNameSheet::Sources(m_tab)) m_pSource->addItem(QString::fromStdString(name));
    // Instruments have five sources and drums four, so index 4 falls back to 0 on a switch to the
    // drums.
    m_pSource->setCurrentIndex(source >= 0 && source < m_pSource->count() ? source : 0);
    UpdateEnabling();
}

void CCustomNamesDlg::UpdateLine(int line, bool select) {
    QTreeWidgetItem* item = m_pList->topLevelItem(line);
    if (!item) return;
    item->setText(1, QString::fromStdString(m_sheet.Name(m_tab, line)));
    if (select) SelectLine(line);
}

void CCustomNamesDlg::UpdateEnabling() {
    const bool lineChosen = SelectedLine() >= 0;
    m_pEdit->setEnabled(lineChosen && !m_bEditing);
    m_pClear->setEnabled(lineChosen && !m_bEditing);
    // Names and tab must not change under an open edit, because EndEditing writes to the current
    // tab's selected line.
    for (QWidget* control : std::initializer_list<QWidget*>{m_pClearAll, m_pTabs, m_pTake, m_pSource})
        control->setEnabled(!m_bEditing);
}

void CCustomNamesDlg::BeginEditing() {
    // A new edit cancels the pending rule that the next Enter closes the dialog.
    m_bEnterCommitted = false;
    const int line = SelectedLine();
    if (line < 0) return;
    QTreeWidgetItem* item = m_pList->topLevelItem(line);
    // Must come before the rectangle is read: scrolling moves the row, and a row out of view would
    // put the edit outside the list.
    m_pList->scrollToItem(item);
    // Over the name's column of the line.
    const QRect cell = m_pList->visualItemRect(item);
    // The edit is a child of the dialog, not of the list, so the cell's viewport position is
    // mapped to dialog coordinates.
    const QPoint topLeft = m_pList->viewport()->mapTo(this, QPoint(m_pList->columnViewportPosition(1), cell.top()));
    m_pName->setGeometry(topLeft.x(), topLeft.y(), m_pList->columnWidth(1), cell.height());
    // The disabled list keeps its selection, which is how EndEditing finds the line being edited.
    m_pList->setEnabled(false);
    m_pName->setText(QString::fromStdString(m_sheet.Name(m_tab, line)));
    m_pName->selectAll();
    m_pName->show();
    m_pName->raise();
    m_pName->setFocus();
    m_bEditing = true;
    UpdateEnabling();
}

void CCustomNamesDlg::EndEditing(bool commit) {
    m_bEditing = false;
    UpdateEnabling();
    const int line = SelectedLine();
    if (line >= 0) {
        // Without commit nothing has to be restored, as the sheet still holds the old name.
        if (commit) {
            m_sheet.SetName(m_tab, line, m_pName->text().toStdString());
            UpdateLine(line, true);
        }
    }
    m_pName->hide();
    m_pList->setEnabled(true);
    // Only an enabled widget can take the focus, so this follows setEnabled.
    m_pList->setFocus();
}

bool CCustomNamesDlg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return CDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == m_pList && enter && !m_bEditing) {
        // Once OnOK has committed an edit, the next Enter in the list stores and closes; otherwise
        // Enter opens the selected line for editing.
        if (m_bEnterCommitted) {
            OnOK();
        } else {
            BeginEditing();
        }
        return true;
    }
    // Another key in the list drops the pending close, so after moving to a different line Enter
    // edits again.
    if (watched == m_pList) m_bEnterCommitted = false;
    if (watched == m_pName && m_bEditing && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
        const int line = SelectedLine();
        const int next = key->key() == Qt::Key_Up ? line - 1 : line + 1;
        // Past the first or last line the key is the dialog's.
        if (line < 0 || next < 0 || next >= CustomNameSheet::kLines) return true;
        // The edit ends before the selection moves, or the text would be stored under the
        // neighbouring line.
        EndEditing(true);
        SelectLine(next);
        BeginEditing();
        return true;
    }
    return CDialog::eventFilter(watched, event);
}

void CCustomNamesDlg::mousePressEvent(QMouseEvent* event) {
    // Clicks on the list while an edit holds it disabled come here.
    m_bEnterCommitted = false;
    const QPoint inList = m_pList->viewport()->mapFrom(this, event->position().toPoint());
    // Looked up before the edit ends, since reselecting the edited line may scroll another row
    // under the mouse. A press outside the rows gives null and only commits.
    QTreeWidgetItem* item = m_pList->viewport()->rect().contains(inList) ? m_pList->itemAt(inList) : nullptr;
    if (m_bEditing) EndEditing(true);
    if (item) {
        SelectLine(m_pList->indexOfTopLevelItem(item));
        BeginEditing();
    }
    CDialog::mousePressEvent(event);
}

void CCustomNamesDlg::OnOK() {
    // During an edit OK just commits the name; it takes a second OK to store the sheet and close.
    if (m_bEditing) {
        EndEditing(true);
        m_bEnterCommitted = true;
        return;
    }
    m_sheet.Store();
    CDialog::OnOK();
}

void CCustomNamesDlg::OnCancel() {
    // Cancel likewise drops only the open edit first; names committed earlier stay in the sheet
    // until the dialog itself is cancelled.
    if (m_bEditing) {
        EndEditing(false);
        return;
    }
    CDialog::OnCancel();
}

}  // namespace lyr
