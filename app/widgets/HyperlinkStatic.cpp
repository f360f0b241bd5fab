/*
 * Paints a label as a link and opens its target when a left click both starts and ends on it.
 */
#include "app/widgets/HyperlinkStatic.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/AppServices.h"

namespace lyr {

CHyperlinkStatic::CHyperlinkStatic(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
}

std::string CHyperlinkStatic::Target() const {
    // A link that was set is used as it stands; the check for an at sign applies only to the
    // label's own text.
    if (!m_strLink.empty()) return m_strLink;
    const std::string own = text().toStdString();
    return own.find('@') != std::string::npos ? "mailto:" + own : own;
}

// Replaces QLabel's painting entirely, so the label's own alignment has no effect on the text.
void CHyperlinkStatic::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QFont underlined = font();
    underlined.setUnderline(true);
    painter.setFont(underlined);
    painter.setPen(QColor(0, 0, 255));
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void CHyperlinkStatic::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QLabel::mousePressEvent(event);
    // Without the grab, a release outside could go unseen.
    grabMouse();
    m_bPressed = true;
}

void CHyperlinkStatic::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_bPressed || event->button() != Qt::LeftButton) return QLabel::mouseReleaseEvent(event);
    releaseMouse();
    m_bPressed = false;
    // Released outside the link: the click is taken back.
    if (rect().contains(event->position().toPoint())) ShellOpenWithWaitCursor(Target());
}

}  // namespace lyr
