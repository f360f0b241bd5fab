// Refresh MIDI: the linked score rendered into the document again, after
// asking when that would lose changes made here; and the drum commands the
// MIDI views reach through the document.

#include <string>

#include "midi/document/MidDoc.h"
#include "midi/document/MidiDocumentSeams.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {

int CMidDoc::RefreshMidi(bool ask, bool defaultRefresh) {
    if (!m_bLinked) return 0;
    std::int32_t start = kNoTime;
    std::int32_t end = kNoTime;
    GetPlayRange(start, end);
    if (ask && IsModified()) {
        constexpr int kSaveAsMidi = 6;
        constexpr int kRefreshAndContinue = 7;
        const int answer = MidiDocumentCalls().AskRefreshMidi(defaultRefresh);
        // "Keep MIDI" (and a box closed any other way) keeps the document as it is.
        if (answer != kSaveAsMidi && answer != kRefreshAndContinue) return 0;
        if (answer == kSaveAsMidi && !DoSave(std::string(), true)) return 0;
    }
    CDocument* score = FindScoreDoc();
    if (!score || !MidiDocumentCalls().RenderScore(*this, *score)) return 0;
    SetModifiedFlag(false);
    SetPlayRange(start, end);
    return 1;
}

bool CMidDoc::HasDrumNotes() const {
    constexpr std::uint16_t kDrumChannel = 9;  // MIDI channel 10
    for (const auto* tracks : {&m_Song.m_tracks, &m_Song.m_specialTracks}) {
        for (const CMidiTrack* track : *tracks) {
            if (!track) continue;
            MidiNode pos = track->m_objects.Head();
            while (const CMidiEvent* event = track->StepEvent(pos, true)) {
                if (event->IsNote() && (event->GetPortChannel() & 0x0F) == kDrumChannel) return true;
            }
        }
    }
    return false;
}

void CMidDoc::OnCreateDrumTrackPattern() { MidiDocumentCalls().RunDrumStyleDialog(*this); }

}  // namespace lyr
