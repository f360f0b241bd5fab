// The MIDI document's core as score playback's linked document.

#include "midi/document/MidDoc.h"
#include "midi/document/MidDocLinked.h"
#include "midi/sequencer/MidiDocumentTiming.h"

namespace lyr {

// Gives score playback access to one MIDI document by reading and writing that document's own
// fields or forwarding to its methods, so no state is kept here beyond the reference. The link,
// the busy count, the sync flag and the rebuild switch therefore are the same values the
// document's own code sees.
CMidiSong& MidDocLinked::Song() { return m_doc.m_Song; }

int MidDocLinked::TicksPerWhole() const { return m_doc.m_timeBase.wholeNoteTicks; }

int MidDocLinked::TrackFromStaffVoice(int scorePart, int part) { return m_doc.TrackFromStaffVoice(scorePart, part); }

ScoreHeader MidDocLinked::LinkedHeader() const { return m_doc.m_pScoreHeader; }

ScoreData MidDocLinked::LinkedData() const { return m_doc.m_pScoreData; }

void MidDocLinked::SetLinkedScore(ScoreHeader header, ScoreData data) {
    m_doc.m_pScoreHeader = header;
    m_doc.m_pScoreData = data;
    // The header alone decides the link: a null header unlinks the document even if data is given.
    m_doc.m_bLinked = static_cast<bool>(header);
}

int MidDocLinked::BusyCount() const { return m_doc.m_nRenderDepth; }

void MidDocLinked::RaiseBusy() { ++m_doc.m_nRenderDepth; }

void MidDocLinked::LowerBusy() {
    // The count stops at 0, so a surplus call cannot turn it negative; from 1, two calls leave 0.
    if (m_doc.m_nRenderDepth > 0) --m_doc.m_nRenderDepth;
}

bool MidDocLinked::InSync() const { return m_doc.m_bInSync; }

void MidDocLinked::SetInSync(bool inSync) { m_doc.m_bInSync = inSync; }

bool MidDocLinked::MeasureRebuildSuppressed() const { return m_doc.m_bMeasureRebuildOff; }

void MidDocLinked::SetMeasureRebuildSuppressed(bool suppressed) { m_doc.m_bMeasureRebuildOff = suppressed; }

void MidDocLinked::RebuildMeasureTable() {
    // A call made while rebuilding is suppressed is dropped, not postponed: lifting the
    // suppression rebuilds nothing, so the caller must ask again.
    if (!m_doc.m_bMeasureRebuildOff) m_doc.RebuildMeasures();
}

void MidDocLinked::Hint(int code, const MidiHint& hint) { m_doc.UpdateViews(nullptr, code, hint); }

void MidDocLinked::NotifyTransport(int code, int kind, int value) { m_doc.NotifyTransport(code, kind, value); }

void MidDocLinked::MarkModified(bool modified) { m_doc.SetModifiedFlag(modified); }

void MidDocLinked::MakeCurrent() { m_doc.MakeCurrent(); }

void MidDocLinked::SendTimeBase() {
    m_doc.MakeCurrent();
    SetTicksPerSecond(m_doc.m_timeBase.ticksPerSecond);
    SetWholeNoteTicks(m_doc.m_timeBase.wholeNoteTicks);
}

// The document is gone on return, so neither it nor this face's reference to it may be used
// afterwards.
void MidDocLinked::CloseAndDelete() {
    CMidDoc* doc = &m_doc;
    // The table deletes it: closing must not.
    doc->m_bAutoDelete = false;
    doc->OnCloseDocument();
    delete doc;
}

}  // namespace lyr
