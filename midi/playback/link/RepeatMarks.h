#pragma once
// The repeat and ending marks of a linked document's measures, from the
// score anchors of its song's first track.

namespace lyr {

class LinkedMidiDoc;

// Every measure's repeat and ending flags and ending passes are cleared,
// then each extended anchor of the first track (its score part's staff 0
// copy) gives the measure it starts its flags and passes. The count of
// measures marked; 0 without a first track or measures.
int DeriveRepeatMarks(LinkedMidiDoc& doc);

}  // namespace lyr
