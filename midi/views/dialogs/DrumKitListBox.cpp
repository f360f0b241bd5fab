/*
 * Keeps each row's key code and note packed in one number stored on the row, and derives both
 * column texts from it. Rows are addressed by index, which an insert, replacement or deletion can
 * shift, so InsertSorted and Replace return the new one. InsertSorted keeps the descending note
 * order, while Fill takes it as given.
 */
#include "midi/views/dialogs/DrumKitListBox.h"

#include <QHeaderView>
#include <QKeySequence>

#include "midi/sequencer/InstrumentNames.h"
#include "midi/views/controls/DrumKeyMap.h"
#include "platform/ui/VirtualKeys.h"

namespace lyr {
namespace {

constexpr int kGeneralMidiDrums = 7;
constexpr int kNameCapacity = 64;
constexpr int kItemRole = Qt::UserRole;

}  // namespace

CDrumKitListBox::CDrumKitListBox(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Instrument"), QStringLiteral("Key")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Sorting by the tree would order rows by their text and upset both the note order and the
    // returned indexes.
    setSortingEnabled(false);
    header()->setStretchLastSection(true);
    header()->setSectionsMovable(false);
    setColumnWidth(0, 180);
}

std::string CDrumKitListBox::InstrumentName(int note) {
    std::string name;
    if (GetDrumNameText(note, name, kNameCapacity, kGeneralMidiDrums) > 0) return name;
    // Shown numbers count from 1: a nameless note 59 reads "- 60 -".
    return "- " + std::to_string(note + 1) + " -";
}

std::string CDrumKitListBox::KeyName(std::uint16_t code) {
    // The modifier bits are masked off before the lookup and named afterwards: 'A' with both reads
    // "A + Shift + Ctrl".
    const UINT key = code & CDrumKeyMap::kVirtualKeyBits;
    std::string name = QKeySequence(QtKeyFromVirtual(key)).toString(QKeySequence::NativeText).toStdString();
    if (name.empty()) name = "Key " + std::to_string(key);
    if (code & CDrumKeyMap::kShift) name += " + Shift";
    if (code & CDrumKeyMap::kCtrl) name += " + Ctrl";
    return name;
}

QTreeWidgetItem* CDrumKitListBox::MakeRow(std::uint32_t item) const {
    auto* row = new QTreeWidgetItem({QString::fromStdString(InstrumentName(NoteOf(item))),
                                     QString::fromStdString(KeyName(CodeOf(item)))});
    row->setData(0, kItemRole, QVariant::fromValue(item));
    return row;
}

void CDrumKitListBox::Fill(const std::vector<std::uint32_t>& items) {
    clear();
    for (const std::uint32_t item : items) addTopLevelItem(MakeRow(item));
}

std::vector<std::uint32_t> CDrumKitListBox::Items() const {
    std::vector<std::uint32_t> items;
    for (int row = 0; row < Count(); ++row) items.push_back(ItemData(row));
    return items;
}

std::uint32_t CDrumKitListBox::ItemData(int row) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    return item ? item->data(0, kItemRole).value<std::uint32_t>() : 0;
}

// Relies on the rows already running highest note first: for 38 in 49, 38, 36 it passes two rows
// and inserts at index 2.
int CDrumKitListBox::InsertSorted(std::uint32_t item) {
    int at = 0;
    while (at < Count() && NoteOf(ItemData(at)) >= NoteOf(item)) ++at;
    insertTopLevelItem(at, MakeRow(item));
    return at;
}

int CDrumKitListBox::Replace(int row, std::uint16_t code, int note) {
    if (row < 0 || row >= Count()) return -1;
    const std::uint32_t old = ItemData(row);
    // Key 'A' (0x41) on note 38 (0x26) packs to 0x00260041.
    const std::uint32_t item = ItemOf(code == kKeepKey ? CodeOf(old) : code, note == kKeepNote ? NoteOf(old) : note);
    // Removed before InsertSorted searches, so the old row isn't counted. A taken item no longer
    // belongs to the tree and has to be deleted here.
    delete takeTopLevelItem(row);
    if (NoteOf(item) != NoteOf(old)) return InsertSorted(item);
    insertTopLevelItem(row, MakeRow(item));
    return row;
}

void CDrumKitListBox::DeleteRow(int row) {
    if (row >= 0 && row < Count()) delete takeTopLevelItem(row);
}

int CDrumKitListBox::CurrentRow() const {
    // Asks for the selection, since clearSelection in SelectRow leaves Qt's current item set.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? -1 : indexOfTopLevelItem(selected.front());
}

void CDrumKitListBox::SelectRow(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) {
        clearSelection();
        return;
    }
    setCurrentItem(item);
    item->setSelected(true);
    scrollToItem(item);
}

QRect CDrumKitListBox::RowRect(int row, const QWidget& widget) const {
    const QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return {};
    QRect rect = visualItemRect(item);
    // visualItemRect is relative to the viewport; mapTo requires `widget` to be an ancestor of it.
    rect.moveTopLeft(viewport()->mapTo(&widget, rect.topLeft()));
    return rect;
}

}  // namespace lyr
