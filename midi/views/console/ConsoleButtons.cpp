/*
 * Paints console buttons from their pictures through the base class, or as plain drawn boxes when
 * the slot for the current pressed state has no picture.
 */
#include "midi/views/console/ConsoleButtons.h"

#include <QPainter>

#include <utility>

namespace lyr {

void ConsoleToggle::paintEvent(QPaintEvent* event) {
    if (Picture(PictureSlot(isDown())) != nullptr) {
        CMCToggleButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect face = rect().adjusted(1, 1, -1, -1);
    painter.setPen(QColor(30, 30, 30));
    painter.setBrush(GetToggle() ? m_lit : QColor(70, 74, 80));
    // Replaces the colour just chosen, so a disabled toggle looks the same whether on or off.
    if (!isEnabled()) painter.setBrush(QColor(120, 120, 120));
    // Qt draws a rectangle's outline one pixel beyond its width and height, hence the smaller
    // size.
    painter.drawRect(face.adjusted(0, 0, -1, -1));
}

ConsoleTransportButton::ConsoleTransportButton(QString glyph0, QString glyph1, QString glyph2)
    : m_glyphs{std::move(glyph0), std::move(glyph1), std::move(glyph2)} {}

void ConsoleTransportButton::paintEvent(QPaintEvent* event) {
    if (Picture(PictureSlot(isDown())) != nullptr) {
        CMCButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect face = rect().adjusted(0, 0, -1, -1);
    painter.setPen(isDown() ? QColor(20, 20, 20) : QColor(200, 200, 200));
    painter.setBrush(QColor(58, 62, 70));
    painter.drawRect(face);
    painter.setPen(isEnabled() ? QColor(230, 230, 230) : QColor(110, 110, 110));
    // The state indexes the three glyphs, so it has to stay within 0 to 2.
    painter.drawText(face, Qt::AlignCenter, m_glyphs[GetState()]);
}

}  // namespace lyr
