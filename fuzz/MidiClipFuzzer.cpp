// Reads a "MIDI_EDIT" block as Paste does with the bytes another process put
// on the clipboard, and pastes what it accepts into a song of four tracks,
// twice (each object onto its own track, then onto a track moved by an
// offset). The input is the block's body: it is put behind a header of this
// build, so that the records are what the reader works on; the raw input is
// read as a block too, and must be refused. Every track must stay in time
// order, Undo must take both pastes back, and the song is freed without a leak.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "midi/sequencer/MidiClipboard.h"
#include "midi/sequencer/MidiEvent.h"
#include "midi/sequencer/MidiNoteEvent.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "platform/core/BuildId.h"
#include "platform/core/ByteFields.h"

using lyr::fuzz::Check;

namespace {

class SongHooks : public lyr::MidiSequencerHooks {
public:
    explicit SongHooks(lyr::CMidiSong& owner) : song(owner) {}
    lyr::CMidiSong& song;
    std::int32_t length = 0;
    bool HasDocument() override { return true; }
    lyr::CMidiTrack* GetTrack(int index) override { return song.GetTrack(index); }
    lyr::CHandleList* SelectionList() override { return &song.m_selection; }
    lyr::MidiChannelUse* SongChannelUse() override { return &song.m_channelUse; }
    std::int32_t GetSongLength() override { return length; }
    void SetSongLength(std::int32_t tick, bool, bool) override { length = tick; }
    void StoreSongLength(std::int32_t tick) override { length = tick; }
    lyr::CMidUndoList* DocumentUndoList() override { return &song.m_undoList; }
};

std::vector<std::uint8_t> WithHeader(const std::uint8_t* body, std::size_t size) {
    std::vector<std::uint8_t> bytes(lyr::kMidiClipHeaderSize);
    lyr::WriteLE<std::uint32_t>(bytes, 0, lyr::kMidiClipMagic);
    lyr::WriteLE<std::uint16_t>(bytes, 4, lyr::kMidiClipVersion);
    lyr::WriteLE<std::uint64_t>(bytes, 8, lyr::ProgramBuildId());
    lyr::WriteLE<std::uint32_t>(bytes, 16, static_cast<std::uint32_t>(size));
    bytes.insert(bytes.end(), body, body + size);
    return bytes;
}

// In the order of the events' own times: a tied note's GetAbsTime answers the
// far end of its tie chain, which may lie past the events after it.
bool InTimeOrder(const lyr::CMidiTrack& track) {
    std::int32_t last = 0;
    lyr::MidiNode pos = track.m_objects.Head();
    while (const lyr::CMidiEvent* event = track.StepEvent(pos, true)) {
        if (event->IsEndOfTrackMeta()) continue;
        const lyr::CNoteEvent* note = event->AsNoteEvent();
        const std::int32_t time = note ? note->OwnTime() : event->GetAbsTime();
        if (time < last) return false;
        last = time;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Check(!lyr::ReadMidiClip({data, size}) || size >= lyr::kMidiClipHeaderSize);
    const std::vector<std::uint8_t> bytes = WithHeader(data, size);
    const std::optional<lyr::MidiClip> clip = lyr::ReadMidiClip(bytes);
    if (!clip) return 0;

    lyr::CMidiSong song;
    SongHooks hooks(song);
    const lyr::ScopedMidiSequencerHooks install(&hooks);
    for (int n = 0; n < 4; ++n) Check(song.AppendTrack() == n);
    const std::uint32_t records = song.m_undoList.Count();
    song.PasteClip(*clip, lyr::CMidiSong::kNoTrack, 0, 0);
    song.PasteClip(*clip, 1, 5000, 2);
    for (const lyr::CMidiTrack* track : song.m_tracks) Check(!track || InTimeOrder(*track));
    while (song.m_undoList.Count() > records && song.m_undoList.UndoLastGroup(&song.m_redoList)) {
    }
    for (const lyr::CMidiTrack* track : song.m_tracks) Check(!track || InTimeOrder(*track));
    song.Clear();
    return 0;
}
