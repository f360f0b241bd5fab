#include "midi/playback/render/MeasureClosing.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "midi/playback/link/MidiLinkTable.h"
#include "midi/playback/render/AnchorEdits.h"
#include "midi/playback/render/ScoreMidiTracks.h"
#include "midi/playback/render/SignaturesAndTempo.h"
#include "midi/sequencer/MidiHint.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/ScoreAnchor.h"

namespace lyr {

namespace {

constexpr std::uint8_t kMaxExponent = 7;

struct Meter {
    int beats = 4;
    int exponent = 2;
    bool operator==(const Meter&) const = default;
};

Meter MeterOf(const CScoreAnchor& anchor) {
    return {anchor.m_byMeterNum, std::min<int>(anchor.m_byMeterDen, kMaxExponent)};
}

bool SameSystem(const CScoreAnchor& a, const CScoreAnchor& b) {
    return a.m_byPage == b.m_byPage && a.m_bySystem == b.m_bySystem;
}

// The score-part track first, then the part tracks of the score part.
std::vector<CMidiTrack*> ScorePartTracks(LinkedMidiDoc& doc, int scorePart) {
    std::vector<CMidiTrack*> tracks;
    if (CMidiTrack* staffTrack = StaffTrackOf(doc, scorePart)) tracks.push_back(staffTrack);
    for (int part = 0; part < doc.PartCount(scorePart); ++part) {
        if (CMidiTrack* track = PartTrackOf(doc, scorePart, part)) tracks.push_back(track);
    }
    return tracks;
}

CScoreAnchor* AnchorWithKey(const CMidiTrack& track, std::int32_t key) {
    return AsScoreAnchor(track.EventAt(track.FindAnchorByKey(key)));
}

// The content length of the nearest anchor before this one that has music.
std::int32_t EarlierContent(const CScoreAnchor& anchor) {
    for (const CScoreAnchor* a = anchor.m_pPrevAnchor; a; a = a->m_pPrevAnchor) {
        if (a->m_nLength > 0) return a->m_nLength;
    }
    return 0;
}

// The measure's length: the beat halves while the music fills at most half
// of it, then as many beats as the music needs.
struct MeasureLength {
    int beats = 0;
    int exponent = 2;
    std::int32_t ticks = 0;
};
MeasureLength LengthFor(std::int32_t content, std::int32_t beat, int exponent) {
    MeasureLength length{0, exponent, 0};
    std::int32_t unit = std::max(beat, 1);
    if (content <= 0) return length;
    while (unit > 1 && content <= unit / 2 && length.exponent < kMaxExponent) {
        unit /= 2;
        ++length.exponent;
    }
    length.beats = (content + unit - 1) / unit;
    length.ticks = length.beats * unit;
    return length;
}

}  // namespace

std::int32_t ScoreMidi_CloseMeasure(ScoreHeader header, ScoreData data, int scorePart, int part,
                                    std::uint16_t opening, std::uint16_t closing, std::uint32_t content,
                                    int staffIndex, MeasureFit* fit) {
    if (fit) *fit = {};
    LinkedRender render(header, data);
    if (!render) return 0;
    LinkedMidiDoc& doc = render.Doc();
    CMidiSong& song = render.Song();
    CMidiTrack* track = PartTrackOf(doc, scorePart, part);
    if (!track) return 0;
    CScoreAnchor* open = AnchorById(track, opening);
    if (opening != 0 && !open) return 0;
    CScoreAnchor* close =
        closing != 0 ? AnchorById(track, closing) : (open ? open->m_pNextAnchor : track->m_pFirstAnchor);
    if (!close || close == open) return 0;

    std::int32_t start = open ? open->GetAbsTime() : 0;
    const std::int32_t previousDistance = close->GetAbsTime() - start;
    const Meter openMeter = open ? MeterOf(*open) : Meter{};
    const int openKey = open ? static_cast<std::int8_t>(open->m_byKeySig) : 0;
    const bool sameSystem = !open || SameSystem(*open, *close);
    // The first anchor of the next system closes nothing: it falls on the
    // tick of the system's last barline.
    const bool startsSystem = closing == 0 && !sameSystem;

    // The notated signature: the closing anchor's own, or across systems the
    // one in force at the copy before its copy (which also gives the start).
    Meter notated = MeterOf(*close);
    if (closing == 0 && !sameSystem) {
        const CScoreAnchor* copy = CopyOf(*track, *close, StaffTrackOf(doc, scorePart));
        if (const CScoreAnchor* before = copy ? copy->m_pPrevAnchor : nullptr) {
            notated = MeterOf(*before);
            start = before->GetAbsTime();
            close->SetMeter(static_cast<std::uint8_t>(notated.beats), static_cast<std::uint8_t>(notated.exponent));
        }
    }
    const std::int32_t beat = doc.TicksPerWhole() >> notated.exponent;
    const std::int32_t notatedTicks = beat * notated.beats;

    std::int32_t music = static_cast<std::int32_t>(content & kContentTicksMask);
    if (content & kContentWholeMeasure) music = notatedTicks;
    else if (content & kContentFromEarlier) music = EarlierContent(*close);
    close->m_nLength = music;
    if (fit && music > 0) {
        fit->shorter = music < notatedTicks;
        fit->longer = music > notatedTicks;
    }

    // The longest music of the parts that have this barline, and where the
    // other parts' music ends.
    const std::int32_t key = track->GetAnchorKey(close->m_nNode);
    const int count = track->CountAnchorsAt(key);
    const std::vector<CMidiTrack*> tracks = ScorePartTracks(doc, scorePart);
    std::int32_t latestEnd = INT_MIN;
    if (startsSystem) {
        music = 0;
        latestEnd = start;
    } else {
        for (CMidiTrack* other : tracks) {
            if (other->CountAnchorsAt(key) != count) continue;
            const CScoreAnchor* same = AnchorWithKey(*other, key);
            if (!same) continue;
            // A part whose measure here was closed under another signature
            // renders again after this one (a signature put in, staff by
            // staff): its old music does not stretch this measure.
            if (other != track && MeterOf(*same) != notated) continue;
            if (other != track && same->m_nLength >= 0) {
                const std::int32_t end =
                    same->m_pPrevAnchor ? same->m_pPrevAnchor->GetAbsTime() + same->m_nLength : same->GetAbsTime();
                latestEnd = std::max(latestEnd, end);
            }
            music = std::max(music, same->m_nLength);
        }
    }
    if ((content & kContentWholeMeasure) && music > 0) music = notatedTicks;

    const MeasureLength length = LengthFor(music, beat, notated.exponent);
    std::int32_t closeTick = start + length.ticks;
    if (latestEnd > closeTick) {
        closeTick = latestEnd;
        if (!startsSystem && open) MoveAnchorChain(*open, std::max(latestEnd - length.ticks, 0));
    }

    // The barline moves in every track of the score part that has it; a
    // track without anchors in the system has its next one follow the copies.
    for (CMidiTrack* other : tracks) {
        const int here = other->CountAnchorsAt(key);
        if (here == count) {
            CScoreAnchor* same = AnchorWithKey(*other, key);
            if (same && SameSystem(*same, *close)) MoveAnchorChain(*same, closeTick);
        } else if (here == 0) {
            CScoreAnchor* next = AsScoreAnchor(other->EventAt(other->FindAnchorAtOrAfterKey(key)));
            if (!next || PlaceOf(*next) <= PlaceOf(*close)) continue;
            const CMidiTrack* staffTrack = StaffTrackOf(doc, scorePart);
            const std::int32_t wanted = static_cast<std::int32_t>(PlaceOf(*next) << 8 | 1);
            const CScoreAnchor* copy =
                staffTrack ? AsScoreAnchor(staffTrack->EventAt(staffTrack->FindAnchorAtOrAfterKey(wanted))) : nullptr;
            if (copy) MoveAnchorChain(*next, copy->GetAbsTime());
        }
    }

    // The measure's signature: the notated one, or what the music makes of it.
    const Meter measure = length.beats == 0 || (content & kContentKeepsSignature)
                              ? notated
                              : Meter{length.beats, length.exponent};
    if (!startsSystem && open) {
        int written = openMeter.beats;
        // The opening anchor's meter is no proof that a signature sounds
        // there: rendering this measure again cleared the one the measure
        // before hung on it when it ended shorter than notated.
        std::uint8_t soundingBeats = 0;
        std::uint8_t soundingExponent = 0;
        song.GetTimeSignatureAt(&soundingBeats, &soundingExponent, nullptr, nullptr, start);
        const Meter sounding{soundingBeats, soundingExponent};
        if ((measure != openMeter || measure != sounding) &&
            ScoreMidi_SetTimeSignature(header, data, scorePart, part, opening, measure.beats, 1 << measure.exponent,
                                       true)) {
            written = measure.beats;
        }
        if (written != notated.beats || notated.exponent != measure.exponent) {
            ScoreMidi_SetTimeSignature(header, data, scorePart, part, close->m_wAnchorId, notated.beats,
                                       1 << notated.exponent, false);
        }
    }
    // The first measure's is the song's first. After the one hung on the
    // opening anchor, so that the two at tick 0 become one.
    if (start == 0 && scorePart == 0) {
        song.SetTimeSignatureAt(static_cast<std::uint8_t>(measure.beats), static_cast<std::uint8_t>(measure.exponent),
                                0, 8, 0);
    }

    const int closeKey = static_cast<std::int8_t>(close->m_byKeySig);
    if (openKey != closeKey) {
        if (start != 0 || scorePart != 0) {
            if (!startsSystem && open)
                ScoreMidi_SetKeySignature(header, data, scorePart, part, opening, closeKey, staffIndex != 0);
        } else {
            track->SetKeySignatureAt(static_cast<std::int8_t>(closeKey), false, 0);
            if (staffIndex == 0) song.SetKeySignatureAt(static_cast<std::int8_t>(closeKey), false, 0);
        }
    }

    if (scorePart == 0) {
        doc.RebuildMeasureTable();
        doc.Hint(kHintSongLength, MidiHint{});
        if (!doc.MeasureRebuildSuppressed()) doc.NotifyTransport(0, kTransportMeasuresChanged, 0);
        doc.MarkModified(true);
        // A measure that appeared or vanished changes the repeats' measures.
        if ((length.ticks == 0) != (previousDistance == 0)) MidiLink_Rebuild(header, data);
    }
    return length.ticks;
}

}  // namespace lyr
