/*
 * Checks clef and n before indexing the clef's table: n = -3 reads entry 2 of the flats.
 */
#include "tools/transpose/KeySignatureStep.h"

#include "notation/layout/SymbolDrawing.h"

namespace lyr {

int KeySignatureStep(int clef, int n) {
    if (clef < 1 || clef > 10 || n == 0 || n > kKeyAccidentalPlaces || n < -kKeyAccidentalPlaces) return 0;
    const bool sharps = n > 0;
    return KeyAccidentalSteps(clef, sharps)[(sharps ? n : -n) - 1];
}

}  // namespace lyr
