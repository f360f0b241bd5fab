/*
 * Holds one program-wide flag and, when it flips, sets the matching cursor on the viewport of each
 * existing CMidView.
 */
#include "midi/views/roll/MidiZoomMode.h"

#include <QApplication>
#include <QWidget>

#include "document/palettes/PaletteManager.h"
#include "document/palettes/ToolImages.h"
#include "midi/views/roll/MidView.h"

namespace lyr {

namespace {

bool g_zoomMode = false;

// The zoom tool's cursor (a magnifying glass).
constexpr int kZoomCursorId = 20603;

}  // namespace

bool MidiZoomMode() { return g_zoomMode; }

void ToggleMidiZoomMode() {
    g_zoomMode = !g_zoomMode;
    CursorChoice zoom;
    zoom.id = kZoomCursorId;
    const QCursor cursor = g_zoomMode ? ToolCursor(zoom) : QCursor(Qt::ArrowCursor);
    // The search goes through all widgets of the application, so views in every window change at
    // once, whichever document they show.
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* view = dynamic_cast<CMidView*>(widget)) view->viewport()->setCursor(cursor);
    }
}

}  // namespace lyr
