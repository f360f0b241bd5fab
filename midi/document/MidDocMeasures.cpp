// The MIDI document's measure table from its song: rebuilt when the tempo
// map changes, extended when the song grows.

#include "midi/document/MidDoc.h"

namespace lyr {

bool CMidDoc::RebuildMeasureTable() {
    MakeCurrent();
    m_nSongEnd = m_nSongOrigin + m_nSongLength;
    if (m_Song.RebuildMeasureTable(m_MeasureTable) == 0) return false;
    // The table runs on to the end of the last measure.
    m_nSongEnd = m_nSongOrigin + m_MeasureTable.SongEnd();
    return true;
}

// The sequencer asks after every tempo or meter event it inserts; a score's
// full rendering, which inserts one in every measure of a tempo curve, holds
// the rebuild back and makes it once at its end.
void CMidDoc::RebuildMeasures() {
    if (!m_bMeasureRebuildOff) RebuildMeasureTable();
}

bool CMidDoc::ExtendMeasures() {
    MakeCurrent();
    m_nSongEnd = m_nSongOrigin + m_nSongLength;
    if (m_MeasureTable.GetCount() == 0) return RebuildMeasureTable();
    if (m_MeasureTable.ExtendToTick(m_nSongLength) < 0) return false;
    m_nSongEnd = m_nSongOrigin + m_MeasureTable.SongEnd();
    return true;
}

void CMidDoc::TempoOrMeterChanged() {
    if (!RebuildMeasureTable()) return;
    SyncTempoAndMeter(m_nCurTime == kNoTime ? 0 : m_nCurTime);
    // Every view's grid and ruler: the whole window and its scroll range.
    MidiHint hint;
    hint.track = MidiView::kNoTrack;
    hint.songEnd = m_MeasureTable.SongEnd();
    UpdateViews(nullptr, kHintSongLength, hint);
}

void CMidDoc::MeterEdited() {
    if (!m_bMeasureRebuildOff) RebuildMeasureTable();
    MidiHint hint;
    hint.track = CMidiSong::kNoTrack;
    hint.songEnd = m_MeasureTable.SongEnd();
    UpdateViews(nullptr, kHintSongLength, hint);
    if (!m_bSuspendUpdates) NotifyTransport(0, kHintSongLength, 0);
    CDocument::SetModifiedFlag(true);
}

}  // namespace lyr
