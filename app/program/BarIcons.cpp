/*
 * Paints the toolbar pictures as vector shapes on a grid of about 16 by 16 units, with y growing
 * downwards. BarIconOf looks up the drawing function for a BarIcon in DrawingOf and passes it to
 * PaintedIcon, which makes the icon from it. The drawings combine the small helpers here with the
 * shared shapes of the icon namespace, and some are built on others, such as the note under Insert
 * and Change. Order within a drawing matters, because later shapes cover earlier ones. Many edges
 * lie on half units so that a stroke one unit wide covers whole units.
 */
#include "app/program/BarIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>
#include <utility>

#include "app/program/IconShapes.h"
#include "app/program/PaintedIcon.h"

namespace lyr {
namespace {

// Fills a closed polygon without an outline, so its corners are the exact edge of the shape; Box
// below adds an outline around its fill.
void Fill(QPainter& p, std::initializer_list<QPointF> corners, const QColor& colour = icon::kInk) {
    QPainterPath shape;
    shape.addPolygon(QPolygonF(corners));
    shape.closeSubpath();
    p.fillPath(shape, colour);
}

// Rectangles of ink, on whole units.
void Blocks(QPainter& p, std::initializer_list<QRectF> parts) {
    for (const QRectF& part : parts) p.fillRect(part, icon::kInk);
}

void Box(QPainter& p, const QRectF& box, const QColor& fill) {
    QPainterPath shape;
    shape.addRect(box);
    icon::Outlined(p, shape, fill);
}

// --- Files, the clipboard, modes and help ---

void DrawNew(QPainter& p) { icon::Page(p, QRectF(3.5, 1.5, 9, 13)); }

// The note is handed over as a callback, which leaves it to Folder when the contents are painted
// relative to its own parts.
void DrawOpenScore(QPainter& p) {
    icon::Folder(p, QRectF(0.5, 5.5, 13, 9), [&p] { icon::Note(p, QPointF(7.5, 6), 4, 0.5); });
}

void DrawOpenImage(QPainter& p) {
    icon::Folder(p, QRectF(0.5, 4.5, 13, 10), [&p] {
        Box(p, QRectF(4.5, 1.5, 8, 7), icon::kPaper);
        // Two peaks, at (8, 4) and (11, 5), on a base line at y 8 just inside the picture's frame.
        Fill(p, {{5, 8}, {8, 4}, {10, 6}, {11, 5}, {12, 8}});
    });
}

// A MIDI socket: five pins on a half circle, the key below.
void DrawNewMidi(QPainter& p) {
    p.setPen(icon::Ink(1.5));
    p.setBrush(icon::kPaper);
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
    // Without this the pins would get the socket's 1.5-unit outline and grow beyond their radius
    // of 1.1.
    p.setPen(Qt::NoPen);
    p.setBrush(icon::kInk);
    for (const QPointF pin : {QPointF(4, 8), QPointF(5.2, 5.2), QPointF(8, 4), QPointF(10.8, 5.2), QPointF(12, 8)})
        p.drawEllipse(pin, 1.1, 1.1);
    p.fillRect(QRectF(7, 11, 2, 2), icon::kInk);
}

void DrawSave(QPainter& p) { icon::Diskette(p, QRectF(1.5, 1.5, 13, 13)); }

// The blades cross at (8, 5.75), so each one runs from a ring at the bottom to the opposite side
// at the top.
void DrawCut(QPainter& p) {
    icon::Line(p, {5.5, 9.5}, {11.5, 0.5}, 1.5);
    icon::Line(p, {10.5, 9.5}, {4.5, 0.5}, 1.5);
    p.setPen(icon::Ink(1.5));
    // The rings must stay open, whatever brush was set before.
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(4.5, 12), 2.3, 2.3);
    p.drawEllipse(QPointF(11.5, 12), 2.3, 2.3);
}

// The second page comes last, so it hides the corner of the first where the two overlap.
void DrawCopy(QPainter& p) {
    icon::Page(p, QRectF(1.5, 1.5, 8, 10), 2);
    icon::Page(p, QRectF(6.5, 4.5, 8, 10), 2);
}

// Painted from back to front: the black board, its clip, then the sheet over the lower right
// corner.
void DrawPaste(QPainter& p) {
    Box(p, QRectF(2.5, 2.5, 10, 12), icon::kInk);
    Box(p, QRectF(5.5, 1.5, 4, 3), icon::kPaper);
    icon::Page(p, QRectF(7.5, 6.5, 7, 8), 2);
}

// A pointer with its tip at (4.5, 1.5); the corners run down the left edge, around the tail and
// back along the right.
void DrawSelect(QPainter& p) {
    QPainterPath arrow;
    arrow.addPolygon(QPolygonF({QPointF(4.5, 1.5), QPointF(4.5, 13), QPointF(7.3, 10.3), QPointF(9.3, 14.5),
                                QPointF(11.3, 13.6), QPointF(9.3, 9.5), QPointF(13, 9.5)}));
    arrow.closeSubpath();
    icon::Outlined(p, arrow, icon::kInk);
}

void DrawPrint(QPainter& p) {
    Box(p, QRectF(4.5, 1.5, 7, 5), icon::kPaper);
    Box(p, QRectF(1.5, 6.5, 13, 6), icon::kInk);
    // The printed sheet comes after the body so that it shows in front of it, while the body
    // covers the foot of the sheet above.
    Box(p, QRectF(4.5, 10.5, 7, 4), icon::kPaper);
    p.fillRect(QRectF(12, 8, 1, 1), icon::kPaper);
}

void DrawAbout(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(icon::kInk);
    p.drawEllipse(QPointF(8, 8), 7, 7);
    // The white brush also serves the dot of the "i"; its stem is a plain rectangle centred on the
    // same x of 8.
    p.setBrush(icon::kPaper);
    p.drawEllipse(QPointF(8, 4.5), 1.3, 1.3);
    p.fillRect(QRectF(7, 7, 2, 6), icon::kPaper);
}

// --- Pages and zoom ---

void DrawPreviousPage(QPainter& p) {
    icon::Page(p, QRectF(5.5, 1.5, 9, 13), 4);
    // A paper-coloured band under the arrow clears what the page has drawn there, so that the
    // arrow stands out.
    icon::Line(p, {2, 8}, {10, 8}, 4, icon::kPaper);
    icon::Arrow(p, {10, 8}, {0.5, 8}, 5, 2);
}

// The mirror image of DrawPreviousPage about x 8: page edges 5.5 and 14.5 become 10.5 and 1.5. A
// change to one needs the same change in the other.
void DrawNextPage(QPainter& p) {
    icon::Page(p, QRectF(1.5, 1.5, 9, 13), 4);
    icon::Line(p, {6, 8}, {14, 8}, 4, icon::kPaper);
    icon::Arrow(p, {6, 8}, {15.5, 8}, 5, 2);
}

// A bent arrow down and into the marked line of a page.
void DrawGoTo(QPainter& p) {
    icon::Page(p, QRectF(5.5, 1.5, 9, 13));
    // The first block is the marked line, with its middle at y 10 where the arrow points; the
    // second is the upright part of the bent arrow.
    Blocks(p, {QRectF(8, 9, 5, 2), QRectF(1, 1, 2, 10)});
    icon::Arrow(p, {1, 10}, {8, 10}, 4, 2);
}

void DrawZoomOut(QPainter& p) {
    icon::Magnifier(p, {6.5, 6.5}, 5);
    // The minus is centred on the lens: x 4 to 9 and y 6 to 7 have their middle at (6.5, 6.5).
    p.fillRect(QRectF(4, 6, 5, 1), icon::kInk);
}

// The magnifier with "1:1".
void DrawZoomActual(QPainter& p) {
    icon::Magnifier(p, {6.5, 6.5}, 5);
    Blocks(p, {QRectF(4, 4, 1, 5), QRectF(8, 4, 1, 5), QRectF(6, 5, 1, 1), QRectF(6, 7, 1, 1)});
}

void DrawSaveAsPdf(QPainter& p) {
    icon::Page(p, QRectF(1.5, 0.5, 10, 12), 3);
    icon::Diskette(p, QRectF(8.5, 8.5, 7, 7));
}

void DrawClosePreview(QPainter& p) {
    icon::Page(p, QRectF(1.5, 1.5, 10, 13), 4);
    icon::Cross(p, QRectF(9, 9, 6, 6), icon::kRed, 2);
}

// --- Score editing ---

void DrawQuarter(QPainter& p) { icon::Note(p, QPointF(6, 12), 4, 1.5); }

// Two notes under one beam.
void DrawBeamed(QPainter& p) {
    const QRectF first = icon::NoteHead(p, QPointF(3.5, 13), 3.5);
    const QRectF second = icon::NoteHead(p, QPointF(11, 11.5), 3.5);
    // A stem is one unit wide and ends flush with the right edge of its head, so its x comes from
    // the bounds that NoteHead returns. Changing a head's size moves stem and beam with it.
    const qreal x1 = first.right() - 1;
    const qreal x2 = second.right() - 1;
    Blocks(p, {QRectF(x1, 3, 1, 10), QRectF(x2, 2, 1, 9.5)});
    // The beam reaches to x2 + 1 to cover the second stem's full width, and is 2.5 units thick at
    // both ends.
    Fill(p, {{x1, 3}, {x2 + 1, 2}, {x2 + 1, 4.5}, {x1, 5.5}});
}

void DrawInsert(QPainter& p) {
    DrawQuarter(p);
    // A plus made of two bars that cross at (12, 5), clear of the note's head.
    Blocks(p, {QRectF(9, 4, 6, 2), QRectF(11, 2, 2, 6)});
}

void DrawChange(QPainter& p) {
    DrawQuarter(p);
    icon::Label(p, QStringLiteral("~"), QRectF(9, 2, 7, 5));
}

void DrawDeleteGroup(QPainter& p) {
    DrawBeamed(p);
    icon::Cross(p, QRectF(5, 7, 5, 5), icon::kRed, 2);
}

void DrawDeleteAny(QPainter& p) {
    DrawQuarter(p);
    icon::Cross(p, QRectF(10, 2, 5, 5), icon::kRed, 2);
}

// A slur with its three handles.
void DrawEditShape(QPainter& p) {
    QPainterPath slur;
    slur.moveTo(2, 12);
    slur.cubicTo(4, 3, 12, 3, 14, 12);
    p.strokePath(slur, icon::Ink(1.5));
    // The middle handle sits close to the top of the slur: halfway along, the curve is at x 8 and
    // y (12 + 9 + 9 + 12) / 8 = 5.25. The handles are painted over the curve, so their paper hides
    // it inside.
    for (const QPointF handle : {QPointF(2, 12), QPointF(8, 5.5), QPointF(14, 12)})
        Box(p, QRectF(handle.x() - 1.5, handle.y() - 1.5, 3, 3), icon::kPaper);
}

void DrawZoom(QPainter& p) {
    icon::Magnifier(p, {6.5, 6.5}, 5);
    icon::NoteHead(p, {6.5, 6.5}, 3.5);
}

// A sheet of fields, each with its name.
void DrawProperties(QPainter& p) {
    Box(p, QRectF(1.5, 1.5, 13, 13), icon::kPaper);
    p.fillRect(QRectF(1.5, 1.5, 13, 3), icon::kInk);
    // Each y is the top of a grey name; the field beside it reaches from y - 1.5 to y + 1.5, so
    // the rows at 7 and 11 leave one unit between their boxes.
    for (const int y : {7, 11}) {
        p.fillRect(QRectF(3, y, 3, 1), icon::kGrey);
        Box(p, QRectF(7.5, y - 1.5, 5, 3), icon::kPaper);
    }
}

// An open hand: four fingers side by side on the palm, the thumb out to the left.
void DrawHand(QPainter& p) {
    QPainterPath hand;
    hand.addRoundedRect(QRectF(3.5, 7.5, 12, 7), 2, 2);
    for (const QRectF& finger : {QRectF(3.5, 3.5, 3, 7), QRectF(6.5, 1.5, 3, 8), QRectF(9.5, 2.5, 3, 8),
                                 QRectF(12.5, 4.5, 3, 6)})
        hand.addRoundedRect(finger, 1.5, 1.5);
    QPainterPath thumb;
    thumb.addRoundedRect(QRectF(-1.5, -6, 3, 7), 1.5, 1.5);
    // The thumb is built upright around its own origin, then turned 50 degrees to the left and
    // moved to (4.5, 12). Its tip at (0, -6) lands near (-0.1, 8.1). The calls read in reverse:
    // points are rotated first and translated after.
    hand.addPath(QTransform().translate(4.5, 12).rotate(-50).map(thumb));
    icon::Outlined(p, hand.simplified(), icon::kPaper);
    // These x values are the edges that neighbouring fingers share; move them together with the
    // finger rectangles above.
    for (const qreal x : {6.5, 9.5, 12.5}) icon::Line(p, {x, 5}, {x, 10}, 1.0);
}

// A note with its stem up and, dashed, down.
void DrawFlipStem(QPainter& p) {
    // As in notation, the upward stem stands at the right edge of the head and the downward one at
    // the left, so both take their x from the head's bounds.
    const QRectF head = icon::NoteHead(p, QPointF(7, 8), 4);
    p.fillRect(QRectF(head.right() - 1, 1, 1, 7), icon::kInk);
    for (const int y : {10, 12, 14}) p.fillRect(QRectF(head.left(), y, 1, 1), icon::kInk);
}

void DrawPlayPause(QPainter& p) {
    Fill(p, {{1, 3}, {1, 13}, {9, 8}});
    Blocks(p, {QRectF(10, 3, 2, 10), QRectF(13, 3, 2, 10)});
}

// --- Graphical controllers and lyrics ---

constexpr std::array<int, 6> kLaneValues = {5, 8, 6, 9, 4, 7};

// The controller lane: its frame and the values as columns from its floor.
void DrawLane(QPainter& p, int shown) {
    Box(p, QRectF(0.5, 1.5, 15, 13), icon::kPaper);
    for (std::size_t i = 0; i < kLaneValues.size(); ++i) {
        // The floor is at y 14. The second value, 8, gives a column from x 4 to 6 and y 6 to 14.
        const QRectF column(2 + 2 * static_cast<qreal>(i), 14 - kLaneValues[i], 2, kLaneValues[i]);
        if (shown == 1) p.fillRect(column, QColor(190, 190, 190));
        if (shown == 2) p.fillRect(column, icon::kInk);
    }
    if (shown == 3) {
        QPainterPath steps;
        steps.moveTo(1, 14 - kLaneValues[0] + 0.5);
        for (std::size_t i = 0; i < kLaneValues.size(); ++i) {
            const qreal y = 14 - kLaneValues[i] + 0.5;
            // A column starts at the x where the one before ended, so this first point also draws
            // the vertical step between them. From value 5 to 8 the line goes from (4, 9.5) up to
            // (4, 6.5).
            steps.lineTo(2 + 2 * static_cast<qreal>(i), y);
            steps.lineTo(4 + 2 * static_cast<qreal>(i), y);
        }
        p.strokePath(steps, icon::Ink());
    }
    if (shown == 0) icon::Line(p, {1, 14}, {15, 2}, 1.0, icon::kRed);
}

// Velocities as stems with round heads.
void DrawLollipops(QPainter& p, std::initializer_list<std::pair<qreal, qreal>> stems) {
    for (const auto& [x, top] : stems) {
        p.fillRect(QRectF(x, top, 1, 15 - top), icon::kInk);
        p.setPen(Qt::NoPen);
        p.setBrush(icon::kInk);
        p.drawEllipse(QPointF(x + 0.5, top), 1.4, 1.4);
    }
    p.fillRect(QRectF(0, 14, 16, 1), icon::kInk);
}

// `left` is the x of the base's left corner and the base is 10 units wide, so values up to about
// 5.5 stay within the grid.
void DrawMetronome(QPainter& p, qreal left) {
    QPainterPath body;
    body.addPolygon(QPolygonF({QPointF(left, 14.5), QPointF(left + 10, 14.5), QPointF(left + 7, 1.5),
                               QPointF(left + 3, 1.5)}));
    body.closeSubpath();
    icon::Outlined(p, body, icon::kPaper);
    icon::Line(p, {left + 5, 12}, {left + 9, 3}, 1.5);
    // The weight sits on the pendulum: at y 7 the rod is at about left + 7.2, and the weight's
    // middle is left + 7.25.
    p.fillRect(QRectF(left + 6, 6, 2.5, 2), icon::kInk);
}

void ResetBadge(QPainter& p) { icon::ArcArrow(p, QRectF(1, 1, 6, 6), 100, 260, 3, 1.5); }

void DrawResetVelocity(QPainter& p) {
    ResetBadge(p);
    // The stems start at x 8, to the right of the badge's box, which ends at 7.
    DrawLollipops(p, {{8, 8}, {11, 8}, {14, 8}});
}

void DrawResetTempo(QPainter& p) {
    DrawMetronome(p, 5.5);
    // Here the badge's box reaches over the metronome's left edge at 5.5, so the badge is drawn
    // last to stay on top.
    ResetBadge(p);
}

void DrawSyllable(QPainter& p) { icon::Label(p, QStringLiteral("la"), QRectF(0.5, 3, 8, 8.5)); }

void DrawLyricsLeft(QPainter& p) {
    icon::Label(p, QStringLiteral("la"), QRectF(1, 1, 7, 6.5));
    Blocks(p, {QRectF(1, 10, 14, 1), QRectF(1, 13, 9, 1)});
}

// Shares the syllable with DrawMelismaLine; the two differ in what follows from x 9 on, two short
// dashes here and one unbroken line at a lower y there.
void DrawMelismaDash(QPainter& p) {
    DrawSyllable(p);
    Blocks(p, {QRectF(9, 8, 2, 1), QRectF(13, 8, 2, 1)});
}

void DrawMelismaLine(QPainter& p) {
    DrawSyllable(p);
    p.fillRect(QRectF(9, 10, 7, 1), icon::kInk);
}

// --- MIDI views ---

void DrawPianoRoll(QPainter& p) {
    Box(p, QRectF(0.5, 1.5, 5, 13), icon::kPaper);
    for (const int y : {3, 6, 10, 12}) p.fillRect(QRectF(0.5, y, 3, 1.5), icon::kInk);
    Blocks(p, {QRectF(7, 3, 5, 2), QRectF(10, 7, 6, 2), QRectF(7, 11, 4, 2)});
}

// A new track's empty row with the record dot before it.
void DrawRecordNewTrack(QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(icon::kRed);
    p.drawEllipse(QRectF(0.5, 4.5, 7, 7));
    Box(p, QRectF(8.5, 3.5, 7, 9), icon::kPaper);
    // The two strokes cross at (12, 8), the middle of the row's box, and form a plus.
    icon::Line(p, {12, 5.5}, {12, 10.5}, 1.0);
    icon::Line(p, {9.5, 8}, {14.5, 8}, 1.0);
}

void DrawEventList(QPainter& p) {
    Box(p, QRectF(1.5, 1.5, 13, 13), icon::kPaper);
    icon::Line(p, {5.5, 2}, {5.5, 14}, 1.0, icon::kGrey);
    for (const int y : {3, 6, 9, 12}) {
        // The row at y 6 gets a shorter text line, 4 units instead of 6, so that the entries look
        // uneven like real ones.
        Blocks(p, {QRectF(3, y, 2, 2), QRectF(7, y + 1, y == 6 ? 4 : 6, 1)});
    }
}

// The tracks' rows with their parts.
void DrawOverview(QPainter& p) {
    Blocks(p, {QRectF(1, 2, 6, 3), QRectF(8, 2, 7, 3), QRectF(3, 7, 9, 3), QRectF(1, 12, 4, 3), QRectF(7, 12, 8, 3)});
}

void DrawKaraoke(QPainter& p) {
    QPainterPath head;
    head.addRoundedRect(QRectF(5.5, 1.5, 5, 8), 2.5, 2.5);
    icon::Outlined(p, head, icon::kInk);
    QPainterPath holder;
    // Moves to the arc's start first; otherwise arcTo would join it with a line from the path's
    // origin. The sweep of 180 degrees from the left side passes through the bottom, which makes
    // the cradle below the head.
    holder.arcMoveTo(QRectF(3.5, 2.5, 9, 9), 180);
    holder.arcTo(QRectF(3.5, 2.5, 9, 9), 180, 180);
    p.strokePath(holder, icon::Ink(1.0));
    Blocks(p, {QRectF(7, 11, 2, 3), QRectF(4, 14, 8, 1.5)});
}

void DrawDrumKit(QPainter& p) {
    QPainterPath shell;
    shell.moveTo(1.5, 8);
    shell.lineTo(1.5, 12);
    // The arc starts at (1.5, 12), where the left side ended, and comes out at (14.5, 12) under
    // the right side, so the outline has no break.
    shell.arcTo(QRectF(1.5, 9.5, 13, 5), 180, 180);
    shell.lineTo(14.5, 8);
    shell.closeSubpath();
    icon::Outlined(p, shell, icon::kPaper);
    // The drumhead covers the shell's straight upper edge, and the sticks come last to lie on it.
    QPainterPath top;
    top.addEllipse(QRectF(1.5, 5.5, 13, 5));
    icon::Outlined(p, top, icon::kPaper);
    icon::Line(p, {3, 1}, {8, 7}, 1.5);
    icon::Line(p, {13, 1}, {8.5, 7}, 1.5);
}

void DrawRefreshMidi(QPainter& p) {
    icon::ArcArrow(p, QRectF(1.5, 1.5, 13, 13), 100, 140, 3.5, 1.5);
    // The second arrow starts 180 degrees after the first, so that the pair looks the same when
    // turned by half.
    icon::ArcArrow(p, QRectF(1.5, 1.5, 13, 13), 280, 140, 3.5, 1.5);
    icon::NoteHead(p, {8, 8}, 3.5);
}

// --- Image tools ---

void DrawSelectArea(QPainter& p) {
    QPen dashes = icon::Ink(1.0);
    // Dash lengths count in pen widths: at width 1.0 this is 2 units drawn and 1 left out.
    dashes.setDashPattern({2, 1});
    p.setPen(dashes);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(1.5, 3.5, 13, 9));
}

void DrawDrawLine(QPainter& p) {
    icon::Line(p, {3, 13}, {13, 3}, 1.5);
    // The end boxes are centred on the line's end points, (3, 13) and (13, 3), and are drawn after
    // it so that they cover its ends.
    Box(p, QRectF(1.5, 11.5, 3, 3), icon::kPaper);
    Box(p, QRectF(11.5, 1.5, 3, 3), icon::kPaper);
}

void DrawBrush(QPainter& p) {
    icon::Line(p, {15, 1}, {8, 8}, 2.5);
    Fill(p, {{7, 6.5}, {9.5, 9}, {8.5, 10}, {6, 7.5}}, icon::kGrey);
    QPainterPath tip;
    // The bristles begin and end at (6, 7.5) and (8.5, 10), the lower corners of the grey ferrule,
    // so no gap opens between them.
    tip.moveTo(6, 7.5);
    tip.cubicTo(3, 8, 4, 12, 1, 15);
    tip.cubicTo(5, 14, 8, 13, 8.5, 10);
    tip.closeSubpath();
    p.fillPath(tip, icon::kInk);
}

void DrawDeskew(QPainter& p) {
    QPen dashes = icon::Ink(1.0, icon::kGrey);
    dashes.setDashPattern({2, 1});
    p.setPen(dashes);
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(3.5, 1.5, 9, 13));
    p.save();
    // The page is drawn around the origin, so the turn of 12 degrees is about its own middle,
    // which is also the middle of the dashed frame. Restoring afterwards drops the shifted and
    // turned coordinates.
    p.translate(8, 8);
    p.rotate(12);
    icon::Page(p, QRectF(-4, -5.5, 8, 11), 3);
    p.restore();
}

// The two cases mirror each other about x 8: the page's box, the arc's box, its start angle (10
// against 170) and the sign of its 150-degree sweep.
void DrawRotate(QPainter& p, bool left) {
    if (left) {
        icon::Page(p, QRectF(6.5, 6.5, 8, 8), 2);
        icon::ArcArrow(p, QRectF(2, 2, 10, 10), 10, 150, 3.5, 1.5);
    } else {
        icon::Page(p, QRectF(1.5, 6.5, 8, 8), 2);
        icon::ArcArrow(p, QRectF(4, 2, 10, 10), 170, -150, 3.5, 1.5);
    }
}

void DrawInvert(QPainter& p) {
    QPainterPath disc;
    disc.addEllipse(QPointF(8, 8), 6.5, 6.5);
    icon::Outlined(p, disc, icon::kPaper);
    QPainterPath half;
    half.moveTo(8, 1.5);
    // Angles run counter-clockwise from the right, so 90 plus 180 goes from the top through the
    // left to the bottom; closing the path adds the straight edge down the middle.
    half.arcTo(QRectF(1.5, 1.5, 13, 13), 90, 180);
    half.closeSubpath();
    p.fillPath(half, icon::kInk);
}

void DrawCrop(QPainter& p) {
    // Two interlocking corner pieces, the first two blocks and the last two, that leave an opening
    // from 6 to 10 in both directions.
    Blocks(p, {QRectF(4, 1, 2, 11), QRectF(4, 10, 12, 2), QRectF(0, 4, 12, 2), QRectF(10, 4, 2, 12)});
}

using Drawing = void (*)(QPainter&);

// Maps an icon to its drawing. The switch has no default, which lets compilers warn when a new
// BarIcon lacks a case. The lambdas bind a variant number and capture nothing, as they must to
// convert to a plain function pointer.
Drawing DrawingOf(BarIcon icon) {
    switch (icon) {
        case BarIcon::New: return DrawNew;
        case BarIcon::OpenScore: return DrawOpenScore;
        case BarIcon::OpenImage: return DrawOpenImage;
        case BarIcon::NewMidi: return DrawNewMidi;
        case BarIcon::Save: return DrawSave;
        case BarIcon::Cut: return DrawCut;
        case BarIcon::Copy: return DrawCopy;
        case BarIcon::Paste: return DrawPaste;
        case BarIcon::Select: return DrawSelect;
        case BarIcon::Print: return DrawPrint;
        case BarIcon::About: return DrawAbout;
        case BarIcon::PreviousPage: return DrawPreviousPage;
        case BarIcon::NextPage: return DrawNextPage;
        case BarIcon::GoTo: return DrawGoTo;
        case BarIcon::ZoomOut: return DrawZoomOut;
        case BarIcon::ZoomActual: return DrawZoomActual;
        case BarIcon::SaveAsPdf: return DrawSaveAsPdf;
        case BarIcon::ClosePreview: return DrawClosePreview;
        case BarIcon::Insert: return DrawInsert;
        case BarIcon::Change: return DrawChange;
        case BarIcon::DeleteGroup: return DrawDeleteGroup;
        case BarIcon::DeleteAny: return DrawDeleteAny;
        case BarIcon::EditShape: return DrawEditShape;
        case BarIcon::Zoom: return DrawZoom;
        case BarIcon::Properties: return DrawProperties;
        case BarIcon::Hand: return DrawHand;
        case BarIcon::FlipStem: return DrawFlipStem;
        case BarIcon::BeamNotes: return DrawBeamed;
        case BarIcon::PlayPause: return DrawPlayPause;
        case BarIcon::ControllersOff: return [](QPainter& p) { DrawLane(p, 0); };
        case BarIcon::ControllersBackground: return [](QPainter& p) { DrawLane(p, 1); };
        case BarIcon::ControllersFilled: return [](QPainter& p) { DrawLane(p, 2); };
        case BarIcon::ControllersLines: return [](QPainter& p) { DrawLane(p, 3); };
        case BarIcon::VelocityLane: return [](QPainter& p) { DrawLollipops(p, {{2, 7}, {6, 3}, {10, 9}, {13, 5}}); };
        case BarIcon::TempoLane: return [](QPainter& p) { DrawMetronome(p, 2.5); };
        case BarIcon::ResetVelocity: return DrawResetVelocity;
        case BarIcon::ResetTempo: return DrawResetTempo;
        case BarIcon::LyricsLeft: return DrawLyricsLeft;
        case BarIcon::MelismaDash: return DrawMelismaDash;
        case BarIcon::MelismaLine: return DrawMelismaLine;
        case BarIcon::PianoRoll: return DrawPianoRoll;
        case BarIcon::EventList: return DrawEventList;
        case BarIcon::Overview: return DrawOverview;
        case BarIcon::Karaoke: return DrawKaraoke;
        case BarIcon::DrumKit: return DrawDrumKit;
        case BarIcon::RefreshMidi: return DrawRefreshMidi;
        case BarIcon::RecordNewTrack: return DrawRecordNewTrack;
        case BarIcon::SelectArea: return DrawSelectArea;
        case BarIcon::DrawLine: return DrawDrawLine;
        case BarIcon::Brush: return DrawBrush;
        case BarIcon::Deskew: return DrawDeskew;
        case BarIcon::RotateLeft: return [](QPainter& p) { DrawRotate(p, true); };
        case BarIcon::RotateRight: return [](QPainter& p) { DrawRotate(p, false); };
        case BarIcon::Invert: return DrawInvert;
        case BarIcon::Crop: return DrawCrop;
    }
    // Reached only by a value that is no named BarIcon; BarIconOf then returns an empty icon.
    return nullptr;
}

}  // namespace

QIcon BarIconOf(BarIcon icon) {
    const Drawing drawing = DrawingOf(icon);
    return drawing != nullptr ? PaintedIcon(drawing) : QIcon();
}

}  // namespace lyr
