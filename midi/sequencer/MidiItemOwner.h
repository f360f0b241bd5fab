#pragma once
// An object that views draw: it keeps the list of its view items.

#include "midi/sequencer/MidiObject.h"
#include "midi/sequencer/MidiViewItem.h"

namespace lyr {

class CMidiItemOwner : public CMidiObject {
public:
    // Head of the view items (null: not drawn anywhere). A copy never shares
    // its original's items.
    MidiViewItem* m_pItems = nullptr;

    CMidiItemOwner* AsItemOwner() override { return this; }

    // Hands every item to its view for deletion (a busy view keeps its item)
    // and empties the list.
    virtual void ReleaseItems();
    // Unlinks one item; nothing when it is not in the list.
    virtual void RemoveItem(MidiViewItem* item);
    // The rectangle the object covers in a view.
    virtual RECT GetExtentRect(const MidiView* /*view*/) const { return {}; }

protected:
    CMidiItemOwner() = default;
    CMidiItemOwner(const CMidiItemOwner& other) : CMidiObject(other) {}
};

}  // namespace lyr
