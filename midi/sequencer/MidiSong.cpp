// The song's track tables: lookup, walking, special tracks, clearing and the
// end time.

#include "midi/sequencer/MidiSong.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <utility>

#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSystemEvents.h"

namespace lyr {
namespace {

constexpr int kTransportTrackGone = 24;

// Takes the table entry by reference and nulls it before the teardown, so a lookup by number made
// meanwhile finds no track instead of a half-destroyed one.
void FreeTrack(CMidiTrack*& entry) {
    CMidiTrack* track = entry;
    entry = nullptr;
    if (!track) return;
    track->ReleaseItems();
    delete track;
}

}  // namespace

CMidiSong::~CMidiSong() {
    // Both histories go before the tracks, in the same order as in Clear.
    m_redoList.Clear();
    m_undoList.Clear();
    for (CMidiTrack*& track : m_tracks) delete std::exchange(track, nullptr);
    for (CMidiTrack*& track : m_specialTracks) delete std::exchange(track, nullptr);
}

void CMidiSong::CheckNumber(int number) {
    // The callers cast the number to an unsigned index, where a negative one would wrap round;
    // numbers of the second table are therefore refused here too.
    if (number < 0) throw std::invalid_argument("negative MIDI track number");
}

CMidiTrack* CMidiSong::GetTrack(int number) const {
    if (number == kNoTrack) return nullptr;
    if (number < 0) {
        // The complement maps -1 to entry 0 and -3 to entry 2.
        const auto index = static_cast<std::size_t>(~number);
        return index < m_specialTracks.size() ? m_specialTracks[index] : nullptr;
    }
    const auto index = static_cast<std::size_t>(number);
    return index < m_tracks.size() ? m_tracks[index] : nullptr;
}

std::int32_t CMidiSong::CountTracks() const {
    std::int32_t count = 0;
    for (const CMidiTrack* track : m_tracks) count += track ? 1 : 0;
    return count;
}

std::int8_t CMidiSong::GetFirstTrack() const { return GetNthTrack(0); }

std::int8_t CMidiSong::GetNextTrack(int number) const {
    CheckNumber(number);
    for (std::size_t n = static_cast<std::size_t>(number) + 1; n < m_tracks.size(); ++n) {
        if (m_tracks[n]) return static_cast<std::int8_t>(n);
    }
    return kNoTrack;
}

std::int8_t CMidiSong::GetLastTrack() const {
    for (std::size_t n = m_tracks.size(); n-- > 0;) {
        if (m_tracks[n]) return static_cast<std::int8_t>(n);
    }
    return kNoTrack;
}

std::int8_t CMidiSong::GetPrevTrack(int number) const {
    CheckNumber(number);
    // A number past the table is clamped to its size, so 500 with three entries starts at entry 2.
    // The test comes before the decrement, which ends the loop at 0 without wrapping.
    for (std::size_t n = std::min(static_cast<std::size_t>(number), m_tracks.size()); n-- > 0;) {
        if (m_tracks[n]) return static_cast<std::int8_t>(n);
    }
    return kNoTrack;
}

std::int8_t CMidiSong::GetNthTrack(int ordinal) const {
    CheckNumber(ordinal);
    int seen = 0;
    for (std::size_t n = 0; n < m_tracks.size(); ++n) {
        // The ordinal advances only on filled entries, because the null test short-circuits the
        // increment. With entries 0 and 2 filled, ordinal 1 gives track 2.
        if (m_tracks[n] && seen++ == ordinal) return static_cast<std::int8_t>(n);
    }
    return kNoTrack;
}

// The inverse of GetNthTrack: with entries 0 and 2 filled, track 2 has ordinal 1.
std::int8_t CMidiSong::GetTrackOrdinal(int number) const {
    CheckNumber(number);
    const auto index = static_cast<std::size_t>(number);
    if (index >= m_tracks.size() || !m_tracks[index]) return kNoTrack;
    std::int8_t ordinal = 0;
    for (std::size_t n = 0; n < index; ++n) ordinal = static_cast<std::int8_t>(ordinal + (m_tracks[n] ? 1 : 0));
    return ordinal;
}

// For k = 3 the track goes into entry 2 and carries number -3, the number GetTrack finds it by.
// The answer is k itself, so a caller must negate it before a lookup.
std::int8_t CMidiSong::CreateSpecialTrack(bool header, int k) {
    CheckNumber(k);
    std::vector<CMidiTrack*>& table = k == 0 ? m_tracks : m_specialTracks;
    const auto index = static_cast<std::size_t>(k == 0 ? 0 : k - 1);
    if (index < table.size() && table[index]) return static_cast<std::int8_t>(k);

    auto* track = new (std::nothrow) CMidiTrack();
    if (!track) return kNoTrack;
    // Grown only once the track exists, so a failed allocation leaves the table as it was. The
    // entries skipped over stay null.
    if (index >= table.size()) table.resize(index + 1, nullptr);
    table[index] = track;
    track->m_nDisplayNumber = 0;
    track->m_nNumber = static_cast<std::int8_t>(-k);
    if (k == 0) track->m_wFlags |= CMidiTrack::kTempoTrack;

    if (header) {
        track->SetKeySignatureAt(0, false, 0);
        MidiSequencerHooks& calls = MidiCalls();
        // A negative song length is raised to 0 before the End of Track goes in at tick 0.
        if (calls.GetSongLength() < 0) calls.SetSongLength(0, true, true);
        CMetaEvent end(CMetaEvent::kEndOfTrack, 0, nullptr);
        end.AddToTrack(*track, false, kEndNode);
    }
    return static_cast<std::int8_t>(k);
}

std::int8_t CMidiSong::AppendTrack() {
    // Null entries count towards the limit as well. The last number given out is 126, which keeps
    // 127 free to mean no track.
    if (m_tracks.size() >= static_cast<std::size_t>(kNoTrack)) return kNoTrack;
    auto* track = new (std::nothrow) CMidiTrack();
    if (!track) return kNoTrack;
    const auto number = static_cast<std::int8_t>(m_tracks.size());
    track->m_nNumber = number;
    track->m_nDisplayNumber = number;
    m_tracks.push_back(track);
    CMetaEvent end(CMetaEvent::kEndOfTrack, 0, nullptr);
    end.AddToTrack(*track, false, kEndNode);
    return number;
}

// A track's number follows from its index, so a deleted entry stays as a null gap and only the
// tail is trimmed. With entries 0 and 2 filled, deleting k = 3 leaves one entry, while deleting k
// = 1 leaves all three.
std::int8_t CMidiSong::DeleteSpecialTrack(int k, int first, int second) {
    CheckNumber(k);
    // Here the two extra arguments are the hook's notify and undo flags; for the second table they
    // are not used.
    if (k == 0) return static_cast<std::int8_t>(MidiCalls().DeleteTrack(0, first, second));
    const auto index = static_cast<std::size_t>(k - 1);
    if (index >= m_specialTracks.size() || !m_specialTracks[index]) return kNoTrack;
    FreeTrack(m_specialTracks[index]);
    while (!m_specialTracks.empty() && !m_specialTracks.back()) m_specialTracks.pop_back();
    return static_cast<std::int8_t>(k);
}

void CMidiSong::Clear() {
    MidiSequencerHooks& calls = MidiCalls();
    // The undo history first: its records own removed objects and copies.
    m_redoList.Clear();
    m_undoList.Clear();
    ReleaseItems();
    // The selection holds no objects of its own: the tracks free them.
    m_selection.RemoveAll();

    for (std::size_t n = 0; n < m_tracks.size(); ++n) {
        if (!m_tracks[n]) continue;
        CMidiTrack*& entry = m_tracks[n];
        // Sent while the track still exists, with its number as the value. Tracks of the second
        // table go without such a notice.
        if (!calls.NotificationsSuspended()) calls.NotifyTransport(0, kTransportTrackGone, static_cast<std::int32_t>(n));
        FreeTrack(entry);
    }
    m_tracks.clear();
    for (CMidiTrack*& entry : m_specialTracks) FreeTrack(entry);
    m_specialTracks.clear();

    m_header.m_chunk = {};
    m_header.m_wFormat = 0;
    m_header.m_wTrackCount = 0;
    m_chunk = {};
    m_channelUse = {};

    // Must come before StoreDivision at the end, which takes the header's division from this
    // record. 384 ticks a whole note make 96 a quarter.
    if (MidiTimeBase* base = calls.TimeBase()) {
        base->fixedRate = false;
        base->wholeNoteTicks = base->curWholeNoteTicks = 384;
        base->ticksPerSecond = base->curTicksPerSecond = 192;
    }
    calls.SetTimeRange(0, 0);
    calls.SetSongLength(0, false, false);
    calls.ResetForNewSong();
    // The number picked before would point to a track that is gone.
    m_nCurrentTrack = kNoTrack;
    m_header.m_wDivision = StoreDivision();
}

// Covers the main table only; tracks of the second table do not lengthen the result. A track that
// answers kNoTime is left out, and the result is never below 0.
std::int32_t CMidiSong::GetEndTime() const {
    std::int32_t end = 0;
    for (std::size_t n = m_tracks.size(); n-- > 0;) {
        const CMidiTrack* track = m_tracks[n];
        if (!track) continue;
        const std::int32_t time = track->GetEndTime();
        if (time != CMidiEvent::kNoTime && time > end) end = time;
    }
    return end;
}

// Counts ticks per whole note, unlike the header's division, which counts them per quarter.
// Without a document it is the default of 384.
std::uint16_t CMidiSong::GetCurrentDivision() const { return CurrentTimeBase().curWholeNoteTicks; }

// Answers from the song-wide counters without walking the tracks, so it is only as current as they
// are.
std::int32_t CMidiSong::CountChannelObjects(std::uint8_t channel, bool all) const {
    return m_channelUse.Count(channel, all);
}

}  // namespace lyr
