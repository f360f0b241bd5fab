#pragma once
// What an object knows of the view items that draw it: the views create and
// own their items; the object only keeps them in a singly linked list (new
// items at the head) and marks them selected.

namespace lyr {

struct MidiViewItem {
    MidiViewItem* m_pNextItem = nullptr;
    bool m_bSelected = false;
};

}  // namespace lyr
