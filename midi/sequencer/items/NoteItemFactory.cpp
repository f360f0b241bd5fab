/*
 * Makes the note items with non-throwing new, so callers must check for null.
 */
#include "midi/sequencer/items/NoteItemFactory.h"

#include <new>

#include "midi/sequencer/items/NoteItem.h"

namespace lyr {

CMidItem* NewNoteItem(MidiView* view) { return new (std::nothrow) CNoteItem(view); }

CMidItem* NewNoteDrawItem(MidiView* view) { return new (std::nothrow) CNoteDrawItem(view); }

}  // namespace lyr
