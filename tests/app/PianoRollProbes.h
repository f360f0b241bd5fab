#pragma once
// What the program's MIDI window tests share: a widget's pixels as the
// screen shows them, the piano roll's pixels as a repaint draws them, the
// device point of a tick in a key's row, a mouse drag, a track's notes, and
// (from VirtualTimerModule.h) the timer module's notifications kept for the
// test to hand on as the main frame does.

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPoint>
#include <QScreen>
#include <QTest>

#include <array>
#include <memory>
#include <vector>

#include "midi/document/MidDoc.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"
#include "midi/sequencer/items/CoordMap.h"
#include "midi/views/roll/MidView.h"
#include "tests/midi/document/VirtualTimerModule.h"

namespace lyr::test {

// The widget's pixels as the screen shows them, as last painted (no paint
// forced), after the pending repaints are done.
inline QImage ShownPixels(QWidget* widget) {
    QCoreApplication::processEvents();
    QWidget* window = widget->window();
    const QPoint at = widget->mapTo(window, QPoint(0, 0));
    return QGuiApplication::primaryScreen()
        ->grabWindow(window->winId(), at.x(), at.y(), widget->width(), widget->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

inline QImage PianoRollShot(CMidView& view) {
    view.viewport()->repaint();
    return view.viewport()->grab().toImage();
}

// The middle of a key's row at the tick, in device pixels.
inline QPoint PianoRollPoint(CMidView& view, std::int32_t tick, int key) {
    std::unique_ptr<CCoordMap> map = view.GetViewDC();
    return QPoint(map->MapX(tick), map->MapY(kKeyRowOrigin + (key - 12) * kKeyRowHeight + kKeyRowHeight / 2));
}

// The device point of a tick on the centre of a key's row in a view of the track.
inline QPoint KeyRowPoint(CMidView& view, int track, std::int32_t tick, int key) {
    const std::unique_ptr<CCoordMap> map = view.GetTrackDC(track);
    std::int32_t bottom = 0;
    MidiView::RowBounds(key - 12, &bottom, nullptr);
    return QPoint(map->MapX(tick), map->MapY(bottom + kKeyRowHeight / 2));
}

// Presses the button at `from`, moves with it held in four steps to `to`
// and lets it go there.
inline void DragWith(QWidget* port, Qt::MouseButton button, QPoint from, QPoint to) {
    QTest::mouseMove(port, from);
    QTest::mousePress(port, button, {}, from);
    for (int i = 1; i <= 4; ++i) {
        const QPoint at = from + (to - from) * i / 4;
        QMouseEvent move(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, button, Qt::NoModifier);
        QApplication::sendEvent(port, &move);
    }
    QTest::mouseRelease(port, button, {}, to);
    QCoreApplication::processEvents();
}

// The notes of a track as (start, end, key).
inline std::vector<std::array<std::int32_t, 3>> TrackNotes(const CMidDoc& doc, int number) {
    std::vector<std::array<std::int32_t, 3>> notes;
    const CMidiTrack* track = doc.m_Song.GetTrack(number);
    if (!track) return notes;
    MidiNode pos = track->m_objects.Head();
    while (const CMidiEvent* event = track->StepEvent(pos, true)) {
        if (event->IsNote() && event->IsNoteOn() && event->GetPartner())
            notes.push_back({event->GetAbsTime(), event->GetPartner()->GetAbsTime(), event->GetPitch()});
    }
    return notes;
}

}  // namespace lyr::test
