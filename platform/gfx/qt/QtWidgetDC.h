#pragma once
// The device context of a widget's paint event: drawing is clipped to the
// area being repainted. Made outside a paint event it cannot draw, and its
// drawing calls answer false (feedback drawn outside paint events goes to a
// FeedbackOverlay).

#include <QPainter>
#include <QRect>

#include "platform/gfx/qt/QtPainterDC.h"

class QWidget;

namespace lyr {

class QtWidgetDC : public QtPainterDC {
public:
    QtWidgetDC(QWidget* widget, const QRect& updateRect);
    // Draws with a painter already begun on the widget (the caller ends it).
    QtWidgetDC(QWidget* widget, QPainter& painter, const QRect& updateRect);
    ~QtWidgetDC() override;

protected:
    QPainter* Painter() override;

private:
    void ClipToUpdate(const QRect& updateRect);

    QPainter m_ownPainter;
    QPainter* m_pPainter;
};

}  // namespace lyr
