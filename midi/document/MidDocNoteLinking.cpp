// The keep-linked-notes option of the MIDI documents.

#include "midi/document/MidDoc.h"

namespace lyr {
namespace {

bool g_keepLinkedNotes = false;

}  // namespace

bool CMidDoc::DefaultKeepLinkedNotes() { return g_keepLinkedNotes; }

void CMidDoc::SetDefaultKeepLinkedNotes(bool keep) { g_keepLinkedNotes = keep; }

void CMidDoc::SetKeepLinkedNotes(bool keep, bool apply) {
    g_keepLinkedNotes = keep;
    if (keep || !apply || !m_timeBase.keepLinkedNotes) {
        m_timeBase.keepLinkedNotes = keep;
        return;
    }
    m_timeBase.keepLinkedNotes = false;
    // One hint after the whole pass; the views then draw every track again.
    const bool suspended = m_bSuspendUpdates;
    m_bSuspendUpdates = true;
    m_Song.MergeOverlapsInAllTracks();
    m_bSuspendUpdates = suspended;
    UpdateViews(nullptr, kHintTrackCountShrank, MidiHint{});
}

}  // namespace lyr
