#include "app/program/PaintedIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <utility>

namespace lyr {
namespace {

class RenderedIconEngine : public QIconEngine {
public:
    explicit RenderedIconEngine(IconRenderer render) : m_render(std::move(render)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        if (size.isEmpty()) return {};
        QPixmap picture = QPixmap::fromImage(m_render(size));
        if (mode == QIcon::Normal || mode == QIcon::Active) return picture;
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (app == nullptr) return picture;
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal) override {
        return pixmap(size, mode, state);
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override { return size; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        return {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)};
    }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("lyrandelle-rendered"); }
    QIconEngine* clone() const override { return new RenderedIconEngine(m_render); }

private:
    IconRenderer m_render;
};

}  // namespace

QIcon RenderedIcon(IconRenderer render) { return QIcon(new RenderedIconEngine(std::move(render))); }

QImage ImageOnGrid(const QSize& size, int grid, const std::function<void(QPainter&, int side)>& paint) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const int side = std::min(size.width(), size.height());
    painter.translate((size.width() - side) / 2, (size.height() - side) / 2);
    painter.scale(static_cast<qreal>(side) / grid, static_cast<qreal>(side) / grid);
    paint(painter, side);
    painter.end();
    return image;
}

QIcon PaintedIcon(std::function<void(QPainter&)> paint, int grid) {
    return RenderedIcon([paint = std::move(paint), grid](const QSize& size) {
        return ImageOnGrid(size, grid, [&paint](QPainter& painter, int) { paint(painter); });
    });
}

}  // namespace lyr
