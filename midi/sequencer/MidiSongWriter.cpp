// Writing a song as a Standard MIDI File: the chunks of a save kind, the
// records of each chunk in time order, and the RIFF wrapper.

#include <array>
#include <bit>
#include <optional>
#include <vector>

#include "midi/sequencer/EventIterator.h"
#include "midi/sequencer/MeasureTable.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiRecordWriter.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiFileErrors.h"
#include "platform/core/ReplacementFile.h"

namespace lyr {
namespace {

constexpr std::int32_t kNoTime = CEventIterator::kNoTime;
constexpr std::uint32_t kWithoutChannel = 1u << 16;

// How many notes of each pitch sound on each channel, and the note-offs that
// end them. A note-off is written only while its pitch sounds: a replay after
// a jump starts with the note-offs of notes begun before its target, which
// the jump has ended already.
class SoundingNotes {
public:
    // Whether the half is written. Overlapping notes of one pitch are
    // written each (keepOverlaps) or as one note from the first note-on to
    // the first note-off; the counts hold the notes written and not ended.
    bool Pass(const CNoteEvent& note, std::uint16_t route, bool keepOverlaps) {
        std::uint8_t& count = m_sounding[note.m_byPitch & 0x7F][route & 0x0F];
        if (note.IsNoteOn()) {
            if ((count > 0 && !keepOverlaps) || count == 0xFF) return false;
            ++count;
            return true;
        }
        if (count == 0) return false;
        --count;
        return true;
    }
    // Note-offs at tick t for every note still sounding.
    bool EndAll(MidiRecordWriter& out, std::int32_t t) {
        bool ok = true;
        for (int p = 0; p < 128; ++p) {
            for (int c = 0; c < 16; ++c) {
                for (std::uint8_t& count = m_sounding[p][c]; count > 0; --count) {
                    CNoteEvent off(0, CNoteEvent::kNoVoice);
                    off.m_byPitch = static_cast<std::uint8_t>(p);
                    off.m_byChannel = static_cast<std::uint8_t>(c);
                    off.m_nOffset = t;
                    ok = off.WriteData(out, 0, 1) && ok;
                }
            }
        }
        return ok;
    }

private:
    std::array<std::array<std::uint8_t, 16>, 128> m_sounding{};
};

// Header metas of a score rendering: written at most once, and only before
// the first note and at time 0.
class HeaderMetas {
public:
    bool Pass(const CMidiEvent& event, bool noteSeen, std::int32_t lastTime) {
        static constexpr std::array<int, 5> kTypes = {0, 2, 3, CMetaEvent::kEndOfTrack, CMetaEvent::kSmpteOffset};
        for (std::size_t k = 0; k < kTypes.size(); ++k) {
            if (!event.IsMetaType(kTypes[k])) continue;
            if (m_seen[k]) return false;
            m_seen[k] = true;
            return kTypes[k] == CMetaEvent::kEndOfTrack || (!noteSeen && lastTime == 0);
        }
        return true;
    }

private:
    std::array<bool, 5> m_seen{};
};

bool HasObjects(const CMidiTrack* track) { return track && !track->m_objects.IsEmpty(); }

// Holds every track's list pinned while the chunks are written: the walks
// step through every object, and pinning a list for each step is most of
// their cost.
class TrackListsPinned {
public:
    explicit TrackListsPinned(const std::vector<CMidiTrack*>& tracks) {
        for (CMidiTrack* track : tracks) {
            if (track && track->m_objects.Lock() > 0) m_lists.push_back(&track->m_objects);
        }
    }
    ~TrackListsPinned() {
        for (CHandleList* list : m_lists) list->Unlock();
    }
    TrackListsPinned(const TrackListsPinned&) = delete;
    TrackListsPinned& operator=(const TrackListsPinned&) = delete;

private:
    std::vector<CHandleList*> m_lists;
};

// Whether the chunk of one track can be written by a plain pass over its
// list: the walk with repeats would deliver the same objects in the same
// order when no measure repeats, has an ending or jumps, the track's objects
// all lie inside the measures, and no score anchor can mark a replay. The
// walk's cursor and merge cost several times what writing an object does.
bool PlainWalk(const CMidiTrack& track, const CMeasureTable* measures) {
    if (track.m_pFirstAnchor || track.m_nAnchorCount != 0) return false;
    if (!measures || measures->GetCount() == 0) return true;
    static constexpr std::uint8_t kTurns = CMeasureEvent::kRepeatStart | CMeasureEvent::kRepeatEnd |
                                           CMeasureEvent::kEndingStart | CMeasureEvent::kEndingEnd;
    for (int m = 0; m < measures->GetCount(); ++m) {
        const CMeasureEvent* measure = measures->MeasureAt(m);
        if ((measure->m_byFlags & kTurns) || measure->m_wJump != CMeasureEvent::kNoJump) return false;
    }
    const std::int32_t end = track.GetEndTime();
    return end == CMidiEvent::kNoTime || end < measures->MeasureAt(measures->GetCount() - 1)->End();
}

void PutLittleEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

bool CMidiSong::WriteTrackChunk(MidiChunkFile& file, int first, int last, std::uint32_t filter) {
    MidiSequencerHooks& calls = MidiCalls();
    const bool keepOverlaps = CurrentTimeBase().keepLinkedNotes;
    const bool linked = calls.IsLinkedToScore();
    MidiChunkInfo chunk{ChunkId("MTrk")};
    if (file.CreateChunk(chunk) != kChunkDone) return false;

    MidiRecordWriter out(file);
    std::int32_t shift = 0;
    std::int32_t lastNoteTime = 0;
    bool noteSeen = false;
    bool ok = true;
    SoundingNotes sounding;
    HeaderMetas headers;
    auto lengthen = [&](std::int32_t t) {
        if (t > calls.GetSongLength()) calls.SetSongLength(t, true, true);
    };

    // Notes are most of a song; their class is final, so these calls are
    // direct. An untied half is written at its own time.
    auto putNote = [&](const CNoteEvent& note, std::int32_t time) {
        noteSeen = true;
        if (note.IsTied()) return;
        const std::uint16_t route = out.Route(note.m_byTrack, note.m_byChannel);
        if (!sounding.Pass(note, route, keepOverlaps)) return;
        ok = note.WriteRecord(out, time, route) && ok;
        lastNoteTime = out.m_nLastTime;
    };
    auto put = [&](const CMidiEvent& event, std::int32_t trackShift, auto pass) {
        if (event.IsNote()) {
            const auto& note = static_cast<const CNoteEvent&>(event);
            putNote(note, note.OwnTime() - (shift - trackShift));
            return;
        }
        if (linked && !headers.Pass(event, noteSeen, out.m_nLastTime)) return;
        // Only a lyric's verse depends on the pass of the repeat.
        const int verse = event.IsMetaType(CMetaEvent::kLyric) ? pass() : 1;
        ok = event.WriteData(out, shift - trackShift, verse) && ok;
    };

    const CMidiTrack* only = first == last && filter == CTrackCursor::kAllObjects ? GetTrack(first) : nullptr;
    if (only && PlainWalk(*only, calls.MeasureTable())) {
        MidiNode pos = only->m_objects.Head();
        while (const CMidiEvent* event = only->StepEvent(pos, true)) {
            // The walk starts at tick 0 and admits by channel.
            const CNoteEvent* note = event->IsNote() ? static_cast<const CNoteEvent*>(event) : nullptr;
            if (note && !note->IsTied()) {
                const std::int32_t time = note->OwnTime();
                if (time >= 0 && (filter >> (note->m_byChannel % 32u) & 1u) != 0) putNote(*note, time);
            } else if (event->GetAbsTime() >= 0 && CTrackCursor::Admits(*event, filter)) {
                put(*event, 0, [] { return 1; });
            }
        }
    } else {
        // Repeats are played out.
        CEventIterator walk(this, static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last), filter, 0, 0,
                            kNoTime, 0, 0, true);
        do {
            if (walk.m_nJumpTarget != kNoTime) {
                const std::int32_t target = walk.m_nJumpTarget;
                walk.m_nJumpTarget = kNoTime;
                shift += walk.m_nJumpOffset;
                if (walk.m_nJumpOffset != 0) {
                    // The end of the measure left, in written time.
                    const std::int32_t t = std::max(target - shift, 0);
                    lengthen(t);
                    ok = sounding.EndAll(out, t) && ok;
                }
            }
            const CMidiEvent* event = walk.Current();
            if (!event) continue;
            const std::int32_t trackShift = walk.GetTrackShift();
            put(*event, trackShift, [&] { return walk.GetPass(event->GetAbsTime() + trackShift); });
        } while (walk.Next());
    }

    const std::int32_t t = std::max(lastNoteTime, 0);
    lengthen(t);
    ok = sounding.EndAll(out, t) && ok;
    static constexpr std::uint8_t kEndOfTrack[4] = {0x00, 0xFF, CMetaEvent::kEndOfTrack, 0x00};
    ok = file.Write(kEndOfTrack, sizeof kEndOfTrack) == sizeof kEndOfTrack && ok;
    return AscendChunk(file, chunk) == kChunkDone && ok;
}

bool CMidiSong::WriteMemory(int kind, std::vector<std::uint8_t>& bytes) {
    if (kind < kSaveFormat0 || kind > kSaveRiffFormat1) return false;
    const bool riff = kind >= kSaveRiffFormat0;
    const bool single = kind == kSaveFormat0 || kind == kSaveRiffFormat0;
    MidiChunkFile file;
    if (riff) {
        static constexpr std::uint8_t kRiffHead[20] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M',
                                                       'I', 'D', 'd', 'a', 't', 'a', 0, 0, 0, 0};
        if (file.Write(kRiffHead, sizeof kRiffHead) != sizeof kRiffHead) return false;
    }
    // A write discards the undo history; the console values below are taken
    // back again by undo at the end.
    m_redoList.Clear();
    m_undoList.Clear();
    ApplyConsoleSettings();

    std::optional<TrackListsPinned> pinned(std::in_place, m_tracks);
    int lastFull = -1;
    int fullCount = 0;
    std::uint32_t slots = 0;
    bool withoutChannel = false;
    std::size_t objects = 0;
    // Only a format-0 song saved as several chunks needs the channels in use.
    const bool byChannel = !single && m_header.m_wFormat != 1;
    for (std::size_t n = 0; n < m_tracks.size(); ++n) {
        if (!HasObjects(m_tracks[n])) continue;
        lastFull = static_cast<int>(n);
        ++fullCount;
        objects += m_tracks[n]->m_objects.Count();
        MidiNode pos = m_tracks[n]->m_objects.Head();
        while (const CMidiEvent* event = byChannel ? m_tracks[n]->StepEvent(pos, true) : nullptr) {
            // Anchors, route changes, hairpins and ramps (kinds 1 to 6) write
            // nothing: they open no chunk of their own.
            if (event->m_byKind != 0 && event->m_byKind < 0x80) continue;
            const std::uint8_t slot = event->GetChannel();
            if (slot < 16) slots |= 1u << slot;
            else withoutChannel = true;
        }
    }

    // Most records take four bytes or less, and each chunk adds its head and
    // End of Track.
    file.Reserve(file.Size() + 64 + objects * 4 + m_tracks.size() * 16);
    bool ok = true;
    if (single) {
        ok = m_header.Write(file, kind, 1) && WriteTrackChunk(file, 0, lastFull < 0 ? kNoTrack : lastFull, CTrackCursor::kAllObjects);
    } else if (m_header.m_wFormat == 1) {
        ok = m_header.Write(file, kind, static_cast<std::uint16_t>(fullCount));
        for (int n = 0; ok && n <= lastFull; ++n) {
            if (HasObjects(m_tracks[static_cast<std::size_t>(n)])) ok = WriteTrackChunk(file, n, n, CTrackCursor::kAllObjects);
        }
    } else {
        // A format-0 song splits by channel: the objects without channel
        // first, then one chunk per channel slot in use.
        const int chunks = (withoutChannel ? 1 : 0) + std::popcount(slots);
        const int lastTrack = lastFull < 0 ? kNoTrack : lastFull;
        ok = m_header.Write(file, kind, static_cast<std::uint16_t>(chunks));
        if (ok && withoutChannel) ok = WriteTrackChunk(file, 0, lastTrack, kWithoutChannel);
        for (int c = 0; ok && c < 16; ++c) {
            if (slots & (1u << c)) ok = WriteTrackChunk(file, 0, lastTrack, 1u << c);
        }
    }

    if (ok && riff) {
        if (file.Size() % 2 != 0) {
            static constexpr std::uint8_t kPad = 0;
            ok = file.Write(&kPad, 1) == 1;
        }
    }
    pinned.reset();
    if (!m_undoList.IsEmpty()) m_undoList.UndoLastGroup(nullptr);
    if (!ok) return false;
    bytes = file.TakeBytes();
    if (riff) {
        PutLittleEndian32(bytes, 4, static_cast<std::uint32_t>(bytes.size() - 8));
        PutLittleEndian32(bytes, 16, static_cast<std::uint32_t>(bytes.size() - 20));
    }
    return true;
}

int CMidiSong::WriteFile(const std::string& path, int kind) {
    std::vector<std::uint8_t> bytes;
    if (!WriteMemory(kind, bytes)) {
        ReportMidiFileError("Unable to write file " + path);
        return 0;
    }
    if (!ReplaceFileBytes(path, bytes)) {
        ReportMidiFileError("Unable to open file " + path);
        return 0;
    }
    return 1;
}

}  // namespace lyr
