#pragma once
// Draws one row of the Bracketing dialog's part list: the bracket, brace and
// barline groups of the part as frames running down the rows of each group,
// then the part's number and name. The group words are read from the table
// the dialog edits; the name is the row's display text.

#include <QStyledItemDelegate>

#include "model/score/StaffTable.h"

namespace lyr {

class BracketRowDelegate : public QStyledItemDelegate {
public:
    static constexpr int kRowHeight = 24;

    BracketRowDelegate(CStaffTable table, QObject* parent) : QStyledItemDelegate(parent), m_table(table) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    CStaffTable m_table;
};

}  // namespace lyr
