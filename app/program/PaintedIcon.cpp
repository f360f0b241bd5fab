/*
 * Builds icons whose pictures are rendered on demand. PaintedIcon wraps a drawing function in a
 * renderer that calls ImageOnGrid, and RenderedIcon puts a renderer into an icon engine. When Qt
 * asks for a size and mode, the engine looks in its cache; on a miss it runs the renderer and
 * keeps the result until it notices another application palette or style.
 */
#include "app/program/PaintedIcon.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

namespace lyr {
namespace {

// Each size and mode is rendered once: every top-level window asks for the
// program's icon at four sizes when it is made, and a bar's button for its
// picture at each repaint. The pictures of a palette or style no longer in
// use are dropped (a bar's glyphs sit on the palette's button face).
class RenderedIconEngine : public QIconEngine {
public:
    explicit RenderedIconEngine(IconRenderer render) : m_render(std::move(render)) {}

    // Renders in device pixels and draws into the logical rectangle: 16 by 16 at a ratio of 2 asks
    // for a 32 by 32 picture, which then covers 16 by 16 units at full detail.
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        const qreal ratio = painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
        if (size.isEmpty()) return {};
        auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
        const Look look{app != nullptr ? QApplication::palette().cacheKey() : 0,
                        app != nullptr ? QApplication::style() : nullptr};
        // This has to come before the lookup, or a picture in the old colours would be returned.
        // The style pointer kept in m_look is compared but never followed.
        if (look != m_look) {
            m_rendered.clear();
            m_look = look;
        }
        // Active shares Normal's entry because both show the unaltered picture. The on/off state
        // is ignored, so it has no part in the key.
        const Key key{size.width(), size.height(), mode == QIcon::Active ? QIcon::Normal : mode};
        if (const auto found = m_rendered.find(key); found != m_rendered.end()) return found->second;
        QPixmap picture = QPixmap::fromImage(m_render(size));
        if (mode != QIcon::Normal && mode != QIcon::Active && app != nullptr) {
            QStyleOption option;
            option.palette = QApplication::palette();
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        m_rendered.emplace(key, picture);
        return picture;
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
    // The clone gets a copy of the renderer and starts with an empty cache.
    QIconEngine* clone() const override { return new RenderedIconEngine(m_render); }

private:
    using Key = std::tuple<int, int, QIcon::Mode>;
    struct Look {
        qint64 palette;
        const QStyle* style;
        bool operator==(const Look&) const = default;
    };

    IconRenderer m_render;
    std::map<Key, QPixmap> m_rendered;
    Look m_look{0, nullptr};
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
    // The shift is set before the scale, so it counts in pixels. A size of 40 by 24 on a grid of
    // 16 gives a side of 24, a shift of 8 by 0 and a factor of 1.5.
    painter.translate((size.width() - side) / 2, (size.height() - side) / 2);
    painter.scale(static_cast<qreal>(side) / grid, static_cast<qreal>(side) / grid);
    paint(painter, side);
    // Painting has to end before the image is handed out, as the painter still works on it.
    painter.end();
    return image;
}

QIcon PaintedIcon(std::function<void(QPainter&)> paint, int grid) {
    // The icon outlives this call, so the closure owns paint. The inner one may hold a reference
    // because ImageOnGrid uses it only while it runs.
    return RenderedIcon([paint = std::move(paint), grid](const QSize& size) {
        return ImageOnGrid(size, grid, [&paint](QPainter& painter, int) { paint(painter); });
    });
}

}  // namespace lyr
