// The tests and stages whose recognisers are not built yet: each finds
// nothing, so a page runs through the driver's whole order and writes only
// what the driver itself writes.

#include "recognition/localizer/PageStages.h"

namespace lyr {

int RecognizeKeySignature(int, int, CShortRect*, StaveContext&, TransferBuffers&) { return 0; }
int RecognizeMeasureSignatures(int, int, SignatureSlot&, StaveContext&, TransferBuffers&) { return 0; }
void RecognizeSystemTimeSignatures(ScoreData, int, StaveContext&, TransferBuffers&, SignatureSlot&,
                                   PageStaveTable&) {}

void RecognizeFretboardDiagrams(ScoreData, int, StaveContext&, TransferBuffers&, MeasureZoneSet&) {}
void RunFirstStaffPass(int, MeasureZoneSet&, StaveContext&, TransferBuffers&) {}

void LocSignStage(RecPageContext&, PageStaveTable&) {}

}  // namespace lyr
