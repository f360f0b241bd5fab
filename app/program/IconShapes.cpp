/*
 * Draws the parts of toolbar pictures with a painter the caller supplies, in the caller's
 * coordinates. Shapes are built as paths and filled or stroked, and text and the note head become
 * outlines too, which FittedInto scales into a box, so they can be drawn at any size. Later
 * strokes cover earlier ones, so the order of drawing inside a shape is part of its look. Several
 * functions leave their pen set on the painter.
 */
#include "app/program/IconShapes.h"

#include <QFont>
#include <QPainter>
#include <QPolygonF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "notation/layout/GlyphTables.h"
#include "notation/layout/MusicFontDC.h"
#include "platform/gfx/qt/QtFonts.h"

namespace lyr::icon {
namespace {

constexpr int kBlackHead = 13;  // glyph code of the black note head
constexpr int kOutlineSize = 100;  // text outlines are made at this size, then scaled

// The baseline starts at the origin, so the outline lies mostly above it; callers pass the path
// through FittedInto, which makes that position irrelevant.
QPainterPath TextOutline(const QString& family, bool bold, const QString& text) {
    QFont font(family);
    font.setPixelSize(kOutlineSize);
    font.setBold(bold);
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

// `path` scaled into `box` keeping its proportions, centred.
QPainterPath FittedInto(const QPainterPath& path, const QRectF& box) {
    // An outline without width or height, such as that of an empty text, would mean a division by
    // zero, so it is returned as it is.
    const QRectF from = path.boundingRect();
    if (from.isEmpty()) return path;
    // The tighter direction decides: a 100 by 50 path in a 16 by 16 box is scaled by 0.16 and
    // becomes 16 by 8.
    const qreal scale = std::min(box.width() / from.width(), box.height() / from.height());
    QTransform t;
    // QTransform applies the last call first: the path's centre moves to the origin, is scaled
    // there and then moves to the centre of the box.
    t.translate(box.center().x(), box.center().y());
    t.scale(scale, scale);
    t.translate(-from.center().x(), -from.center().y());
    return t.map(path);
}

}  // namespace

// Flat caps end a line exactly at its end points, and mitred joins keep corners sharp; round or
// square caps would reach half a width further.
QPen Ink(qreal width, const QColor& colour) { return QPen(colour, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin); }

void Outlined(QPainter& painter, const QPainterPath& path, const QColor& fill, qreal width) {
    painter.fillPath(path, fill);
    painter.strokePath(path, Ink(width));
}

void Line(QPainter& painter, QPointF from, QPointF to, qreal width, const QColor& colour) {
    painter.setPen(Ink(width, colour));
    painter.drawLine(from, to);
}

void Page(QPainter& painter, const QRectF& box, int lines) {
    // Three units, or a third of the width on a page narrower than nine.
    const qreal fold = std::min(3.0, box.width() / 3);
    QPainterPath sheet;
    sheet.moveTo(box.topLeft());
    sheet.lineTo(box.right() - fold, box.top());
    sheet.lineTo(box.right(), box.top() + fold);
    sheet.lineTo(box.bottomRight());
    sheet.lineTo(box.bottomLeft());
    sheet.closeSubpath();
    Outlined(painter, sheet, kPaper);
    QPainterPath corner;
    corner.moveTo(box.right() - fold, box.top());
    corner.lineTo(box.right() - fold, box.top() + fold);
    corner.lineTo(box.right(), box.top() + fold);
    painter.strokePath(corner, Ink());
    for (int i = 0; i < lines; ++i) {
        // Lines are two units apart and stop one unit short of the bottom edge, however many are
        // asked for. On a page from 0.5 to 15.5 with a fold of 3 they lie at 5.5, 7.5, 9.5, 11.5
        // and 13.5, so five fit.
        const qreal y = box.top() + fold + 2 + 2 * i;
        if (y >= box.bottom() - 1) break;
        // Rounding the ends inwards keeps them on whole units: edges at 2.5 and 13.5 give a line
        // from 4 to 12.
        Line(painter, {std::ceil(box.left() + 1), y}, {std::floor(box.right() - 1), y}, 1.0, kGrey);
    }
}

void Folder(QPainter& painter, const QRectF& box, const std::function<void()>& contents) {
    const qreal tab = box.width() * 0.35;
    QPainterPath back;
    back.moveTo(box.left(), box.top());
    back.lineTo(box.left() + tab, box.top());
    back.lineTo(box.left() + tab + 1, box.top() + 1);
    back.lineTo(box.right() - 2, box.top() + 1);
    // The back stops two units short of the box so that the front can lean out past it; the
    // front's upper right corner lies one unit outside the box.
    back.lineTo(box.right() - 2, box.bottom());
    back.lineTo(box.left(), box.bottom());
    back.closeSubpath();
    Outlined(painter, back, kPaper);
    if (contents) contents();
    // The front starts 40 percent down and is filled with paper, so it hides whatever `contents`
    // drew below that height.
    const qreal flap = box.top() + box.height() * 0.4;
    QPainterPath front;
    front.moveTo(box.left(), box.bottom());
    front.lineTo(box.left() + 3, flap);
    front.lineTo(box.right() + 1, flap);
    front.lineTo(box.right() - 2, box.bottom());
    front.closeSubpath();
    Outlined(painter, front, kPaper);
}

void Diskette(QPainter& painter, const QRectF& box) {
    QPainterPath body;
    body.moveTo(box.topLeft());
    body.lineTo(box.right() - 2, box.top());
    body.lineTo(box.right(), box.top() + 2);
    body.lineTo(box.bottomRight());
    body.lineTo(box.bottomLeft());
    body.closeSubpath();
    Outlined(painter, body, kInk);
    const qreal w = box.width();
    // The parts are fractions of the box, so they follow its size: the label runs from 55 percent
    // down to the bottom edge, and the shutter takes the middle half of the width.
    const qreal h = box.height();
    // The label, and the shutter with its window.
    painter.fillRect(QRectF(box.left() + w * 0.2, box.top() + h * 0.55, w * 0.6, h * 0.45), kPaper);
    painter.fillRect(QRectF(box.left() + w * 0.25, box.top(), w * 0.5, h * 0.35), kPaper);
    painter.fillRect(QRectF(box.left() + w * 0.5, box.top() + h * 0.08, w * 0.15, h * 0.2), kInk);
}

void Magnifier(QPainter& painter, QPointF centre, qreal radius) {
    // The offset, across and down, of the rim point at 45 degrees: for a radius of 4 it is about
    // 2.83.
    const qreal reach = radius * std::numbers::sqrt2 / 2;
    const QPointF rim = centre + QPointF(reach, reach);
    painter.setPen(QPen(kInk, 2.5, Qt::SolidLine, Qt::RoundCap));
    // The handle comes before the lens, whose paper fill then covers the inner half of its round
    // cap.
    painter.drawLine(rim, rim + QPointF(radius * 0.9, radius * 0.9));
    painter.setPen(QPen(kInk, 1.5));
    painter.setBrush(kPaper);
    painter.drawEllipse(centre, radius, radius);
    // The brush is reset so that shapes the caller draws next are not filled with paper.
    painter.setBrush(Qt::NoBrush);
}

void ArrowHead(QPainter& painter, QPointF tip, QPointF from, qreal size, const QColor& colour) {
    const QPointF along = tip - from;
    const qreal length = std::hypot(along.x(), along.y());
    // Equal points give no direction, and dividing by the length would fail, so nothing is drawn.
    if (length <= 0) return;
    const QPointF unit = along / length;
    const QPointF side(-unit.y(), unit.x());
    // The triangle is `size` long and 1.2 times as wide: a size of 5 gives a base 6 units across.
    const QPointF base = tip - unit * size;
    QPainterPath head;
    head.addPolygon(QPolygonF({tip, base + side * size * 0.6, base - side * size * 0.6}));
    head.closeSubpath();
    painter.fillPath(head, colour);
}

void Arrow(QPainter& painter, QPointF from, QPointF to, qreal head, qreal width) {
    const QPointF along = to - from;
    const qreal length = std::hypot(along.x(), along.y());
    // An arrow no longer than its head is left out altogether.
    if (length <= head) return;
    // The line stops inside the head, so its flat end does not show beside the tip. With a length
    // of 10 and a head of 5 it ends at 6, one unit past the head's base.
    Line(painter, from, to - along / length * (head * 0.8), width);
    ArrowHead(painter, to, from, head);
}

void ArcArrow(QPainter& painter, const QRectF& box, qreal start, qreal span, qreal head, qreal width) {
    QPainterPath arc;
    arc.arcMoveTo(box, start);
    arc.arcTo(box, start, span);
    painter.strokePath(arc, Ink(width));
    // The head points along the arc's end: from a point a little before it.
    const qreal back = span > 0 ? -12.0 : 12.0;
    QPainterPath before;
    before.arcMoveTo(box, start + span + back);
    const QPointF end = arc.currentPosition();
    // The tip is pushed on past the arc's end by 0.9 of that short chord, so the stroke ends under
    // the head.
    ArrowHead(painter, end + (end - before.currentPosition()) * 0.9, before.currentPosition(), head);
}

void Cross(QPainter& painter, const QRectF& box, const QColor& colour, qreal width) {
    // Both white strokes are drawn before either coloured one, or the second diagonal's white
    // would cut through the first. Two extra units of width leave one unit of white on each side.
    for (const auto& [pen, w] : {std::pair{kPaper, width + 2}, std::pair{colour, width}}) {
        painter.setPen(QPen(pen, w, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(box.topLeft(), box.bottomRight());
        painter.drawLine(box.topRight(), box.bottomLeft());
    }
}

QRectF NoteHead(QPainter& painter, QPointF centre, qreal height) {
    const std::string glyph(1, static_cast<char>(GlyphChar(kBlackHead)));
    const QPainterPath outline = TextOutline(QString::fromStdString(MusicFontFace()), false, AnsiToQString(glyph));
    // The box is twice as wide as high, so for a glyph less wide than that the height sets the
    // scale.
    const qreal width = height * 2;
    const QPainterPath head =
        FittedInto(outline, QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height));
    painter.fillPath(head, kInk);
    return head.boundingRect();
}

void Note(QPainter& painter, QPointF head, qreal height, qreal stemTop) {
    const QRectF box = NoteHead(painter, head, height);
    // The stem is one unit wide, lies just inside the head's right edge and ends at the head's
    // centre, leaving no gap. `stemTop` must be the smaller y, as y grows downwards.
    painter.fillRect(QRectF(box.right() - 1, stemTop, 1, head.y() - stemTop), kInk);
}

void Label(QPainter& painter, const QString& text, const QRectF& box, const QColor& colour) {
    painter.fillPath(FittedInto(TextOutline(QStringLiteral("Liberation Sans"), true, text), box), colour);
}

}  // namespace lyr::icon
