#pragma once
// What the events' undo actions read of an undo record of the MIDI undo list.

#include <cstdint>

#include "midi/sequencer/HandleList.h"

namespace lyr {

class CMidiObject;
class CMidUndoList;  // the document's undo list; the undo list's own code defines it

// The four recordings an object offers the undo list.
enum class MidiUndoKind { Change, Removal, Insertion, Copy };

struct MidiUndoRecord {
    // Change: the saved copy (freed when it is put back); removal: the object
    // that left the track; insertion: the object that was inserted.
    CMidiObject* m_pObject = nullptr;
    int m_nTrack = 127;
    MidiNode m_nNode = kNoNode;      // the object's node in its track's list
    MidiNode m_nPrevNode = kNoNode;  // the node before it when recorded (0: it was the head)
};

}  // namespace lyr
