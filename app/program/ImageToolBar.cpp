/*
 * Builds the image toolbar: tool, pen and page buttons plus a drop-down that shows line widths as
 * drawn lines instead of text. Each width is stored as item data, which both the list's delegate
 * and the closed box read back and hand to DrawLineWidthItem. Create must succeed before the
 * command updates run, because it makes the width box they enable or disable.
 */
#include "app/program/ImageToolBar.h"

#include <QAction>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "app/program/BarGlyphs.h"
#include "app/program/BarIcons.h"
#include "imaging/ui/ImageDoc.h"
#include "imaging/ui/ImageFrameHooks.h"
#include "platform/ui/CmdUI.h"
#include "platform/ui/FrameWnd.h"

namespace lyr {
namespace {

constexpr int kItemHeight = 16;

class LineWidthDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // The UserRole value is the width given to addItem; the item has no text to draw.
        DrawLineWidthItem(*painter, option.rect, index.data(Qt::UserRole).toInt(),
                          (option.state & QStyle::State_Selected) != 0);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {80, kItemHeight}; }
};

}  // namespace

CLineWidthCombo::CLineWidthCombo(QWidget* parent) : QComboBox(parent) {
    setItemDelegate(new LineWidthDelegate(this));
    setFixedWidth(80);
    // The second argument becomes the item's UserRole data, which the delegate and currentData
    // read.
    for (const int width : kWidthBoxWidths) addItem(QString(), width);
    // Adding the first item to an empty combo box selects it, so the selection is cleared again
    // and the box starts blank.
    setCurrentIndex(-1);
    setToolTip(QStringLiteral("Line width"));
}

void CLineWidthCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws only the frame and the arrow here; the line goes into the edit field
    // afterwards, or nothing if no width is selected.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    if (currentIndex() >= 0) DrawLineWidthItem(painter, field, currentData().toInt(), false);
}

bool CImageToolBar::Create(CFrameWnd* pParentWnd) {
    if (!CToolBar::Create(pParentWnd, kImageToolBarId)) return false;
    setObjectName(QStringLiteral("ImageToolBar"));
    setWindowTitle(QStringLiteral("Image"));
    // The zoom tool is the score toolbar's Zoom command: one button picture.
    SetButtons({{imagecmd::kToolFirst + kToolSelection, "Selection", BarIconOf(BarIcon::SelectArea)},
                {imagecmd::kToolFirst + kToolLine, "Line", BarIconOf(BarIcon::DrawLine)},
                {imagecmd::kToolFirst + kToolBrush, "Brush", BarIconOf(BarIcon::Brush)},
                {imagecmd::kToolFirst + kToolDeskew, "Deskew", BarIconOf(BarIcon::Deskew)},
                {imagecmd::kToolFirst + kToolZoom, "Zoom", BarIconOf(BarIcon::Zoom)},
                {0, {}, {}},
                {imagecmd::kPenSwitch, "Black/White Pen", PenButtonIcon(0)},
                {0, {}, {}},
                {imagecmd::kRotateLeft, "Rotate Left", BarIconOf(BarIcon::RotateLeft)},
                {imagecmd::kRotateRight, "Rotate Right", BarIconOf(BarIcon::RotateRight)},
                {imagecmd::kInvert, "Invert", BarIconOf(BarIcon::Invert)},
                {imagecmd::kCrop, "Crop", BarIconOf(BarIcon::Crop)}});
    m_wndLineWidth = new CLineWidthCombo(this);
    // insertWidget puts the box before the given action, here the separator that follows the pen
    // switch, so the width stands next to the pen in the same group.
    QAction* after = GetButtonAction(CommandToIndex(imagecmd::kPenSwitch) + 1);
    insertWidget(after, m_wndLineWidth);
    return true;
}

void CImageToolBar::UpdatePenButton(COLORREF pen) {
    // The icon is changed only if the toolbar has the button.
    if (QAction* button = GetButtonAction(CommandToIndex(imagecmd::kPenSwitch))) button->setIcon(PenButtonIcon(pen));
}

void CImageToolBar::OnUpdateCmdUI(CFrameWnd* pTarget, bool bDisableIfNoHandler) {
    // The base class updates the buttons; the width box is a widget with a command number of its
    // own, so it is asked about separately, and the answer from DoUpdate becomes its enabled
    // state.
    CToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHandler);
    CCmdUI widthBox(imagecmd::kWidthBox);
    m_wndLineWidth->setEnabled(widthBox.DoUpdate(pTarget, false));
}

}  // namespace lyr
