#pragma once
// What the program's MIDI window tests share: the piano roll's pixels as the
// window shows them, the device point of a tick in a key's row, and (from
// VirtualTimerModule.h) the timer module's notifications kept for the test
// to hand on as the main frame does.

#include <QImage>
#include <QPoint>

#include <memory>
#include <vector>

#include "midi/views/roll/MidView.h"
#include "tests/midi/document/VirtualTimerModule.h"

namespace lyr::test {

inline QImage PianoRollShot(CMidView& view) {
    view.viewport()->repaint();
    return view.viewport()->grab().toImage();
}

// The middle of a key's row at the tick, in device pixels.
inline QPoint PianoRollPoint(CMidView& view, std::int32_t tick, int key) {
    std::unique_ptr<CCoordMap> map = view.GetViewDC();
    return QPoint(map->MapX(tick), map->MapY(kKeyRowOrigin + (key - 12) * kKeyRowHeight + kKeyRowHeight / 2));
}

}  // namespace lyr::test
