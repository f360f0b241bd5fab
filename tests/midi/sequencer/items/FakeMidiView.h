#pragma once
// A MIDI view for the tests: the view port of the sequencer's objects and
// items over an offscreen image (or any device context a test gives, such as
// a RecordingDC), hosted in a small QAbstractScrollArea whose viewport routes
// the mouse to the item list and paints the image with the feedback layer
// over it, so tests can drive it with QTest events and probe its pixels.
// Header only: the tests of other programs include it as it is.

#include <QAbstractScrollArea>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "midi/sequencer/items/CoordMap.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/sequencer/items/MidItemList.h"
#include "midi/sequencer/items/MidiView.h"
#include "platform/gfx/qt/FeedbackOverlay.h"
#include "platform/gfx/qt/QtImageDC.h"

namespace lyr::test {

class FakeMidiView;

// The window of the fake view: its viewport is the client area.
class FakeMidiViewHost : public QAbstractScrollArea {
public:
    explicit FakeMidiViewHost(FakeMidiView& view) : m_view(view) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setFrameShape(QFrame::NoFrame);
        viewport()->setMouseTracking(true);
    }

    // The key flags of a mouse event, as the items take them.
    static unsigned KeysOf(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
        unsigned keys = 0;
        if (buttons & Qt::LeftButton) keys |= kKeyLButton;
        if (buttons & Qt::RightButton) keys |= kKeyRButton;
        if (modifiers & Qt::ShiftModifier) keys |= kKeyShift;
        if (modifiers & Qt::ControlModifier) keys |= kKeyCtrl;
        return keys;
    }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    FakeMidiView& m_view;
};

class FakeMidiView : public MidiView {
public:
    explicit FakeMidiView(int width = 400, int height = 300)
        : m_image(width, height, QImage::Format_RGB32), m_host(*this) {
        m_image.fill(Qt::white);
        m_host.resize(width, height);
        m_host.viewport()->resize(width, height);
    }
    ~FakeMidiView() override { m_items.RemoveAll(); }

    // Draws into `dc` instead of the image (not owned; null: the image again).
    void SetDrawDC(DeviceContext* dc) { m_drawDC = dc; }

    std::unique_ptr<CCoordMap> GetViewDC() override {
        auto map = std::make_unique<CCoordMap>();
        if (m_drawDC)
            map->Attach(m_drawDC);
        else
            map->KeepDC(std::make_unique<QtImageDC>(&m_image));
        ApplyMapping(*map);
        ++m_viewDCs;
        return map;
    }
    std::unique_ptr<DeviceContext> CreateFeedbackDC() override {
        ++m_feedbackDCs;
        return FeedbackOverlay::Of(m_host.viewport()).CreateDC();
    }
    CMidItemList& Items() override { return m_items; }
    void SetCapture() override { ++m_captures; }
    void ReleaseCapture() override { ++m_releases; }
    void SetCursorIndex(int index) override { m_cursor = index; }
    bool FormatStatusTexts(int x, int y, std::string& first, std::string& second) override {
        first = std::to_string(x);
        second = std::to_string(y);
        return true;
    }
    void ShowStatusTexts(const std::string& first, const std::string& second) override {
        m_status = first + "," + second;
    }
    void Invalidate(const RECT* /*rect*/, bool /*erase*/) override { m_calls.push_back("Invalidate"); }
    void UpdateWindow() override { m_calls.push_back("UpdateWindow"); }
    void UpdateHScroll(int, int) override { m_calls.push_back("UpdateHScroll"); }
    void UpdateVScroll(int, int) override { m_calls.push_back("UpdateVScroll"); }
    void SendXMapping(int code) override { m_calls.push_back("SendXMapping(" + std::to_string(code) + ")"); }
    int ViewOption() const override { return m_viewOption; }
    void PlaceCornerPanel() override { m_calls.push_back("PlaceCornerPanel"); }
    int AcquireTrackGdi() override { return m_gdiUse++; }
    int ReleaseTrackGdi() override { return m_gdiUse > 0 ? --m_gdiUse : 0; }
    CMidiPlayer* NotePlayer() override { return m_player; }

    // What the window shows: the image with the feedback layer over it.
    QImage Screen() const {
        QImage shown = m_image.copy();
        if (const FeedbackOverlay* overlay = FeedbackOverlay::Find(m_host.viewport())) {
            QPainter painter(&shown);
            overlay->Paint(painter);
        }
        return shown;
    }

    QImage m_image;
    FakeMidiViewHost m_host;
    CMidItemList m_items;
    DeviceContext* m_drawDC = nullptr;
    CMidiPlayer* m_player = nullptr;
    int m_viewOption = 0;
    int m_gdiUse = 0;
    int m_viewDCs = 0;
    int m_feedbackDCs = 0;
    int m_captures = 0;
    int m_releases = 0;
    int m_cursor = -1;
    std::string m_status;
    std::vector<std::string> m_calls;
};

inline void FakeMidiViewHost::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(viewport());
    painter.drawImage(0, 0, m_view.m_image);
    if (const FeedbackOverlay* overlay = FeedbackOverlay::Find(viewport())) overlay->Paint(painter);
}

inline void FakeMidiViewHost::mousePressEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const unsigned keys = KeysOf(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        m_view.m_items.OnLButtonDown(m_view, keys, p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        m_view.m_items.OnRButtonDown(m_view, keys, p.x(), p.y());
}

inline void FakeMidiViewHost::mouseMoveEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    m_view.m_items.OnMouseMove(m_view, KeysOf(event->buttons(), event->modifiers()), p.x(), p.y());
}

inline void FakeMidiViewHost::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    const unsigned keys = KeysOf(event->buttons(), event->modifiers());
    if (event->button() == Qt::LeftButton)
        m_view.m_items.OnLButtonUp(m_view, keys, p.x(), p.y());
    else if (event->button() == Qt::RightButton)
        m_view.m_items.OnRButtonUp(m_view, keys, p.x(), p.y());
}

inline void FakeMidiViewHost::mouseDoubleClickEvent(QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton)
        m_view.m_items.OnLButtonDblClk(m_view, KeysOf(event->buttons(), event->modifiers()), p.x(), p.y());
}

}  // namespace lyr::test
