// The piano roll's keys. During step-time recording the step keys run their
// commands and every keypad key stays away from the events; otherwise Space
// plays or pauses, Home, the arrows move the selected events (one undo step
// each) and S switches shuttle mode.

#include <QKeyEvent>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiCommandIds.h"
#include "midi/document/MidiTransport.h"
#include "midi/sequencer/MidiRecording.h"
#include "midi/views/roll/MidView.h"
#include "midi/views/roll/RollKeys.h"
#include "platform/ui/VirtualKeys.h"
#include "platform/ui/WinApp.h"

namespace lyr {

void CMidView::keyPressEvent(QKeyEvent* event) {
    CMidDoc* doc = GetMidDoc();
    if (!doc) {
        CView::keyPressEvent(event);
        return;
    }
    doc->MakeCurrent();
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    const bool ctrl = (event->modifiers() & Qt::ControlModifier) != 0;
    const UINT vk = VirtualKeyFromQt(event->key(), keypad);
    if (doc->Transport().Recorder().IsStepMode()) {
        const UINT command = StepCommandOfKey(vk, ctrl);
        if (command != 0) OnStepTimeKey(command);
        // The keypad's arrows without Num Lock are step keys too: none moves events.
        if (command != 0 || keypad) {
            event->accept();
            return;
        }
    }
    if (vk == VK_SPACE) {
        doc->Transport().TogglePlay();
        event->accept();
        return;
    }
    if (vk == 'S' && !ctrl) {
        OnCommand(kShuttleCommand);
        event->accept();
        return;
    }
    const SelectionMove move = SelectionMoveOfKey(vk, doc->SnapGrid());
    if (vk == VK_HOME || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_UP || vk == VK_DOWN) {
        if (move.moves) {
            CWaitCursor wait;
            doc->m_Song.MoveSelectedNotes(true, this, move.ticks, move.semitones, true);
        }
        event->accept();
        return;
    }
    CView::keyPressEvent(event);
}

}  // namespace lyr
