#pragma once
// The rows of the event list: a flat model of event pointers (no texts; the
// list draws each row from its event), and the delegate that hands a row's
// painting to the list.

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <vector>

namespace lyr {

class CMidiEvent;
class CMidListBox;

class EventRows : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    CMidiEvent* At(int row) const;
    int Count() const { return static_cast<int>(m_events.size()); }
    const std::vector<CMidiEvent*>& Events() const { return m_events; }
    void Reset(std::vector<CMidiEvent*> events);
    void Insert(int row, CMidiEvent* event);
    void Remove(int row);

private:
    std::vector<CMidiEvent*> m_events;
};

class EventRowDelegate : public QStyledItemDelegate {
public:
    EventRowDelegate(CMidListBox& list, QObject* parent) : QStyledItemDelegate(parent), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CMidListBox& m_list;
};

}  // namespace lyr
