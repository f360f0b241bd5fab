/*
 * Draws a DrumMap into an off-screen image and turns Qt's mouse and focus events into calls on it.
 * Init loads the names and the staff picture and drops the cached background; each paint then
 * copies that background and puts highlights, links and the drag line on top. The map decides what
 * an event means and answers whether the picture has changed, and the handlers ask for a repaint
 * just on that answer. Sounding comes back out through the two callbacks set in the constructor,
 * so the map needs no knowledge of MIDI outputs.
 */
#include "tools/dialogs/DrumMapCtrl.h"

#include <QMouseEvent>
#include <QPainter>

#include "model/score/ProgramNames.h"
#include "platform/gfx/DeviceContext.h"
#include "platform/gfx/PointFont.h"
#include "platform/gfx/qt/QtImageDC.h"
#include "platform/midi/TimerEntries.h"

namespace lyr {

namespace {

constexpr COLORREF kBackground = Rgb(255, 255, 255);
constexpr COLORREF kLink = Rgb(0, 0, 0);
constexpr COLORREF kText = Rgb(0, 0, 0);
constexpr COLORREF kHighlight = Rgb(0, 0, 255);
// Counted from zero, so this is channel 10 in General MIDI's own numbering, the percussion
// channel.
constexpr std::uint8_t kDrumChannel = 9;
constexpr std::uint8_t kVelocity = 85;
constexpr std::size_t kNameLimit = 60;
constexpr int kDrumNames = 7;  // the General MIDI drum names

POINT PointOf(const QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    return POINT{at.x(), at.y()};
}

void Line(DeviceContext& dc, const DrumMapLine& line) {
    dc.MoveTo(line.from.x, line.from.y);
    dc.LineTo(line.to.x, line.to.y);
}

}  // namespace

CDrumMapCtrl::CDrumMapCtrl(std::uint32_t outputs, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("drumMap"));
    setFixedSize(DrumMap::kWidth, DrumMap::kHeight);
    // A click has to give the control the focus, since losing it is what later reaches the map as
    // FocusLost.
    setFocusPolicy(Qt::ClickFocus);
    // With tracking off, Qt sends move events only while a button is held, which is all a drag
    // needs.
    setMouseTracking(false);
    m_sounder.start = [outputs](int note) {
        StartNote(kDrumChannel, static_cast<std::uint8_t>(note), kVelocity, outputs);
    };
    m_sounder.stop = [](int note) { StopNote(kDrumChannel, static_cast<std::uint8_t>(note), 0); };
}

bool CDrumMapCtrl::Init(std::span<const std::uint8_t> block) {
    for (int note = DrumMap::kFirstNote; note <= DrumMap::kLastNote; ++note) {
        std::string name;
        GetDrumDisplayName(name, note, kDrumNames);
        if (name.size() > kNameLimit) name.resize(kNameLimit);
        // Index 0 holds note 35 and index 46 holds note 81, so DrawLabel must subtract the same
        // first note.
        m_names[static_cast<std::size_t>(note - DrumMap::kFirstNote)] = name;
    }
    m_picture = QImage(QStringLiteral(":/drumset/129.png"));
    // A null background makes the next Compose rebuild it; without this the old names and picture
    // would stay on screen.
    m_background = QImage();
    const bool ok = m_map.Init(block, m_picture.width(), m_picture.height());
    update();
    return ok;
}

void CDrumMapCtrl::ResetToDefaults() {
    m_map.ResetToDefaults();
    update();
}

QImage CDrumMapCtrl::Composed() {
    Compose();
    return m_composed;
}

void CDrumMapCtrl::DrawLabel(DeviceContext& dc, const DrumMapItem& item, bool highlighted) const {
    const std::string& name = m_names[static_cast<std::size_t>(item.note - DrumMap::kFirstNote)];
    // The side of the anchor decides the alignment, so the text begins where its link ends. In a
    // box from 300 to 440 the middle is 370: an anchor at 298 aligns the name left, one at 442
    // aligns it right.
    const bool leftAligned = item.first.x < (item.box.left + item.box.right) / 2;
    dc.SetTextColor(highlighted ? kHighlight : kText);
    dc.SetTextAlign(gdi::TA_TOP | (leftAligned ? gdi::TA_LEFT : gdi::TA_RIGHT));
    dc.TextOut(leftAligned ? item.box.left : item.box.right, item.box.top, name);
}

void CDrumMapCtrl::Compose() {
    if (m_background.isNull()) {
        // The background once: its colour, the staff picture and the names.
        m_background = QImage(DrumMap::kWidth, DrumMap::kHeight, QImage::Format_RGB32);
        {
            // The inner scope ends this device context before QPainter opens on the same image, as
            // a QImage takes one active painter at a time.
            QtImageDC dc(&m_background);
            dc.FillRect(RECT{0, 0, DrumMap::kWidth, DrumMap::kHeight}, BrushDesc{gdi::BS_SOLID, kBackground});
        }
        if (!m_picture.isNull()) {
            QPainter painter(&m_background);
            painter.drawImage(m_map.Picture().left, m_map.Picture().top, m_picture);
        }
        QtImageDC dc(&m_background);
        FontDesc font;
        CreatePointFontFromName(&font, 90, "Arial", &dc);
        dc.SelectFont(font, nullptr);
        dc.SetBkMode(gdi::TRANSPARENT);
        for (const DrumMapItem& drum : m_map.Drums()) DrawLabel(dc, drum, false);
    }
    // The copy is a separate image, so the highlights and lines drawn below leave the cached
    // background unmarked.
    m_composed = m_background.copy();
    QtImageDC dc(&m_composed);
    FontDesc font;
    CreatePointFontFromName(&font, 90, "Arial", &dc);
    dc.SelectFont(font, nullptr);
    dc.SetBkMode(gdi::TRANSPARENT);
    for (const DrumMapItem& drum : m_map.Drums()) {
        if (!m_map.IsHighlighted(drum)) continue;
        // The background already holds this name in black, so its box is cleared before the name
        // is drawn again in blue.
        dc.FillRect(drum.box, BrushDesc{gdi::BS_SOLID, kBackground});
        DrawLabel(dc, drum, true);
    }
    // A null brush leaves the rectangles hollow; a filled one would cover the staff picture under
    // the position.
    dc.SelectBrush(BrushDesc{gdi::BS_NULL, kBackground});
    dc.SelectPen(PenDesc{gdi::PS_SOLID, 1, kHighlight});
    for (const DrumMapItem& position : m_map.Positions()) {
        if (m_map.IsHighlighted(position)) {
            dc.Rectangle(position.box.left, position.box.top, position.box.right, position.box.bottom);
        }
    }
    // Links come after the highlights and the drag line comes last, so the line being dragged lies
    // on top of both.
    dc.SelectPen(PenDesc{gdi::PS_SOLID, 1, kLink});
    for (const DrumMapLine& link : m_map.Links()) Line(dc, link);
    if (const auto drag = m_map.DragLine()) {
        dc.SelectPen(PenDesc{gdi::PS_SOLID, 1, kHighlight});
        Line(dc, *drag);
    }
}

void CDrumMapCtrl::paintEvent(QPaintEvent*) {
    Compose();
    QPainter painter(this);
    painter.drawImage(0, 0, m_composed);
}

void CDrumMapCtrl::mousePressEvent(QMouseEvent* event) {
    bool changed = false;
    if (event->button() == Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        changed = m_map.LeftDown(PointOf(event), (event->modifiers() & Qt::ShiftModifier) != 0, m_sounder);
    } else if (event->button() == Qt::RightButton) {
        changed = m_map.RightDown(PointOf(event));
    }
    if (changed) update();
}

void CDrumMapCtrl::mouseMoveEvent(QMouseEvent* event) {
    // A move event names no single button, so the held state is read from buttons() instead of
    // button().
    const bool leftAndShift = (event->buttons() & Qt::LeftButton) != 0 && (event->modifiers() & Qt::ShiftModifier) != 0;
    if (m_map.MouseMove(PointOf(event), leftAndShift, m_sounder)) update();
}

void CDrumMapCtrl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && m_map.LeftUp(m_sounder)) update();
}

void CDrumMapCtrl::focusOutEvent(QFocusEvent* event) {
    if (m_map.FocusLost(m_sounder)) update();
    QWidget::focusOutEvent(event);
}

}  // namespace lyr
