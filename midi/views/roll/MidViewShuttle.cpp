// Shuttling with the mouse: with the transport's shuttle on, a left press in
// the notes area or the ruler starts the player (paused, for sounding) when
// nothing runs and moves the play position to the press; dragging sounds the
// song under the mouse; the release ends it. While step recording runs the
// press moves the step position instead.

#include "document/palettes/PaletteManager.h"
#include "document/palettes/ToolImages.h"
#include "midi/document/MidDoc.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiPlayer.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/views/roll/MidView.h"

namespace lyr {
namespace {

constexpr int kShuttleCursor = 248;

QCursor ShuttleCursor() {
    CursorChoice choice;
    choice.id = kShuttleCursor;
    return ToolCursor(choice);
}

}  // namespace

bool CMidView::StartShuttle(CMidDoc& doc, int x) {
    if (x <= KeybWidth) return false;
    MidiTransport& transport = doc.Transport();
    MidiRecording& recorder = transport.Recorder();
    const bool stepRecording = recorder.IsStepMode() && recorder.IsRecording() && !recorder.IsPaused();
    if (!transport.IsShuttleOn() && !stepRecording) return false;
    CMidiPlayer& player = transport.Player();
    if (transport.IsShuttleOn()) {
        if (!player.IsPlaying() && !recorder.IsRecording()) {
            player.Start(&doc.m_Song, doc.FirstMeasureRate(), 1, true, false);
        }
        m_shuttling = true;
        viewport()->setCursor(ShuttleCursor());
    }
    const std::int32_t tick = TickAtX(x);
    if (recorder.IsRecording()) {
        recorder.MoveStepPosition(tick);
    } else if (player.IsPlaying() && tick >= 0 && tick <= SongEnd()) {
        player.Locate(tick);
    }
    return true;
}

bool CMidView::ShuttleTo(CMidDoc& doc, int x, bool leftDown) {
    MidiTransport& transport = doc.Transport();
    CMidiPlayer& player = transport.Player();
    if (!leftDown || !transport.IsShuttleOn() || !player.IsPlaying()) return false;
    if (!m_shuttling && x <= KeybWidth) return false;
    const std::int32_t tick = TickAtX(x);
    if (tick >= 0 && tick <= SongEnd()) player.Scrub(tick);
    return true;
}

void CMidView::EndShuttle(CMidDoc& doc) {
    if (!m_shuttling) return;
    m_shuttling = false;
    doc.Transport().Player().EndScrub();
    viewport()->unsetCursor();
}

}  // namespace lyr
