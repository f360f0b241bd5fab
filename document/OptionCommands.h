#pragma once
// The option commands of the score document: how notes and accidentals
// overlap, how tuplets, melisma and cross-staff voice lines look, barlines
// broken between groups, the tone on insertion, the dynamics scope, the
// playback options score playback keeps (stored copies in the settings), and
// the measure numbering of the score. Options are bits of the "VOVDocument"
// block: per installation, not per score; none marks the document modified.
// The tempo setter the Tempo command and the tempo tool share is here too.

#include <cstddef>
#include <cstdint>

#include "model/score/DocumentOptions.h"

namespace lyr {

class CEMFDoc;

// Maps the option commands and their check and radio marks on the document.
void MapOptionCommands(CEMFDoc& doc);

}  // namespace lyr
