#pragma once
// The items the track drawing makes: one per note bar (CNoteItem) and one
// per track lane for drawing notes in its empty area (CNoteDrawItem).

namespace lyr {

class CMidItem;
class MidiView;

// A new item for a note bar of the view.
CMidItem* NewNoteItem(MidiView* view);
// A new note-drawing item for a track lane of the view.
CMidItem* NewNoteDrawItem(MidiView* view);

}  // namespace lyr
