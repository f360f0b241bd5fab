/*
 * Holds one shared drum map and copies the defaults into a given block.
 */
#include "model/setup/DrumSetSettings.h"

namespace lyr {

DrumSetBlock& DrumSetSettings() {
    static DrumSetBlock block;
    return block;
}

void DrumSetDefaults(DrumSetBlock& block) { block.bytes = kDrumSetDefaultNotes; }

}  // namespace lyr
