/*
 * Keeps a colour with each item under kColourRole, which the list delegate, the closed box and
 * ItemColour all read. SelectColor first stores its colour in the last item and then selects the
 * first match, so any colour can be selected. The delegate picks out the last item by its row, so
 * the nine standard colours have to come before it in the list.
 */
#include "tools/dialogs/ColorComboBox.h"

#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "platform/gfx/qt/QtPainterDC.h"

namespace lyr {

namespace {

constexpr int kColourRole = Qt::UserRole + 1;
constexpr int kItemHeight = 16;

// The swatch inside an item's rectangle.
QRect SwatchOf(const QRect& item) { return item.adjusted(4, 2, -4, -3); }

class SwatchDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), kItemHeight);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->fillRect(option.rect, option.palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const QRect swatch = SwatchOf(option.rect);
        if (index.row() == kOtherColourItem) {
            painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
            painter->drawText(swatch.adjusted(5, -2, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Other..."));
            return;
        }
        painter->fillRect(swatch, ToQColor(index.data(kColourRole).value<COLORREF>()));
    }
};

}  // namespace

CColorComboBox::CColorComboBox(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new SwatchDelegate(this));
    for (const COLORREF colour : kStandardColours) addItem(QString(), QVariant::fromValue<COLORREF>(colour));
    addItem(QStringLiteral("Other..."), QVariant::fromValue<COLORREF>(0));
    for (int i = 0; i < count(); ++i) setItemData(i, QVariant::fromValue<COLORREF>(i < kOtherColourItem ? kStandardColours[i] : 0), kColourRole);
    setMinimumHeight(kItemHeight + 6);
}

COLORREF CColorComboBox::ItemColour(int index) const {
    // An index out of range, such as -1 for no selection, gives 0, the same value as black.
    return index >= 0 && index < count() ? itemData(index, kColourRole).value<COLORREF>() : 0;
}

int CColorComboBox::SelectColor(COLORREF colour) {
    setItemData(kOtherColourItem, QVariant::fromValue<COLORREF>(colour), kColourRole);
    // 0x0000FF selects item 1 although item 9 now holds it too; 0x123456 matches item 9 alone.
    // Going from one non-standard colour to another leaves the index at 9, so currentIndexChanged
    // does not fire.
    for (int i = 0; i < count(); ++i) {
        if (ItemColour(i) == colour) {
            setCurrentIndex(i);
            return i;
        }
    }
    return currentIndex();
}

void CColorComboBox::paintEvent(QPaintEvent* /*event*/) {
    // The closed box shows the selected colour as a swatch, "Other..." too.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    // The style draws the frame and arrow here; the label step of a normal combo box is left out,
    // and the swatch takes its place.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.fillRect(SwatchOf(field), ToQColor(SelectedColour()));
}

}  // namespace lyr
