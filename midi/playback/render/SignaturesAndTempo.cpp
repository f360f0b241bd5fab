/*
 * Writes time signatures, key signatures and tempo changes as events in a score's linked MIDI
 * document. Anchors are looked up by id in a part's track and then followed to their copy in the
 * staff track, which for score part 0 serves as the conductor track. Signatures go in through a
 * shared helper that needs a following anchor and hangs the event on its own anchor; tempo goes
 * through the song instead. Signature writes also tell the document that it changed, and a time
 * signature has the measure table rebuilt first.
 */
#include "midi/playback/render/SignaturesAndTempo.h"

#include <bit>
#include <cstdlib>

#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

namespace {


// The meta event at the anchor's tick, after it in the track (replacing one
// of the same type there with `replace`), hung on it. False when it could
// not be inserted.
bool InsertAtAnchor(CMidiTrack& track, CScoreAnchor& anchor, CMetaEvent& event, bool replace) {
    // The insertion walks back from the next anchor's node, so the last anchor of a track, having
    // none after it, cannot take an event.
    const CScoreAnchor* next = anchor.m_pNextAnchor;
    if (!next) return false;
    event.SetAbsTime(anchor.GetAbsTime());
    // Backward from the next anchor: the walk stops at this one.
    const MidiNode node = event.InsertIntoTrack(track, false, replace, next->m_nNode, false, true);
    // The parent is set on the event found in the track at the returned node, not on the caller's
    // local one.
    CMidiEvent* inserted = track.EventAt(node);
    if (!inserted) return false;
    inserted->SetParent(&anchor, false, true);
    return true;
}

// The measure table is rebuilt before the hint goes out, so the hint follows the new measures. The
// transport notice is held back while the document suppresses measure rebuilds.
void MeasuresChanged(LinkedMidiDoc& doc) {
    doc.RebuildMeasureTable();
    doc.Hint(kHintSongLength, MidiHint{});
    if (!doc.MeasureRebuildSuppressed()) doc.NotifyTransport(0, kTransportMeasuresChanged, 0);
    doc.MarkModified(true);
}

// Key signature at the anchor of the track; 1 when written.
int KeyAt(LinkedMidiDoc& doc, CMidiTrack* track, CScoreAnchor* anchor, int key) {
    // Null tracks and anchors are accepted, which lets callers pass lookup results on unchecked.
    if (!track || !anchor || !anchor->m_pNextAnchor) return 0;
    // The cast keeps the two's complement byte a MIDI key signature uses for flats: -3 becomes
    // 253. The second byte, 0, means major.
    const std::uint8_t bytes[2] = {static_cast<std::uint8_t>(key), 0};
    CMetaEvent event(CMetaEvent::kKeySignature, 2, bytes);
    if (!InsertAtAnchor(*track, *anchor, event, true)) return 0;
    doc.Hint(kHintSongLength, MidiHint{});
    doc.MarkModified(true);
    return 1;
}

}  // namespace

int ScoreMidi_SetTimeSignature(ScoreHeader header, ScoreData data, int skip, int part, std::uint16_t anchor,
                               int numerator, int denominator, bool replace) {
    if (skip != 0 || numerator <= 0 || denominator <= 0) return 0;
    LinkedRender render(header, data);
    if (!render) return 0;
    LinkedMidiDoc& doc = render.Doc();
    CMidiTrack* track = PartTrackOf(doc, 0, part);
    const CScoreAnchor* found = AnchorById(track, anchor);
    CMidiTrack* conductor = StaffTrackOf(doc, 0);
    CScoreAnchor* copy = found ? CopyOf(*track, *found, conductor) : nullptr;
    if (!copy) return 0;
    // MIDI stores the denominator as a power of two: 8 has a bit width of 4 and gives 3. A value
    // between powers rounds down, so 6 is written as 2, a quarter. The last two bytes are 24 MIDI
    // clocks per metronome click and 8 thirty-second notes per quarter.
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(numerator),
                                   static_cast<std::uint8_t>(std::bit_width(static_cast<unsigned>(denominator)) - 1),
                                   24, 8};
    CMetaEvent event(CMetaEvent::kTimeSignature, 4, bytes);
    if (!InsertAtAnchor(*conductor, *copy, event, replace)) return 0;
    MeasuresChanged(doc);
    return 1;
}

int ScoreMidi_SetKeySignature(ScoreHeader header, ScoreData data, int scorePart, int part, std::uint16_t anchor, int key,
                              bool partOnly) {
    LinkedRender render(header, data);
    if (!render) return 0;
    LinkedMidiDoc& doc = render.Doc();
    CMidiTrack* staffTrack = StaffTrackOf(doc, scorePart);
    if (part < 0) return KeyAt(doc, staffTrack, AnchorById(staffTrack, anchor), key);
    CMidiTrack* track = PartTrackOf(doc, scorePart, part);
    CScoreAnchor* found = AnchorById(track, anchor);
    // The copy is looked up first: the key event does not change the anchors.
    CScoreAnchor* copy = found && !partOnly ? CopyOf(*track, *found, staffTrack) : nullptr;
    // This result is answered for a part-only request; otherwise the staff track's result is, so 0
    // can come back although the part track was written.
    const int written = KeyAt(doc, track, found, key);
    if (partOnly) return written;
    return KeyAt(doc, staffTrack, copy, key);
}

std::uint32_t TempoMicroseconds(int bpm) {
    const auto beats = static_cast<std::uint32_t>(std::abs(bpm));
    if (beats == 0) return 0;
    // Adding half the divisor rounds to the nearest value: 7 bpm gives 60000003 / 7 = 8571429,
    // where plain division would give 8571428.
    return (beats / 2 + 60000000u) / beats;
}

int TempoBpm(std::uint32_t microseconds) {
    if (microseconds == 0) return 0;
    return static_cast<int>((microseconds / 2 + 60000000u) / microseconds);
}

int ScoreMidi_SetTempo(ScoreHeader header, ScoreData data, int skip, int part, int unit, std::uint16_t firstAnchor,
                       std::uint16_t secondAnchor, int bpm, std::int32_t offset, bool replace, int percent) {
    const std::uint32_t microseconds = TempoMicroseconds(bpm);
    if (microseconds == 0 || skip != 0) return 0;
    LinkedRender render(header, data);
    if (!render) return 0;
    LinkedMidiDoc& doc = render.Doc();
    CMidiSong& song = render.Song();
    // One missing id is enough to take this path, which ignores the offset, the percentage and
    // `replace`, and stores microseconds even for unit -1.
    if (firstAnchor == 0 || secondAnchor == 0) {
        song.SetTempoAt(microseconds, 0, true, true, kNoNode, true, 0);
        return 1;
    }
    CMidiTrack* track = PartTrackOf(doc, 0, part);
    CMidiTrack* conductor = StaffTrackOf(doc, 0);
    const CScoreAnchor* first = AnchorById(track, firstAnchor);
    const CScoreAnchor* second = AnchorById(track, secondAnchor);
    CScoreAnchor* firstCopy = first ? CopyOf(*track, *first, conductor) : nullptr;
    const CScoreAnchor* secondCopy = second ? CopyOf(*track, *second, conductor) : nullptr;
    // If the first anchor has no copy, the offset stands as an absolute tick and the event is hung
    // on nothing.
    if (firstCopy) offset += firstCopy->GetAbsTime();
    // At 120 bpm, unit -1 stores 120 itself and another unit stores 500000, so readers must tell
    // the two forms apart.
    const std::uint32_t value = unit == -1 ? static_cast<std::uint32_t>(std::abs(bpm)) : microseconds;
    // With neither a percentage nor a unit given, both being -1, the last byte is 255; a
    // percentage of 75 is stored as 75.
    const MidiNode node = song.SetTempoAt(value, offset, false, replace, secondCopy ? secondCopy->m_nNode : kNoNode,
                                          true, static_cast<std::uint8_t>(percent >= 0 ? percent : unit));
    CMidiEvent* event = conductor && node != kEndNode ? conductor->EventAt(node) : nullptr;
    if (event && firstCopy) event->SetParent(firstCopy, false, true);
    return event ? 1 : 0;
}

}  // namespace lyr
