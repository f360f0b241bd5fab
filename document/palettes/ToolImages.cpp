#include "document/palettes/ToolImages.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>

#include "document/palettes/PaletteManager.h"
#include "document/palettes/ToolSymbols.h"
#include "notation/layout/GlyphTables.h"
#include "notation/layout/MusicFontDC.h"
#include "platform/gfx/qt/QtFonts.h"

namespace lyr {

namespace {

constexpr int kIconSize = 24;
constexpr int kCursorSize = 32;
constexpr int kDrawSize = 100;  // the outlines are made at this size, then scaled

QFont FaceOf(const QString& family, bool bold, bool italic) {
    QFont font(family);
    font.setPixelSize(kDrawSize);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

QPainterPath TextPath(const QFont& font, const QString& text) {
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

// The outline of one symbol code.
QPainterPath SymbolPath(int code) {
    if (IsGlyphCode(code)) {
        const char ch = static_cast<char>(GlyphChar(code));
        return TextPath(FaceOf(QString::fromStdString(MusicFontFace()), false, false), AnsiToQString(std::string(1, ch)));
    }
    if (const TextSymbol* text = TextSymbolOf(code))
        return TextPath(FaceOf(QStringLiteral("Liberation Serif"), true, true), QString::fromLatin1(text->text));
    return {};
}

// `path` moved so that its box starts at x.
QPainterPath StartingAt(const QPainterPath& path, double x, double y) {
    const QRectF box = path.boundingRect();
    return path.translated(x - box.left(), y - box.top());
}

QPainterPath ToolPath(int id) {
    const ToolSymbol symbol = ToolSymbolOf(id);
    switch (symbol.kind) {
        case ToolSymbol::Kind::Symbol: return SymbolPath(symbol.code);
        case ToolSymbol::Kind::Repeated: {
            // Key signatures: the accidentals side by side, a little apart.
            const QPainterPath one = SymbolPath(symbol.code);
            const double step = one.boundingRect().width() * 1.15;
            QPainterPath row;
            for (int i = 0; i < symbol.count; ++i) row.addPath(StartingAt(one, i * step, 0));
            return row;
        }
        case ToolSymbol::Kind::Stacked: {
            // A time signature: the upper digit over the lower, centred.
            const QPainterPath upper = SymbolPath(symbol.code);
            const QPainterPath lower = SymbolPath(symbol.count);
            const double width = std::max(upper.boundingRect().width(), lower.boundingRect().width());
            QPainterPath both;
            both.addPath(StartingAt(upper, (width - upper.boundingRect().width()) / 2, 0));
            both.addPath(StartingAt(lower, (width - lower.boundingRect().width()) / 2, upper.boundingRect().height() * 1.05));
            return both;
        }
        case ToolSymbol::Kind::Note: {
            // The head, a stem up from its right edge three heads high, the flag at the stem's top.
            const QPainterPath head = StartingAt(SymbolPath(symbol.code), 0, 0);
            const QRectF box = head.boundingRect();
            const double stemWidth = std::max(box.height() / 8, 1.0);
            const double stemTop = box.center().y() - 3.2 * box.height();
            QPainterPath note = head;
            note.addRect(QRectF(box.right() - stemWidth, stemTop, stemWidth, box.center().y() - stemTop));
            if (symbol.count != 0) note.addPath(StartingAt(SymbolPath(symbol.count), box.right() - stemWidth, stemTop));
            return note;
        }
        case ToolSymbol::Kind::Label: break;
    }
    return TextPath(FaceOf(QStringLiteral("Liberation Sans"), true, false), QString::fromUtf8(symbol.label));
}

// Scales and centres `path` into `box`, keeping its proportions.
QPainterPath FittedInto(const QPainterPath& path, const QRectF& box) {
    const QRectF from = path.boundingRect();
    if (from.width() <= 0 && from.height() <= 0) return path;
    const double scale = std::min(box.width() / std::max(from.width(), 1.0), box.height() / std::max(from.height(), 1.0));
    QTransform t;
    t.translate(box.center().x(), box.center().y());
    t.scale(scale, scale);
    t.translate(-from.center().x(), -from.center().y());
    return t.map(path);
}

QPixmap Blank(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

// A small mark in a corner of a cursor, outlined like the symbol.
void DrawMark(QPainter& painter, const QString& text, const QRectF& box) {
    const QPainterPath mark = FittedInto(TextPath(FaceOf(QStringLiteral("Liberation Sans"), true, false), text), box);
    painter.strokePath(mark, QPen(Qt::white, 2));
    painter.fillPath(mark, Qt::black);
}

QCursor DrawnCursor(const std::function<void(QPainter&)>& draw) {
    QPixmap pixmap = Blank(kCursorSize);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    painter.end();
    return QCursor(pixmap, kCursorSize / 2, kCursorSize / 2);
}

// A magnifying glass, white-edged for any background.
void DrawZoomGlass(QPainter& p) {
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 5.0}, std::pair{QColor(Qt::black), 2.5}}) {
        p.setPen(QPen(colour, width));
        p.drawEllipse(QRectF(6, 6, 14, 14));
        p.drawLine(QPointF(18, 18), QPointF(27, 27));
    }
}

// A two-headed arrow from `from` to `to`, white-edged.
void DrawDoubleArrow(QPainter& p, QPointF from, QPointF to) {
    const QPointF along = (to - from) / std::hypot(to.x() - from.x(), to.y() - from.y());
    const QPointF across(-along.y(), along.x());
    for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 1.5}}) {
        p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
        for (const auto& [tip, back] : {std::pair{from, along}, std::pair{to, -along}}) {
            p.drawLine(tip, tip + 4 * back + 3 * across);
            p.drawLine(tip, tip + 4 * back - 3 * across);
        }
    }
}

QCursor ModeCursor(int id) {
    switch (id) {
        case 0: return QCursor(Qt::ArrowCursor);
        case 165: return QCursor(Qt::DragCopyCursor);     // paste pending
        case 212: return QCursor(Qt::SizeAllCursor);      // Edit Shape
        case 305: return QCursor(Qt::OpenHandCursor);     // Hand
        case 306: return QCursor(Qt::ClosedHandCursor);   // Hand, grabbing
        case 19353: return QCursor(Qt::CrossCursor);      // Select
        case 20604: return QCursor(Qt::CrossCursor);      // a tool mode of the editing
        case 20607: return QCursor(Qt::WhatsThisCursor);  // Hidden Symbols without a tool
        case 20603: return DrawnCursor(DrawZoomGlass);    // Zoom: a magnifying glass
        case 20605:                                       // vertical zoom: the glass and an up-down arrow
            return DrawnCursor([](QPainter& p) {
                DrawZoomGlass(p);
                DrawDoubleArrow(p, QPointF(27, 2), QPointF(27, 15));
            });
        case 20606:  // horizontal zoom: the glass and a left-right arrow
            return DrawnCursor([](QPainter& p) {
                DrawZoomGlass(p);
                DrawDoubleArrow(p, QPointF(2, 27), QPointF(15, 27));
            });
        case 248:  // shuttle: a left-right arrow through a play head
            return DrawnCursor([](QPainter& p) {
                DrawDoubleArrow(p, QPointF(3, 16), QPointF(29, 16));
                for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 4.0}, std::pair{QColor(Qt::black), 2.0}}) {
                    p.setPen(QPen(colour, width));
                    p.drawLine(QPointF(16, 6), QPointF(16, 26));
                }
            });
        case 20602:  // Delete Any: a red cross
            return DrawnCursor([](QPainter& p) {
                for (const auto& [colour, width] : {std::pair{QColor(Qt::white), 6.0}, std::pair{QColor(Qt::red), 3.0}}) {
                    p.setPen(QPen(colour, width));
                    p.drawLine(QPointF(8, 8), QPointF(24, 24));
                    p.drawLine(QPointF(24, 8), QPointF(8, 24));
                }
            });
        default: return QCursor(Qt::ArrowCursor);
    }
}

}  // namespace

QPixmap ToolPixmap(int id, int size) {
    QPixmap pixmap = Blank(size);
    const QPainterPath path = ToolPath(id);
    if (path.isEmpty()) return pixmap;
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(FittedInto(path, QRectF(2, 2, size - 4, size - 4)), Qt::black);
    return pixmap;
}

namespace {

// A palette button's picture, drawn the first time it is asked for: the
// palettes are made at start-up, hidden, and drawing their hundred-odd
// pictures then took a tenth of start-up. Once drawn it is the icon of that
// picture, with every size and mode Qt makes of one.
class ToolIconEngine : public QIconEngine {
public:
    explicit ToolIconEngine(int id) : m_id(id) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        Drawn().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Drawn().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override {
        return Drawn().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return Drawn().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return Drawn().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new ToolIconEngine(*this); }
    QString key() const override { return QStringLiteral("lyrandelle-tool"); }

private:
    const QIcon& Drawn() {
        if (m_drawn.isNull()) m_drawn = QIcon(ToolPixmap(m_id, kIconSize));
        return m_drawn;
    }

    int m_id;
    QIcon m_drawn;
};

}  // namespace

QIcon ToolIcon(int id) { return QIcon(new ToolIconEngine(id)); }

QCursor ToolCursor(const CursorChoice& choice) {
    if (choice.tool == 0) return ModeCursor(choice.id);
    return DrawnCursor([&choice](QPainter& p) {
        const QPainterPath symbol = FittedInto(ToolPath(choice.tool), QRectF(7, 7, 18, 18));
        p.strokePath(symbol, QPen(Qt::white, 3));
        p.fillPath(symbol, Qt::black);
        if (choice.change) DrawMark(p, QStringLiteral("~"), QRectF(0, 0, 8, 8));
        if (choice.deleting) DrawMark(p, QStringLiteral("x"), QRectF(0, 0, 8, 8));
        if (choice.stemDown) DrawMark(p, QStringLiteral("v"), QRectF(24, 24, 8, 8));
        if (choice.beam != CursorChoice::kNoBeam) {
            static constexpr const char* kBeamMarks[] = {"", "R", "M", "L"};
            DrawMark(p, QString::fromLatin1(kBeamMarks[choice.beam]), QRectF(24, 0, 8, 8));
        }
    });
}

}  // namespace lyr
