// Reading one track chunk of a Standard MIDI File into a track.

#include <algorithm>

#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSystemEvents.h"
#include "midi/sequencer/MidiTrack.h"

namespace lyr {
namespace {

// Keeps the track's list pinned from its first object to the end of the
// chunk, instead of pinning it for every insertion.
class ListPinnedOnceFilled {
public:
    explicit ListPinnedOnceFilled(CHandleList& list) : m_list(list) {}
    ~ListPinnedOnceFilled() {
        if (m_bPinned) m_list.Unlock();
    }
    ListPinnedOnceFilled(const ListPinnedOnceFilled&) = delete;
    ListPinnedOnceFilled& operator=(const ListPinnedOnceFilled&) = delete;
    void Pin() {
        if (!m_bPinned) m_bPinned = m_list.Lock() > 0;
    }

private:
    CHandleList& m_list;
    bool m_bPinned = false;
};

// Where the records of one chunk lie, for what is noted of them: the
// chunk's data offset in the file and the track's number.
struct RecordPlace {
    MidiFileDamage* damage;
    std::size_t begin;
    int track;
    void Skipped(std::size_t at) const {
        if (damage) damage->Skipped(begin + at, track);
    }
    void Note(MidiFileDamage::Kind kind, std::size_t at) const {
        if (damage) damage->Note(kind, begin + at, track);
    }
};

// Reads the records of one chunk's bytes into the track; true when the
// track's end was reached (End of Track or the end of the bytes), false when
// an event could not be made. Records left out are noted: a run of bad
// bytes counts once, and a record the chunk's end cuts off ends the track.
bool ReadRecords(CMidiTrack& track, MidiChunkFile& records, const RecordPlace& place) {
    ListPinnedOnceFilled pinned(track.m_objects);
    bool skipping = false;
    const auto skip = [&](std::size_t at) {
        if (!skipping) place.Skipped(at);
        skipping = true;
    };
    for (;;) {
        const std::size_t start = records.Tell();
        // Notes, most of a file, are read straight from the bytes.
        if (CNoteEvent* note = CNoteEvent::ReadWholeRecord(records)) {
            skipping = false;
            if (note->LinkIntoTrack(track, false, kEndNode)) pinned.Pin();
            else place.Skipped(start);
            continue;
        }
        std::uint32_t delta = 0;
        std::uint8_t status = 0;
        try {
            delta = CMidiObject::ReadVarLen(records);
            status = CMidiObject::ReadStatus(records);
        } catch (const CMidiObject::CmmioError_NotRead&) {
            if (start < records.Size()) place.Note(MidiFileDamage::Kind::RecordCutShort, start);
            return true;
        } catch (const CMidiObject::CmmioError&) {
            skip(start);
            continue;  // resynchronise on the following bytes
        }

        CMidiEvent* event = CreateEventForStatus(status);
        if (!event) {
            place.Note(MidiFileDamage::Kind::NoMemory, start);
            return false;
        }
        if (!event->ReadData(records, status, delta)) {
            event->FreeStorage();
            // A record cut off by the end of the chunk ends the track there.
            if (records.Tell() >= records.Size()) {
                place.Note(MidiFileDamage::Kind::RecordCutShort, start);
                return true;
            }
            skip(start);
            continue;
        }
        skipping = false;
        // The event read goes into the track itself, which frees it when it
        // cannot take it.
        const bool meta = status == 0xFF;
        const bool endOfTrack = meta && event->IsMetaType(CMetaEvent::kEndOfTrack);
        const bool name = meta && event->IsMetaType(CMetaEvent::kTrackName);
        const bool instrument = meta && event->IsMetaType(CMetaEvent::kInstrumentName);
        if (const MidiNode node = event->LinkIntoTrack(track, false, kEndNode)) {
            pinned.Pin();
            if (name) track.m_nNameNode = node;
            if (instrument) track.m_nInstrumentNode = node;
            if (endOfTrack) return true;
        } else {
            place.Skipped(start);
        }
    }
}

}  // namespace

int CMidiTrack::ReadChunk(MidiChunkFile& file, MidiFileDamage* damage) {
    MidiChunkInfo chunk;
    int found = kChunkNotFound;
    for (;;) {
        found = file.Descend(chunk, 0);
        if (found != kChunkDone && found != kChunkTruncated) return 0;
        if (chunk.ckid == ChunkId("MTrk")) break;
        file.Ascend(chunk);  // a chunk of another kind is skipped
    }
    m_chunk = chunk;
    m_channelUse = {};

    const std::size_t begin = chunk.dwDataOffset;
    const std::size_t end = std::min(file.Size(), begin + std::size_t{chunk.cksize});
    MidiChunkFile records = MidiChunkFile::Viewing(file.Bytes().subspan(begin, end - begin));
    // A length the file cannot hold: the file was cut, or the length is
    // wrong. In the second case the next chunk starts after End of Track.
    const bool cut = found == kChunkTruncated;
    const bool noted = cut && damage && damage->kind == MidiFileDamage::Kind::None;
    if (noted) damage->Note(MidiFileDamage::Kind::TrackLength, begin, m_nNumber, chunk.cksize, end - begin);
    // A record takes three bytes or more (a few take two): the list is
    // given room for the chunk's records at once, and back what they left.
    m_objects.Reserve(static_cast<std::uint32_t>(std::min<std::size_t>(records.Size() / 3, CHandleList::kMaxCapacity)));
    const bool read = ReadRecords(*this, records, RecordPlace{damage, begin, m_nNumber});
    m_objects.ReleaseSpare();
    if (noted) damage->offset = begin + records.Tell();  // where reading of the track stopped
    file.Seek(cut ? begin + records.Tell() : end);
    if (!read) return 0;

    m_nLength = records.m_nCurrentTime;
    MidiSequencerHooks& calls = MidiCalls();
    if (m_nLength > calls.GetSongLength()) calls.SetSongLength(m_nLength, true, false);
    return 1;
}

}  // namespace lyr
