/*
 * Opens a score's linked MIDI document for one operation, finds tracks and anchors in its song,
 * and makes a part's track when it is missing. A LinkedRender comes first and must be tested
 * before its document or song is used. Tracks are found by the number the document gives for a
 * score part and part, anchors by id within one track or by key across two.
 */
#include "midi/playback/render/ScoreMidiTracks.h"

#include "midi/playback/link/MidiLinkTable.h"
#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

namespace {

// Stands for failure when a track is created or appended, and for a part without a track number.
constexpr int kNoTrackNumber = 127;
// A new song's division: ticks per quarter note.
constexpr std::uint16_t kNewSongDivision = 96;

void TellTrackAdded(LinkedMidiDoc& doc, int number) {
    MidiHint hint;
    hint.track = static_cast<std::uint8_t>(number);
    doc.Hint(kHintTrackAdded, hint);
}

// The first track of an empty song: the conductor track with tempo 500,000
// and 4/4 at tick 0, nothing to undo, and its measures.
bool MakeConductorTrack(LinkedMidiDoc& doc) {
    CMidiSong& song = doc.Song();
    MidiCalls().StoreSongLength(0);
    song.m_header.m_wFormat = 1;
    song.m_header.m_wDivision = kNewSongDivision;
    song.ApplyDivision();
    if (song.CreateSpecialTrack(true, 0) == kNoTrackNumber) return false;
    TellTrackAdded(doc, 0);
    song.SetTempoAt(0, 0, true, true, kNoNode, false, 0);
    // The denominator is a power of two: 4 beats over 2^2 = 4 give 4/4.
    song.SetTimeSignatureAt(4, 2, 0, 8, 0);
    // Cleared after the tempo and time signature are set, so that neither can be undone.
    song.m_undoList.Clear();
    song.m_redoList.Clear();
    doc.RebuildMeasureTable();
    return true;
}

}  // namespace

// m_doc is declared before m_busy and so is set first; without a document no busy scope is opened.
LinkedRender::LinkedRender(ScoreHeader header, ScoreData data, bool create)
    : m_doc(create ? MidiLink_FindOrCreate(header, data) : MidiLink_Find(header, data)) {
    if (m_doc) m_busy.emplace(*m_doc);
}

CMidiTrack* PartTrackOf(LinkedMidiDoc& doc, int scorePart, int part) {
    // Part -1 asks for the score-part track, as in StaffTrackOf, so negative parts are turned away
    // here.
    if (part < 0) return nullptr;
    return doc.Song().GetTrack(doc.TrackFromStaffVoice(scorePart, part));
}

CMidiTrack* StaffTrackOf(LinkedMidiDoc& doc, int scorePart) {
    if (scorePart < 0) return nullptr;
    return doc.Song().GetTrack(doc.TrackFromStaffVoice(scorePart, -1));
}

CScoreAnchor* AnchorById(const CMidiTrack* track, std::uint16_t id) {
    if (!track || id == AnchorIdTable::kNoId || id > AnchorIdTable::kMaxId) return nullptr;
    return AsScoreAnchor(track->EventAt(track->FindAnchorById(id)));
}

CScoreAnchor* CopyOf(const CMidiTrack& partTrack, const CScoreAnchor& anchor, const CMidiTrack* staffTrack) {
    if (!staffTrack) return nullptr;
    const std::int32_t key = partTrack.GetAnchorKey(anchor.m_nNode);
    // Both marker values are rejected before the search, since neither identifies a barline.
    if (key == CScoreAnchor::kNoKey || key == CScoreAnchor::kBadKey) return nullptr;
    return AsScoreAnchor(staffTrack->EventAt(staffTrack->FindAnchorByKey(key)));
}

// Orders by score part, then page, then system: 1, 2, 3 give 0x010203.
std::uint32_t PlaceOf(const CScoreAnchor& anchor) {
    return std::uint32_t{anchor.m_byScorePart} << 16 | std::uint32_t{anchor.m_byPage} << 8 | anchor.m_bySystem;
}

int ScoreMidi_EnsureTrack(ScoreHeader header, ScoreData data, int scorePart, int part) {
    LinkedRender render(header, data, true);
    if (!render) return 0;
    LinkedMidiDoc& doc = render.Doc();
    CMidiSong& song = render.Song();
    if (song.CountTracks() == 0 && !MakeConductorTrack(doc)) return 0;
    if (PartTrackOf(doc, scorePart, part)) return 1;
    // A negative part ends in 0 here, though an empty song has its conductor track by now.
    const int number = part < 0 ? kNoTrackNumber : doc.TrackFromStaffVoice(scorePart, part);
    if (number < 0 || number == kNoTrackNumber) return 0;
    // Tracks are numbered by part: those before it come first.
    while (!song.GetTrack(number)) {
        // With tracks 0 and 1 present and 3 wanted, 2 and 3 are appended, each announced as it is
        // added.
        const int added = song.AppendTrack();
        if (added == kNoTrackNumber) return 0;
        TellTrackAdded(doc, added);
    }
    return 1;
}

}  // namespace lyr
