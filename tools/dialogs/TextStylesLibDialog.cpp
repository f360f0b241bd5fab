/*
 * Lets the user pick text styles out of a library and strike others from it. Fill gives the list
 * items the indexes of their styles, and SelectedStyles turns the selected rows back into those
 * indexes, on which Remove and OnOK act. Remove changes the library at once and keeps the removed
 * styles in m_removed, from which OnCancel restores them.
 */
#include "tools/dialogs/TextStylesLibDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

#include "platform/ui/DlgItems.h"

namespace lyr {

CTextStylesLibDialog::CTextStylesLibDialog(CTextStyleLib* library, QWidget* parent)
    : CDialog(parent), m_library(library), m_list(new QListWidget(this)) {
    setWindowTitle(QStringLiteral("Text Style Library"));
    SetDlgItemID(m_list, 2034);
    m_list->setSortingEnabled(true);
    m_list->setSelectionMode(QAbstractItemView::MultiSelection);
    auto* text = new QLabel(
        QStringLiteral("Select text styles, that you want to add to active VOV document and click 'OK'."), this);
    text->setWordWrap(true);
    SetDlgItemID(text, 2035);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The action role emits neither accepted nor rejected, so Remove leaves the dialog open.
    auto* remove = buttons->addButton(QStringLiteral("Remove"), QDialogButtonBox::ActionRole);
    SetDlgItemID(remove, 2012);
    connect(remove, &QPushButton::clicked, this, [this] { Remove(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    auto* column = new QVBoxLayout(this);
    column->addWidget(text);
    column->addWidget(m_list);
    column->addWidget(buttons);
    m_picked.SetSize(0);
    m_removed.SetSize(0);
    Fill();
}

bool CTextStylesLibDialog::OnInitDialog() {
    // A new run starts with nothing to restore: removals from an earlier run that ended with OK
    // are final.
    m_picked.SetSize(0);
    m_removed.SetSize(0);
    Fill();
    return CDialog::OnInitDialog();
}

void CTextStylesLibDialog::Fill() {
    m_list->clear();
    for (int i = 0; i < m_library->GetSize(); ++i) {
        const std::string_view name = m_library->GetAt(i).Name();
        auto* item = new QListWidgetItem(QString::fromLatin1(name.data(), static_cast<int>(name.size())));
        // The list sorts by name, so a row number says nothing of the library position. The index
        // stored here is the link back, and it goes stale once the library changes, which is why
        // Remove refills the list.
        item->setData(Qt::UserRole, i);
        m_list->addItem(item);
    }
}

std::vector<int> CTextStylesLibDialog::SelectedStyles() const {
    std::vector<int> indexes;
    for (const QListWidgetItem* item : m_list->selectedItems()) indexes.push_back(item->data(Qt::UserRole).toInt());
    // The order of selectedItems is not the library's; OnOK needs library order for m_picked and
    // Remove needs it for its backward walk.
    std::sort(indexes.begin(), indexes.end());
    return indexes;
}

void CTextStylesLibDialog::SelectStyles(const std::vector<int>& indexes) {
    for (int row = 0; row < m_list->count(); ++row) {
        QListWidgetItem* item = m_list->item(row);
        const int index = item->data(Qt::UserRole).toInt();
        item->setSelected(std::find(indexes.begin(), indexes.end(), index) != indexes.end());
    }
}

void CTextStylesLibDialog::Remove() {
    const std::vector<int> selected = SelectedStyles();
    for (int index : selected) m_removed.Add(m_library->GetAt(index));
    // Highest index first, so the ones still to go stay valid: with 1 and 3 chosen, removing 1
    // first would move style 3 to 2.
    for (auto at = selected.rbegin(); at != selected.rend(); ++at) m_library->RemoveAt(*at);
    Fill();
}

void CTextStylesLibDialog::OnOK() {
    for (int index : SelectedStyles()) m_picked.Add(m_library->GetAt(index));
    EndDialog(IDOK);
}

void CTextStylesLibDialog::OnCancel() {
    for (int i = 0; i < m_removed.GetSize(); ++i) m_library->Add(m_removed.GetAt(i));
    m_removed.SetSize(0);
    EndDialog(IDCANCEL);
}

}  // namespace lyr
