#include "app/program/BarGlyphs.h"

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

#include <algorithm>

namespace lyr {
namespace {

QColor ToQColor(COLORREF colour) { return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF); }

}  // namespace

void DrawPenGlyph(QPainter& painter, const QRect& cell, COLORREF pen) {
    painter.save();
    painter.fillRect(cell, QApplication::palette().color(QPalette::Button));
    painter.setPen(QPen(ToQColor(pen), 2));
    // From the top right to the bottom left corner, one pixel in.
    const int right = cell.x() + cell.width();
    const int bottom = cell.y() + cell.height();
    painter.drawLine(QPoint(right - 2, cell.y() + 1), QPoint(cell.x() + 1, bottom - 1));
    painter.restore();
}

QIcon PenButtonIcon(COLORREF pen) {
    QPixmap image(kButtonImageWidth, kButtonImageHeight);
    QPainter painter(&image);
    DrawPenGlyph(painter, QRect(0, 0, kButtonImageWidth, kButtonImageHeight), pen);
    painter.end();
    return QIcon(image);
}

QRect LineWidthBar(const QRect& item, int width) {
    if (width <= 0) return {};
    const int thickness = std::min(width, 10);
    const int mid = (item.y() + item.y() + item.height()) / 2;
    const int left = item.x() + 7;
    const int right = item.x() + item.width() - 21;
    return QRect(left, mid - thickness / 2, right - left, thickness);
}

void DrawLineWidthItem(QPainter& painter, const QRect& item, int width, bool selected) {
    painter.save();
    const QPalette palette = QApplication::palette();
    painter.fillRect(item, selected ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
    painter.setPen(selected ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text));
    if (width > 0) {
        painter.fillRect(LineWidthBar(item, width), Qt::black);
        const int mid = (item.y() + item.y() + item.height()) / 2;
        const int right = item.x() + item.width();
        painter.drawText(QRect(right - 28, mid - 7, 28, 14), Qt::AlignHCenter | Qt::AlignTop, QString::number(width));
    }
    painter.restore();
}

}  // namespace lyr
