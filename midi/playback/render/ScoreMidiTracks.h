#pragma once
// What every operation of the score's event builder starts from: the linked
// MIDI document of a score (held busy while the operation runs, so that its
// own writes do not count as edits of the MIDI data), the part tracks and
// score-part tracks of the song, and an anchor of a track by its 16-bit id.
//
// A part track holds one part of a score part: its channel events and one
// measure anchor per barline. A score-part track holds a copy of every
// barline anchor of the system's top staff with its repeats and endings, and
// the score part's time and key signatures: score part 0 uses the song's
// first track (its conductor track), score part k the second track table's
// entry k - 1.

#include <cstdint>
#include <optional>

#include "midi/playback/link/LinkedMidiDoc.h"
#include "store/blocks/ScoreBlocks.h"

namespace lyr {

class CMidiSong;
class CMidiTrack;
class CScoreAnchor;

// The score's linked document for one operation, busy while this lives.
class LinkedRender {
public:
    // With `create` the link is made when the score has none.
    LinkedRender(ScoreHeader header, ScoreData data, bool create = false);
    LinkedRender(const LinkedRender&) = delete;
    LinkedRender& operator=(const LinkedRender&) = delete;

    explicit operator bool() const { return m_doc != nullptr; }
    LinkedMidiDoc& Doc() const { return *m_doc; }
    CMidiSong& Song() const { return m_doc->Song(); }

private:
    LinkedMidiDoc* m_doc;
    std::optional<MidiBusyScope> m_busy;
};

// The transport's notification kind for changed measures.
inline constexpr int kTransportMeasuresChanged = 17;

// The track of a part of a score part; null when the song has none.
CMidiTrack* PartTrackOf(LinkedMidiDoc& doc, int scorePart, int part);
// The score-part track; null when the song has none.
CMidiTrack* StaffTrackOf(LinkedMidiDoc& doc, int scorePart);
// The anchor with the id in the track; null for id 0 or 0xFFFF, a missing
// track or an id that names no anchor.
CScoreAnchor* AnchorById(const CMidiTrack* track, std::uint16_t id);
// The copy of a part track's anchor in the score-part track: the copy with
// the anchor's key (place and ordinal in its system); null when none.
CScoreAnchor* CopyOf(const CMidiTrack& partTrack, const CScoreAnchor& anchor, const CMidiTrack* staffTrack);
// The place of an anchor (score part, page, system), comparable.
std::uint32_t PlaceOf(const CScoreAnchor& anchor);

// Makes the part track (and, in an empty song, the conductor track with its
// tempo and 4/4 first) unless it exists; creates the link when missing.
// 1 when the part track exists now, 0 without a link or when the song has
// no room for the track.
int ScoreMidi_EnsureTrack(ScoreHeader header, ScoreData data, int scorePart, int part);

}  // namespace lyr
