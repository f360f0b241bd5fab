#pragma once
// The recording document of the tests with a real song: its tracks are the
// song's, and its undo recordings go to the song's undo list (redo emptied
// by each new recording, as the document does).

#include "midi/sequencer/MidiSong.h"
#include "tests/midi/sequencer/RecordingMidiHooks.h"

namespace lyr::test {

class SongDocumentHooks : public RecordingMidiHooks {
public:
    explicit SongDocumentHooks(CMidiSong* documentSong = nullptr) { Use(documentSong); }

    // Makes `documentSong` the current document's song (null: none).
    void Use(CMidiSong* documentSong) {
        song = documentSong;
        m_pUndoList = song ? &song->m_undoList : nullptr;
        m_pRedoList = song ? &song->m_redoList : nullptr;
    }

    CMidiSong* song = nullptr;
    CMidiSong* Song() override { return song; }
    CMidiTrack* GetTrack(int index) override { return song ? song->GetTrack(index) : nullptr; }
    MidiChannelUse* SongChannelUse() override { return song ? &song->m_channelUse : nullptr; }
    CHandleList* SelectionList() override { return song ? &song->m_selection : nullptr; }
};

}  // namespace lyr::test
