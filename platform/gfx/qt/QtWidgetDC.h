#pragma once
// The device context of a widget's paint event: drawing is clipped to the
// area being repainted. Make it inside paintEvent only.

#include <QPainter>
#include <QRect>

#include "platform/gfx/qt/QtPainterDC.h"

class QWidget;

namespace lyr {

class QtWidgetDC : public QtPainterDC {
public:
    QtWidgetDC(QWidget* widget, const QRect& updateRect);
    ~QtWidgetDC() override;

protected:
    QPainter* BeginPainting() override;
    void EndPainting(QPainter*) override {}

private:
    QPainter m_painter;
};

}  // namespace lyr
