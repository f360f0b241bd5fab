#pragma once
// Music pasted under a clef of another family than the staff's (G, F or C
// clefs) is re-spelled so that it keeps its pitches under the staff's clef
// and key. Runs on the current staff of cursor row 0, from its first record.

#include <array>
#include <cstdint>

#include "model/clipboard/PasteHooks.h"
#include "tools/transpose/PitchContext.h"

namespace lyr {

class CEMFScore;

class PasteAdapter {
public:
    PasteAdapter(CEMFScore& score, int sourceClef, int sourceKey);

    // adjustStems: the selected stems point as their notes ask afterwards;
    // useSelection: only selected clefs name the source clef; keepSourceKey:
    // the staff's key signatures leave the source key alone; octaveFold
    // (non-zero): results further than that from the staff come an octave nearer.
    void Run(bool adjustStems, bool useSelection, bool keepSourceKey, int octaveFold);

    // The source and destination sides (their `overflow` tells of a key that had to be clamped).
    const PitchContext& Source() const { return m_source; }
    const PitchContext& Destination() const { return m_destination; }

private:
    void AdjustSelectedStems();

    CEMFScore& m_score;
    PitchContext m_source;
    PitchContext m_destination;
    // The accidental last written at each staff position of the current measure.
    std::array<std::uint8_t, 256> m_accidentals{};
};

// The store's paste calls the adaptation through this.
class PasteAdaptation : public ClefRepitcher {
public:
    void Run(CEMFScore* score, int sourceClef, int sourceKey, int adjustStems, int useSelection, int keepSourceKey,
             int octaveFold) override;
};

}  // namespace lyr
