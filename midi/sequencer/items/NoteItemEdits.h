#pragma once
// What the note items do to the song: the helpers their handlers share.

namespace lyr {

class CMidiTrack;
class CNoteEvent;
class MidiView;

// Sounds a key with the note's track route and velocity (the view's player).
void PreviewNote(MidiView& view, const CNoteEvent& note, int key);
// The first note-on of the tie chain that ends with the note-off.
CNoteEvent* FirstNoteOn(CNoteEvent& noteOff);
// A note whose times changed goes to its place in time order.
void ResortNotePair(CMidiTrack& track, CNoteEvent& on, CNoteEvent& off);
// The song's time selection collapses to its start.
void CollapseTimeSelection(MidiView& view);
// A copy of a note's half at the end of the track, unpaired and outside the
// selection and every view; null when none could be added.
CNoteEvent* AppendNoteHalf(const CNoteEvent& half, CMidiTrack& track);
// The pair of a note drawn in the view's track (key 60, velocity 120, the
// view's channel, times to be set); its note-off, null when none.
CNoteEvent* AddDrawnNote(MidiView& view);
// The Note Event dialog for the note (its bar's note-off) and the changes
// the user confirmed, as one undo group.
void EditNoteInDialog(MidiView& view, CNoteEvent& noteOff);

}  // namespace lyr
