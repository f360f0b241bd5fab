#pragma once
// The item an object keeps for a view, made on its first drawing there and
// moved to the rectangle of every drawing after.

#include <cstdint>

#include "midi/sequencer/MidiItemOwner.h"
#include "midi/sequencer/items/MidItem.h"
#include "midi/sequencer/items/MidItemList.h"

namespace lyr {

// `make` gives a new item of the view (null when none could be had); the
// new item goes on top of the view's list and into the object's chain. The
// item with its rectangle set, null when none could be made.
template <typename Make>
CMidItem* PlaceViewItem(MidiView* view, CMidItemList& items, CMidiItemOwner& object, std::uintptr_t owner,
                        const RECT& device, Make make) {
    if (CMidItem* item = FindViewItem(object, view)) {
        item->m_rect = device;
        return item;
    }
    CMidItem* item = make();
    if (!item) return nullptr;
    item->Set(owner, &object, &device);
    items.Add(item, false);
    ChainItem(object, item);
    return item;
}

}  // namespace lyr
