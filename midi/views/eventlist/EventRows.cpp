/*
 * Keeps the rows as bare event pointers, wraps each change in the begin and end calls Qt's views
 * rely on, and sends painting and row height back to the list, which looks an event up by row
 * number instead of asking data().
 */
#include "midi/views/eventlist/EventRows.h"

#include <QPainter>

#include "midi/views/eventlist/MidListBox.h"

namespace lyr {

int EventRows::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

QVariant EventRows::data(const QModelIndex& /*index*/, int /*role*/) const { return {}; }

CMidiEvent* EventRows::At(int row) const {
    return row >= 0 && row < Count() ? m_events[static_cast<std::size_t>(row)] : nullptr;
}

// A model reset makes the view forget its selection and current row, so the caller has to restore
// what it wants kept.
void EventRows::Reset(std::vector<CMidiEvent*> events) {
    beginResetModel();
    m_events = std::move(events);
    endResetModel();
}

void EventRows::Insert(int row, CMidiEvent* event) {
    // Count() is a valid place and appends.
    row = std::clamp(row, 0, Count());
    beginInsertRows(QModelIndex(), row, row);
    m_events.insert(m_events.begin() + row, event);
    endInsertRows();
}

void EventRows::Remove(int row) {
    if (row < 0 || row >= Count()) return;
    beginRemoveRows(QModelIndex(), row, row);
    m_events.erase(m_events.begin() + row);
    endRemoveRows();
}

void EventRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    m_list.DrawRow(*painter, index.row(), option.rect, (option.state & QStyle::State_Selected) != 0);
}

QSize EventRowDelegate::sizeHint(const QStyleOptionViewItem& /*option*/, const QModelIndex& /*index*/) const {
    return QSize(100, m_list.ItemHeight());
}

}  // namespace lyr
