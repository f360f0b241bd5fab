#include "tools/dialogs/BracketRowDelegate.h"

#include <QPainter>

#include "tools/groups/GroupFlags.h"

namespace lyr {

namespace {

// Where a grouping's frame sits in a row: its sides inside the row's left
// and right edges, its top and bottom edges inside the row's top and bottom.
struct FrameInsets {
    GroupField field;
    int left, right, ends;
    QColor fill;
};

const FrameInsets kFrames[] = {
    {GroupField::Bracket, 8, 14, 2, QColor(255, 255, 0)},
    {GroupField::Brace, 12, 18, 5, QColor(0, 255, 0)},
    {GroupField::Barline, 0, 0, 2, QColor(255, 255, 255)},
};

constexpr int kNumberRight = 32;
constexpr int kNameLeft = 40;
constexpr int kTextTop = 6;

// The frame of a group member: the sides over the whole row, the top edge on
// the group's first row and the bottom edge on its last.
void DrawFrame(QPainter& painter, const QRect& row, const FrameInsets& frame, int value, const QColor& fill) {
    if ((value & kGroupMember) == 0) return;
    const bool first = (value & kGroupStart) != 0;
    const bool last = (value & kGroupEnd) != 0;
    QRect box;
    if (frame.field == GroupField::Barline) {
        box.setLeft(row.left() + row.width() - 9);
        box.setRight(row.left() + row.width() - 6);
    } else {
        box.setLeft(row.left() + frame.left);
        box.setRight(row.left() + row.width() - frame.right);
    }
    box.setTop(first ? row.top() + frame.ends : row.top());
    box.setBottom(last ? row.bottom() - frame.ends : row.bottom());
    painter.fillRect(box, fill);
    painter.setPen(Qt::black);
    painter.drawLine(box.topLeft(), box.bottomLeft());
    painter.drawLine(box.topRight(), box.bottomRight());
    if (first) painter.drawLine(box.topLeft(), box.topRight());
    if (last) painter.drawLine(box.bottomLeft(), box.bottomRight());
}

}  // namespace

void BracketRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const QRect row = option.rect;
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    const QColor background = selected ? option.palette.color(QPalette::Highlight) : option.palette.color(QPalette::Base);
    const QColor text = selected ? option.palette.color(QPalette::HighlightedText) : option.palette.color(QPalette::Text);
    painter->save();
    painter->fillRect(row, background);
    const std::uint16_t flags = m_table.GroupFlags(index.row());
    for (const FrameInsets& frame : kFrames)
        DrawFrame(*painter, row, frame, GroupValue(flags, frame.field), selected ? background : frame.fill);
    painter->setPen(text);
    const int height = row.height() - kTextTop;
    painter->drawText(QRect(row.left(), row.top() + kTextTop, kNumberRight, height), Qt::AlignRight | Qt::AlignTop,
                      QString::number(index.data(Qt::UserRole).toInt() + 1));
    painter->drawText(QRect(row.left() + kNameLeft, row.top() + kTextTop, std::max(row.width() - kNameLeft, 0), height),
                      Qt::AlignLeft | Qt::AlignTop, index.data(Qt::DisplayRole).toString());
    painter->restore();
}

QSize BracketRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    return {QStyledItemDelegate::sizeHint(option, index).width(), kRowHeight};
}

}  // namespace lyr
