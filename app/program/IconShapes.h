#pragma once
// The shapes the toolbar pictures are made of, on a 16 by 16 grid: black
// ink as in the palettes, white paper, red for deleting, closing and
// recording. One-unit lines lie on half units and two-unit lines on whole
// units, so that they fall on whole pixels at 16 and at 32 pixels.

#include <QColor>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QString>

#include <functional>

class QPainter;

namespace lyr::icon {

inline const QColor kInk(0, 0, 0);
inline const QColor kPaper(255, 255, 255);
inline const QColor kRed(210, 0, 0);
inline const QColor kGrey(128, 128, 128);

QPen Ink(qreal width = 1.0, const QColor& colour = kInk);

// `path` filled and outlined in ink.
void Outlined(QPainter& painter, const QPainterPath& path, const QColor& fill, qreal width = 1.0);
void Line(QPainter& painter, QPointF from, QPointF to, qreal width = 1.0, const QColor& colour = kInk);

// A sheet of paper with its top right corner folded and `lines` grey lines of text.
void Page(QPainter& painter, const QRectF& box, int lines = 0);
// An open folder whose front leans right; `contents` is drawn between its
// back and its front, so that it sticks out of it.
void Folder(QPainter& painter, const QRectF& box, const std::function<void()>& contents = {});
// A diskette: black body, white label below, the shutter above.
void Diskette(QPainter& painter, const QRectF& box);
// A magnifying glass: the lens round `centre`, the handle towards the bottom right.
void Magnifier(QPainter& painter, QPointF centre, qreal radius);

// A filled triangle pointing at `tip`, coming from `from`.
void ArrowHead(QPainter& painter, QPointF tip, QPointF from, qreal size, const QColor& colour = kInk);
void Arrow(QPainter& painter, QPointF from, QPointF to, qreal head, qreal width = 1.0);
// An arc of the circle in `box` from `start` over `span` degrees
// (counter-clockwise when positive), its arrow head at the end.
void ArcArrow(QPainter& painter, const QRectF& box, qreal start, qreal span, qreal head, qreal width = 1.0);
// An x in `box`; outlined in white so that it reads over a drawing.
void Cross(QPainter& painter, const QRectF& box, const QColor& colour, qreal width);

// The music font's black note head, `height` high, centred on `centre`; answers its box.
QRectF NoteHead(QPainter& painter, QPointF centre, qreal height);
// A black note with its stem up from the head's right edge to `stemTop`.
void Note(QPainter& painter, QPointF head, qreal height, qreal stemTop);

// Text in the palettes' label face (bold sans), fitted into `box`.
void Label(QPainter& painter, const QString& text, const QRectF& box, const QColor& colour = kInk);

}  // namespace lyr::icon
