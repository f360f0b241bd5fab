// Reads a Standard MIDI File (plain or RIFF "RMID") into a song as the
// current document, writes the song in every save kind, and reads each
// written file again: what we wrote must always read back. The check that
// opens a file by its first bytes (whatever its name) must take every file
// the song reads, and every file the song writes. Undo is on, so
// the console values of a write are recorded and taken back as well.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/QuietSink.h"
#include "midi/sequencer/MidiSequencerHooks.h"
#include "midi/sequencer/MidiSong.h"
#include "platform/core/MessageSink.h"

using lyr::fuzz::Check;
using lyr::fuzz::QuietSink;

namespace {

// The current document: the song's tracks, its time base and length, and its
// undo list; every channel holds a program, so that writes change the song.
class SongDocument : public lyr::MidiSequencerHooks {
public:
    lyr::CMidiSong* song = nullptr;
    lyr::MidiTimeBase timeBase;
    std::int32_t length = 0;

    bool HasDocument() override { return true; }
    lyr::CMidiTrack* GetTrack(int index) override { return song->GetTrack(index); }
    lyr::CHandleList* SelectionList() override { return &song->m_selection; }
    lyr::MidiChannelUse* SongChannelUse() override { return &song->m_channelUse; }
    std::int32_t GetSongLength() override { return length; }
    void SetSongLength(std::int32_t tick, bool /*updateMeasures*/, bool /*notify*/) override { length = tick; }
    void StoreSongLength(std::int32_t tick) override { length = tick; }
    lyr::MidiTimeBase* TimeBase() override { return &timeBase; }
    lyr::CMidUndoList* DocumentUndoList() override {
        song->m_redoList.Clear();
        return &song->m_undoList;
    }
    lyr::MidiChannelEntry GetChannelEntry(std::uint16_t key) override {
        lyr::MidiChannelEntry entry;
        entry.program = key & 0x7F;
        entry.heldFlags = 1;
        entry.scoreTranspose = (key & 1) ? 100 : -100;
        return entry;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    QuietSink quiet;
    lyr::ScopedMessageSink sink(&quiet);
    SongDocument document;
    lyr::ScopedMidiSequencerHooks install(&document);

    lyr::CMidiSong song;
    document.song = &song;
    const auto startsAsMidi = [](std::span<const std::uint8_t> bytes) {
        return lyr::IsMidiFileStart(bytes.first(std::min<std::size_t>(bytes.size(), 12)));
    };
    const bool looksMidi = startsAsMidi({data, size});
    lyr::MidiFileDamage damage;
    if (!song.ReadMemory({data, size}, &damage)) return 0;
    Check(looksMidi);
    // The damage is told in a text that names only what lies in the file.
    Check(damage.offset <= size && damage.firstSkipped <= size);
    if (damage.IsDamaged()) Check(!lyr::MidiFileDamageText("f.mid", damage, song).empty());
    for (int kind = lyr::kSaveFormat0; kind <= lyr::kSaveRiffFormat1; ++kind) {
        std::vector<std::uint8_t> written;
        Check(song.WriteMemory(kind, written));
        Check(startsAsMidi(written));
        Check(song.m_undoList.IsEmpty());
        lyr::CMidiSong again;
        document.song = &again;
        // What the song writes is whole.
        lyr::MidiFileDamage rewritten;
        Check(again.ReadMemory(written, &rewritten) == 1);
        Check(!rewritten.IsDamaged());
        Check(again.IsRiff() == (kind >= lyr::kSaveRiffFormat0));
        again.Clear();
        document.song = &song;
    }
    song.Clear();
    return 0;
}
