// The document's recorder: the one the program's factory makes, and what
// the player and undo ask of it.

#include "midi/document/MidDoc.h"
#include "midi/document/MidiRecorder.h"

namespace lyr {

std::unique_ptr<MidiRecording> MakeDocumentRecorder(MidiPlayerHost& document, CMidiPlayer& player) {
    if (auto* midi = dynamic_cast<CMidDoc*>(&document)) return std::make_unique<CMidiRecorder>(*midi, player);
    return std::make_unique<MidiRecording>();
}

bool CMidDoc::RecorderPaused() { return m_pTransport && m_pTransport->Recorder().IsPaused(); }

void CMidDoc::StepNoteUndone(std::int32_t tick) {
    if (auto* recorder = m_pTransport ? dynamic_cast<CMidiRecorder*>(&m_pTransport->Recorder()) : nullptr)
        recorder->StepNoteUndone(tick);
}

void CMidDoc::RecorderViewsChanged() {
    if (auto* recorder = m_pTransport ? dynamic_cast<CMidiRecorder*>(&m_pTransport->Recorder()) : nullptr)
        recorder->ViewsChanged();
}

}  // namespace lyr
