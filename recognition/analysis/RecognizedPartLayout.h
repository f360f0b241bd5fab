#pragma once
// What the recognition job does to a score part once its pages are
// recognised: each page's frame laid onto the paper of the job (the content
// centred on the larger page), and the staves of every system assigned to
// the part's parts, which are then named.

#include "store/blocks/ScoreBlocks.h"

namespace lyr {

struct RecognitionJob;

// The score-data word the score document reads after a recognition.
inline constexpr int kRecognizedTempoMark = -120;

// Fits the frame record of row 0's current page to the job's paper (the
// page grows to at least the paper, its systems and staves move to stay
// centred), converts its resolution to dots per inch, and gives the score
// part's frame the paper size at 300 dpi. Answers 1.
int FitPageToPaper(ScoreData data, const RecognitionJob& job);

// Assigns the staves of every system of the row's score part to parts: the
// fullest system gives the number of parts; fewer staves go to the lowest
// parts (Part Linking "Add new parts to top") or to the first ones. Fills
// the part's staff table and names the parts by their number.
void AssignStavesToParts(ScoreData data, int row, int flag);

// The score's tempo from the metronome mark the job read (beats of `unit`
// per minute): quarters per minute, shown as the page shows it, and the
// mark's beat unit. Nothing when the job read none (`bpm` 0).
void SetTempoOfReadMark(ScoreData data, int row, int bpm, int unit);

}  // namespace lyr
