#include "midi/sequencer/items/NoteItemFactory.h"

#include <new>

#include "midi/sequencer/items/MidItem.h"

namespace lyr {

CMidItem* NewNoteItem(MidiView* view) { return new (std::nothrow) CMidItem(view); }

CMidItem* NewNoteDrawItem(MidiView* view) { return new (std::nothrow) CMidItem(view); }

}  // namespace lyr
