/*
 * Keeps a drawn object's view items as a singly linked list threaded through the items themselves.
 */
#include "midi/sequencer/MidiItemOwner.h"

#include "midi/sequencer/MidiSequencerHooks.h"

namespace lyr {

void CMidiItemOwner::ReleaseItems() {
    MidiViewItem* item = m_pItems;
    // The head is cleared before the first call, so the list already reads as empty while views
    // release items.
    m_pItems = nullptr;
    while (item) {
        // Read before the call, since the release may delete the item.
        MidiViewItem* next = item->m_pNextItem;
        item->m_pNextItem = nullptr;  // a busy view keeps the item, out of our list
        MidiCalls().ReleaseViewItem(item);
        item = next;
    }
}

void CMidiItemOwner::RemoveItem(MidiViewItem* item) {
    for (MidiViewItem** link = &m_pItems; *link; link = &(*link)->m_pNextItem) {
        if (*link == item) {
            *link = item->m_pNextItem;
            item->m_pNextItem = nullptr;
            return;
        }
    }
}

}  // namespace lyr
