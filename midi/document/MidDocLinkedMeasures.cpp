// The MIDI document's measure-structure block of score playback's linked document.

#include "midi/document/MidDoc.h"
#include "midi/document/MidDocLinked.h"
#include "midi/sequencer/MidiPlayer.h"

namespace lyr {

int MidDocLinked::PartCount(int scorePart) const {
    if (scorePart < 0 || scorePart >= CMidDoc::kMaxScoreParts) return 0;
    return m_doc.m_VoiceCount[static_cast<std::size_t>(scorePart)];
}

void MidDocLinked::StopPlayer() {
    if (m_doc.Transport().Player().IsPlaying()) m_doc.Transport().StopPlayer();
}

}  // namespace lyr
