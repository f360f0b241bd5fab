/*
 * Shows rows of tab-separated text as columns, on top of a Qt list view and a standard item model.
 * What belongs to a row (text, colour, enabled and check marks, cell colours) lives in the model's
 * items under private roles; what belongs to a column lives in m_columns, one entry more than
 * there are tab stops. The row delegate reads both on each paint and combines them through the
 * ColumnCells functions. Mouse presses go to the view first and are then reported by column and
 * row through the callbacks. Tab stops have to be set before column attributes, which they reset.
 */
#include "structure/dialogs/ColumnListBox.h"

#include <algorithm>

#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>

#include "platform/gfx/qt/QtPainterDC.h"

namespace lyr {

namespace {

constexpr int kColourRole = Qt::UserRole + 1;
constexpr int kEnabledRole = Qt::UserRole + 2;
constexpr int kCheckedRole = Qt::UserRole + 3;
constexpr int kCellColoursRole = Qt::UserRole + 4;  // QVariantMap: column -> colour

COLORREF ToColorRef(const QColor& colour) { return Rgb(colour.red(), colour.green(), colour.blue()); }

// Draws a row cell by cell as the list's style says.
class ColumnRowDelegate : public QStyledItemDelegate {
public:
    // The list is also the Qt parent, so it deletes the delegate and the back pointer stays valid
    // for the delegate's life.
    explicit ColumnRowDelegate(CColumnListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& /*index*/) const override {
        return QSize(option.rect.width(), m_list->fontMetrics().height());
    }

    // Paints the cells from left to right, background first and then content by the column's kind.
    // The order matters, because a text column blanks the gap at the end of the column before it.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        using namespace columnstyle;
        const std::uint32_t style = m_list->Style();
        const ColourAndEnabled item{index.data(kColourRole).value<COLORREF>(), index.data(kEnabledRole).toBool()};
        const bool listEnabled = m_list->isEnabled();
        // A disabled list shows no row as selected, whatever the view's state says;
        // kDisabledUnselected extends this to disabled items.
        const bool selected = listEnabled && (option.state & QStyle::State_Selected) != 0 &&
                              !((style & kDisabledUnselected) != 0 && !item.enabled);
        // The Active group keeps the highlight the same when the window is inactive.
        const QColor fill = selected ? m_list->palette().color(QPalette::Active, QPalette::Highlight) : ToQColor(m_list->Background());
        // Piece n belongs to column n. A row with too few pieces leaves its last cells empty, and
        // surplus pieces are not drawn.
        const QStringList pieces = index.data(Qt::DisplayRole).toString().split(QLatin1Char('\t'));
        const QVariantMap cellColours = index.data(kCellColoursRole).toMap();
        const QRect row = option.rect;
        const std::vector<int>& stops = m_list->TabStops();
        const ListColours colours = m_list->DesktopColours();
        painter->save();
        painter->setFont(m_list->font());
        for (int column = 0; column < m_list->ColumnCount(); ++column) {
            const CellSpan span = ColumnSpan(stops, column, row.width());
            // A last stop beyond the row's right edge would give a negative width: stop 300 in a
            // row 250 wide yields -50, drawn as 0.
            const QRect cell(row.left() + span.left, row.top(), std::max(0, span.right - span.left), row.height());
            painter->fillRect(cell, fill);
            const CColumnListBox::ColumnAttr& attr = m_list->Column(column);
            const QString piece = column < pieces.size() ? pieces[column] : QString();
            switch (attr.kind) {
            case ColumnKind::Colour:
                // The swatch shows the item's colour as stored, without greying it when item or
                // list is disabled.
                painter->fillRect(cell.adjusted(4, 1, -4, 0), ToQColor(item.colour));
                break;
            case ColumnKind::Marker: {
                // The marker is the largest circle that fits the inset cell, at its left and
                // centred vertically: a cell of 40 by 16 leaves 36 by 12, so the dot is 12 across.
                QRect dot = cell.adjusted(2, 2, -2, -2);
                const int side = std::min(dot.width(), dot.height());
                dot = QRect(dot.left(), dot.top() + (dot.height() - side) / 2, side, side);
                painter->setPen(Qt::black);
                painter->setBrush(Qt::black);
                painter->drawEllipse(dot);
                break;
            }
            case ColumnKind::Check: {
                QStyleOptionButton box;
                box.rect = QRect(cell.left() + 2, cell.top(), std::min(cell.width() - 2, cell.height()), cell.height());
                // Only the list's own state greys the box; the item's enabled mark does not enter
                // here.
                box.state = (index.data(kCheckedRole).toBool() ? QStyle::State_On : QStyle::State_Off) |
                            (listEnabled ? QStyle::State_Enabled : QStyle::State_None);
                m_list->style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, m_list);
                break;
            }
            case ColumnKind::Text: {
                COLORREF text = CellTextColour(style, listEnabled, item, {attr.colour, attr.enabled}, selected, colours);
                // A colour set for the single cell overrides selection, item and column colours
                // and even a disabled item's grey; only a disabled list keeps its grey.
                if (cellColours.contains(QString::number(column)) && listEnabled)
                    text = cellColours.value(QString::number(column)).value<COLORREF>();
                const int usable = cell.width() - (column > 0 ? m_list->Gap() : 0);
                QString shown = piece;
                if ((style & kEllipsis) != 0) {
                    const QFontMetrics metrics = m_list->fontMetrics();
                    // EllipsizeCell works on UTF-8 bytes, so each candidate is turned back into a
                    // QString to be measured in the list's font.
                    shown = QString::fromStdString(EllipsizeCell(piece.toStdString(), usable, [&metrics](std::string_view part) {
                        return metrics.horizontalAdvance(QString::fromUtf8(part.data(), static_cast<int>(part.size())));
                    }));
                }
                // Without the clip, a text wider than its cell would run into the next column.
                painter->setClipRect(cell);
                painter->setPen(ToQColor(text));
                painter->drawText(cell, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, shown);
                painter->setClipping(false);
                if (m_list->Gap() > 0 && column > 0) {
                    // The strip before this column is filled again to cut off the previous
                    // column's text: with a gap of 6 and a stop at 100, pixels 94 to 99 are
                    // blanked.
                    const int from = std::max(0, span.left - m_list->Gap());
                    painter->fillRect(QRect(row.left() + from, row.top(), span.left - from, row.height()), fill);
                }
                break;
            }
            }
        }
        painter->restore();
        // Drawn last, over the finished cells, and around the whole row rather than one cell.
        if ((option.state & QStyle::State_HasFocus) != 0) {
            QStyleOptionFocusRect focus;
            focus.rect = row;
            focus.state = option.state;
            m_list->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, m_list);
        }
    }

private:
    CColumnListBox* m_list;
};

}  // namespace

CColumnListBox::CColumnListBox(QWidget* parent)
    : QListView(parent), m_model(new QStandardItemModel(this)), m_columns(1), m_background(ToColorRef(palette().color(QPalette::Base))) {
    // Until SetTabStops is called there is a single column, which takes the whole row.
    setModel(m_model);
    setItemDelegate(new ColumnRowDelegate(this));
    // Every row is one font line high, so the view may measure one row and use its height for the
    // rest.
    setUniformItemSizes(true);
    // Qt's own editor would open on the row's whole text, tabs included.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    m_columns[0].colour = ToColorRef(palette().color(QPalette::Text));
}

int CColumnListBox::AddString(const std::string& text) { return InsertString(GetCount(), text); }

// An index outside 0 to the count appends, so the returned row can differ from the one asked for.
int CColumnListBox::InsertString(int index, const std::string& text) {
    if (index < 0 || index > GetCount()) index = GetCount();
    auto* item = new QStandardItem(QString::fromStdString(text));
    item->setData(QVariant::fromValue<COLORREF>(ToColorRef(palette().color(QPalette::Text))), kColourRole);
    // An unset mark would read as false, and the new row would count as disabled. The model owns
    // the item once it is inserted.
    item->setData(true, kEnabledRole);
    item->setData(false, kCheckedRole);
    m_model->insertRow(index, item);
    return index;
}

// Answers the number of rows left, or -1 when there was no such row.
int CColumnListBox::DeleteString(int index) {
    if (!ValidItem(index)) return -1;
    m_model->removeRow(index);
    return GetCount();
}

// The row marks go with the items; tab stops, column attributes, gap and style stay.
void CColumnListBox::ResetContent() { m_model->clear(); }

int CColumnListBox::GetCount() const { return m_model->rowCount(); }

std::string CColumnListBox::GetText(int index) const {
    return ValidItem(index) ? m_model->item(index)->text().toStdString() : std::string();
}

int CColumnListBox::ReplaceItemText(int index, const std::string& text) {
    if (!ValidItem(index)) return -1;
    // The item stays, so its marks, the selection and the scroll position do too.
    m_model->item(index)->setText(QString::fromStdString(text));
    return index;
}

// The view can have a current row that is not selected, so both are checked; -1 means no
// selection.
int CColumnListBox::GetCurSel() const {
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() && selectionModel()->isSelected(current) ? current.row() : -1;
}

// A row that does not exist, such as -1, clears the selection. The current index is dropped as
// well, so that the keyboard does not go on from the old row.
void CColumnListBox::SetCurSel(int row) {
    if (!ValidItem(row)) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::Clear);
        return;
    }
    setCurrentIndex(m_model->index(row, 0));
    scrollTo(m_model->index(row, 0));
}

// Sorted because ColumnAt and ColumnSpan rely on ascending stops: 120 and 50 become columns 0 to
// 50, 50 to 120 and 120 to the right edge. All columns return to enabled text in the palette's
// colour, so colours, kinds and enabled marks have to be set after this call.
void CColumnListBox::SetTabStops(std::vector<int> stops) {
    std::sort(stops.begin(), stops.end());
    m_stops = std::move(stops);
    m_columns.assign(m_stops.size() + 1, ColumnAttr{ToColorRef(palette().color(QPalette::Text)), true, ColumnKind::Text});
    viewport()->update();
}

int CColumnListBox::SetItemColour(int index, COLORREF colour) {
    if (!ValidItem(index)) return -1;
    m_model->item(index)->setData(QVariant::fromValue<COLORREF>(colour), kColourRole);
    return 0;
}

// The wider result type leaves room for -1 beside the colour values.
long long CColumnListBox::ItemColour(int index) const {
    return ValidItem(index) ? static_cast<long long>(m_model->item(index)->data(kColourRole).value<COLORREF>()) : -1LL;
}

int CColumnListBox::SetItemEnabled(int index, bool enabled) {
    if (!ValidItem(index)) return -1;
    m_model->item(index)->setData(enabled, kEnabledRole);
    return 0;
}

int CColumnListBox::ItemEnabled(int index) const {
    if (!ValidItem(index)) return -1;
    return m_model->item(index)->data(kEnabledRole).toBool() ? 1 : 0;
}

int CColumnListBox::SetCellColour(int index, int column, COLORREF colour) {
    if (!ValidItem(index) || !ValidColumn(column)) return -1;
    // The map comes out of the item as a copy, so it has to be stored again for the new colour to
    // count. Its keys are strings, hence the column number as text.
    QVariantMap cells = m_model->item(index)->data(kCellColoursRole).toMap();
    cells.insert(QString::number(column), QVariant::fromValue<COLORREF>(colour));
    m_model->item(index)->setData(cells, kCellColoursRole);
    return 0;
}

long long CColumnListBox::CellColour(int index, int column) const {
    if (!ValidItem(index)) return -1;
    const QVariantMap cells = m_model->item(index)->data(kCellColoursRole).toMap();
    const QString key = QString::number(column);
    return cells.contains(key) ? static_cast<long long>(cells.value(key).value<COLORREF>()) : -1LL;
}

// Column attributes lie outside the model, which therefore reports no change; the repaint has to
// be asked for here and in the other column setters.
int CColumnListBox::SetColumnColour(int column, COLORREF colour) {
    if (!ValidColumn(column)) return -1;
    m_columns[static_cast<std::size_t>(column)].colour = colour;
    viewport()->update();
    return 0;
}

long long CColumnListBox::ColumnColour(int column) const {
    return ValidColumn(column) ? static_cast<long long>(m_columns[static_cast<std::size_t>(column)].colour) : -1LL;
}

int CColumnListBox::SetColumnEnabled(int column, bool enabled) {
    if (!ValidColumn(column)) return -1;
    m_columns[static_cast<std::size_t>(column)].enabled = enabled;
    viewport()->update();
    return 0;
}

// A column that does not exist answers 0, whereas ItemEnabled answers -1 for a missing row.
int CColumnListBox::ColumnEnabled(int column) const {
    return ValidColumn(column) && m_columns[static_cast<std::size_t>(column)].enabled ? 1 : 0;
}

int CColumnListBox::SetColumnKind(int column, ColumnKind kind) {
    if (!ValidColumn(column)) return -1;
    m_columns[static_cast<std::size_t>(column)].kind = kind;
    viewport()->update();
    return 0;
}

// The index is clamped, so this always yields an entry; there is at least one column. The
// reference points into m_columns, so it should not be kept across SetTabStops.
const CColumnListBox::ColumnAttr& CColumnListBox::Column(int column) const {
    return m_columns[static_cast<std::size_t>(std::clamp(column, 0, ColumnCount() - 1))];
}

void CColumnListBox::SetBackground(COLORREF colour) {
    m_background = colour;
    viewport()->update();
}

// Answers the old gap so that a caller can put it back; a negative gap changes nothing and answers
// -1.
int CColumnListBox::SetGap(int gap) {
    if (gap < 0) return -1;
    const int old = m_gap;
    m_gap = gap;
    viewport()->update();
    return old;
}

void CColumnListBox::SetStyle(std::uint32_t style) {
    // Only the low 16 bits are kept: 0x10018 is stored as 0x0018.
    m_style = style & 0xFFFF;
    viewport()->update();
}

bool CColumnListBox::IsChecked(int index) const {
    return ValidItem(index) && m_model->item(index)->data(kCheckedRole).toBool();
}

void CColumnListBox::SetChecked(int index, bool checked) {
    if (ValidItem(index)) m_model->item(index)->setData(checked, kCheckedRole);
}

// The result is in viewport coordinates and moves as the list scrolls. The last column ends at the
// viewport's right edge, and a missing row gives an empty rectangle.
QRect CColumnListBox::CellRect(int index, int column) const {
    if (!ValidItem(index)) return {};
    const QRect row = visualRect(m_model->index(index, 0));
    const CellSpan span = ColumnSpan(m_stops, column, viewport()->width());
    return QRect(row.left() + span.left, row.top(), std::max(0, span.right - span.left), row.height());
}

int CColumnListBox::ColumnAtPoint(const QPoint& point) const { return ColumnAt(m_stops, point.x()); }

// Read from the palette for each painted row, so a palette change shows at the next repaint. The
// background and the default text colours were copied earlier and do not follow it.
ListColours CColumnListBox::DesktopColours() const {
    return ListColours{ToColorRef(palette().color(QPalette::Disabled, QPalette::Text)),
                       ToColorRef(palette().color(QPalette::Active, QPalette::HighlightedText))};
}

void CColumnListBox::mousePressEvent(QMouseEvent* event) {
    // The view handles the press first, so the selection is already updated when the callbacks run
    // and may ask GetCurSel.
    QListView::mousePressEvent(event);
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (!hit.isValid() || event->button() != Qt::LeftButton) return;
    const int column = ColumnAtPoint(event->position().toPoint());
    // Column() clamps its index, so the count is compared as well, to keep a column out of range
    // from passing for the last one.
    if (Column(column).kind == ColumnKind::Check && ColumnCount() > column) {
        const bool checked = !IsChecked(hit.row());
        SetChecked(hit.row(), checked);
        if (onCheckToggled) onCheckToggled(hit.row(), checked);
    }
    // A press on a check cell is reported twice, first as a toggle with the new state and then as
    // a cell press.
    if (onCellPressed) onCellPressed(column, hit.row());
}

// Only reports the cell and toggles no check mark itself; presses below the last row or with
// another button are left to the view.
void CColumnListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    const QModelIndex hit = indexAt(event->position().toPoint());
    if (hit.isValid() && event->button() == Qt::LeftButton && onCellDoubleClicked)
        onCellDoubleClicked(ColumnAtPoint(event->position().toPoint()), hit.row());
}

}  // namespace lyr
